/*
 * Shows a movable, zoomable map made of square image tiles and answers where a coordinate lies in
 * the item and back. The view is a centre and a zoom; dragging, the wheel, animations and the
 * fitting calls all end in `setView`, which bounds the values and calls `changed`. That announces
 * the new view, asks for the tiles in sight and schedules a repaint. Arriving images land in
 * `m_images`, and `updatePaintNode` turns them into scene-graph nodes, with larger parent tiles
 * standing in for those still loading. A region or fit asked for before the item has a size waits
 * in `m_pending` until `geometryChange` brings one.
 */
#include "TileMap.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QSGTexture>
#include <QStyleHints>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The scene-graph side: the tiles' textures, kept while a tile stays in view.
class TileRoot : public QSGNode
{
public:
    // The image nodes do not own their textures, so the root frees whatever is left when the scene
    // graph drops it.
    ~TileRoot() override { qDeleteAll(textures); }
    QHash<quint64, QSGTexture *> textures;
};

// Shown where no tile has arrived yet.
const QColor blank(0xE8, 0xE6, 0xE1);

constexpr double singlePointZoom = 17;
constexpr int animationMs = 250;
constexpr double levelsPerNotch = 0.5;
// The count past which `requestTiles` starts forgetting images; a trigger, not a hard cap, since
// tiles in view and their parents stay.
constexpr int keptImages = 400;

} // namespace

TileMap::TileMap(QQuickItem *parent) : QQuickItem(parent)
{
    // Without this flag Qt Quick never calls `updatePaintNode`.
    setFlag(ItemHasContents, true);
    setAcceptedMouseButtons(Qt::LeftButton);
}

TileMap::~TileMap()
{
    *m_alive = false;
}

void TileMap::setCenterLat(double lat)
{
    setView({lat, m_center.lon}, m_zoom);
}

void TileMap::setCenterLon(double lon)
{
    setView({m_center.lat, lon}, m_zoom);
}

void TileMap::setZoom(double z)
{
    setView(m_center, z);
}

// The view is set again to itself so that the zoom is brought within the new limit at once.
void TileMap::setMinZoom(double z)
{
    if (z == m_minZoom)
        return;
    m_minZoom = z;
    Q_EMIT limitsChanged();
    setView(m_center, m_zoom);
}

void TileMap::setMaxZoom(double z)
{
    if (z == m_maxZoom)
        return;
    m_maxZoom = z;
    Q_EMIT limitsChanged();
    setView(m_center, m_zoom);
}

void TileMap::setInteractive(bool on)
{
    if (on == m_interactive)
        return;
    m_interactive = on;
    Q_EMIT interactiveChanged();
}

void TileMap::setPanning(bool on)
{
    if (on == m_panning)
        return;
    m_panning = on;
    Q_EMIT panningChanged();
}

// The one place where the centre and zoom change. Values that are not finite are refused whole,
// since a NaN would pass through the clamps and spoil every later projection. A view equal to the
// current one ends here, without signals or tile requests.
void TileMap::setView(Geo::Point center, double zoom)
{
    if (!std::isfinite(center.lat) || !std::isfinite(center.lon) || !std::isfinite(zoom))
        return;
    center.lat = std::clamp(center.lat, -Geo::maxLatitude, Geo::maxLatitude);
    if (std::abs(center.lon) > 180) {    // round the world
        // 190 becomes fmod(370, 360) = 10, then 10 - 180 = -170; -190 becomes -10, then -10 + 180
        // = 170. `fmod` keeps the sign of its first argument, hence the two cases.
        center.lon = std::fmod(center.lon + 180, 360);
        center.lon += center.lon < 0 ? 180 : -180;
    }
    // `std::clamp` needs its lower bound not to exceed the upper one. The limits are set one at a
    // time, so they may cross for a while; the minimum wins then.
    zoom = std::clamp(zoom, m_minZoom, std::max(m_minZoom, m_maxZoom));
    if (center == m_center && zoom == m_zoom)
        return;
    m_center = center;
    m_zoom = zoom;
    changed();
}

void TileMap::stopAnimation()
{
    if (m_animation) {
        m_animation->stop();
        // Deleted later because a handler of `viewChanged` may get here while the animation is
        // still emitting its value.
        m_animation->deleteLater();
        m_animation = nullptr;
    }
}

// Each step is computed from the captured start, not from the previous step, so rounding and
// clamping in `setView` do not add up. A new animation replaces the one under way, starting from
// where that one had got to.
void TileMap::animateTo(Geo::Point center, double zoom)
{
    stopAnimation();
    const Geo::Point from = m_center;
    const double fromZoom = m_zoom;
    // Go the short way round the world.
    double dLon = center.lon - from.lon;
    // From 170 to -170 the plain difference is -340, which becomes 20: the longitude runs from 170
    // to 190, and `setView` wraps the part past 180.
    if (dLon > 180)
        dLon -= 360;
    else if (dLon < -180)
        dLon += 360;
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(animationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [=, this](const QVariant &v) {
        const double t = v.toDouble();
        setView({from.lat + (center.lat - from.lat) * t, from.lon + dLon * t}, fromZoom + (zoom - fromZoom) * t);
    });
    QVariantAnimation *animation = m_animation;
    connect(m_animation, &QVariantAnimation::finished, this, [this, animation] {
        // Compared with the captured pointer, so that the end of one animation cannot clear a
        // later one.
        if (m_animation == animation) {
            m_animation = nullptr;
            animation->deleteLater();
        }
    });
    m_animation->start();
}

// Projects the coordinate and the centre at the current zoom and measures their offset from the
// item's middle. The result may lie outside the item.
QPointF TileMap::pointOf(double lat, double lon) const
{
    const QPointF c = Geo::project(m_center, m_zoom);
    QPointF p = Geo::project({lat, lon}, m_zoom);
    // The copy of the point nearest the centre, the world repeating east and west.
    const double size = Geo::worldSize(m_zoom);
    // In a world of width 1, a centre at 0.1 and a point at 0.95 are 0.85 apart; moving the point
    // to -0.05 leaves 0.15.
    if (p.x() - c.x() > size / 2)
        p.rx() -= size;
    else if (c.x() - p.x() > size / 2)
        p.rx() += size;
    return p - c + QPointF(width() / 2, height() / 2);
}

Geo::Point TileMap::coordinateAt(QPointF point) const
{
    const QPointF c = Geo::project(m_center, m_zoom);
    return Geo::unproject(c + point - QPointF(width() / 2, height() / 2), m_zoom);
}

QVariantMap TileMap::coordinateOf(double x, double y) const
{
    const Geo::Point p = coordinateAt({x, y});
    return {{QStringLiteral("lat"), p.lat}, {QStringLiteral("lon"), p.lon}};
}

void TileMap::showRegion(double lat, double lon, double metres, bool animated)
{
    showRegion(Geo::Point{lat, lon}, metres, animated);
}

void TileMap::showRegion(Geo::Point center, double metres, bool animated)
{
    // Written as a negation so that a NaN radius is refused too.
    if (!Geo::valid(center) || !(metres > 0))
        return;
    if (width() <= 0 || height() <= 0) {
        // The zoom depends on the item's size, so the request waits for one. There is a single
        // slot: a later region or fit replaces this one, and whether it was to be animated is not
        // kept.
        m_pending = Pending{Pending::Region, center, metres, {}, 0};
        return;
    }
    m_pending.reset();
    const double z = Geo::zoomForSpan(center.lat, metres, size());
    if (animated)
        animateTo(center, z);
    else {
        stopAnimation();
        setView(center, z);
    }
}

void TileMap::fitPoints(const QVariantList &points, double padding, double top, double bottom)
{
    QList<Geo::Point> list;
    for (const QVariant &v : points) {
        const QVariantMap m = v.toMap();
        // A missing or non-numeric entry reads as 0.
        list.append({m.value(QStringLiteral("lat")).toDouble(), m.value(QStringLiteral("lon")).toDouble()});
    }
    fitPoints(list, padding, top, bottom);
}

// Boxes the valid points in zoom-0 units, takes the largest zoom at which the box fits between the
// padding and insets, then centres it there. The view jumps, without animation.
void TileMap::fitPoints(const QList<Geo::Point> &points, double padding, double top, double bottom)
{
    QList<Geo::Point> shown;
    for (const Geo::Point &p : points) {
        if (Geo::valid(p))
            shown.append(p);
    }
    if (shown.isEmpty())
        return;
    if (width() <= 0 || height() <= 0) {
        m_pending = Pending{Pending::Fit, {}, 0, shown, padding, top, bottom};
        return;
    }
    m_pending.reset();
    // QRectF::united ignores rectangles without area, so the corners are kept by hand.
    QPointF low(INFINITY, INFINITY), high(-INFINITY, -INFINITY);
    for (const Geo::Point &p : std::as_const(shown)) {
        const QPointF w = Geo::project(p, 0);
        low = {std::min(low.x(), w.x()), std::min(low.y(), w.y())};
        high = {std::max(high.x(), w.x()), std::max(high.y(), w.y())};
    }
    const QRectF box(low, high);
    // Used as it stands for a single point or several at one place, whose box gives no scale.
    double z = std::min(singlePointZoom, m_maxZoom);
    if (box.width() > 0 || box.height() > 0) {
        // At least 1, so that padding larger than the item still leaves a positive scale for the
        // logarithm.
        const double w = std::max(1.0, width() - 2 * padding);
        const double h = std::max(1.0, height() - 2 * padding - top - bottom);
        // Each zoom level doubles the scale: a box 2 units wide in 512 points of room gives 256,
        // so zoom 8. A side without extent counts as infinite and leaves the choice to the other.
        const double scale = std::min(box.width() > 0 ? w / box.width() : INFINITY,
                                      box.height() > 0 ? h / box.height() : INFINITY);
        z = std::min(std::log2(scale), m_maxZoom);
    }
    // The points sit in the middle of what the insets leave: the view's centre moves by half
    // their difference, in zoom-0 units at this zoom.
    const QPointF shift(0, (top - bottom) / 2 / std::exp2(z));
    stopAnimation();
    // With `top` 100, `bottom` 20 and zoom 3 the shift is 40 / 8 = 5 units. y grows southwards, so
    // subtracting it moves the centre north and the points 40 lower on screen.
    setView(Geo::unproject(box.center() - shift, 0), z);
}

void TileMap::scrollTo(double lat, double lon, bool animated)
{
    if (!Geo::valid(lat, lon))
        return;
    if (animated)
        animateTo({lat, lon}, m_zoom);
    else
        setView({lat, lon}, m_zoom);
}

double TileMap::latitudeSpan() const
{
    return latitudeSpanAt(m_zoom);
}

double TileMap::longitudeSpan() const
{
    return longitudeSpanAt(m_zoom);
}

// Degrees per point vary with latitude in this projection, so both edges are unprojected around
// the current centre. The upper edge has the smaller y and the larger latitude.
double TileMap::latitudeSpanAt(double zoom) const
{
    const QPointF c = Geo::project(m_center, zoom);
    const double half = height() / 2;
    return Geo::unproject(c - QPointF(0, half), zoom).lat - Geo::unproject(c + QPointF(0, half), zoom).lat;
}

// Longitude is linear in x: an item half as wide as the world spans 180 degrees. Zoomed far out,
// the result can pass 360.
double TileMap::longitudeSpanAt(double zoom) const
{
    return width() / Geo::worldSize(zoom) * 360;
}

// Keeps the ground under `around` in place while the zoom changes, as the wheel needs.
void TileMap::zoomAround(QPointF around, double levels)
{
    const Geo::Point under = coordinateAt(around);
    const double z = std::clamp(m_zoom + levels, m_minZoom, m_maxZoom);
    // The new centre puts `under` back at `around`.
    const QPointF w = Geo::project(under, z);
    const QPointF c = w - around + QPointF(width() / 2, height() / 2);
    setView(Geo::unproject(c, z), z);
}

int TileMap::tileLevel() const
{
    // Zoom 12.4 uses level 12 enlarged by 2^0.4, about 1.32; 12.5 rounds up to level 13, shrunk to
    // about 0.71. Beyond the deepest level the tiles are only enlarged further.
    return std::clamp(int(std::lround(m_zoom)), OSMTiles::minimumZ, OSMTiles::maximumZ);
}

// Columns are not wrapped: they may be negative or past the last one, which is how the world
// repeats sideways. Callers wrap them for keys and requests but need the raw column for placing.
// Rows do not repeat and are cut to the world.
QList<std::array<int, 3>> TileMap::visibleTiles() const
{
    QList<std::array<int, 3>> out;
    if (width() <= 0 || height() <= 0)
        return out;
    const int z = tileLevel();
    const double scale = std::exp2(m_zoom - z);
    const QPointF c = Geo::project(m_center, z);
    const QPointF topLeft = c - QPointF(width() / 2, height() / 2) / scale;
    const QPointF bottomRight = c + QPointF(width() / 2, height() / 2) / scale;
    const int n = 1 << z;
    // `floor` rather than a plain cast, which would round towards zero: an edge half a tile west
    // of the world must give column -1, not 0.
    const int x0 = int(std::floor(topLeft.x() / Geo::tileSize));
    const int x1 = int(std::floor(bottomRight.x() / Geo::tileSize));
    const int y0 = std::max(0, int(std::floor(topLeft.y() / Geo::tileSize)));
    const int y1 = std::min(n - 1, int(std::floor(bottomRight.y() / Geo::tileSize)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x)
            out.append({x, y, z});
    }
    return out;
}

int TileMap::loadedTiles() const
{
    int n = 0;
    for (const auto &[x, y, z] : visibleTiles()) {
        // C++ keeps the sign in `%`: with 8 columns, -1 % 8 is -1, plus 8 is 7, so column -1 shows
        // tile 7.
        const int count = 1 << z;
        if (m_images.contains(keyOf(((x % count) + count) % count, y, z)))
            ++n;
    }
    return n;
}

// Packs the level from bit 48, the row from bit 24 and the column below. Columns must be wrapped
// first, since a negative one would be masked into a number no tile has.
quint64 TileMap::keyOf(int x, int y, int z)
{
    return (quint64(z) << 48) | (quint64(quint32(y) & 0xFFFFFF) << 24) | quint64(quint32(x) & 0xFFFFFF);
}

void TileMap::changed()
{
    ++m_revision;
    Q_EMIT viewChanged();
    requestTiles();
    update();
}

// While held, the view still moves and draws what has arrived, but nothing new is requested;
// letting go catches up with the view as it is then.
void TileMap::holdTiles(bool on)
{
    if (on == m_held)
        return;
    m_held = on;
    if (!on) {
        requestTiles();
        update();
    }
}

void TileMap::requestTiles()
{
    if (m_held)
        return;
    // Rebuilt for each view because the session asks the `wanted` callback below before starting a
    // queued tile; one that has left the view is then dropped.
    m_wanted.clear();
    const QList<std::array<int, 3>> tiles = visibleTiles();
    for (const auto &[x, y, z] : tiles) {
        const int count = 1 << z;
        const int wx = ((x % count) + count) % count;
        const quint64 key = keyOf(wx, y, z);
        m_wanted.insert(key);
        // Failed tiles are skipped as well, or each small move of the view would ask for them
        // again.
        if (m_images.contains(key) || m_asked.contains(key) || m_failed.contains(key))
            continue;
        m_asked.insert(key);
        // The shared session outlives this map, so its callbacks must see that the map is gone
        // before they touch `this`.
        const std::weak_ptr<bool> alive = m_alive;
        m_tiles.loadTile(wx, y, z,
            [alive, this, key] {
                if (alive.expired())
                    return false;
                if (m_wanted.contains(key))
                    return true;
                m_asked.remove(key);   // dropped from the queue: ask again when it comes back
                return false;
            },
            [alive, this, key](const QImage &image) {
                if (alive.expired())
                    return;
                m_asked.remove(key);
                if (image.isNull())
                    m_failed.insert(key);
                else
                    m_images.insert(key, image);
                update();
            });
    }
    if (m_images.size() > keptImages) {
        // Forget tiles out of view, keeping the parents that stand in for tiles still loading.
        QSet<quint64> keep = m_wanted;
        for (const auto &[x, y, z] : tiles) {
            // Uses the raw column: for x = -1 at level 3, -1 >> 1 is -1, and masking with 3 gives
            // 3, the same parent as for the wrapped column 7.
            for (int k = 1; k <= 4 && z - k >= 0; ++k)
                keep.insert(keyOf((x >> k) & ((1 << (z - k)) - 1), y >> k, z - k));
        }
        m_images.removeIf([&](const auto &it) { return !keep.contains(it.key()); });
    }
}

// Runs on the render thread while the main thread waits, so it may read the members. The nodes are
// rebuilt each time; only the textures, the costly part, carry over in the root.
QSGNode *TileMap::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *root = static_cast<TileRoot *>(old);
    if (!root)
        root = new TileRoot;
    while (QSGNode *child = root->firstChild()) {
        root->removeChildNode(child);
        delete child;
    }
    const QRectF bounds = boundingRect();
    if (bounds.isEmpty())
        return root;

    // Added first, so it lies under the tiles; it also shows north and south of the world, where
    // there are no rows.
    QSGRectangleNode *background = window()->createRectangleNode();
    background->setRect(bounds);
    background->setColor(blank);
    root->appendChildNode(background);

    const int z = tileLevel();
    const double scale = std::exp2(m_zoom - z);
    const double shown = Geo::tileSize * scale;
    const QPointF c = Geo::project(m_center, z);
    const QPointF topLeft = c - QPointF(width() / 2, height() / 2) / scale;
    const int count = 1 << z;

    QSet<quint64> used;
    for (const auto &[x, y, tz] : visibleTiles()) {
        const int wx = ((x % count) + count) % count;
        // The tile itself, else the nearest parent level that has arrived, enlarged.
        quint64 key = keyOf(wx, y, tz);
        QRectF source(0, 0, Geo::tileSize, Geo::tileSize);
        const QImage *image = nullptr;
        if (const auto it = m_images.constFind(key); it != m_images.constEnd())
            image = &*it;
        for (int k = 1; !image && k <= 4 && tz - k >= 0; ++k) {
            const quint64 parent = keyOf(wx >> k, y >> k, tz - k);
            if (const auto it = m_images.constFind(parent); it != m_images.constEnd()) {
                image = &*it;
                key = parent;
                // Tile (13, 6) two levels up is in parent (3, 1); 13 & 3 = 1 and 6 & 3 = 2 pick
                // the quarter-size piece in column 1, row 2.
                const double part = Geo::tileSize / (1 << k);
                source = QRectF((wx & ((1 << k) - 1)) * part, (y & ((1 << k) - 1)) * part, part, part);
            }
        }
        if (!image)
            continue;
        // Placed by the raw column, so two copies of one tile can stand a world apart while
        // sharing an image and a texture.
        QRectF target((x * Geo::tileSize - topLeft.x()) * scale, (y * Geo::tileSize - topLeft.y()) * scale, shown, shown);
        const QRectF visible = target.intersected(bounds);
        if (visible.isEmpty())
            continue;
        // Crop to the item rather than clip, so that things laid over the map may pass its edge.
        const double f = source.width() / target.width();
        // `f` is source units per point on screen: at 0.5, a tile hanging 30 over the left edge
        // starts 15 further into its source.
        source = QRectF(source.x() + (visible.x() - target.x()) * f, source.y() + (visible.y() - target.y()) * f,
                        visible.width() * f, visible.height() * f);
        // A texture's source rectangle is in its image's pixels.
        const double px = image->width() / Geo::tileSize;
        source = QRectF(source.topLeft() * px, source.size() * px);
        QSGTexture *&texture = root->textures[key];
        if (!texture)
            texture = window()->createTextureFromImage(*image);
        used.insert(key);
        QSGImageNode *node = window()->createImageNode();
        node->setTexture(texture);
        // Several nodes may share a parent's texture, so none of them may delete it.
        node->setOwnsTexture(false);
        node->setFiltering(QSGTexture::Linear);
        node->setRect(visible);
        node->setSourceRect(source);
        root->appendChildNode(node);
    }
    // Textures not drawn in this pass are freed. The old nodes that pointed to them were deleted
    // above.
    for (auto it = root->textures.begin(); it != root->textures.end();) {
        if (used.contains(it.key())) {
            ++it;
        } else {
            delete it.value();
            it = root->textures.erase(it);
        }
    }
    return root;
}

void TileMap::geometryChange(const QRectF &next, const QRectF &last)
{
    QQuickItem::geometryChange(next, last);
    // A mere move of the item changes neither the zoom nor the tiles in sight.
    if (next.size() == last.size())
        return;
    if (m_pending && next.width() > 0 && next.height() > 0) {
        // Copied out before the reset, as the calls below work on `m_pending` themselves.
        const Pending p = *m_pending;
        m_pending.reset();
        if (p.kind == Pending::Region)
            showRegion(p.center, p.metres);
        else
            fitPoints(p.points, p.padding, p.top, p.bottom);
    }
    // Needed even when the centre and zoom stay the same, since a new size shows other tiles and
    // moves every point.
    changed();
}

void TileMap::mousePressEvent(QMouseEvent *event)
{
    if (!m_interactive || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Otherwise a running animation would keep pulling the view away from the drag.
    stopAnimation();
    m_pressed = true;
    m_pressAt = m_lastAt = event->position();
    event->accept();
}

void TileMap::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPointF at = event->position();
    if (!m_panning) {
        // `m_lastAt` stays at the press until the threshold is passed, so the first step covers
        // the whole distance and the grabbed ground stays under the pointer.
        if ((at - m_pressAt).manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
            return;
        setPanning(true);
        // Keeps a surrounding flickable from taking over the drag.
        setKeepMouseGrab(true);
    }
    const QPointF delta = at - m_lastAt;
    m_lastAt = at;
    const QPointF c = Geo::project(m_center, m_zoom) - delta;
    setView(Geo::unproject(c, m_zoom), m_zoom);
    event->accept();
}

void TileMap::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const bool wasPanning = m_panning;
    // The state is cleared before `clicked` goes out, so its handlers find the map at rest. A
    // press that became a pan is no click.
    m_pressed = false;
    setPanning(false);
    setKeepMouseGrab(false);
    event->accept();
    if (!wasPanning)
        Q_EMIT clicked(event->position());
}

// When the grab is taken away no release may follow, so the drag ends here, without a click.
void TileMap::mouseUngrabEvent()
{
    m_pressed = false;
    setPanning(false);
    setKeepMouseGrab(false);
}

void TileMap::wheelEvent(QWheelEvent *event)
{
    // Purely horizontal scrolling is left to the items beneath.
    if (!m_interactive || event->angleDelta().y() == 0) {
        event->ignore();
        return;
    }
    stopAnimation();
    // A standard notch is 120, so half a level; a touchpad step of 30 gives an eighth.
    zoomAround(event->position(), event->angleDelta().y() / 120.0 * levelsPerNotch);
    event->accept();
}
