/*
 * Paints the brand's marks and backgrounds in two ways. CrownMark and BrandMark draw with QPainter
 * and share CrownMark::draw(), while GeoPattern and GradientRect hand nodes to the scene graph
 * from updatePaintNode(). A changed property or size asks for an update, and the drawing is then
 * worked out from the current members. PatternNode lasts between frames: it keeps the row's
 * texture and makes it again only for a new width or pixel ratio, since a new height just changes
 * the texture coordinates.
 */
#include "Brand.h"

#include "Components/ShapeMesh.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGTexture>
#include <QSGTextureMaterial>
#include <QSGOpacityNode>

#include <memory>
#include <QRadialGradient>

#include <cmath>

namespace {

QRectF centredSquare(const QQuickItem *item, qreal side)
{
    return QRectF((item->width() - side) / 2, (item->height() - side) / 2, side, side);
}

} // namespace

CrownMark::CrownMark(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
}

void CrownMark::setSize(qreal size)
{
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    setImplicitSize(size, size);
    update();
    Q_EMIT sizeChanged();
}

void CrownMark::paint(QPainter *painter)
{
    draw(painter, centredSquare(this, m_size));
}

void CrownMark::draw(QPainter *p, const QRectF &box)
{
    // A 32-unit box, drawn one unit higher than its coordinates say.
    const qreal s = qMin(box.width(), box.height()) / 32;
    if (s <= 0)
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The order matters: the shift by -1 comes after the scaling and so counts in crown units. In
    // a 64-point box s is 2, and the middle tip at y 6.5 lands (6.5 - 1) * 2 = 11 points below the
    // top.
    p->translate(box.topLeft());
    p->scale(s, s);
    p->translate(0, -1);

    QPainterPath body;
    body.setFillRule(Qt::WindingFill);
    body.moveTo(5, 22.5);
    body.lineTo(3.5, 11);
    body.lineTo(9.7, 15.6);
    body.lineTo(16, 6.5);
    body.lineTo(22.3, 15.6);
    body.lineTo(28.5, 11);
    body.lineTo(27, 22.5);
    body.closeSubpath();
    body.addRect(QRectF(5, 24, 22, 3));

    // The gradient runs from the middle tip to the foot of the bar, so the two separate parts of
    // the path shade as one.
    QLinearGradient fill(QPointF(0, 6.5), QPointF(0, 27));
    fill.setColorAt(0, Color::fromHex(QStringLiteral("#FBE3A0")));
    fill.setColorAt(0.55, Palette::gold());
    fill.setColorAt(1, Palette::gold600());
    p->fillPath(body, fill);

    p->setPen(Qt::NoPen);
    p->setBrush(Palette::goldLight());
    p->drawEllipse(QRectF(1.8, 8.3, 3.4, 3.4));
    p->drawEllipse(QRectF(14.1, 3.4, 3.8, 3.8));
    p->drawEllipse(QRectF(26.8, 8.3, 3.4, 3.4));
    p->restore();
}

BrandMark::BrandMark(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
    // The setters only store and emit; this connection does the resizing and repainting for all
    // three properties.
    connect(this, &BrandMark::changed, this, [this] {
        setImplicitSize(m_size, m_size);
        update();
    });
}

void BrandMark::setSize(qreal v)
{
    if (!qFuzzyCompare(v, m_size))
        m_size = v, Q_EMIT changed();
}

void BrandMark::setCrown(qreal v)
{
    if (!qFuzzyCompare(v, m_crown))
        m_crown = v, Q_EMIT changed();
}

void BrandMark::setRing(qreal v)
{
    if (!qFuzzyCompare(v, m_ring))
        m_ring = v, Q_EMIT changed();
}

void BrandMark::paint(QPainter *p)
{
    const QRectF frame = centredSquare(this, m_size);
    if (m_size <= 0)
        return;
    p->setRenderHint(QPainter::Antialiasing);

    // The light sits above the middle; the rim never reaches the full navy.
    QRadialGradient glow(QPointF(frame.left() + 0.5 * m_size, frame.top() + 0.35 * m_size), 0.75 * m_size);
    // The rim's farthest point, the bottom, lies 0.65 of the size from the light against a radius
    // of 0.75, so the blend gets at most about 87% of the way to the navy.
    glow.setColorAt(0, Color::fromHex(QStringLiteral("#1A4A80")));
    glow.setColorAt(1, Palette::navy900());
    p->setPen(Qt::NoPen);
    p->setBrush(glow);
    p->drawEllipse(frame);

    if (m_ring > 0) {
        // A stroke straddles its path, so the inset of half its width keeps the outer edge on the
        // badge's edge: 0.75 for a ring of 1.5.
        const qreal h = m_ring / 2;
        QPen pen(Palette::gold(), m_ring, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        p->drawEllipse(frame.adjusted(h, h, -h, -h));
    }

    CrownMark::draw(p, QRectF(frame.center().x() - m_crown / 2, frame.center().y() - m_crown / 2, m_crown, m_crown));
}

GeoPattern::GeoPattern(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    setEnabled(false); // clicks go to what lies below
    setAcceptedMouseButtons(Qt::NoButton);
}

void GeoPattern::geometryChange(const QRectF &next, const QRectF &last)
{
    QQuickItem::geometryChange(next, last);
    if (next.size() != last.size())
        update();
}

namespace {

// The strongest cell's alpha (of 255). The row is painted relative to it and the node applies it,
// so that the faintest cells keep their steps of colour: eight bits of premultiplied alpha
// would round them away.
constexpr qreal patternStrength = 36;

// One row of the pattern, `width` points wide and a cell high: one 72-point tile painted once,
// then laid cell by cell at the cell's strength. Every shape stays inside its cell, so the
// tiles meet exactly, across and down.
QImage patternRow(qreal width, qreal dpr)
{
    // Image sizes are in device pixels, and the ratio set next lets the painter work in points: at
    // a ratio of 2 the tile is 144 pixels wide.
    QImage tile(QSize(72, 72) * dpr, QImage::Format_ARGB32_Premultiplied);
    tile.setDevicePixelRatio(dpr);
    tile.fill(Qt::transparent);
    {
        // The inner block ends this painter before the tile is drawn into the row.
        QPainter p(&tile);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Palette::gold(), 1));
        p.setBrush(Qt::NoBrush);
        const QPointF o(36, 36);
        // Half the diagonal of the 36-point square, about 25.5, so the turned square has the same
        // size and still fits the 72-point cell.
        const qreal d = 18 * std::sqrt(2.0);
        // A square, the same square turned by 45 degrees, and a circle.
        p.drawRect(QRectF(18, 18, 36, 36));
        p.drawPolygon(QPolygonF{o + QPointF(0, -d), o + QPointF(d, 0), o + QPointF(0, d), o + QPointF(-d, 0)});
        p.drawEllipse(o, 9, 9);
    }
    QImage row(QSize(qCeil(width * dpr), qRound(72 * dpr)), QImage::Format_ARGB32_Premultiplied);
    row.setDevicePixelRatio(dpr);
    row.fill(Qt::transparent);
    QPainter p(&row);
    for (qreal x = 0; x < width; x += 72) {
        // Strong on the left, fading to the right; the faintest cells are left out.
        const qreal a = 36 - 30 * x / qMax<qreal>(width, 1);
        if (a < 3)
            continue;
        p.setOpacity(a / patternStrength);
        p.drawImage(QPointF(x, 0), tile);
    }
    return row;
}

// The row repeated down the item by the texture's wrapping, at the pattern's strength.
class PatternNode : public QSGOpacityNode
{
public:
    PatternNode() : geometry_(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4)
    {
        setOpacity(patternStrength / 255);
        geometry_.setDrawingMode(QSGGeometry::DrawTriangleStrip);
        quad_.setGeometry(&geometry_);
        quad_.setMaterial(&material_);
        appendChildNode(&quad_);
    }

    // The quad is a member, not a heap node, so it leaves the tree here, before the base class
    // destructor deletes the child nodes it owns.
    ~PatternNode() override { removeChildNode(&quad_); }

    void update(QQuickWindow *window, QSizeF size)
    {
        const qreal dpr = window->effectiveDevicePixelRatio();
        if (!texture_ || width_ != size.width() || dpr_ != dpr) {
            width_ = size.width();
            dpr_ = dpr;
            texture_.reset(window->createTextureFromImage(patternRow(width_, dpr)));
            material_.setTexture(texture_.get());
            material_.setHorizontalWrapMode(QSGTexture::ClampToEdge);
            // Repeating needs a texture of its own rather than a piece of an atlas, so the image
            // is uploaded above without the atlas option.
            material_.setVerticalWrapMode(QSGTexture::Repeat);
            material_.setFiltering(QSGTexture::Nearest);
            quad_.markDirty(DirtyMaterial);
        }
        // A height of 180 gives 2.5: the texture coordinate runs from 0 to 2.5 and the third row
        // is cut in half.
        const qreal rows = size.height() / 72;
        QSGGeometry::updateTexturedRectGeometry(&geometry_, QRectF(QPointF(), size), QRectF(0, 0, 1, rows));
        quad_.markDirty(DirtyGeometry);
    }

private:
    QSGGeometry geometry_;
    QSGTextureMaterial material_;
    QSGGeometryNode quad_;
    std::unique_ptr<QSGTexture> texture_;
    qreal width_ = -1;
    qreal dpr_ = 0;
};

} // namespace

QSGNode *GeoPattern::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<PatternNode *>(old);
    // Without a window or an area there is nothing to show. The old node goes together with its
    // texture, so both are made afresh when the size returns.
    if (!window() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node)
        node = new PatternNode;
    // The image is made again only when the width changes, and holds one row of cells.
    node->update(window(), size());
    return node;
}

GradientRect::GradientRect(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(this, &GradientRect::changed, this, [this] { update(); });
}

void GradientRect::setGradient(const QString &v)
{
    if (v != m_gradient)
        m_gradient = v, Q_EMIT changed();
}

void GradientRect::setRadius(qreal v)
{
    if (!qFuzzyCompare(v, m_radius))
        m_radius = v, Q_EMIT changed();
}

void GradientRect::setRtl(bool v)
{
    if (v != m_rtl)
        m_rtl = v, Q_EMIT changed();
}

void GradientRect::geometryChange(const QRectF &next, const QRectF &last)
{
    QQuickItem::geometryChange(next, last);
    if (next.size() != last.size())
        update();
}

QSGNode *GradientRect::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const QRectF r(0, 0, width(), height());
    ShapeMesh::Mesh mesh;
    // Palette::gradient() is asked only for these names. Any other name, or an empty rectangle,
    // leaves the mesh empty.
    if ((m_gradient == Palette::sideGradientName() || m_gradient == Palette::heroGradientName()
         || m_gradient == Palette::goldGradientName() || m_gradient == Palette::avatarGradientName()
         || m_gradient == Palette::totalGradientName() || m_gradient == Palette::screenGradientName())
        && !r.isEmpty()) {
        const QLinearGradient g = Palette::gradient(m_gradient, r, m_rtl);
        const ShapeMesh::Linear linear{g.start(), g.finalStop(), g.stops()};
        // One device pixel in item units: 0.5 at a ratio of 2, and 1 when there is no window.
        const qreal pixel = 1 / (window() ? window()->effectiveDevicePixelRatio() : 1.0);
        ShapeMesh::fillConvex(mesh, ShapeMesh::flatten(Shapes::continuousRect(r, m_radius)), QColor(), &linear, pixel);
    }
    QSGGeometryNode *node = ShapeMesh::node(old, mesh);
    // ShapeMesh::node() may hand back the old node or a different result; in the second case the
    // old one is this method's to delete.
    if (old && node != old)
        delete old;
    return node;
}
