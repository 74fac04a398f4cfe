/*
 * Converts between degrees, Mercator world points and metres. The functions keep no state and take
 * angles in degrees; projection and its inverse agree only when given the same zoom, since both
 * scale by the world's size at that level.
 */
#include "Geo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Geo {

namespace {

constexpr double earthRadius = 6371008.8;              // mean radius, metres
constexpr double equatorMetres = 2 * std::numbers::pi * 6378137.0;   // the projection's sphere

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

} // namespace

bool valid(double lat, double lon)
{
    return std::isfinite(lat) && std::isfinite(lon) && std::abs(lat) <= 90 && std::abs(lon) <= 180;
}

double worldSize(double zoom)
{
    return tileSize * std::exp2(zoom);
}

QPointF project(Point p, double zoom)
{
    const double size = worldSize(zoom);
    // The clamp keeps the tangent and 1 / cosine below finite; towards the poles they grow without
    // bound.
    const double lat = radians(std::clamp(p.lat, -maxLatitude, maxLatitude));
    const double x = (p.lon + 180) / 360 * size;
    // On the equator the logarithm is 0 and y is half the size; at the northern limit it is pi and
    // y is 0.
    const double y = (1 - std::log(std::tan(lat) + 1 / std::cos(lat)) / std::numbers::pi) / 2 * size;
    return {x, y};
}

Point unproject(QPointF world, double zoom)
{
    const double size = worldSize(zoom);
    double lon = world.x() / size * 360 - 180;
    // fmod keeps the sign, hence the lift by a full turn: 190 leaves 10 and ends as -170, while
    // -190 leaves -10, becomes 350 and ends as 170.
    lon = std::fmod(lon + 180, 360);
    if (lon < 0)
        lon += 360;
    lon -= 180;
    const double n = std::numbers::pi * (1 - 2 * world.y() / size);
    const double lat = std::atan(std::sinh(n)) * 180 / std::numbers::pi;
    return {lat, lon};
}

double metresPerPoint(double lat, double zoom)
{
    return equatorMetres * std::cos(radians(std::clamp(lat, -maxLatitude, maxLatitude))) / worldSize(zoom);
}

double distance(Point a, Point b)
{
    const double dLat = radians(b.lat - a.lat);
    const double dLon = radians(b.lon - a.lon);
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(radians(a.lat)) * std::cos(radians(b.lat)) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding could carry the root just past 1 for opposite points, where asin gives NaN.
    return 2 * earthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

double zoomForSpan(double lat, double metres, QSizeF view)
{
    const double side = std::min(view.width(), view.height());
    if (side <= 0 || metres <= 0)
        return 0;
    // metresPerPoint(lat, z) * side == metres
    const double atZero = equatorMetres * std::cos(radians(std::clamp(lat, -maxLatitude, maxLatitude))) / tileSize;
    return std::log2(atZero * side / metres);
}

} // namespace Geo
