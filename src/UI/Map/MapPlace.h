#pragma once

#include "TileMap.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Something drawn on a `TileMap` at a coordinate: it places itself so that the point
// (`anchorX`, `anchorY`, fractions of its own size) lies on the coordinate, and follows the
// map's view. With `metres` above 0 it is as wide and high as a circle of that radius on the
// ground (the `MapCircle`). It must share the map's parent, or a parent at the map's place.
class MapPlace : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TileMap *map READ map WRITE setMap NOTIFY mapChanged)
    Q_PROPERTY(double lat READ lat WRITE setLat NOTIFY placeChanged)
    Q_PROPERTY(double lon READ lon WRITE setLon NOTIFY placeChanged)
    Q_PROPERTY(double anchorX READ anchorX WRITE setAnchorX NOTIFY placeChanged)
    Q_PROPERTY(double anchorY READ anchorY WRITE setAnchorY NOTIFY placeChanged)
    Q_PROPERTY(double metres READ metres WRITE setMetres NOTIFY placeChanged)
    // The coordinate's point in the map's item coordinates.
    Q_PROPERTY(QPointF point READ point NOTIFY pointChanged)

public:
    explicit MapPlace(QQuickItem *parent = nullptr);

    TileMap *map() const { return m_map; }
    void setMap(TileMap *map);
    double lat() const { return m_lat; }
    void setLat(double v);
    double lon() const { return m_lon; }
    void setLon(double v);
    double anchorX() const { return m_anchorX; }
    void setAnchorX(double v);
    double anchorY() const { return m_anchorY; }
    void setAnchorY(double v);
    double metres() const { return m_metres; }
    void setMetres(double v);
    QPointF point() const { return m_point; }

Q_SIGNALS:
    void mapChanged();
    void placeChanged();
    void pointChanged();

protected:
    void geometryChange(const QRectF &next, const QRectF &last) override;

private:
    void place();

    QPointer<TileMap> m_map;
    QMetaObject::Connection m_follow;
    double m_lat = 0;
    double m_lon = 0;
    double m_anchorX = 0.5;
    double m_anchorY = 0.5;
    double m_metres = 0;
    QPointF m_point;
    bool m_placing = false;
};
