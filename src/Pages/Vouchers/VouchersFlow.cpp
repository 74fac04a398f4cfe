#include "VouchersFlow.h"

#include <algorithm>
#include <limits>

VouchersFlow::VouchersFlow(QQuickItem *parent) : ChildLayout(parent) {}

void VouchersFlow::setSpacing(qreal v)
{
    if (v == m_spacing)
        return;
    m_spacing = v;
    polish();
    Q_EMIT spacingChanged();
}

void VouchersFlow::setLineSpacing(qreal v)
{
    if (v == m_lineSpacing)
        return;
    m_lineSpacing = v;
    polish();
    Q_EMIT lineSpacingChanged();
}

VouchersFlow::Rows VouchersFlow::rows(qreal width, const QList<QSizeF> &sizes, qreal spacing)
{
    Rows out{QList<Cell>()};
    qreal x = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        const qreal w = sizes[i].width();
        const qreal h = sizes[i].height();
        if (x > 0 && x + w > width) {
            out.append(QList<Cell>());
            x = 0;
        }
        out.last().append(Cell{i, w, h});
        x += w + spacing;
    }
    return out;
}

namespace {

qreal tallest(const QList<VouchersFlow::Cell> &row)
{
    qreal h = 0;
    for (const auto &c : row)
        h = std::max(h, c.h);
    return h;
}

} // namespace

QSizeF VouchersFlow::sizeThatFits(std::optional<qreal> width, const QList<QSizeF> &sizes, qreal spacing,
                                  qreal lineSpacing)
{
    const Rows lines = rows(width.value_or(std::numeric_limits<qreal>::infinity()), sizes, spacing);
    qreal height = 0;
    for (const auto &row : lines)
        height += tallest(row);
    if (lines.size() > 1)
        height += lineSpacing * (lines.size() - 1);
    if (width)
        return {*width, height};
    qreal widest = 0;
    for (const auto &row : lines) {
        qreal sum = 0;
        for (const auto &c : row)
            sum += c.w + spacing;
        widest = std::max(widest, sum);
    }
    return {widest, height};
}

QList<QPointF> VouchersFlow::placeSubviews(const QRectF &bounds, const QList<QSizeF> &sizes, qreal spacing,
                                           qreal lineSpacing)
{
    QList<QPointF> out(sizes.size());
    qreal y = bounds.top();
    for (const auto &row : rows(bounds.width(), sizes, spacing)) {
        qreal x = bounds.left();
        for (const auto &c : row) {
            out[c.index] = {x, y};
            x += c.w + spacing;
        }
        y += tallest(row) + lineSpacing;
    }
    return out;
}

void VouchersFlow::layOut(const QList<QQuickItem *> &c)
{
    const QList<QSizeF> sizes = idealSizes(c);
    const qreal oneLine = sizeThatFits(std::nullopt, sizes, m_spacing, m_lineSpacing).width();
    const std::optional<qreal> given = widthValid() ? std::optional<qreal>(width()) : std::nullopt;
    setImplicitSize(oneLine, sizeThatFits(given, sizes, m_spacing, m_lineSpacing).height());

    // Placed from the left, then reflected when the leading edge is the right.
    const QList<QPointF> at = placeSubviews(QRectF(0, 0, width(), height()), sizes, m_spacing, m_lineSpacing);
    const bool rtl = mirrored();
    for (qsizetype i = 0; i < c.size(); ++i) {
        const qreal x = rtl ? width() - at[i].x() - sizes[i].width() : at[i].x();
        c[i]->setPosition({x, at[i].y()});
        c[i]->setSize(sizes[i]);
    }
}
