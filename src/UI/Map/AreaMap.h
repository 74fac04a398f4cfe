#pragma once

#include "Geo.h"
#include "MapCommands.h"
#include "TileMap.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// Where the area map's overlay draws its pin and radius handle, in the map's points: each
// absent when its point lies more than `AreaMap::margin` outside the map. The overlay reports
// its drags back through `pinDrag` and `edgeDrag` (done false while moving, true once at the end).
class MapMarks : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its area map")
    Q_PROPERTY(bool hasPin READ hasPin NOTIFY changed)
    Q_PROPERTY(QPointF pin READ pin NOTIFY changed)
    Q_PROPERTY(bool hasEdge READ hasEdge NOTIFY changed)
    Q_PROPERTY(QPointF edge READ edge NOTIFY changed)
    Q_PROPERTY(double shownRadius READ shownRadius NOTIFY changed)
    Q_PROPERTY(QString radiusText READ radiusText NOTIFY changed)

public:
    explicit MapMarks(QObject *parent = nullptr) : QObject(parent) {}

    bool hasPin() const { return m_hasPin; }
    QPointF pin() const { return m_pin; }
    bool hasEdge() const { return m_hasEdge; }
    QPointF edge() const { return m_edge; }
    double shownRadius() const { return m_shownRadius; }
    // The radius label: whole metres, halves away from zero, and " m".
    QString radiusText() const;

    void publish(std::optional<QPointF> pin, std::optional<QPointF> edge, double shownRadius);

    Q_INVOKABLE void pinDrag(QPointF point, bool done)
    {
        if (onPinDrag)
            onPinDrag(point, done);
    }
    Q_INVOKABLE void edgeDrag(QPointF point, bool done)
    {
        if (onEdgeDrag)
            onEdgeDrag(point, done);
    }

    std::function<void(QPointF, bool)> onPinDrag;
    std::function<void(QPointF, bool)> onEdgeDrag;

Q_SIGNALS:
    void changed();

private:
    bool m_hasPin = false;
    QPointF m_pin;
    bool m_hasEdge = false;
    QPointF m_edge;
    double m_shownRadius = 80;
};

// The rules of the area map: a zone (centre and radius in metres) shown on a `TileMap`, moved
// by a click or a pin drag and resized by the radius handle, written back to the screen only
// when a click lands or a drag ends (`centerEdited`, `radiusEdited`). The screen's values are
// read on every change, but a drag's own values lead while it runs; an invalid centre changes
// nothing; the map frames the zone only when `focusKey` changes to a key not yet applied ("",
// the start, never frames). Two looks: `osm` (the picker's: solid circle, no handle, framing
// 450 m or 6 radii) and the set-up page's (dashed circle, handle, 500 m or 7 radii).
class AreaMap : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TileMap *map READ map WRITE setMap NOTIFY mapChanged)
    Q_PROPERTY(double lat READ lat WRITE setLat NOTIFY inputChanged)
    Q_PROPERTY(double lon READ lon WRITE setLon NOTIFY inputChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY inputChanged)
    Q_PROPERTY(QString focusKey READ focusKey WRITE setFocusKey NOTIFY inputChanged)
    Q_PROPERTY(bool osm READ osm WRITE setOsm NOTIFY inputChanged)
    Q_PROPERTY(MapCommands *commands READ commands WRITE setCommands NOTIFY commandsChanged)
    Q_PROPERTY(MapMarks *marks READ marks CONSTANT)
    Q_PROPERTY(bool hasCircle READ hasCircle NOTIFY circleChanged)
    Q_PROPERTY(double circleLat READ circleLat NOTIFY circleChanged)
    Q_PROPERTY(double circleLon READ circleLon NOTIFY circleChanged)
    Q_PROPERTY(double circleRadius READ circleRadius NOTIFY circleChanged)
    Q_PROPERTY(QString focused READ focused NOTIFY focusedChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)

public:
    // How far outside the map a mark stays drawn.
    static constexpr double margin = 30;
    // The handle's radius: steps of 5 m from 20 to 1000.
    static constexpr double radiusStep = 5;
    static constexpr double leastRadius = 20;
    static constexpr double mostRadius = 1000;
    // The widest the picker's zoom-out shows, in degrees either way.
    static constexpr double widestSpan = 60;

    explicit AreaMap(QObject *parent = nullptr);

    // The metres across that a new focus shows around the zone.
    static double framingDistance(double radius, bool osm);
    // The radius a handle dragged `metres` from the centre gives.
    static double handleRadius(double metres);
    // The point due east of `center` at `metres`.
    static Geo::Point edgeCoordinate(Geo::Point center, double metres);
    // Whether a mark at `point` is drawn on a map of `size`.
    static bool admitted(QPointF point, QSizeF size);
    // The zoom that multiplies the map's spans by `factor`, neither span past 60 degrees.
    static double zoomBy(const TileMap &map, double factor);

    TileMap *map() const { return m_map; }
    void setMap(TileMap *map);
    double lat() const { return m_lat; }
    void setLat(double v);
    double lon() const { return m_lon; }
    void setLon(double v);
    double radius() const { return m_radius; }
    void setRadius(double v);
    QString focusKey() const { return m_focusKey; }
    void setFocusKey(const QString &key);
    bool osm() const { return m_osm; }
    void setOsm(bool on);
    MapCommands *commands() const { return m_commands; }
    void setCommands(MapCommands *commands);
    MapMarks *marks() const { return m_marks; }
    bool hasCircle() const { return m_hasCircle; }
    double circleLat() const { return m_circle.lat; }
    double circleLon() const { return m_circle.lon; }
    double circleRadius() const { return m_circleRadius; }
    QString focused() const { return m_focused; }
    bool dragging() const { return m_dragging; }
    Geo::Point shownCenter() const { return m_shownCenter; }
    double shownRadius() const { return m_shownRadius; }

    // A click on the map (never on its buttons) at a map point.
    Q_INVOKABLE void click(QPointF point);
    // Applies the screen's values now rather than on the next turn.
    void updateNow();

Q_SIGNALS:
    void mapChanged();
    void inputChanged();
    void commandsChanged();
    void circleChanged();
    void focusedChanged();
    void draggingChanged();
    void centerEdited(double lat, double lon);
    void radiusEdited(double radius);

private:
    void scheduleUpdate();
    void scheduleLayout();
    void refreshCircle();
    void layoutMarks();
    void pinDragged(QPointF point, bool done);
    void edgeDragged(QPointF point, bool done);
    void setDragging(bool on);
    void install();

    QPointer<TileMap> m_map;
    QPointer<MapCommands> m_commands;
    MapMarks *m_marks;
    double m_lat = 0;
    double m_lon = 0;
    double m_radius = 80;
    QString m_focusKey;
    bool m_osm = false;

    QString m_focused;
    bool m_dragging = false;
    Geo::Point m_shownCenter;
    double m_shownRadius = 80;
    bool m_hasCircle = false;
    Geo::Point m_circle;
    double m_circleRadius = 0;
    bool m_updateQueued = false;
    bool m_layoutQueued = false;
    QMetaObject::Connection m_follow;
};
