/*
 * Derives what the screens show of a count task (badge, kind, icon, scope) from its JSON row,
 * along with weekday names, UTC timestamps and avatar colours. The functions keep no state between
 * calls apart from constant tables built on first use.
 */
#include "CountState.h"

#include <algorithm>

namespace CountState {

State of(const J &task)
{
    const QString status = task["status"].str();
    if (status == QLatin1String("Approved"))
        return {QStringLiteral("Approved"), QStringLiteral("معتمد")};
    if (status == QLatin1String("Cancelled"))
        return {QStringLiteral("Cancelled"), QStringLiteral("ملغى")};
    // The closed statuses are tested above, so a late flag on an approved or cancelled task has no
    // effect; an open task that is both late and fully counted shows as late.
    if (task["late"].boolean())
        return {QStringLiteral("Late"), QStringLiteral("متأخر")};
    const qint64 items = task["items"].integer();
    // Without the items > 0 test a task of 0 items and 0 counted would pass as ready for review.
    // 12 of 12 is due, 11 of 12 still pending.
    if (items > 0 && task["counted"].integer() >= items)
        return {QStringLiteral("Due"), QStringLiteral("للمراجعة")};
    return {QStringLiteral("Pending"), QStringLiteral("جارٍ")};
}

QString kindText(const J &task, const std::optional<J> &schedule)
{
    const QString kind = task["kind"].str();
    const QString sentBy = task["sentBy"].str();
    if (kind == QLatin1String("Auto")) {
        if (!schedule)
            return QStringLiteral("تلقائي");
        return QStringLiteral("تلقائي · ") + dayName((*schedule)["day"].integer());
    }
    if (kind == QLatin1String("Manual"))
        return QStringLiteral("يدوي · ") + (sentBy.isEmpty() ? QStringLiteral("الإدارة") : sentBy);
    // Every kind other than Auto and Manual ends here.
    return QStringLiteral("مكتبي · ") + sentBy;
}

QString kindIcon(const J &task)
{
    const QString kind = task["kind"].str();
    if (kind == QLatin1String("Auto"))
        return QStringLiteral("repeat");
    if (kind == QLatin1String("Manual"))
        return QStringLiteral("hand");
    return QStringLiteral("monitor");
}

QString scope(const J &task)
{
    const QStringList names = task["categories"].strings();
    if (names.isEmpty())
        return QStringLiteral("كل الأصناف");
    return names.join(QStringLiteral("، "));
}

const QStringList &days()
{
    static const QStringList names{QStringLiteral("الأحد"),    QStringLiteral("الإثنين"), QStringLiteral("الثلاثاء"),
                                   QStringLiteral("الأربعاء"), QStringLiteral("الخميس"),  QStringLiteral("الجمعة"),
                                   QStringLiteral("السبت")};
    return names;
}

QString dayName(qint64 day)
{
    // Clamped while still 64 bits wide, so a huge number cannot wrap in the cast to int; 9 gives
    // index 6 and -1 gives 0.
    return days().at(int(std::clamp<qint64>(day, 0, 6)));
}

QString iso(const QDateTime &when)
{
    // The format writes no zone, so the time is converted first and the Z added by hand: 15:00 at
    // +03:00 becomes 12:00:00Z.
    return when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

Colors palette(qsizetype position)
{
    static const Colors table[4] = {{QStringLiteral("#14417E"), QStringLiteral("#E7EDF8")},
                                    {QStringLiteral("#B8740B"), QStringLiteral("#FBF1DE")},
                                    {QStringLiteral("#15803D"), QStringLiteral("#E5F4EA")},
                                    {QStringLiteral("#7C3AED"), QStringLiteral("#F0E9FE")}};
    // The remainder of a negative number is negative in C++, hence the second step: -1 gives -1,
    // then 3, and 5 gives 1.
    return table[((position % 4) + 4) % 4];
}

} // namespace CountState
