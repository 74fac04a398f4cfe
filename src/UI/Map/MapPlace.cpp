/*
 * Pins an item to a coordinate on a map. Changes of map, view, coordinate, anchor, metres or item
 * size all end in the same placing step, which derives the position and, when metres are set, the
 * size.
 */
#include "MapPlace.h"

MapPlace::MapPlace(QQuickItem *parent) : QQuickItem(parent)
{
}

void MapPlace::setMap(TileMap *map)
{
    if (map == m_map)
        return;
    disconnect(m_follow);
    m_map = map;
    if (map)
        m_follow = connect(map, &TileMap::viewChanged, this, &MapPlace::place);
    Q_EMIT mapChanged();
    place();
}

#define MAP_PLACE_SETTER(name, member)          \
    void MapPlace::name(double v)               \
    {                                           \
        if (v == member)                        \
            return;                             \
        member = v;                             \
        Q_EMIT placeChanged();                  \
        place();                                \
    }
MAP_PLACE_SETTER(setLat, m_lat)
MAP_PLACE_SETTER(setLon, m_lon)
MAP_PLACE_SETTER(setAnchorX, m_anchorX)
MAP_PLACE_SETTER(setAnchorY, m_anchorY)
MAP_PLACE_SETTER(setMetres, m_metres)
#undef MAP_PLACE_SETTER

void MapPlace::geometryChange(const QRectF &next, const QRectF &last)
{
    QQuickItem::geometryChange(next, last);
    // The anchor offset depends on the size, so a resized item must be placed again.
    if (next.size() != last.size())
        place();
}

void MapPlace::place()
{
    if (!m_map || m_placing || !Geo::valid(m_lat, m_lon))
        return;
    // setSize below can re-enter through geometryChange; the flag turns that inner call away, and
    // this one goes on with the new size.
    m_placing = true;
    const QPointF p = m_map->pointOf(m_lat, m_lon);
    if (m_metres > 0) {
        // The diameter in points: 100 m at 2 metres per point gives a side of 100.
        const double side = 2 * m_metres / Geo::metresPerPoint(m_lat, m_map->zoom());
        setSize({side, side});
    }
    // The map's own place, should the two not share a parent.
    const QPointF origin = parentItem() && m_map->parentItem() != parentItem()
        ? m_map->mapToItem(parentItem(), QPointF(0, 0)) : m_map->position();
    // Anchors are fractions of the size: 0.5 and 1 put the middle of the bottom edge on the point.
    setPosition(origin + p - QPointF(width() * m_anchorX, height() * m_anchorY));
    if (p != m_point) {
        m_point = p;
        Q_EMIT pointChanged();
    }
    m_placing = false;
}
