/*
 * Turns rows of the server's JSON into maps of finished texts, icon names and palette names, so
 * that a screen can draw them without deciding anything itself. rankRow and attentionItem each
 * build a whole line and take their colours and wording from the smaller functions here, while
 * dayTitle, eventTime and badge word single parts of an activity log. A value the server left out,
 * or a total of zero, mostly becomes a dash rather than a misleading zero. The functions keep no
 * state between calls, so they can be called in any order.
 */
#include "PerfScreen.h"

#include "Bidi.h"
#include "Figures.h"
#include "Fmt.h"
#include "WatchPeriod.h"

#include <QDate>

#include <algorithm>

namespace PerfScreen {

namespace {

const QString dash = QStringLiteral("—");

} // namespace

QString digits(qint64 n)
{
    return Bidi::ltr(Fmt::figure(n));
}

QString percent(qint64 n)
{
    // A rate past any figure is no rate: "—" alone, without the sign.
    return Fmt::isFigure(double(n)) ? Bidi::ltr(QString::number(n) + u'%') : Fmt::figure(n);
}

QString scoreTone(qint64 score)
{
    if (score > 84)
        return QStringLiteral("ok");
    // Only scores up to 84 get this far, so 84 gives "part" where 85 has already given "ok".
    if (score >= 70)
        return QStringLiteral("part");
    return QStringLiteral("late");
}

// Uses the same limit as the last step of scoreTone, so a tinted row is exactly one whose score is
// "late"; change both together.
bool tinted(qint64 score)
{
    return score < 70;
}

QString teamAttendanceTone(qint64 rate)
{
    return rate >= 90 ? QStringLiteral("ink") : QStringLiteral("part");
}

QString lateTone(qint64 minutes)
{
    return minutes >= 20 ? QStringLiteral("part") : QStringLiteral("ink");
}

// Shares the limit of 90 with teamAttendanceTone but names another colour above it: a rate of 90
// is "ok" here and plain "ink" in the ranking.
QString attendanceTone(qint64 rate)
{
    return rate >= 90 ? QStringLiteral("ok") : QStringLiteral("part");
}

QVariantMap rankRow(int place, const J &row)
{
    const qint64 score = row["score"].integer();
    const qint64 late = row["lateMinutes"].integer();
    const qint64 tasksTotal = row["tasksTotal"].integer();
    const qint64 items = row["itemsCounted"].integer();
    const J accuracy = row["countAccuracy"];
    // A missing accuracy is kept apart from a measured zero: null draws the dash, 0 draws "0%".
    const bool noAccuracy = accuracy.isNull();
    const QString initials = row["initials"].str();
    const QString shop = Fmt::capped(row["shopName"].str());
    const bool watch = row["priceStatus"].str() == QLatin1String("watch");
    // The keys are what the ranking's view reads, so renaming one breaks the drawing. Zero tasks
    // in total give a dash instead of "0/0", while 7 done of 9 gives "7/9". The bar is clamped to
    // 0 to 100 but the score's text is not: a score of 130 fills the bar at 100 and still reads
    // 130.
    return {
        {QStringLiteral("place"), QString::number(place)},
        {QStringLiteral("employeeId"), row["employeeId"].str()},
        {QStringLiteral("name"), Fmt::capped(row["fullName"].str())},
        {QStringLiteral("job"), Fmt::capped(row["jobTitle"].str())},
        {QStringLiteral("initials"), initials.isEmpty() ? Fmt::initials(row["fullName"].str()) : initials},
        {QStringLiteral("shop"), shop.isEmpty() ? dash : shop},
        {QStringLiteral("attendance"), percent(row["attendanceRate"].integer())},
        {QStringLiteral("attendanceTone"), teamAttendanceTone(row["attendanceRate"].integer())},
        {QStringLiteral("late"), late == 0 ? QStringLiteral("0") : Bidi::rtl(digits(late) + QStringLiteral(" د"))},
        {QStringLiteral("lateTone"), lateTone(late)},
        {QStringLiteral("tasks"), tasksTotal == 0 ? dash
                                                 : Bidi::ltr(Fmt::figure(row["tasksDone"].integer()) + u'/' + Fmt::figure(tasksTotal))},
        {QStringLiteral("items"), items == 0 ? dash : Fmt::figure(items)},
        {QStringLiteral("accuracy"), noAccuracy ? dash : percent(accuracy.integer())},
        {QStringLiteral("requests"), Fmt::figure(row["requests"].integer())},
        {QStringLiteral("perSale"), row["priceViews"].integer() == 0 ? dash : Bidi::ltr(Fmt::oneOpt(row["viewsPerSale"].num()))},
        {QStringLiteral("perSaleTone"), watch ? QStringLiteral("late") : QStringLiteral("ink")},
        {QStringLiteral("score"), Fmt::figure(score)},
        {QStringLiteral("bar"), double(std::clamp<qint64>(score, 0, 100))},
        {QStringLiteral("scoreTone"), scoreTone(score)},
        {QStringLiteral("tinted"), tinted(score)},
    };
}

// The kind is found from words in the Arabic title, so a change in the server's wording changes
// the kind. The order matters: a title holding both words counts as "prices", and one holding
// neither, even an empty one, is "attendance".
QString attentionKind(const QString &title)
{
    if (title.contains(QStringLiteral("اطلاع")))
        return QStringLiteral("prices");
    if (title.contains(QStringLiteral("مهام")))
        return QStringLiteral("tasks");
    return QStringLiteral("attendance");
}

QVariantMap attentionItem(const J &item, bool watch)
{
    const QString title = item["title"].str();
    const QString kind = attentionKind(title);
    const bool prices = kind == QLatin1String("prices");
    QString icon = QStringLiteral("clock-alert");
    if (prices)
        icon = QStringLiteral("eye");
    else if (kind == QLatin1String("tasks"))
        icon = QStringLiteral("calendar-x");
    // "watch" is true only for a price item shown to a user with the permission;
    // TeamPerformanceModel::openAttention reads it to choose between the case and the employee's
    // page.
    return {
        {QStringLiteral("kind"), kind},
        {QStringLiteral("icon"), icon},
        {QStringLiteral("fg"), prices ? QStringLiteral("late") : QStringLiteral("part")},
        {QStringLiteral("bg"), prices ? QStringLiteral("lateBg") : QStringLiteral("partBg")},
        {QStringLiteral("title"), Bidi::line({Fmt::capped(title), Fmt::capped(item["fullName"].str())})},
        {QStringLiteral("detail"), Bidi::line({Fmt::capped(item["shopName"].str()), Fmt::capped(item["detail"].str())})},
        {QStringLiteral("button"), prices ? QStringLiteral("فتح المتابعة") : QStringLiteral("فتح سجله")},
        {QStringLiteral("employeeId"), item["employeeId"].str()},
        {QStringLiteral("watch"), prices && watch},
    };
}

QString dayTitle(const QString &text)
{
    // Only the date part is parsed, so "2024-05-04T09:30" is read as 2024-05-04.
    const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (text.size() < 10 || !d.isValid())
        return text;
    // Qt numbers Monday 1 to Sunday 7; the remainder moves Sunday to index 0 and leaves Saturday
    // at 6, the order Fmt::days is indexed in.
    return Bidi::rtl(Fmt::days[d.dayOfWeek() % 7].toString() + QStringLiteral("  ") + Bidi::ltr(Fmt::date(text)));
}

QString eventTime(const J &event)
{
    const QString at = event["at"].str();
    if (at.isEmpty())
        return dash;
    const auto when = Fmt::isoDate(at);
    if (!when)
        return dash;
    return Fmt::out(*when, QStringLiteral("HH:mm"));
}

QString badge(const J &event)
{
    const bool hasDistance = !event["distanceMeters"].isNull();
    // Either value alone is enough for a badge; a distance of 0 still counts as given, because the
    // test is for null and not for zero.
    if (event["inside"].isNull() && !hasDistance)
        return {};
    const QString distance = hasDistance ? Bidi::ltr(WatchPeriod::distance(event["distanceMeters"].integer())) : QString();
    if (event["inside"].boolean())
        return hasDistance ? Bidi::rtl(QStringLiteral("داخل ") + distance) : QStringLiteral("داخل");
    return hasDistance ? Bidi::rtl(QStringLiteral("خارج · ") + distance) : QStringLiteral("خارج النطاق");
}

} // namespace PerfScreen
