/*
 * Lays its child items out in wrapping lines, leaving the line breaking to FlowRow. A changed
 * spacing asks for a new layout through polish. Each layout then measures the items once and uses
 * those same sizes for the implicit size and for every position.
 */
#include "VouchersFlow.h"

#include "Layout/FlowRow.h"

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

// The kit's wrapping row places the fields; only the unsized width differs, counting the spacing
// after the last field too.
QSizeF VouchersFlow::sizeThatFits(std::optional<qreal> width, const QList<QSizeF> &sizes, qreal spacing,
                                  qreal lineSpacing)
{
    QSizeF size = FlowRow::sizeThatFits(width, sizes, spacing, lineSpacing);
    if (!width && !sizes.isEmpty())
        size.rwidth() += spacing;
    return size;
}

QList<QPointF> VouchersFlow::placeSubviews(const QRectF &bounds, const QList<QSizeF> &sizes, qreal spacing,
                                           qreal lineSpacing)
{
    return FlowRow::placeSubviews(bounds, sizes, spacing, lineSpacing);
}

void VouchersFlow::layOut(const QList<QQuickItem *> &c)
{
    const QList<QSizeF> sizes = idealSizes(c);
    const qreal oneLine = sizeThatFits(std::nullopt, sizes, m_spacing, m_lineSpacing).width();
    // Without a valid width the height is that of an unwrapped row. The implicit width comes from
    // the unwrapped row in either case, so it does not shrink with the width given.
    const std::optional<qreal> given = widthValid() ? std::optional<qreal>(width()) : std::nullopt;
    setImplicitSize(oneLine, sizeThatFits(given, sizes, m_spacing, m_lineSpacing).height());

    // Placed from the left, then reflected when the leading edge is the right.
    const QList<QPointF> at = placeSubviews(QRectF(0, 0, width(), height()), sizes, m_spacing, m_lineSpacing);
    const bool rtl = mirrored();
    for (qsizetype i = 0; i < c.size(); ++i) {
        // In a row 300 wide, an item 100 wide placed at 0 moves to 300 - 0 - 100 = 200, flush with
        // the right edge.
        const qreal x = rtl ? width() - at[i].x() - sizes[i].width() : at[i].x();
        c[i]->setPosition({x, at[i].y()});
        c[i]->setSize(sizes[i]);
    }
}
