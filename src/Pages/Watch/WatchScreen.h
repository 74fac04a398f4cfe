#pragma once

#include "JSON.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>

#include <optional>
#include <utility>

// The texts and colours of the price watch's two screens, kept in C++ so that they are tested.
// Colours are "#RRGGBB" texts of the kit's palette.

namespace PriceWatchView {

// The colour of an hours-grid cell for its share (0 to 1) of the busiest hour.
QString heat(double share);

} // namespace PriceWatchView

namespace WatchEmployeeView {

// A look-up counts as outside when "inside" is not true, or the server refused it for being
// outside; the list, the viewer and the map's legend all read it so.
bool outside(const J &lookup);
// "itemCode · itemName", the empty ones left out.
QString itemText(const J &lookup);
// The item text, or "بحث «query»" when there is none.
QString itemOrQuery(const J &lookup);
// The viewer's heading: weekday, "dd/MM · HH:mm:ss" and the item (or the search).
QString title(const J &lookup);
// "%d:%02d" of whole seconds, minutes past 59 allowed.
QString mmss(double seconds);
// The wall clock of the playback position, "HH:mm:ss" in the clips' own fixed zone (an hour
// east of UTC, no summer time), whatever the computer's zone; empty without a readable start.
QString clock(const QString &startAt, double position);
// The second line of a list row.
QString sub(const J &lookup);
// "HH:mm" of a server time in the computer's zone; "—" when empty or unreadable.
QString hhmm(const QString &iso);
// The look-up map's circle: the shop's radius, never under 10 metres.
double circleRadius(double radius);
// The points the look-up map frames: the four edges of the shop's circle and, when given, the
// look-up's point, as {lat, lon} maps.
QVariantList mapFrame(double shopLat, double shopLon, double radius, const std::optional<std::pair<double, double>> &point);
// The outcome of a closed case in words.
QString outcomeLabel(const QString &outcome);

} // namespace WatchEmployeeView
