#pragma once

#include <QString>

#include <utility>

// The explicit date range of a period key, for the employee's activity log: "today" is today
// twice, "month" runs from the first of this month, and any other key ("week") from the last
// Saturday. Both dates "yyyy-MM-dd", local, from the program's clock.
namespace PerfPeriod {

std::pair<QString, QString> range(const QString &key);

} // namespace PerfPeriod
