#pragma once

#include "JSON.h"

#include <QString>
#include <QVariantMap>

// The performance screens' fixed thresholds and the texts they make of the server's figures.
// Colours are named by the kit's palette ("ok", "part", "late", "ink", "muted"); the screens
// draw `C[name]`. Nothing here computes a figure.
namespace PerfScreen {

// A whole number in an Arabic line, kept whole and in place.
QString digits(qint64 n);
// "85%" kept whole.
QString percent(qint64 n);

// The ranking: the score's colour (above 84 "ok", 70 to 84 "part", below 70 "late"), the row tint
// below 70, attendance ("ink" from 90, "part" below) and lateness ("part" from 20 minutes).
QString scoreTone(qint64 score);
bool tinted(qint64 score);
QString teamAttendanceTone(qint64 rate);
QString lateTone(qint64 minutes);

// One ranking row as the screen draws it, given its 1-based place.
QVariantMap rankRow(int place, const J &row);
// One attention item: its kind ("prices", "tasks" or "attendance"), icon, colours, texts, the
// employee and whether its button opens the price-watch case (`watch`: the user may).
QString attentionKind(const QString &title);
QVariantMap attentionItem(const J &item, bool watch);

// The employee page: attendance in "ok" from 90, "part" below.
QString attendanceTone(qint64 rate);
// The day heading of the timeline: weekday, two spaces, dd/MM/yyyy; a text whose first ten
// characters are no date comes back unchanged.
QString dayTitle(const QString &text);
// An event's time of day "HH:mm", "—" when "at" is missing or unreadable.
QString eventTime(const J &event);
// The position badge of an event; empty when neither "inside" nor "distanceMeters" is given.
QString badge(const J &event);

} // namespace PerfScreen
