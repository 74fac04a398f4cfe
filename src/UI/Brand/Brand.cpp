#include "Brand.h"

#include "Components/ShapeMesh.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QQuickWindow>
#include <QSGGeometryNode>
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
    glow.setColorAt(0, Color::fromHex(QStringLiteral("#1A4A80")));
    glow.setColorAt(1, Palette::navy900());
    p->setPen(Qt::NoPen);
    p->setBrush(glow);
    p->drawEllipse(frame);

    if (m_ring > 0) {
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

QSGNode *GeoPattern::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    using namespace ShapeMesh;
    const qreal w = width(), h = height();
    const qreal pixel = 1 / (window() ? window()->effectiveDevicePixelRatio() : 1.0);
    const QColor gold = Palette::gold();
    const qreal d = 18 * std::sqrt(2.0);
    Mesh mesh;
    for (qreal y = 0; y < h + 72; y += 72) {
        for (qreal x = 0; x < w + 72; x += 72) {
            const qreal a = 36 - 30 * x / qMax<qreal>(w, 1);
            if (a < 3)
                continue;
            QColor c = gold;
            c.setAlphaF(float(a / 255));
            const QPointF o(x + 36, y + 36);
            // A square, the same square turned by 45 degrees, and a circle, all clockwise.
            stroke(mesh, QPolygonF{{x + 18, y + 18}, {x + 54, y + 18}, {x + 54, y + 54}, {x + 18, y + 54}}, true, 1, c, pixel);
            stroke(mesh, QPolygonF{o + QPointF(0, -d), o + QPointF(d, 0), o + QPointF(0, d), o + QPointF(-d, 0)}, true, 1, c, pixel);
            QPolygonF circle;
            for (int i = 0; i < 40; ++i) {
                const qreal t = 2 * M_PI * i / 40;
                circle << o + QPointF(9 * std::cos(t), 9 * std::sin(t));
            }
            stroke(mesh, circle, true, 1, c, pixel);
        }
    }
    QSGGeometryNode *node = ShapeMesh::node(old, mesh);
    if (old && node != old)
        delete old;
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
    if ((m_gradient == Palette::sideGradientName() || m_gradient == Palette::heroGradientName()
         || m_gradient == Palette::goldGradientName() || m_gradient == Palette::avatarGradientName()
         || m_gradient == Palette::totalGradientName())
        && !r.isEmpty()) {
        const QLinearGradient g = Palette::gradient(m_gradient, r, m_rtl);
        const ShapeMesh::Linear linear{g.start(), g.finalStop(), g.stops()};
        const qreal pixel = 1 / (window() ? window()->effectiveDevicePixelRatio() : 1.0);
        ShapeMesh::fillConvex(mesh, ShapeMesh::flatten(Shapes::continuousRect(r, m_radius)), QColor(), &linear, pixel);
    }
    QSGGeometryNode *node = ShapeMesh::node(old, mesh);
    if (old && node != old)
        delete old;
    return node;
}
