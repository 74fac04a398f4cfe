/*
 * Loads the dashboard's figures and a short list of pending approvals, and turns them into the
 * texts, numbers and colours the screen draws. loading() replaces data_ and approvals_ together
 * and then emits changed(); the derived methods only read them, work out their result at each
 * call, and have an answer before the first reply too, such as a dash, a zero or an empty list. A
 * decision runs from decide() to deciding(), which posts it, settles a doubtful outcome against
 * the pending list and then loads everything again.
 */
#include "DashboardModel.h"

#include "API.h"
#include "AppModel.h"
#include "Bidi.h"
#include "Body.h"
#include "Cancel.h"
#include "Clock.h"
#include "Figures.h"
#include "Fmt.h"
#include "ShellModel.h"
#include "Write.h"

#include <algorithm>
#include <cmath>

namespace {

const QString dash = QStringLiteral("—");
// U+200E, the invisible left-to-right mark. Put before an amount, it keeps the number and its "DA"
// in left-to-right order inside an Arabic line.
const QChar lrm(0x200E);

// A member shown in millions with one decimal; "—" before the first reply.
QString millions(const std::optional<J> &data, const char *key)
{
    if (!data)
        return dash;
    // 12,340,000 reads as 12.3. The unit is not part of the text; a caller that needs it adds it,
    // as overdueCaption() does.
    return Bidi::ltr(Fmt::one((*data)[key].num() / 1'000'000));
}

// A whole count in plain digits, kept in its place in an Arabic line.
QString digits(qint64 n)
{
    return Bidi::ltr(Fmt::figure(n));
}

} // namespace

DashboardModel::DashboardModel(ShellModel *shell) : shell_(shell) {}

DashboardModel::~DashboardModel() = default;

QUrl DashboardModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Dashboard/DashboardView.qml"));
}

void DashboardModel::start()
{
    load();
}

const QList<QColor> &DashboardModel::bucketColors()
{
    // Built once, on the first call, so the returned reference stays valid. Callers take the
    // colour by bucket position modulo the five here, so a sixth bucket would get the first colour
    // again.
    static const QList<QColor> colors{QColor(0xE3, 0xB3, 0x41), QColor(0xD9, 0x82, 0x2B), QColor(0xCF, 0x3A, 0x2C),
                                      QColor(0x7C, 0x3A, 0xED), QColor(0x68, 0x73, 0x87)};
    return colors;
}

// Gives a null pointer when any link on the way to the client is missing, so callers must test it.
// The shared pointer they get keeps the client alive across their waits.
std::shared_ptr<API> DashboardModel::api() const
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        return nullptr;
    return shell_->app->api;
}

J DashboardModel::user() const
{
    return shell_ ? shell_->user() : J();
}

void DashboardModel::setPeriod(const QString &key)
{
    // The only period is the month; choosing it asks the server for nothing.
    if (period_ == key)
        return;
    period_ = key;
    Q_EMIT periodChanged();
}

// --- loading ---

void DashboardModel::load()
{
    run([this] { return loading(); });
}

QCoro::Task<> DashboardModel::loading()
{
    // Loads overlap (a refresh during a decision's reload): only the newest applies its reply.
    const qint64 token = latest->next();
    auto client = api();
    if (!client)
        throw Cancelled();
    try {
        auto getting = client->get(QStringLiteral("api/dashboard"));
        const J reply = co_await getting;
        // With no signed-in user the list is empty, so the approvals are not asked for.
        const QStringList permissions = client->user ? (*client->user)["permissions"].strings() : QStringList();
        J::Array rows;
        // Either permission is enough. Without both, no second request is sent and rows stays
        // empty, which also clears any approvals held from before.
        if (permissions.contains(QStringLiteral("orders.approve")) || permissions.contains(QStringLiteral("requests.approve"))) {
            auto listing = client->get(QStringLiteral("api/approvals"));
            const J list = co_await listing;
            rows = list.arr().mid(0, approvalsKept);
        }
        // Checked after the last wait and before the first assignment. Figures and approvals
        // therefore change together, from one load, or not at all.
        if (!latest->isCurrent(token))
            co_return;
        data_ = reply;
        approvals_ = rows;
        Q_EMIT changed();
    } catch (const APIError &) {
        // A newer load has the say, its error included.
        if (!latest->isCurrent(token))
            throw Cancelled();
        // The newest load's own error goes on to the caller. Nothing has been assigned by then, so
        // the earlier figures and approvals stay in place.
        throw;
    }
}

// --- decisions ---

void DashboardModel::decide(const J &row, bool approve)
{
    // A decision is ignored while a task is running, so a second click cannot post the same row
    // again before the first has ended.
    if (isBusy())
        return;
    run([this, row, approve] { return deciding(row, approve); });
}

void DashboardModel::decideAt(int index, bool approve)
{
    // approvalRows() makes one row per approval in the same order, so the screen's index fits
    // approvals_. The bounds are checked because a reload may have shortened the list since the
    // row was drawn.
    if (index >= 0 && index < approvals_.size())
        decide(approvals_.at(index), approve);
}

// row is taken by value: the coroutine runs on after the call returns, and a reload may replace
// approvals_ in the meantime.
QCoro::Task<> DashboardModel::deciding(J row, bool approve)
{
    auto client = api();
    if (!client)
        throw Cancelled();
    const QString kind = row["kind"].str();
    const QString id = row.id();
    // An approved row of kind "order" with id "17" posts to api/approvals/order/17/approve; a
    // rejected one ends in reject.
    const QString path = QStringLiteral("api/approvals/") + API::seg(kind) + u'/' + API::seg(id) + u'/'
                         + (approve ? QStringLiteral("approve") : QStringLiteral("reject"));
    // A decision refused or lost is read back from the pending list. A row still there was not
    // decided; a row gone was decided by someone, but the list cannot tell approved from rejected,
    // so a refusal (another approver came first) stands and a lost reply stays unknown.
    auto changing = Write::change(
        [client, path]() { return client->post(path, Body::object()); },
        [client, kind, id]() -> QCoro::Task<Write::Seen> {
            // Asks for the whole pending list, not the copy in approvals_, which is cut to
            // approvalsKept and may be out of date.
            auto listing = client->get(QStringLiteral("api/approvals"));
            const J list = co_await listing;
            // Both id and kind must match, as both make up the path: an equal id under another
            // kind is a different request.
            for (const J &r : list.arr())
                if (r.id() == id && r["kind"].str() == kind)
                    co_return Write::Seen::Lacking;
            co_return Write::Seen::Unseen;
        },
        Write::Noun{QStringLiteral("القرار"), false});
    co_await changing;
    // Reached only when the change ended without throwing. It starts a separate task, so the
    // decision does not wait for the new figures.
    load();
}

void DashboardModel::openReconciliation()
{
    if (shell_)
        shell_->navigate(QStringLiteral("rec"));
}

// --- derived ---

QString DashboardModel::greeting() const
{
    // The hour is local time: 11:59 still gets the morning greeting, and 12:00 the other one.
    const int hour = Fmt::local(Clock::now()).time().hour();
    const QString opening = hour < 12 ? QStringLiteral("صباح الخير، ") : QStringLiteral("مساء الخير، ");
    // Only the first word of the full name is used. value(0) gives an empty text when there is no
    // name, where at(0) would be out of range.
    const QStringList words = user()["fullName"].str().split(u' ', Qt::SkipEmptyParts);
    return Bidi::rtl(opening + Bidi::part(words.value(0)));
}

QString DashboardModel::subtitle() const
{
    return Bidi::rtl(Bidi::part(Fmt::longDate(Clock::now())) + QStringLiteral(" · ") + Bidi::part(user()["companyName"].str()));
}

QString DashboardModel::trendLabel(const QString &month)
{
    // Expects "yyyy-MM": from "2024-03" it takes "03", which becomes index 2. Text that is no
    // number gives the first month's name, and the clamp keeps a number such as 0 or 13 inside the
    // twelve names.
    const std::optional<int> n = wholeNumber(month.mid(5, 2));
    if (!n)
        return Fmt::monthNames[0].toString();
    return Fmt::monthNames[std::clamp(*n, 1, 12) - 1].toString();
}

QList<DashboardModel::TrendPoint> DashboardModel::trend() const
{
    QList<TrendPoint> out;
    if (!data_)
        return out;
    for (const J &e : (*data_)["collectionTrend"].arr())
        out.append(TrendPoint{trendLabel(e["month"].str()), e["due"].num(), e["collected"].num()});
    return out;
}

QList<std::pair<double, QColor>> DashboardModel::slices() const
{
    QList<std::pair<double, QColor>> out;
    if (!data_)
        return out;
    const J::Array buckets = (*data_)["overdueBuckets"].arr();
    // The colour goes by position, as in bucketRows(), so a slice and its legend row match as long
    // as both walk the buckets in the server's order.
    for (qsizetype i = 0; i < buckets.size(); ++i)
        out.append({buckets.at(i)["amount"].num(), bucketColors().at(i % bucketColors().size())});
    return out;
}

QString DashboardModel::sales() const
{
    return millions(data_, "salesTotal");
}

QString DashboardModel::changePhrase(const J &value)
{
    const double v = value.num();
    // NaN has to be caught here: it compares false with everything, so it would otherwise fall
    // through to the decrease below.
    if (v == 0 || std::isnan(v))
        return QStringLiteral("دون تغيير");
    if (v > 0)
        return QStringLiteral("زيادة ") + Bidi::ltr(Fmt::one(v) + u'%');
    // The word carries the direction, so the sign is dropped: -3.2 reads as a decrease of 3.2%.
    return QStringLiteral("تراجع ") + Bidi::ltr(Fmt::one(-v) + u'%');
}

QString DashboardModel::salesNote() const
{
    if (!data_)
        return {};
    const J &d = *data_;
    return Bidi::rtl(changePhrase(d["salesChangePct"]) + QStringLiteral(" عن الشهر الماضي · ") + digits(d["invoiceCount"].integer())
                     + QStringLiteral(" فاتورة"));
}

QString DashboardModel::rate() const
{
    if (!data_)
        return dash;
    // The bare number with one decimal, without a percent sign; rateValue() gives the same figure
    // unrounded, as a number.
    return Bidi::ltr(Fmt::one((*data_)["collectionRate"].num()));
}

double DashboardModel::rateValue() const
{
    return data_ ? (*data_)["collectionRate"].num() : 0;
}

QString DashboardModel::rateNote() const
{
    if (!data_)
        return {};
    const J &d = *data_;
    // Each amount keeps its mark before it, as the post's own statements write them.
    return Bidi::rtl(Bidi::ltr(lrm + Fmt::compact(d["collectionCollected"].num()) + QStringLiteral(" DA")) + QStringLiteral(" من ")
                     + Bidi::ltr(lrm + Fmt::compact(d["collectionDue"].num()) + QStringLiteral(" DA")));
}

QString DashboardModel::overdue() const
{
    return millions(data_, "overdue");
}

QString DashboardModel::overdueCaption() const
{
    // overdue() has already divided by a million, so only the unit is added. Before the first
    // reply this reads as a dash and the unit.
    return Bidi::rtl(overdue() + QStringLiteral(" مليون DA"));
}

QString DashboardModel::overdueNote() const
{
    if (!data_)
        return {};
    const J &d = *data_;
    return Bidi::rtl(Bidi::ltr(Fmt::count(d["overdueCustomers"].num())) + QStringLiteral(" عميل · ")
                     + digits(d["overdueOver90Customers"].integer()) + QStringLiteral(" تجاوزوا 90 يوماً"));
}

bool DashboardModel::hasAwaiting() const
{
    // False before the first reply and for an amount of zero or less.
    return data_ && (*data_)["awaitingPost"].num() > 0;
}

QString DashboardModel::awaitingNote() const
{
    if (!data_)
        return {};
    return Bidi::rtl(QStringLiteral("بانتظار نتيجة البريد · ") + Bidi::ltr(Fmt::count((*data_)["awaitingPostCustomers"].num()))
                     + QStringLiteral(" عميل"));
}

QString DashboardModel::awaitingAmount() const
{
    return data_ ? Fmt::money((*data_)["awaitingPost"]) : QString();
}

QString DashboardModel::newCustomers() const
{
    if (!data_)
        return dash;
    return digits((*data_)["newCustomers"].integer());
}

QString DashboardModel::newCustomersNote() const
{
    if (!data_)
        return {};
    const J &d = *data_;
    const QString employer = d["topEmployer"].str();
    // Without an employer's name a dash closes the phrase, which would otherwise end on "from".
    return Bidi::rtl(changePhrase(d["newCustomersChangePct"]) + QStringLiteral(" · أغلبهم من ")
                     + (employer.isEmpty() ? dash : Bidi::part(employer)));
}

QString DashboardModel::monthTitle() const
{
    if (!data_)
        return {};
    return Bidi::part(Fmt::monthLabel((*data_)["month"].str()));
}

QString DashboardModel::salesTitle() const
{
    return Bidi::rtl(QStringLiteral("مبيعات ") + monthTitle());
}

std::optional<J> DashboardModel::rec() const
{
    if (!data_)
        return std::nullopt;
    const J r = (*data_)["latestReconciliation"];
    // A null reconciliation is treated like no reply at all, so recView() has a single empty case
    // to handle.
    if (r.isNull())
        return std::nullopt;
    return r;
}

double DashboardModel::recMatchedPct() const
{
    const auto r = rec();
    // rec() lets any value but null through, so the kind is checked before members are read as
    // counts.
    if (!r || r->kind() != J::Kind::Obj)
        return 0;
    const double lines = (*r)["lineCount"].num();
    // Written as a negation so that NaN is turned away together with zero and negative counts,
    // before the division.
    if (!(lines > 0))
        return 0;
    // Lines in excess count as matched here: 180 matched and 6 in excess out of 200 lines give 93.
    return ((*r)["matched"].num() + (*r)["excess"].num()) * 100 / lines;
}

// --- what the screen draws ---

QVariantList DashboardModel::trendPoints() const
{
    QVariantList out;
    for (const TrendPoint &p : trend())
        out.append(QVariantMap{{QStringLiteral("label"), p.label},
                               {QStringLiteral("due"), p.due},
                               {QStringLiteral("collected"), p.collected}});
    return out;
}

QVariantList DashboardModel::sliceList() const
{
    QVariantList out;
    for (const auto &[amount, color] : slices())
        out.append(QVariantMap{{QStringLiteral("value"), amount}, {QStringLiteral("color"), color}});
    return out;
}

QVariantList DashboardModel::bucketRows() const
{
    QVariantList out;
    if (!data_)
        return out;
    // Held in a local so that the reference b taken in the loop stays valid while the rows are
    // built.
    const J::Array buckets = (*data_)["overdueBuckets"].arr();
    for (qsizetype i = 0; i < buckets.size(); ++i) {
        const J &b = buckets.at(i);
        out.append(QVariantMap{{QStringLiteral("label"), Fmt::capped(b["label"].str())},
                               {QStringLiteral("pct"), Bidi::ltr(Fmt::whole(b["pct"].num()) + u'%')},
                               {QStringLiteral("color"), bucketColors().at(i % bucketColors().size())}});
    }
    return out;
}

QVariantList DashboardModel::shopRows() const
{
    QVariantList out;
    if (!data_)
        return out;
    // Cut before the maximum is taken, so the bars are scaled to the shops shown and not to one
    // left out.
    const J::Array shops = (*data_)["shopSales"].arr().mid(0, shopsShown);
    // Starting at 1 keeps the division below away from zero when no shop has sold anything.
    double top = 1;
    for (const J &s : shops)
        top = std::max(top, s["amount"].num());
    // Each bar is the amount's share of the largest, times shopBarBest: with 400 and 100 the first
    // gets the full shopBarBest and the second a quarter of it. shopBarLeast is the floor, so a
    // shop with no sales still has a bar of that size.
    for (const J &s : shops) {
        const double amount = s["amount"].num();
        out.append(QVariantMap{{QStringLiteral("name"), Fmt::capped(s["shopName"].str())},
                               {QStringLiteral("amount"), lrm + Fmt::compact(amount) + QStringLiteral(" DA")},
                               {QStringLiteral("bar"), std::max(amount / top * shopBarBest, shopBarLeast)}});
    }
    return out;
}

QString DashboardModel::pending() const
{
    // The server's own count, not the size of approvals_, which holds at most approvalsKept rows
    // and is empty for a user who may not approve.
    return Fmt::figure(data_ ? (*data_)["pendingApprovals"].integer() : 0);
}

QString DashboardModel::kindIcon(const QString &kind)
{
    if (kind == QLatin1String("order"))
        return QStringLiteral("file-text");
    if (kind == QLatin1String("device"))
        return QStringLiteral("monitor");
    // Every kind other than the two above gets this icon, an unknown or empty one included.
    return QStringLiteral("fingerprint");
}

QVariantList DashboardModel::approvalRows() const
{
    QVariantList out;
    for (const J &row : approvals_) {
        // Each part as a line may show it: joined whole, a shop's name of megabytes was copied
        // and scanned at every read of the rows.
        const QString name = Fmt::capped(row["title"].str());
        const QString shop = Fmt::capped(row["shopName"].str());
        const QString subtitle = Fmt::capped(row["subtitle"].str());
        QString title = name;
        QString figure;
        const J amount = row["amount"];
        // Tests for null, not for zero: a request with an amount of 0 still shows it, while one
        // without an amount keeps the bare name as its title and an empty figure.
        if (!amount.isNull()) {
            figure = Bidi::ltr(lrm + Fmt::amount(amount.num()) + QStringLiteral(" DA"));
            title = Bidi::line({title, figure});
        }
        // The screen elides the name and keeps the amount after it whole.
        out.append(QVariantMap{{QStringLiteral("id"), row.id()},
                               {QStringLiteral("icon"), kindIcon(row["kind"].str())},
                               {QStringLiteral("title"), title},
                               {QStringLiteral("name"), Bidi::part(name)},
                               {QStringLiteral("amount"), figure.isEmpty() ? QString() : Bidi::rtl(QStringLiteral(" · ") + figure)},
                               {QStringLiteral("sub"), Bidi::line({shop, subtitle})},
                               // The second line when the first cannot hold the name whole beside
                               // its amount: the amount leads it.
                               {QStringLiteral("subWithAmount"), Bidi::line({figure, shop, subtitle})}});
    }
    return out;
}

QVariantMap DashboardModel::recView() const
{
    const auto r = rec();
    // An empty map tells the screen there is no reconciliation to draw.
    if (!r)
        return {};
    const J &x = *r;
    // "pct" is the share rounded to one decimal for reading and "pctValue" the unrounded number.
    // Both come from recMatchedPct(), so they cannot drift apart.
    return QVariantMap{
        {QStringLiteral("title"), Bidi::rtl(QStringLiteral("مطابقة ") + Bidi::part(Fmt::monthLabel(x["month"].str()))
                                            + QStringLiteral(" · ") + Bidi::part(Bidi::rtl(x["postalAccountName"].str())))},
        // The title where the card is too narrow for it whole: the month and the account, which
        // the card's figures and its button already say are a reconciliation's.
        {QStringLiteral("shortTitle"), Bidi::rtl(Bidi::part(Fmt::monthLabel(x["month"].str())) + QStringLiteral(" · ")
                                                 + Bidi::part(Bidi::rtl(x["postalAccountName"].str())))},
        {QStringLiteral("status"), x["status"].str()},
        {QStringLiteral("pct"), Bidi::ltr(Fmt::one(recMatchedPct()) + u'%')},
        {QStringLiteral("pctValue"), recMatchedPct()},
        {QStringLiteral("matched"), Fmt::figure(x["matched"].integer())},
        {QStringLiteral("excess"), Fmt::figure(x["excess"].integer())},
        {QStringLiteral("unknown"), Fmt::figure(x["unknown"].integer())},
        {QStringLiteral("rejected"), Fmt::figure(x["rejected"].integer())},
    };
}
