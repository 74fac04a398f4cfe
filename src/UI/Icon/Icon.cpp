/*
 * Draws a named icon as a stroked outline, scaled from a 24-unit grid to the item's size. The
 * setters ignore an unchanged value; otherwise they store it, schedule a repaint and then notify.
 * paint fetches the parsed path from IconCache and strokes it with the current colour and width.
 */
#include "Icon.h"

#include "IconCache.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QPen>

Icon::Icon(QQuickItem *parent)
    : QQuickPaintedItem(parent), m_color(Palette::ink())
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
}

void Icon::setKind(const QString &kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    update();
    Q_EMIT kindChanged();
}

void Icon::setSize(qreal size)
{
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    setImplicitSize(size, size);
    update();
    Q_EMIT sizeChanged();
}

void Icon::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

void Icon::setStroke(qreal stroke)
{
    if (qFuzzyCompare(stroke, m_stroke))
        return;
    m_stroke = stroke;
    update();
    Q_EMIT strokeChanged();
}

void Icon::paint(QPainter *painter)
{
    const QPainterPath &grid = IconCache::path(m_kind);
    if (grid.isEmpty() || m_size <= 0)
        return;
    // The square of `size`, centred in whatever the item was given.
    const QRectF box((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    // The stroke is in grid units, so it scales with the icon: 1.8 at size 16 gives a pen 1.2
    // wide.
    QPen pen(m_color, m_stroke * m_size / 24, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(IconCache::placed(grid, box));
}
