/*
 * Shows employees' salary advances and the items in their custody, all drawn from one summary
 * reply. Loading stores that reply in data_ and emits changed; the getters then work out rows,
 * tiles and notes afresh, with no second copy to keep in step. The chosen shop narrows the two
 * lists in memory, while the tiles and the shop menu keep covering the whole reply. Confirming a
 * return posts it, then fetches the summary again, so the new state comes from the server and is
 * not edited locally.
 */
#include "AdvancesModel.h"

#include "API.h"
#include "AppModel.h"
#include "Bidi.h"
#include "Cancel.h"
#include "Fmt.h"
#include "RequestsDeskModel.h"
#include "ShellModel.h"
#include "Write.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Used both by the page's load and by the check after a confirmation, so the two judge an item
// from the same listing.
const QString summaryPath = QStringLiteral("api/requests/advances");

// Gives null once the shell is gone or has no app. Callers test for it: the rights check answers
// no, and the coroutines stop before sending anything.
std::shared_ptr<API> apiOf(const QPointer<ShellModel> &shell)
{
    return shell && shell->app ? shell->app->api : nullptr;
}

QVariantMap tile(const char *icon, const QString &label, const QString &value, const QString &unit, const char *color,
                 const QString &sub)
{
    return {{QStringLiteral("icon"), QString::fromLatin1(icon)},
            {QStringLiteral("label"), label},
            {QStringLiteral("value"), value},
            {QStringLiteral("unit"), unit},
            {QStringLiteral("color"), QString::fromLatin1(color)},
            {QStringLiteral("sub"), sub}};
}

} // namespace

AdvancesModel::AdvancesModel(ShellModel *shell) : shell_(shell)
{
    // The notes under empty lists depend on isBusy(), so a change of the busy state must refresh
    // the bindings even when no new data arrives, as after a failed load.
    connect(this, &PageModel::isBusyChanged, this, &AdvancesModel::changed);
}

AdvancesModel::~AdvancesModel() = default;

QUrl AdvancesModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Requests/AdvancesView.qml"));
}

void AdvancesModel::start()
{
    // The first load starts here, so the page opens in its loading state.
    load();
}

bool AdvancesModel::canConfirm() const
{
    const auto client = apiOf(shell_);
    if (!client || !client->user)
        return false;
    // Either right is enough. The answer is worked out on each call from the signed-in user, so it
    // is not stored and cannot go stale here.
    const QStringList rights = (*client->user)["permissions"].strings();
    return rights.contains(QStringLiteral("advances.manage")) || rights.contains(QStringLiteral("requests.approve"));
}

// --- loading ---

void AdvancesModel::load()
{
    run([this] { return fetch(); });
}

QCoro::Task<> AdvancesModel::fetch()
{
    // A confirmation's reload may overlap the first load: only the newest reply shows.
    const qint64 token = latest->next();
    auto client = apiOf(shell_);
    if (!client)
        throw Cancelled();
    // The token was taken before the request began. If a reload starts while the first load is
    // still under way, the first load's reply yields no value, and data_ keeps what the reload
    // brought.
    auto getting = latest->newest(token, client->get(summaryPath));
    const std::optional<J> reply = co_await getting;
    if (!reply)
        co_return;
    data_ = reply;
    Q_EMIT changed();
}

void AdvancesModel::setShop(const QString &shop)
{
    // Setting the same shop again sends no signal. A real change needs no request, because the
    // lists are filtered from the reply already held; an empty name means every shop.
    if (shop_ == shop)
        return;
    shop_ = shop;
    Q_EMIT changed();
}

// --- the confirmation ---

void AdvancesModel::confirm(const J &item)
{
    // A second press while anything is running is dropped, so one return is not posted twice from
    // here. The right is checked again although the button is offered only to those who have it.
    if (isBusy() || !canConfirm())
        return;
    // The item is captured by value and passed by value into the coroutine, since the caller's
    // reference may point into a temporary list.
    run([this, item] { return confirming(item); });
}

void AdvancesModel::confirmRow(const QString &id)
{
    // Looks only among the rows of the chosen shop, and the return must still be pending in the
    // latest data. A stale or unknown id does nothing.
    for (const J &item : custody())
        if (item.id() == id && item["state"].str() == QLatin1String("return_pending"))
            return confirm(item);
}

QCoro::Task<> AdvancesModel::confirming(J item)
{
    auto client = apiOf(shell_);
    if (!client)
        throw Cancelled();
    // The request's id is what the server is asked to confirm; it is a separate field from the row
    // id that confirmRow matches.
    const QString requestId = item["requestId"].str();
    // A refused or lost confirmation is read back: the item shown as returned was confirmed.
    auto changing = Write::change(
        [client, requestId]() { return client->post(QStringLiteral("api/requests/") + API::seg(requestId) + QStringLiteral("/return/confirm")); },
        [client, requestId]() -> QCoro::Task<bool> {
            auto listing = client->get(summaryPath);
            const J summary = co_await listing;
            // Searches the fresh reply itself and not custody(), so neither the shop filter nor
            // older data can hide the item. An item missing from the listing counts as not
            // confirmed.
            for (const J &held : summary["custody"].arr())
                if (held["requestId"].str() == requestId)
                    co_return held["state"].str() == QLatin1String("returned");
            co_return false;
        },
        Write::Noun{QStringLiteral("التأكيد"), false});
    co_await changing;
    // Reached only when the change went through; an exception above skips both the message and the
    // reload. The signal is sent before the fetch, so the message does not wait for the new list.
    toast_ = Bidi::rtl(QStringLiteral("أُكّد استلام العهدة من ") + Bidi::part(item["fullName"].str()));
    Q_EMIT changed();
    // Awaited directly instead of through load(), which keeps the reload inside the same operation
    // as the confirmation.
    co_await fetch();
}

// --- to the desk ---

void AdvancesModel::status(const QString &key)
{
    // The desk replaces this page in the shell: it is held until the call ends, and nothing of
    // it is read after the switch.
    const auto keep = shared_from_this();
    // A local copy, because the member must not be read once the switch has begun.
    const QPointer<ShellModel> shell = shell_;
    if (!shell)
        return;
    shell->navigate(QStringLiteral("req"));
    // Navigation runs other code that may end the shell, so the guarded pointer is tested a second
    // time before its page is used.
    if (!shell)
        return;
    // The desk reloads only when the tab changes; its loads apply the newest reply alone, so
    // its first "mine" load answering late cannot stand under "pending".
    if (auto *desk = dynamic_cast<RequestsDeskModel *>(shell->page().get()))
        desk->setStatus(key);
}

// --- what the reply gives ---

J::Array AdvancesModel::byShop(const char *key) const
{
    if (!data_)
        return {};
    const J::Array all = (*data_)[key].arr();
    // Without a chosen shop the whole list is returned, including entries that carry no shop name;
    // those never match a named shop.
    if (shop_.isEmpty())
        return all;
    J::Array out;
    for (const J &e : all)
        if (e["shopName"].str() == shop_)
            out.append(e);
    return out;
}

J::Array AdvancesModel::advances() const
{
    return byShop("advances");
}

J::Array AdvancesModel::custody() const
{
    return byShop("custody");
}

// Gathers names from both lists of the unfiltered reply, so choosing one shop does not remove the
// others from the menu. Entries without a name are skipped, and a name found in both lists appears
// once.
QStringList AdvancesModel::shopNames() const
{
    if (!data_)
        return {};
    QStringList names;
    for (const char *key : {"advances", "custody"})
        for (const J &e : (*data_)[key].arr())
            if (const auto name = e["shopName"].opt(); name && !names.contains(*name))
                names.append(*name);
    // QString's own comparison orders by character code and not by the user's locale.
    std::sort(names.begin(), names.end());
    return names;
}

// Counts distinct employees, so three advances held by two people give 2. The shop filter is
// ignored on purpose of the tile, whose total also covers every shop.
qint64 AdvancesModel::people() const
{
    if (!data_)
        return 0;
    QSet<QString> ids;
    for (const J &e : (*data_)["advances"].arr())
        ids.insert(e["employeeId"].str());
    return ids.size();
}

// "2025-03" splits into two pieces and takes the name at index 2. Text without exactly two pieces
// gives an empty name, and a month that is not a number falls back to the first.
QString AdvancesModel::monthName(const QString &yearMonth)
{
    const QStringList pieces = yearMonth.split(u'-', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return {};
    bool ok = false;
    int m = pieces[1].toInt(&ok, 10);
    if (!ok)
        m = 1;
    // Keeps the index below within 0 to 11: month 15 is read as 12 and month 0 as 1.
    m = std::clamp(m, 1, 12);
    return Fmt::monthNames[size_t(m - 1)].toString();
}

QString AdvancesModel::deductMonthName() const
{
    return monthName(data_ ? (*data_)["deductMonth"].str() : QString());
}

// An amount of zero or less gives 0, which avoids the division. The result is not capped: 50,000
// deducted from 40,000 gives 125.
double AdvancesModel::progress(const J &advance)
{
    const double amount = advance["amount"].num();
    // In percent straight away: 6,000 of 48,000 is exactly 12.5, which a fraction times 100
    // need not be.
    return amount > 0 ? advance["deducted"].num() * 100.0 / amount : 0.0;
}

// A value that is not finite is shown as 0.
QString AdvancesModel::percentText(double percent)
{
    // Half away from zero: 12.5 shows 13.
    const double shown = std::isfinite(percent) ? std::round(percent) : 0.0;
    return Bidi::ltr(Fmt::whole(shown) + u'%');
}

// --- the screen's texts ---

QVariantList AdvancesModel::tiles() const
{
    // An empty value stands in until the first reply, so the four tiles exist from the start.
    // Their figures are the server's totals and do not follow the chosen shop.
    const J d = data_.value_or(J());
    const qint64 n = people();
    const QString month = deductMonthName();
    return {
        tile("hand-coins", QStringLiteral("إجمالي السلف القائمة"), Fmt::amount(d["openAdvances"].num()), QStringLiteral("DA"), "ink",
             Bidi::rtl(QStringLiteral("عند ") + Bidi::ltr(QString::number(n)) + u' '
                       + (n == 1 ? QStringLiteral("موظف") : QStringLiteral("موظفين")))),
        tile("calendar-check", QStringLiteral("يُخصم من رواتب ") + month, Fmt::amount(d["deductThisMonth"].num()), QStringLiteral("DA"),
             "primary", QStringLiteral("تلقائياً عند إعداد الرواتب")),
        tile("package", QStringLiteral("العُهد عند الموظفين"), QString::number(d["custodyItems"].integer()), QString(), "ink",
             Bidi::rtl(QStringLiteral("قيمتها ") + Bidi::ltr(Fmt::money(d["custodyValue"])))),
        tile("rotate-ccw", QStringLiteral("إرجاع بانتظار تأكيدك"), QString::number(d["pendingReturns"].integer()), QString(), "part",
             QStringLiteral("أرجعها الموظف من التطبيق")),
    };
}

QVariantList AdvancesModel::shopOptions() const
{
    const QStringList names = shopNames();
    // With fewer than two shops there is nothing to choose, so the menu is empty. Two shops give
    // three entries, the first being the empty name that setShop takes as no filter.
    if (names.size() < 2)
        return {};
    QVariantList out{QVariant(QVariantList{QString(), QStringLiteral("كل المحلات")})};
    // Wrapping the pair in a QVariant adds it as one entry; appending a bare QVariantList would
    // join its two strings to the outer list separately.
    for (const QString &name : names)
        out.append(QVariant(QVariantList{name, name}));
    return out;
}

QVariantList AdvancesModel::advanceRows() const
{
    const QString month = deductMonthName();
    QVariantList out;
    for (const J &a : advances()) {
        // The bar uses the exact percentage and the text the rounded one: 6,000 deducted of 48,000
        // draws 12.5 and reads 13%.
        const double percent = progress(a);
        // One month left, or none, means the coming deduction is the last, and this changes both
        // the badge and its wording.
        const bool last = a["monthsLeft"].integer() < 2;
        out.append(QVariantMap{
            {QStringLiteral("id"), a.id()},
            {QStringLiteral("initials"), Fmt::initials(a["fullName"].str())},
            {QStringLiteral("name"), a["fullName"].str()},
            {QStringLiteral("shop"), a["shopName"].opt().value_or(QString())},
            {QStringLiteral("amount"), Fmt::money(a["amount"])},
            {QStringLiteral("deducted"), Fmt::money(a["deducted"])},
            {QStringLiteral("remaining"), Fmt::money(a["remaining"])},
            {QStringLiteral("monthly"), Fmt::money(a["monthly"])},
            {QStringLiteral("monthsLeft"), QString::number(a["monthsLeft"].integer())},
            {QStringLiteral("bar"), std::isfinite(percent) ? percent : 0.0},
            {QStringLiteral("percent"), percentText(percent)},
            {QStringLiteral("badge"), last ? QStringLiteral("Regular") : QStringLiteral("blue")},
            {QStringLiteral("badgeText"), (last ? QStringLiteral("آخر قسط في ") : QStringLiteral("يُخصم تلقائياً من راتب ")) + month},
        });
    }
    return out;
}

QVariantList AdvancesModel::custodyRows() const
{
    const bool may = canConfirm();
    QVariantList out;
    for (const J &c : custody()) {
        const QString state = c["state"].str();
        // These defaults mean the employee still holds the item, and any state other than the two
        // tested below keeps them.
        QString badge = QStringLiteral("blue");
        QString badgeText = QStringLiteral("عنده");
        if (state == QLatin1String("return_pending")) {
            badge = QStringLiteral("Pending");
            badgeText = QStringLiteral("طلب إرجاع بانتظار تأكيد");
        } else if (state == QLatin1String("returned")) {
            // A return date that cannot be read shows a dash; 9 March shows as 09/03.
            const auto at = Fmt::isoDate(c["returnedAt"].str());
            badge = QStringLiteral("Regular");
            badgeText = Bidi::rtl(QStringLiteral("أُرجعت ") + (at ? Bidi::ltr(Fmt::out(*at, QStringLiteral("dd/MM"))) : QStringLiteral("—")));
        }
        // An empty value shows a dash, so that an unpriced item is not presented as an amount.
        out.append(QVariantMap{
            {QStringLiteral("id"), c.id()},
            {QStringLiteral("initials"), Fmt::initials(c["fullName"].str())},
            {QStringLiteral("name"), c["fullName"].str()},
            {QStringLiteral("shop"), c["shopName"].opt().value_or(QString())},
            {QStringLiteral("items"), c["items"].str()},
            {QStringLiteral("value"), c["value"].str().isEmpty() ? QStringLiteral("—") : Fmt::money(c["value"])},
            {QStringLiteral("receivedOn"), Fmt::date(c["receivedOn"].opt())},
            {QStringLiteral("faded"), state == QLatin1String("returned")},
            {QStringLiteral("pending"), state == QLatin1String("return_pending")},
            // Only a user who may confirm a return is offered the button.
            {QStringLiteral("confirm"), may && state == QLatin1String("return_pending")},
            {QStringLiteral("badge"), badge},
            {QStringLiteral("badgeText"), badgeText},
        });
    }
    return out;
}

QString AdvancesModel::advancesNote() const
{
    // Tests the filtered list, so a shop without advances gets the note even when other shops have
    // some.
    if (!advances().isEmpty())
        return {};
    // While work is running an ellipsis is shown, because it is not yet known that the list is
    // really empty.
    return isBusy() ? QStringLiteral("…") : QStringLiteral("لا توجد سلف قائمة");
}

QString AdvancesModel::custodyNote() const
{
    // Custody is judged apart from the advances, so one list can show its note while the other
    // shows rows.
    if (!custody().isEmpty())
        return {};
    return isBusy() ? QStringLiteral("…") : QStringLiteral("لا توجد عُهد عند الموظفين");
}
