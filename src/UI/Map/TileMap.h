#pragma once

#include "Geo.h"
#include "OSMTiles.h"

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QVariantAnimation;

// The map: OpenStreetMap tiles (`OSMTiles`) in the Web-Mercator projection, panned by dragging
// and zoomed by the wheel around the pointer. It is always laid out left to right: its points
// are its own item coordinates, which a right-to-left page must not mirror. Things drawn on it
// (circles, markers) are `MapPlace` items that follow its view.
//
// The view is a centre and a zoom level (fractional; the tiles come from the nearest whole
// level, never deeper than 19). A region or framing asked for before the item has a size is
// applied as soon as it has one.
class TileMap : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double centerLat READ centerLat WRITE setCenterLat NOTIFY viewChanged)
    Q_PROPERTY(double centerLon READ centerLon WRITE setCenterLon NOTIFY viewChanged)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY viewChanged)
    Q_PROPERTY(double minZoom READ minZoom WRITE setMinZoom NOTIFY limitsChanged)
    Q_PROPERTY(double maxZoom READ maxZoom WRITE setMaxZoom NOTIFY limitsChanged)
    Q_PROPERTY(bool interactive READ interactive WRITE setInteractive NOTIFY interactiveChanged)
    Q_PROPERTY(bool panning READ panning NOTIFY panningChanged)
    // Counts the changes of the view; bindings that place things on the map read it.
    Q_PROPERTY(int revision READ revision NOTIFY viewChanged)

public:
    explicit TileMap(QQuickItem *parent = nullptr);
    ~TileMap() override;

    double centerLat() const { return m_center.lat; }
    void setCenterLat(double lat);
    double centerLon() const { return m_center.lon; }
    void setCenterLon(double lon);
    Geo::Point center() const { return m_center; }
    double zoom() const { return m_zoom; }
    void setZoom(double z);
    double minZoom() const { return m_minZoom; }
    void setMinZoom(double z);
    double maxZoom() const { return m_maxZoom; }
    void setMaxZoom(double z);
    bool interactive() const { return m_interactive; }
    void setInteractive(bool on);
    bool panning() const { return m_panning; }
    int revision() const { return m_revision; }

    // The view at once (no animation): the centre and zoom, the zoom held within the limits.
    void setView(Geo::Point center, double zoom);
    // Moves to the view over a short animation.
    void animateTo(Geo::Point center, double zoom);

    // Item point <-> coordinate, in the current view.
    Q_INVOKABLE QPointF pointOf(double lat, double lon) const;
    QPointF pointOf(Geo::Point p) const { return pointOf(p.lat, p.lon); }
    Geo::Point coordinateAt(QPointF point) const;
    // {lat, lon} for QML.
    Q_INVOKABLE QVariantMap coordinateOf(double x, double y) const;

    // Shows a region centred on `center` spanning `metres` north to south and east to west
    // (the shorter side of the view holds it).
    Q_INVOKABLE void showRegion(double lat, double lon, double metres, bool animated = false);
    void showRegion(Geo::Point center, double metres, bool animated = false);
    // Frames the points ({lat, lon} maps), `padding` points clear on every side and, besides,
    // `top` and `bottom` points that something drawn over the map's edge takes; a single point
    // is centred in what is left at zoom 17 (or the upper limit).
    Q_INVOKABLE void fitPoints(const QVariantList &points, double padding, double top = 0, double bottom = 0);
    void fitPoints(const QList<Geo::Point> &points, double padding, double top = 0, double bottom = 0);
    // Scrolls the centre to the coordinate, keeping the zoom.
    Q_INVOKABLE void scrollTo(double lat, double lon, bool animated = true);
    // The degrees of latitude and longitude the view spans.
    double latitudeSpan() const;
    double longitudeSpan() const;
    // The spans the view would have at another zoom, around the same centre.
    double latitudeSpanAt(double zoom) const;
    double longitudeSpanAt(double zoom) const;
    // Changes the zoom by `levels`, keeping the coordinate under `around` where it is.
    Q_INVOKABLE void zoomAround(QPointF around, double levels);

    // The tile level the view draws from.
    int tileLevel() const;
    // Tiles the view shows now, as (x, y, z), x wrapped round the world.
    QList<std::array<int, 3>> visibleTiles() const;
    // How many of the visible tiles have their image.
    int loadedTiles() const;
    // While held, the map asks for no tile: its owner places the view on the next turn, and
    // what the first drawing at the default view would ask for is thrown away.
    void holdTiles(bool on);

Q_SIGNALS:
    void viewChanged();
    void limitsChanged();
    void interactiveChanged();
    void panningChanged();
    // A press and release without a pan, at an item point.
    void clicked(QPointF point);

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &next, const QRectF &last) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct Pending
    {
        enum Kind { Region, Fit } kind = Region;
        Geo::Point center;
        double metres = 0;
        QList<Geo::Point> points;
        double padding = 0;
        double top = 0;
        double bottom = 0;
    };

    void changed();
    void requestTiles();
    static quint64 keyOf(int x, int y, int z);
    void stopAnimation();
    void setPanning(bool on);

    OSMTiles m_tiles;
    Geo::Point m_center;
    double m_zoom = 3;
    double m_minZoom = 2;
    double m_maxZoom = 20;
    bool m_interactive = true;
    bool m_held = false;
    int m_revision = 0;
    std::optional<Pending> m_pending;

    // Pointer state.
    bool m_pressed = false;
    bool m_panning = false;
    QPointF m_pressAt;
    QPointF m_lastAt;

    // Tile images by key, with what the view wants now and what was asked for.
    QHash<quint64, QImage> m_images;
    QSet<quint64> m_wanted;
    QSet<quint64> m_asked;
    QSet<quint64> m_failed;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    QVariantAnimation *m_animation = nullptr;
};
