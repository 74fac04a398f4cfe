#pragma once

#include "JSON.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The texts, icons and badge codes of a count task, shared by the counts page, the review and
// the desk count. Pure functions of the server's task row.
namespace CountState {

// A task's badge: the status code for StatusBadge and the label shown in it.
struct State
{
    QString key;
    QString label;
    bool operator==(const State &) const = default;
};

State of(const J &task);

// "تلقائي · <day>" names the weekday of the schedule when one is held; without it the text
// says "تلقائي" alone rather than guess a day.
QString kindText(const J &task, const std::optional<J> &schedule = std::nullopt);
QString kindIcon(const J &task);
// The categories counted, or "كل الأصناف".
QString scope(const J &task);

// Weekday names from Sunday, 0.
const QStringList &days();
// The name of a weekday number clamped into 0 to 6.
QString dayName(qint64 day);

// A moment as the server takes it: UTC, "yyyy-MM-ddTHH:mm:ssZ".
QString iso(const QDateTime &when);

// The worker avatars' (text, background) colours, taken at a worker's position modulo 4.
struct Colors
{
    QString fg;
    QString bg;
};
Colors palette(qsizetype position);

} // namespace CountState
