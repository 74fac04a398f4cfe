/*
 * Fetches the attendance record of a day for one shop or all shops and derives from it the
 * figures, chips and rows of the page. A change of day or shop stores the choice, emits changed
 * and then starts a load, while a change of filter works on the record already held. The loading
 * coroutine replaces the record and its key together. The getters keep no derived state, so one
 * changed signal is enough to refresh them all.
 */
#include "AttendanceModel.h"

#include "API.h"
#include "AppModel.h"
#include "Bidi.h"
#include "Cancel.h"
#include "Clock.h"
#include "Figures.h"
#include "ShellModel.h"

#include <QTimeZone>

namespace {

QString ltrNumber(qint64 n)
{
    return Bidi::ltr(Fmt::figure(n));
}

} // namespace

// The day is settled here, before start() loads it. A board left open past midnight keeps its day,
// and isToday() then turns false.
AttendanceModel::AttendanceModel(ShellModel *shell) : shell_(shell), day_(firstDay(Clock::now())) {}

AttendanceModel::~AttendanceModel() = default;

QUrl AttendanceModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Attendance/AttendanceView.qml"));
}

void AttendanceModel::start()
{
    load();
}

QDateTime AttendanceModel::firstDay(const QDateTime &now)
{
    QDate today = Fmt::local(now).date();
    // Friday is the weekly rest: the board opens on the day before.
    if (today.dayOfWeek() == Qt::Friday)
        today = today.addDays(-1);
    // Asks for the start of the day instead of assuming 00:00, because a clock change can skip
    // midnight in some zones.
    return today.startOfDay(QTimeZone::systemTimeZone());
}

// --- loading ---

void AttendanceModel::load()
{
    run([this] { return loading(); });
}

QCoro::Task<> AttendanceModel::loading()
{
    // A quick change of day or shop overlaps loads: only the newest shows its reply.
    const qint64 token = latest->next();
    auto client = shell_ && shell_->app ? shell_->app->api : nullptr;
    // Thrown outside the try block, so the record held stays as it is.
    if (!client)
        throw Cancelled();
    // Shop 7 on 3 March 2025 asks for "api/staff/day?shopId=7&date=2025-03-03"; with no shop
    // chosen the shopId parameter is left out.
    QString path = QStringLiteral("api/staff/day?");
    if (shopId_)
        path += QStringLiteral("shopId=") + API::q(*shopId_) + u'&';
    const QString date = Fmt::out(day_, QStringLiteral("yyyy-MM-dd"));
    path += QStringLiteral("date=") + API::q(date);
    // Built before the wait: day_ and shopId_ may change while the reply is on its way, and the
    // key must name what was asked for.
    const QString key = date + u'|' + shopId_.value_or(QString());
    try {
        auto getting = latest->newest(token, client->get(path));
        const std::optional<J> reply = co_await getting;
        if (!reply)
            co_return;
        // The record and its key change together, before the signal, so the failure branch below
        // can trust the comparison of keys.
        data_ = reply;
        heldKey_ = key;
        Q_EMIT changed();
    } catch (const APIError &) {
        // The record of another day or shop must not stand under the new choice.
        if (data_ && heldKey_ != key) {
            // heldKey_ keeps its old value, which has no effect while data_ is empty. When a
            // reload of the same day and shop fails, the keys match and the record stays on show.
            data_.reset();
            Q_EMIT changed();
        }
        throw;
    }
}

void AttendanceModel::prevDay()
{
    // Steps by calendar date, not by 24 hours, so a day made longer or shorter by a clock change
    // is still one step. Fridays are not skipped here, unlike in firstDay().
    day_ = day_.date().addDays(-1).startOfDay(QTimeZone::systemTimeZone());
    // Emitted before the load, so the new date shows at once while the earlier record stands until
    // the reply.
    Q_EMIT changed();
    load();
}

void AttendanceModel::nextDay()
{
    if (isToday())
        return;
    day_ = day_.date().addDays(1).startOfDay(QTimeZone::systemTimeZone());
    Q_EMIT changed();
    load();
}

void AttendanceModel::setShopId(const std::optional<QString> &id)
{
    if (shopId_ == id)
        return;
    shopId_ = id;
    Q_EMIT changed();
    load();
}

void AttendanceModel::setShopKey(const QString &key)
{
    // The chip for all shops carries an empty key. It becomes no value here, so that it equals
    // that chip's missing id and loading() leaves shopId out.
    setShopId(key.isEmpty() ? std::nullopt : std::optional<QString>(key));
}

void AttendanceModel::setFilter(const QString &filter)
{
    if (filter_ == filter)
        return;
    // No load is needed: rows() applies the filter to the record held.
    filter_ = filter;
    Q_EMIT changed();
}

// --- derived ---

QString AttendanceModel::dayText() const
{
    // Qt counts days from Monday 1 to Sunday 7, so the remainder turns Sunday into 0 and leaves
    // the others: the names table must start at Sunday.
    const QDate d = Fmt::local(day_).date();
    return Bidi::rtl(Fmt::days[d.dayOfWeek() % 7].toString() + u' ' + Bidi::ltr(Fmt::out(day_, QStringLiteral("dd/MM/yyyy"))));
}

bool AttendanceModel::isToday() const
{
    return Fmt::local(day_).date() == Fmt::local(Clock::now()).date();
}

QString AttendanceModel::rule() const
{
    if (!data_)
        return {};
    return Bidi::rtl(QStringLiteral("التأخر بعد ") + ltrNumber((*data_)["graceMinutes"].integer())
                     + QStringLiteral(" دقيقة من بداية الدوام، والساعات الإضافية بعد ")
                     + ltrNumber((*data_)["overtimeAfterMinutes"].integer()) + QStringLiteral(" دقيقة من نهايته"));
}

QString AttendanceModel::present() const
{
    // Shows a dash without a record, where the other figures are empty.
    return data_ ? Fmt::figure((*data_)["present"].str()) : QStringLiteral("—");
}

QString AttendanceModel::staffCount() const
{
    return data_ ? Bidi::rtl(QStringLiteral("من ") + Bidi::ltr(Fmt::figure((*data_)["staff"].str()))) : QString();
}

QString AttendanceModel::figure(const char *key) const
{
    return data_ ? Fmt::figure((*data_)[key].str()) : QString();
}

QString AttendanceModel::late() const { return figure("late"); }
QString AttendanceModel::absent() const { return figure("absent"); }
QString AttendanceModel::onLeave() const { return figure("onLeave"); }
QString AttendanceModel::staff() const { return figure("staff"); }

QList<AttendanceModel::ShopEntry> AttendanceModel::shops() const
{
    if (!data_)
        return {};
    const J::Array list = (*data_)["shops"].arr();
    // Summed as doubles: a reply's counts near a 64-bit integer's limit must not wrap round.
    double present = 0;
    double staff = 0;
    for (const J &s : list) {
        present += double(s["present"].integer());
        staff += double(s["staff"].integer());
    }
    // The first entry has no id and carries the totals: shops with 3 of 5 and 4 of 6 present make
    // 7/11.
    QList<ShopEntry> out{{std::nullopt, QStringLiteral("كل المحلات"), Fmt::whole(present) + u'/' + Fmt::whole(staff)}};
    for (const J &s : list)
        out.append({s["shopId"].str(), Fmt::capped(s["name"].str()),
                    Fmt::figure(s["present"].integer()) + u'/' + Fmt::figure(s["staff"].integer())});
    return out;
}

J::Array AttendanceModel::rows() const
{
    if (!data_)
        return {};
    J::Array out;
    // The server's order is kept. The filter "all" also admits a row whose status is not known
    // here.
    for (const J &r : (*data_)["rows"].arr()) {
        const QString status = r["status"].str();
        // A check-in recorded by hand counts as presence.
        if (filter_ == QLatin1String("all") || status == filter_
            || (filter_ == QLatin1String("present") && status == QLatin1String("manual")))
            out.append(r);
    }
    return out;
}

QVariantList AttendanceModel::shopChips() const
{
    QVariantList out;
    // Both ids are optionals, so the entry for all shops is selected exactly when no shop is
    // chosen.
    for (const ShopEntry &e : shops())
        out.append(QVariantMap{{QStringLiteral("key"), e.id.value_or(QString())},
                               {QStringLiteral("name"), e.name},
                               {QStringLiteral("count"), Bidi::ltr(e.count)},
                               {QStringLiteral("selected"), e.id == shopId_}});
    return out;
}

QVariantList AttendanceModel::rowList() const
{
    QVariantList out;
    for (const J &r : rows()) {
        // The limit of 8 characters still lets "08:05:30" through.
        const auto time = [&r](const char *key) {
            const QString t = r[key].str();
            return t.isEmpty() || t.size() > 8 ? QStringLiteral("—") : t;   // "08:05"; a longer text is no time
        };
        // Kept as a J value to tell a missing distance, shown as a dash, from a distance of 0,
        // shown as a figure.
        const J distance = r["distanceMeters"];
        out.append(QVariantMap{
            // Whole: the avatar shows its first two characters, each whole, and reads no more.
            {QStringLiteral("initials"), r["initials"].str()},
            {QStringLiteral("fullName"), Fmt::capped(r["fullName"].str())},
            {QStringLiteral("jobTitle"), Fmt::capped(r["jobTitle"].str())},
            {QStringLiteral("shopName"), Fmt::capped(r["shopName"].str())},
            // Hours such as "08:30 – 17:00": a longer text is none.
            {QStringLiteral("shift"), r["shift"].str().size() > 24 ? QStringLiteral("—") : Bidi::ltr(r["shift"].str())},
            {QStringLiteral("status"), r["status"].str()},
            {QStringLiteral("checkIn"), time("checkIn")},
            {QStringLiteral("checkOut"), time("checkOut")},
            {QStringLiteral("late"), Fmt::minutes(r["lateMinutes"].integer())},
            {QStringLiteral("overtime"), Fmt::minutes(r["overtimeMinutes"].integer())},
            {QStringLiteral("distance"), distance.isNull() ? QStringLiteral("—")
                                                            : Bidi::rtl(ltrNumber(distance.integer()) + QStringLiteral(" م"))},
            {QStringLiteral("monthLate"), Bidi::ltr(Fmt::figure(r["monthLate"].str()))},
            {QStringLiteral("monthAbsent"), Bidi::ltr(Fmt::figure(r["monthAbsent"].str()))},
            {QStringLiteral("monthOvertime"), Bidi::part(Fmt::hours(r["monthOvertimeMinutes"].integer()))},
        });
    }
    return out;
}
