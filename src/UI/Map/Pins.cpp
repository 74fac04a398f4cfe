#include "Pins.h"

#include "Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A shadow of `path` blurred by about 2 points and 1 point down: a few widening, fainter
// outlines under a fill.
void shadow(QPainter *p, const QPainterPath &path, qreal opacity)
{
    p->save();
    p->translate(0, 1);
    for (int i = 3; i >= 1; --i) {
        p->setPen(QPen(QColor(0, 0, 0, int(255 * opacity / 4)), i * 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->setBrush(Qt::NoBrush);
        p->drawPath(path);
    }
    p->fillPath(path, QColor(0, 0, 0, int(255 * opacity / 2)));
    p->restore();
}

} // namespace

PinShape::PinShape(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PinShape::paint(QPainter *p)
{
    p->setRenderHint(QPainter::Antialiasing);
    const qreal w = width(), h = height();
    const qreal r = (w - 4) / 2;
    const QPointF head(w / 2, 2 + r);
    const QRectF circle(head.x() - r, head.y() - r, 2 * r, 2 * r);
    QPainterPath path;
    // From the point at 150° (clockwise on screen from the right) over the top to the one at 30°.
    path.arcMoveTo(circle, 210);
    path.arcTo(circle, 210, -240);
    path.lineTo(w / 2, h - 1);
    path.closeSubpath();
    shadow(p, path, 0.3);
    p->fillPath(path, Palette::gold());
    p->setPen(Qt::NoPen);
    p->setBrush(Qt::white);
    p->drawEllipse(head, 6, 6);
}

NavyPin::NavyPin(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void NavyPin::paint(QPainter *p)
{
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(17, 43);
    path.cubicTo(17, 43, 32, 27, 32, 16);
    path.arcTo(QRectF(2, 1, 30, 30), 0, 180);     // over the top of the head to (2, 16)
    path.cubicTo(2, 27, 17, 43, 17, 43);
    path.closeSubpath();
    shadow(p, path, 0.25);
    p->fillPath(path, QColor(0x14, 0x41, 0x7E));
    p->setPen(QPen(Qt::white, 2));
    p->setBrush(Qt::NoBrush);
    p->drawPath(path);
    p->setPen(Qt::NoPen);
    p->setBrush(Palette::gold());
    p->drawEllipse(QRectF(11, 10, 12, 12));
}
