/*
 * Parses path data once, when the picture is set, and scales the stored path to the item's size at
 * each paint. A changed picture or colour emits changed, which the constructor ties to a repaint.
 */
#include "QRShape.h"

#include "Icon/SVGPath.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>

QRShape::QRShape(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QRShape::changed, this, [this] { update(); });
}

void QRShape::setPicture(const QString &text)
{
    if (text == picture_)
        return;
    picture_ = text;
    stored_ = SVGPath::parse(text);
    // With the winding rule, rectangles drawn in the same direction stay filled where they meet or
    // overlap.
    stored_.setFillRule(Qt::WindingFill);
    Q_EMIT changed();
}

void QRShape::setColor(const QColor &c)
{
    if (c == color_)
        return;
    color_ = c;
    Q_EMIT changed();
}

QPainterPath QRShape::path(const QPainterPath &stored, const QRectF &rect)
{
    const QRectF box = stored.boundingRect();
    // Written as a negation so that a NaN width is refused as well; it also keeps the division
    // below from a zero width.
    if (!(box.width() > 0))
        return {};
    // A picture 25 modules square in a 200 by 100 rectangle gets the scale 4 and fills 100 by 100.
    const qreal scale = std::min(rect.width() / box.width(), rect.height() / box.height());
    QTransform t;
    // Points are scaled first and moved second, though the calls read the other way round;
    // swapped, the offset would be scaled too.
    t.translate(rect.left(), rect.top());
    t.scale(scale, scale);
    QPainterPath out = t.map(stored);
    out.setFillRule(Qt::WindingFill);
    return out;
}

void QRShape::paint(QPainter *painter)
{
    const QPainterPath shape = path(stored_, QRectF(0, 0, width(), height()));
    if (shape.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(shape, color_);
}
