/*
 * Lays child items out in lines, each at its ideal size. layOut() asks measure() for the implicit
 * size and place() for the corners, then mirrors the corners for a right-to-left window. Both
 * passes keep the same running state: x along the line, the height of finished lines, and the
 * tallest card of the current one.
 */
#include "CashBoxesFlow.h"

#include <algorithm>

CashBoxesFlow::CashBoxesFlow(QQuickItem *parent) : ChildLayout(parent) {}

QSizeF CashBoxesFlow::measure(std::optional<qreal> width, const QList<QSizeF> &sizes)
{
    const qreal limit = width.value_or(10000);
    qreal x = 0, done = 0, line = 0;
    for (const QSizeF &s : sizes) {
        const qreal w = s.width(), h = s.height();
        // Without x > 0, a card wider than the limit would leave an empty line above it. With
        // limit 300 and cards of 120, the third wraps, since 240 + 120 > 300.
        if (x > 0 && x + w > limit) {
            done += line;
            x = w;
            line = std::max<qreal>(h, 0);
        } else {
            x += w;
            line = std::max(line, h);
        }
    }
    return {width.value_or(x), done + line};
}

QList<QPointF> CashBoxesFlow::place(const QRectF &bounds, const QList<QSizeF> &sizes)
{
    QList<QPointF> out;
    out.reserve(sizes.size());
    qreal x = 0, done = 0, line = 0;
    for (const QSizeF &s : sizes) {
        const qreal w = s.width(), h = s.height();
        if (x > 0 && bounds.width() < x + w) {
            done += line;
            x = 0;
            line = 0;
        }
        out.append(bounds.topLeft() + QPointF(x, done));
        x += w;
        line = std::max(line, h);
    }
    return out;
}

void CashBoxesFlow::layOut(const QList<QQuickItem *> &c)
{
    const QList<QSizeF> sizes = idealSizes(c);
    const std::optional<qreal> given = widthValid() ? std::optional<qreal>(width()) : std::nullopt;
    setImplicitSize(measure(std::nullopt, sizes).width(), measure(given, sizes).height());

    // The first card stands at the leading edge: the right-hand one in a right-to-left window.
    const QList<QPointF> at = place(QRectF(0, 0, width(), height()), sizes);
    const bool rtl = mirrored();
    for (qsizetype i = 0; i < c.size(); ++i) {
        // In a 300-wide window, a 120-wide card placed at 0 moves to 180.
        const qreal x = rtl ? width() - at[i].x() - sizes[i].width() : at[i].x();
        c[i]->setPosition({x, at[i].y()});
        c[i]->setSize(sizes[i]);
    }
}
