#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The period keys of the price-watch and performance pages ("today", "week", "month") and the
// short texts those pages show of dates and distances. Dates come from the program's clock, in
// the computer's time zone.
namespace WatchPeriod {

// The period choices, in the order the switches show them: (key, title).
const QList<std::pair<QString, QString>> &items();

// The server query of a period: "from=…&to=…" for "today" and "month"; empty for any other key,
// "week" included, where the server applies its own week.
QString query(const QString &key);

// The query of a period narrowed to a shop: the period's query, then "shopId=" and the id
// (encoded) when there is one; empty for the week of all shops.
QString query(const QString &key, const QString &shopId);

// The title of a key among the items; empty for any other.
QString label(const QString &key);

// A short text of a date range given as two "yyyy-MM-dd…" texts: "15 ديسمبر", "1–15 ديسمبر" or
// "28 نوفمبر – 4 ديسمبر"; empty when either is not a date.
QString range(const QString &from, const QString &to);

// The weekday name of a server timestamp; empty when there is none or it cannot be read.
QString weekday(const std::optional<QString> &iso);

// "999 m", "1.0 km": whole metres up to 999, above that kilometres with one decimal.
QString distance(qint64 meters);

} // namespace WatchPeriod
