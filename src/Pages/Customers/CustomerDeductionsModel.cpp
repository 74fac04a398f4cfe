/*
 * Fetches one customer's deduction record and turns it into flat maps of ready texts, colours and
 * icon names for the screen. The reply is kept whole as one JSON value and the getters derive
 * their results from it on demand, so there are no derived copies to keep in step. A load runs as
 * a coroutine that holds the model alive, stores either the reply or an error message, then marks
 * itself ended and signals. Until a reply is held the lists come out empty. The attempts list is
 * cut to its first months until the full list is asked for.
 */
#include "CustomerDeductionsModel.h"

#include "API.h"
#include "APIError.h"
#include "AppModel.h"
#include "Cancel.h"
#include "Clock.h"
#include "Bidi.h"
#include "Figures.h"
#include "Fmt.h"
#include "PageModel.h"
#include "ShellModel.h"

#include <QSet>

namespace {

// This text both joins the parts of a title and splits the server's captions, so its spaces
// matter: a dot without them does not split a caption.
const QString dot = QStringLiteral(" · ");

bool isStatus(const QString &s, std::initializer_list<const char *> list)
{
    for (const char *k : list) {
        if (s == QLatin1String(k))
            return true;
    }
    return false;
}

// The members point at string literals, which live as long as the program, so a Mark can be copied
// and returned freely.
struct Mark
{
    const char *icon;
    const char *iconColor;
    const char *disc;
    const char *ring;     // empty: none
};

// A status without a branch, "idle" included, gets the grey minus on a filled disc, so an unknown
// status still draws something. "none" differs from that only by its white disc, to which
// monthCell adds a dashed ring.
Mark mark(const QString &s)
{
    if (s == QLatin1String("ok"))
        return {"check", "#FFFFFF", "#15803D", ""};
    if (s == QLatin1String("retry"))
        return {"check", "#15803D", "#E5F4EA", "#9BD3AE"};
    if (s == QLatin1String("partial"))
        return {"circle-dot", "#B8740B", "#FBF1DE", "#EBCB8F"};
    if (s == QLatin1String("rejected"))
        return {"x", "#FFFFFF", "#CF3A2C", ""};
    if (s == QLatin1String("other"))
        return {"x", "#FFFFFF", "#7C3AED", ""};
    if (s == QLatin1String("waiting"))
        return {"hourglass", "#2563EB", "#E7EEFD", ""};
    if (s == QLatin1String("future"))
        return {"clock", "#97A1B3", "#EEF1F6", ""};
    if (s == QLatin1String("none"))
        return {"minus", "#97A1B3", "#FFFFFF", ""};
    return {"minus", "#97A1B3", "#EEF1F6", ""};
}

// Kept apart from Mark because the statuses group differently here: several marks share one cell
// look.
struct CellLook
{
    const char *bg;
    const char *border;
    bool dashed;
    const char *amount;
};

// "ok", "retry" and "partial" have no branch and take the last line, a plain white cell with a
// dark amount. The dashed border belongs to "waiting", "future" and "none"; "idle" keeps a solid
// border and only greys its amount.
CellLook cellLook(const QString &s)
{
    if (s == QLatin1String("rejected"))
        return {"#FFF8F7", "#F5CFC9", false, "#CF3A2C"};
    if (s == QLatin1String("other"))
        return {"#FAF7FF", "#DCCCFB", false, "#7C3AED"};
    if (s == QLatin1String("waiting"))
        return {"#FFFFFF", "#E3E7EF", true, "#2563EB"};
    if (s == QLatin1String("future"))
        return {"#F8FAFD", "#E3E7EF", true, "#7A8498"};
    if (s == QLatin1String("none"))
        return {"#FFFFFF", "#E3E7EF", true, "#7A8498"};
    if (s == QLatin1String("idle"))
        return {"#FFFFFF", "#E3E7EF", false, "#7A8498"};
    return {"#FFFFFF", "#E3E7EF", false, "#0E1A2E"};
}

} // namespace

CustomerDeductionsModel::CustomerDeductionsModel(ShellModel *shell, QString customerId)
    : customerId(std::move(customerId)), shell_(shell)
{
}

void CustomerDeductionsModel::load()
{
    // The model must already be owned by a shared pointer, otherwise shared_from_this throws. The
    // returned task is dropped, and the coroutine carries on with its own reference to the model.
    loading(shared_from_this());
}

// Anything but the server's own error shows the unexpected-error text; a cancellation stays
// silent. Either way the load has ended.
QCoro::Task<> CustomerDeductionsModel::loading(std::shared_ptr<CustomerDeductionsModel> self)
{
    // Nobody awaits this task, so an exception has to be turned into state here or it would reach
    // no one.
    try {
        if (!self->shell_ || !self->shell_->app || !self->shell_->app->api)
            throw Cancelled();
        auto client = self->shell_->app->api;
        auto getting = client->get(QStringLiteral("api/customers/") + API::seg(self->customerId) + QStringLiteral("/deductions"));
        const J reply = co_await getting;
        // The record is replaced only once a full reply has arrived, so a failed reload leaves the
        // earlier one in place.
        self->data_ = reply;
    } catch (const APIError &e) {
        self->error_ = e.message;
    } catch (const Cancelled &) {
    } catch (const std::exception &e) {
        self->error_ = PageModel::unexpected(QString::fromUtf8(e.what()));
    } catch (...) {
        self->error_ = PageModel::unexpected(QString());
    }
    self->loaded_ = true;
    Q_EMIT self->changed();
}

void CustomerDeductionsModel::setShowAll(bool on)
{
    // An unchanged value sends no signal. A real change affects both the visible attempts and the
    // number of hidden months.
    if (on == showAll_)
        return;
    showAll_ = on;
    Q_EMIT changed();
}

// False before a reply is held, and also when the reply itself says there is nothing to show.
bool CustomerDeductionsModel::hasData() const
{
    return data_ && (*data_)["hasData"].boolean();
}

std::optional<J> CustomerDeductionsModel::reason() const
{
    // A missing key and an explicit null both give no reason, so callers test only the optional.
    // The kind is checked first because a key can be looked up only in an object.
    if (!data_ || data_->kind() != J::Kind::Obj || !data_->has(QStringLiteral("reason")))
        return std::nullopt;
    const J r = (*data_)["reason"];
    if (r.isNull())
        return std::nullopt;
    return r;
}

QString CustomerDeductionsModel::year() const
{
    return data_ ? Fmt::figure((*data_)["year"].integer()) : QString();
}

J::Array CustomerDeductionsModel::months() const
{
    return data_ ? (*data_)["months"].arr() : J::Array{};
}

J::Array CustomerDeductionsModel::orders() const
{
    return data_ ? (*data_)["orders"].arr() : J::Array{};
}

J CustomerDeductionsModel::stats() const
{
    return data_ ? (*data_)["stats"] : J();
}

// The first attempts up to seven, then only those of months already listed: the first attempt of
// a further month ends the list.
J::Array CustomerDeductionsModel::visibleAttempts() const
{
    const J::Array all = data_ ? (*data_)["attempts"].arr() : J::Array{};
    if (showAll_)
        return all;
    // Suppose the attempts are three of month A, three of B, two of C and one of D. The first C is
    // the seventh entry, the second C still goes in as the eighth because its month has begun, and
    // D then ends the list.
    QSet<QString> taken;
    J::Array out;
    for (const J &a : all) {
        const QString m = a["month"].str();
        // This test comes before the limit, so a month already begun is not cut off at seven when
        // its attempts stand together.
        if (taken.contains(m)) {
            out.append(a);
            continue;
        }
        if (out.size() >= 7)
            break;
        taken.insert(m);
        out.append(a);
    }
    return out;
}

int CustomerDeductionsModel::hiddenMonths() const
{
    if (showAll_ || !data_)
        return 0;
    QSet<QString> shown;
    for (const J &a : visibleAttempts())
        shown.insert(a["month"].str());
    // A set counts months and not attempts: a month with three hidden attempts adds one. In the
    // example of A to D above, only D is hidden and the result is 1.
    QSet<QString> hidden;
    for (const J &a : (*data_)["attempts"].arr()) {
        const QString m = a["month"].str();
        if (!shown.contains(m))
            hidden.insert(m);
    }
    return int(hidden.size());
}

QString CustomerDeductionsModel::reasonTitle() const
{
    const auto r = reason();
    return r ? QStringLiteral("سبب التأخر: ") + (*r)["title"].str() : QString();
}

QString CustomerDeductionsModel::reasonDetail() const
{
    const auto r = reason();
    return r ? (*r)["detail"].str() : QString();
}

bool CustomerDeductionsModel::showTips() const
{
    const auto r = reason();
    // Tips go only with a rejection; another reason shows its title and detail without them.
    return r && (*r)["key"].str() == QLatin1String("rejected");
}

QVariantMap CustomerDeductionsModel::orderCard(const J &o)
{
    const bool active = o["active"].boolean();
    QString tag;
    // A carried balance wins over an invoice number. With neither, the tag stays empty and the
    // title below gets no trailing separator.
    if (o["carried"].boolean())
        tag = QStringLiteral("رصيد مرحّل");
    else if (!o["invoiceNo"].str().isEmpty())
        tag = QStringLiteral("فاتورة ") + Bidi::ltr(o["invoiceNo"].str());
    const QString first = o["firstMonth"].str();
    // Expects a year and month such as "2025-03", which becomes "03/2025". A text under seven
    // characters gives an empty start.
    const QString start = first.size() >= 7 ? first.right(2) + QLatin1Char('/') + first.left(4) : QString();
    // An active order shows its starting month, another one the server's state label. The date is
    // marked left to right because digits and slashes can be reordered inside right-to-left text.
    const QString state = (active ? QStringLiteral("ساري · منذ ") + Bidi::ltr(start) : Bidi::part(o["stateLabel"].str())) + dot
                        + Bidi::part(o["postalAccountName"].str());
    QString title = QStringLiteral("أمر ") + Bidi::ltr(o["reference"].str());
    if (!tag.isEmpty())
        title += dot + tag;
    return {{QStringLiteral("active"), active},
            {QStringLiteral("title"), Bidi::rtl(title)},
            {QStringLiteral("state"), Bidi::rtl(state)},
            {QStringLiteral("amount"), Fmt::amount(o["monthlyAmount"].num())},
            // Under the amount: the currency, then the word, read right to left.
            {QStringLiteral("perMonth"), Bidi::rtl(Bidi::ltr(QStringLiteral("DA")) + QStringLiteral(" شهرياً"))}};
}

QString CustomerDeductionsModel::monthAmount(const J &month)
{
    const QString s = month["status"].str();
    // Once a month has an outcome the collected sum is shown, even if it is zero, as it can be for
    // a rejection.
    if (isStatus(s, {"ok", "retry", "partial", "rejected", "other"}))
        return Fmt::money(month["collected"]);
    // Other months show what is expected, if above zero: a "waiting" month expecting 5000 shows
    // 5000, one expecting 0 shows a dash. An "idle" month shows the dash whatever it expects.
    if (s != QLatin1String("idle") && month["expected"].num() > 0)
        return Fmt::money(month["expected"]);
    return QStringLiteral("—");
}

QStringList CustomerDeductionsModel::captionLines(const QString &status, const J &month)
{
    const QString caption = month["caption"].str();
    const QString partialHead = QStringLiteral("جزئي ");
    // The leading word goes on one line and the rest of the caption on the next. This returns at
    // once, so such a caption is not split at dots.
    if (status == QLatin1String("partial") && caption.startsWith(partialHead))
        return {QStringLiteral("جزئي"), caption.mid(partialHead.size())};
    QStringList lines;
    // A caption that is only a dash gives no lines. Splitting an empty caption yields one empty
    // piece, which the check inside the loop drops.
    if (caption != QStringLiteral("—")) {
        for (const QString &piece : caption.split(dot)) {
            if (!piece.isEmpty())
                lines << piece;
        }
    }
    // Only this exact single-line caption is broken in two; with anything added to it, the lines
    // stay as split.
    if (status == QLatin1String("waiting") && lines == QStringList{QStringLiteral("بانتظار ملف البريد")})
        lines = {QStringLiteral("بانتظار"), QStringLiteral("ملف البريد")};
    // The day comes last, on a line of its own, and only for months collected at the first or a
    // later try.
    if (isStatus(status, {"ok", "retry"}) && !month["day"].str().isEmpty())
        lines << month["day"].str();
    return lines;
}

QVariantMap CustomerDeductionsModel::monthCell(const J &month)
{
    const QString s = month["status"].str();
    const Mark m = mark(s);
    const CellLook look = cellLook(s);
    // The colours and the icon are resolved here, so the view needs no knowledge of the statuses.
    // The tip keeps the caption unbroken, while the captions entry holds it split into lines.
    return {{QStringLiteral("month"), month["month"].str()},
            {QStringLiteral("label"), month["label"].str()},
            {QStringLiteral("icon"), QString::fromLatin1(m.icon)},
            {QStringLiteral("iconColor"), QString::fromLatin1(m.iconColor)},
            {QStringLiteral("disc"), QString::fromLatin1(m.disc)},
            {QStringLiteral("ring"), QString::fromLatin1(m.ring)},
            {QStringLiteral("dashedRing"), s == QLatin1String("none")},
            {QStringLiteral("bg"), QString::fromLatin1(look.bg)},
            {QStringLiteral("border"), QString::fromLatin1(look.border)},
            {QStringLiteral("dashed"), look.dashed},
            {QStringLiteral("amount"), monthAmount(month)},
            {QStringLiteral("amountColor"), QString::fromLatin1(look.amount)},
            {QStringLiteral("captions"), captionLines(s, month)},
            {QStringLiteral("tip"), month["caption"].str()}};
}

QVariantList CustomerDeductionsModel::orderCards() const
{
    QVariantList out;
    for (const J &o : orders())
        out.append(orderCard(o));
    return out;
}

QVariantList CustomerDeductionsModel::monthCells() const
{
    QVariantList out;
    for (const J &m : months())
        out.append(monthCell(m));
    return out;
}

QVariantList CustomerDeductionsModel::attemptRows() const
{
    QVariantList out;
    for (const J &a : visibleAttempts()) {
        const QString reference = a["reference"].str();
        const qint64 copies = a["copies"].integer();
        const QString outcome = a["outcome"].str();
        const QString deducted = a["deductedOn"].str();
        const QString accounts = a["accountsLabel"].str();
        QString accountsKind = QStringLiteral("none");
        // The flag decides first, whatever the label says. Without it, an empty label stays
        // "none", a label starting with the Arabic negation gives "part", and other labels give
        // "muted". The prefix test depends on the server's wording.
        if (a["inAccounts"].boolean())
            accountsKind = QStringLiteral("linked");
        else if (!accounts.isEmpty())
            accountsKind = accounts.startsWith(QStringLiteral("غير")) ? QStringLiteral("part") : QStringLiteral("muted");
        // Repeats are shown from two up: 3 copies give "×3", while 1 gives an empty text although
        // its tip is still filled. An outcome other than collected or rejected takes the
        // "Rescheduled" badge, so a new outcome still gets one.
        out.append(QVariantMap{
            {QStringLiteral("monthLabel"), a["monthLabel"].str()},
            {QStringLiteral("reference"), reference.isEmpty() ? QStringLiteral("—") : reference},
            {QStringLiteral("amount"), Fmt::money(a["amount"])},
            {QStringLiteral("copies"), copies >= 2 ? QStringLiteral("×%1").arg(copies) : QString()},
            {QStringLiteral("copiesTip"), QStringLiteral("قدّم البريد هذا الأمر %1 مرات بالنتيجة نفسها").arg(copies)},
            {QStringLiteral("outcomeCode"), outcome == QLatin1String("collected") ? QStringLiteral("Paid")
                                            : outcome == QLatin1String("rejected") ? QStringLiteral("Late")
                                                                                   : QStringLiteral("Rescheduled")},
            {QStringLiteral("outcomeLabel"), a["outcomeLabel"].str()},
            {QStringLiteral("day"), deducted.isEmpty() ? QStringLiteral("—") : Fmt::date(deducted)},
            {QStringLiteral("dayTone"), a["deductedOn"].isNull() ? QStringLiteral("muted") : QStringLiteral("ink")},
            {QStringLiteral("accountsKind"), accountsKind},
            {QStringLiteral("accounts"), accounts},
            {QStringLiteral("fileName"), a["fileName"].str()}});
    }
    return out;
}

QString CustomerDeductionsModel::olderText() const
{
    // The number is that of months, not attempts, and the text is built even when it is zero.
    return QStringLiteral("عرض الشهور السابقة (") + QString::number(hiddenMonths()) + QStringLiteral(")");
}

QString CustomerDeductionsModel::lastSuccess(const J &value)
{
    const QString text = value.str();
    // A text under ten characters cannot hold a full year, month and day, so it is shown as a dash
    // like a null.
    if (value.isNull() || text.size() < 10)
        return QStringLiteral("—");
    // Only the first five characters of the formatted date are kept.
    return Fmt::date(text).left(5);
}

QVariantList CustomerDeductionsModel::statRows() const
{
    const J s = stats();
    const auto row = [](const QString &label, const QString &value) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    };
    // A missing or null average shows a dash; read as a number it could pass for a real day.
    const bool day = s.has(QStringLiteral("averageDay")) && !s["averageDay"].isNull();
    // The first row is a ratio, months collected over months presented, so 4 of 6 reads "4 / 6".
    return {row(QStringLiteral("شهور اقتُطع فيها"),
                Fmt::figure(s["monthsCollected"].integer()) + QStringLiteral(" / ") + Fmt::figure(s["monthsPresented"].integer())),
            row(QStringLiteral("مقتطع في ") + year(), Fmt::money(s["collectedAmount"])),
            row(QStringLiteral("متوسط يوم الاقتطاع"), day ? QStringLiteral("اليوم ") + Fmt::figure(s["averageDay"].integer()) : QStringLiteral("—")),
            row(QStringLiteral("آخر اقتطاع ناجح"), lastSuccess(s["lastSuccess"]))};
}

// Gives the months in the same order as monthCells, but with only the status and a tip, leaving
// the colours to the view.
QVariantList CustomerDeductionsModel::strip() const
{
    QVariantList out;
    for (const J &m : months())
        out.append(QVariantMap{{QStringLiteral("status"), m["status"].str()},
                               {QStringLiteral("tip"), m["label"].str() + QStringLiteral(": ") + m["caption"].str()}});
    return out;
}

QString CustomerDeductionsModel::nowMonth() const
{
    // Read from the clock on each call, as text like "2025-03", so the result can change while the
    // page stays open.
    return Fmt::out(Clock::now(), QStringLiteral("yyyy-MM"));
}
