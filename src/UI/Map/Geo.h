#pragma once

#include <QPointF>
#include <QSizeF>

// The map's arithmetic: Web-Mercator projection between coordinates (degrees) and world points
// (tile pixels at a zoom level, origin at the north-west corner of the world), distances on the
// earth in metres. Pure functions, shared by the map item and the area map's rules.
namespace Geo {

inline constexpr double tileSize = 256;
// The latitude at which the square Mercator world ends.
inline constexpr double maxLatitude = 85.05112877980659;
// Metres per degree of longitude on the equator, as the area map measures its edge point.
inline constexpr double metresPerDegree = 111320;

struct Point
{
    double lat = 0;
    double lon = 0;
    friend bool operator==(const Point &, const Point &) = default;
};

// A coordinate the map can show: finite, latitude within ±90 and longitude within ±180.
bool valid(double lat, double lon);
inline bool valid(Point p) { return valid(p.lat, p.lon); }

// The world's width (and height) in points at a zoom level.
double worldSize(double zoom);

// The world point of a coordinate at a zoom level; latitudes past the Mercator limit are held
// at it.
QPointF project(Point p, double zoom);
// The coordinate of a world point; the longitude is wrapped into -180..180.
Point unproject(QPointF world, double zoom);

// Metres that one point covers at a latitude and zoom.
double metresPerPoint(double lat, double zoom);

// The great-circle distance between two coordinates in metres.
double distance(Point a, Point b);

// The zoom at which `metres` fit the shorter side of a view of `view` points, around `lat`.
double zoomForSpan(double lat, double metres, QSizeF view);

} // namespace Geo
