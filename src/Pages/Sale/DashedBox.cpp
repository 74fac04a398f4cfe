/*
 * Draws a filled rounded rectangle with a dashed outline. Its setters share one template that
 * ignores an equal value, and otherwise stores it, emits the common signal and requests a repaint,
 * so paint() works from the current fields.
 */
#include "DashedBox.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

DashedBox::DashedBox(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

template <typename T>
void DashedBox::set(T &slot, const T &value)
{
    if (slot == value)
        return;
    slot = value;
    Q_EMIT changed();
    update();
}

void DashedBox::setFill(const QColor &c) { set(fill_, c); }
void DashedBox::setStroke(const QColor &c) { set(stroke_, c); }
void DashedBox::setStrokeWidth(qreal w) { set(strokeWidth_, w); }
void DashedBox::setRadius(qreal r) { set(radius_, r); }
void DashedBox::setDash(qreal d) { set(dash_, d); }
void DashedBox::setGap(qreal g) { set(gap_, g); }

void DashedBox::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal half = strokeWidth_ / 2;
    // A stroke is centred on its path, so the path moves in by half the width to keep the border
    // inside the item: width 1.5 gives an inset of 0.75, and radius 10 becomes 9.25.
    const QRectF r = QRectF(0, 0, width(), height()).adjusted(half, half, -half, -half);
    QPainterPath path;
    path.addRoundedRect(r, std::max<qreal>(0, radius_ - half), std::max<qreal>(0, radius_ - half));
    painter->fillPath(path, fill_);
    if (strokeWidth_ <= 0 || stroke_.alpha() == 0)
        return;
    QPen pen(stroke_, strokeWidth_);
    // Qt measures dashes in pen widths.
    pen.setDashPattern({dash_ / strokeWidth_, gap_ / strokeWidth_});
    pen.setCapStyle(Qt::FlatCap);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}
