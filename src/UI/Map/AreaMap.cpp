/*
 * Keeps a zone's centre and radius in step between the screen's values, a tile map and the
 * overlay's marks. The value setters only queue an update, which copies the values into the shown
 * centre and radius unless a drag is running, refreshes the circle and frames the map on a new
 * focus key. A layout pass, also queued when the map's view changes, turns the shown values into
 * mark positions. Clicks and drags run the other way: they alter the shown values first and emit
 * the edit afterwards.
 */
#include "AreaMap.h"

#include <QRectF>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

// --- MapMarks ---------------------------------------------------------------------------------

QString MapMarks::radiusText() const
{
    return QString::number(std::llround(m_shownRadius)) + QStringLiteral(" m");
}

// An absent mark keeps its last point, so its point compares equal and only the flag can tell of a
// change. The signal goes out once, after all the fields are stored.
void MapMarks::publish(std::optional<QPointF> pin, std::optional<QPointF> edge, double shownRadius)
{
    const bool same = m_hasPin == pin.has_value() && m_pin == pin.value_or(m_pin)
                      && m_hasEdge == edge.has_value() && m_edge == edge.value_or(m_edge)
                      && m_shownRadius == shownRadius;
    m_hasPin = pin.has_value();
    m_pin = pin.value_or(m_pin);
    m_hasEdge = edge.has_value();
    m_edge = edge.value_or(m_edge);
    m_shownRadius = shownRadius;
    if (!same)
        Q_EMIT changed();
}

// --- AreaMap ----------------------------------------------------------------------------------

AreaMap::AreaMap(QObject *parent) : QObject(parent), m_marks(new MapMarks(this))
{
    // The overlay's drags reach this map only while it lives.
    QPointer<AreaMap> self(this);
    m_marks->onPinDrag = [self](QPointF p, bool done) {
        if (self)
            self->pinDragged(p, done);
    };
    m_marks->onEdgeDrag = [self](QPointF p, bool done) {
        if (self)
            self->edgeDragged(p, done);
    };
}

double AreaMap::framingDistance(double radius, bool osm)
{
    // A radius of 80 m gives 480 or 560 m; at 50 m the floors of 450 and 500 m take over.
    return osm ? std::max(450.0, radius * 6) : std::max(500.0, radius * 7);
}

// Snaps to a step before clamping: 87 m is 17.4 steps and gives 85 m, while 3 m rounds to 5 and is
// raised to 20.
double AreaMap::handleRadius(double metres)
{
    // std::round takes halves away from zero.
    return std::clamp(std::round(metres / radiusStep) * radiusStep, leastRadius, mostRadius);
}

Geo::Point AreaMap::edgeCoordinate(Geo::Point center, double metres)
{
    // A degree of longitude shrinks with the cosine of the latitude, so at 60 degrees north the
    // same metres need twice the degrees they need on the equator.
    return {center.lat, center.lon + metres / (std::cos(center.lat * std::numbers::pi / 180) * Geo::metresPerDegree)};
}

bool AreaMap::admitted(QPointF point, QSizeF size)
{
    return QRectF(-margin, -margin, size.width() + 2 * margin, size.height() + 2 * margin).contains(point);
}

double AreaMap::zoomBy(const TileMap &map, double factor)
{
    const auto widest = [&map](double z) { return std::max(map.latitudeSpanAt(z), map.longitudeSpanAt(z)); };
    // One zoom level doubles the world's size, so a factor of 2 takes one level off and 0.5 adds
    // one. The factor must be above zero for its logarithm to exist.
    double z = std::min(map.zoom() - std::log2(factor), map.maxZoom());
    if (widest(z) <= widestSpan)
        return z;
    // The spans shrink as the zoom grows: find the least zoom at which the wider is 60 degrees.
    double low = z, high = std::max(z, map.maxZoom());
    // `low` stays on the side that shows too much and `high` on the other, so returning `high`
    // keeps to the limit, provided the greatest zoom itself does. Sixty halvings bring the two as
    // close as a double can tell apart.
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2;
        (widest(mid) > widestSpan ? low : high) = mid;
    }
    return high;
}

void AreaMap::setMap(TileMap *map)
{
    if (map == m_map)
        return;
    // The old map's connection and tile hold must go before the pointer changes; otherwise it
    // would keep queueing layouts here and stay held.
    disconnect(m_follow);
    if (m_map)
        m_map->holdTiles(false);
    m_map = map;
    if (map) {
        m_follow = connect(map, &TileMap::viewChanged, this, &AreaMap::scheduleLayout);
        // Framed on the next turn, with the place's other values.
        map->holdTiles(true);
    }
    Q_EMIT mapChanged();
    install();
    scheduleUpdate();
}

#define AREA_MAP_SETTER(name, type, member)   \
    void AreaMap::name(type v)                \
    {                                         \
        if (v == member)                      \
            return;                           \
        member = v;                           \
        Q_EMIT inputChanged();                \
        scheduleUpdate();                     \
    }
AREA_MAP_SETTER(setLat, double, m_lat)
AREA_MAP_SETTER(setLon, double, m_lon)
AREA_MAP_SETTER(setRadius, double, m_radius)
AREA_MAP_SETTER(setFocusKey, const QString &, m_focusKey)
AREA_MAP_SETTER(setOsm, bool, m_osm)
#undef AREA_MAP_SETTER

void AreaMap::setCommands(MapCommands *commands)
{
    if (commands == m_commands)
        return;
    m_commands = commands;
    Q_EMIT commandsChanged();
    install();
}

void AreaMap::install()
{
    if (!m_map || !m_commands)
        return;
    // Both hold the map, and re-centring this object too, only weakly.
    const QPointer<TileMap> map = m_map;
    const QPointer<AreaMap> self = this;
    // Zooms about the map's present centre; a factor of zero or less is ignored because zoomBy
    // takes its logarithm.
    m_commands->setZoom([map](double factor) {
        if (map && factor > 0)
            map->animateTo(map->center(), zoomBy(*map, factor));
    });
    m_commands->setRecenter([map, self] {
        if (map && self)
            map->scrollTo(self->m_shownCenter.lat, self->m_shownCenter.lon, true);
    });
}

void AreaMap::scheduleUpdate()
{
    // Values that change together (a centre's two halves, a new focus with its centre) are
    // applied together, on the next turn.
    if (m_updateQueued)
        return;
    m_updateQueued = true;
    // updateNow clears the flag, so calling it directly before this turn comes leaves the queued
    // call with nothing to do.
    QTimer::singleShot(0, this, [this] {
        if (m_updateQueued)
            updateNow();
    });
}

void AreaMap::updateNow()
{
    m_updateQueued = false;
    // Once a key names the place, the map draws whatever the place: framed on it, or where it
    // stands. Until then (a form still empty, its values zero) it keeps its hold: it would
    // only fetch the world it stands at before it is framed.
    const auto release = qScopeGuard([this] {
        if (m_map && !m_focusKey.isEmpty())
            m_map->holdTiles(false);
    });
    // An invalid centre leaves the shown zone, the circle and the applied key as they were, but
    // the guard above still runs on this return.
    if (!Geo::valid(m_lat, m_lon))
        return;
    // While a drag runs, the screen still holds the values from before it; copying them would pull
    // the mark back from under the pointer.
    if (!m_dragging) {
        m_shownCenter = {m_lat, m_lon};
        m_shownRadius = m_radius;
    }
    refreshCircle();
    // The key is recorded only after the centre has passed as valid and a map is there, so a key
    // that arrives too early still frames the map later. A new centre under the same key does not
    // move the map.
    if (m_map && m_focusKey != m_focused) {
        m_focused = m_focusKey;
        Q_EMIT focusedChanged();
        m_map->showRegion({m_lat, m_lon}, framingDistance(m_radius, m_osm));
    }
    scheduleLayout();
}

void AreaMap::refreshCircle()
{
    if (!m_map)
        return;
    // The flag lets the first call through whatever the stored values are; after that, only a real
    // change is signalled.
    if (m_hasCircle && m_circle == m_shownCenter && m_circleRadius == m_shownRadius)
        return;
    m_hasCircle = true;
    m_circle = m_shownCenter;
    m_circleRadius = m_shownRadius;
    Q_EMIT circleChanged();
}

void AreaMap::scheduleLayout()
{
    // However many view changes arrive in one turn, they share a single layout.
    if (m_layoutQueued)
        return;
    m_layoutQueued = true;
    QTimer::singleShot(0, this, [this] {
        if (m_layoutQueued)
            layoutMarks();
    });
}

void AreaMap::layoutMarks()
{
    m_layoutQueued = false;
    // Without a width the marks stay as last published.
    if (!m_map || m_map->width() <= 0)
        return;
    const QSizeF size = m_map->size();
    const QPointF pin = m_map->pointOf(m_shownCenter);
    const QPointF edge = m_map->pointOf(edgeCoordinate(m_shownCenter, m_shownRadius));
    m_marks->publish(admitted(pin, size) ? std::optional(pin) : std::nullopt,
                     admitted(edge, size) ? std::optional(edge) : std::nullopt, m_shownRadius);
}

void AreaMap::click(QPointF point)
{
    if (!m_map)
        return;
    const Geo::Point at = m_map->coordinateAt(point);
    m_shownCenter = at;
    refreshCircle();
    const QPointer<AreaMap> self = this;
    // The circle moves at once, while the marks and the edit wait for the next turn. The
    // coordinate is captured by value, so a view change in between cannot alter what is emitted.
    QTimer::singleShot(0, this, [self, at] {
        if (!self)
            return;
        self->layoutMarks();
        Q_EMIT self->centerEdited(at.lat, at.lon);
    });
}

void AreaMap::setDragging(bool on)
{
    if (on == m_dragging)
        return;
    m_dragging = on;
    Q_EMIT draggingChanged();
}

void AreaMap::pinDragged(QPointF point, bool done)
{
    if (!m_map)
        return;
    // The final report ends the drag before the edit is emitted, so an update run from the
    // signal's handler already takes the screen's values again.
    setDragging(!done);
    m_shownCenter = m_map->coordinateAt(point);
    refreshCircle();
    layoutMarks();
    if (done)
        Q_EMIT centerEdited(m_shownCenter.lat, m_shownCenter.lon);
}

void AreaMap::edgeDragged(QPointF point, bool done)
{
    if (!m_map)
        return;
    setDragging(!done);
    // Only the pointer's distance counts, not its direction: dragged to 87 m north of the centre,
    // the radius becomes 85 m and the layout puts the handle back due east.
    m_shownRadius = handleRadius(Geo::distance(m_shownCenter, m_map->coordinateAt(point)));
    refreshCircle();
    layoutMarks();
    if (done)
        Q_EMIT radiusEdited(m_shownRadius);
}
