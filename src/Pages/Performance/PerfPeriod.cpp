#include "PerfPeriod.h"

#include "Clock.h"
#include "Fmt.h"

namespace PerfPeriod {

std::pair<QString, QString> range(const QString &key)
{
    const QDateTime now = Fmt::local(Clock::now());
    QDateTime from = now;
    if (key == QLatin1String("month")) {
        // Back to the first day of this month, at the same time of day.
        from = now.addDays(1 - now.date().day());
    } else if (key != QLatin1String("today")) {
        // The week starts on Saturday: Qt numbers Monday 1 to Sunday 7, so Saturday is 6.
        const int back = (now.date().dayOfWeek() + 1) % 7;
        from = now.addDays(-back);
    }
    const QString pattern = QStringLiteral("yyyy-MM-dd");
    return {Fmt::out(from, pattern), Fmt::out(now, pattern)};
}

} // namespace PerfPeriod
