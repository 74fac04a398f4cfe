#include "FlowRow.h"


#include <algorithm>
#include <limits>

QSizeF FlowRow::sizeThatFits(std::optional<qreal> width, const QList<QSizeF> &sizes,
                             qreal spacing, qreal lineSpacing, bool trailingSpacing)
{
    const qreal limit = width.value_or(std::numeric_limits<qreal>::infinity());
    qreal x = 0, y = 0, lineHeight = 0, widest = 0;
    for (const QSizeF &s : sizes) {
        if (x > 0 && x + s.width() > limit) {
            y += lineHeight + lineSpacing;
            x = 0;
            lineHeight = 0;
        }
        lineHeight = std::max(lineHeight, s.height());
        x += s.width() + spacing;
        widest = std::max(widest, trailingSpacing ? x : x - spacing);
    }
    return {width.value_or(widest), y + lineHeight};
}

QList<QPointF> FlowRow::placeSubviews(const QRectF &bounds, const QList<QSizeF> &sizes,
                                      qreal spacing, qreal lineSpacing, bool centred)
{
    QList<QPointF> out;
    out.reserve(sizes.size());
    QList<qsizetype> lineOf;   // the line of each child
    QList<qreal> lineHeights;
    lineOf.reserve(sizes.size());
    qreal x = bounds.left(), y = bounds.top(), lineHeight = 0;
    for (const QSizeF &s : sizes) {
        if (x > bounds.left() && x + s.width() > bounds.right()) {
            lineHeights.append(lineHeight);
            y += lineHeight + lineSpacing;
            x = bounds.left();
            lineHeight = 0;
        }
        out.append({x, y});
        lineOf.append(lineHeights.size());
        x += s.width() + spacing;
        lineHeight = std::max(lineHeight, s.height());
    }
    lineHeights.append(lineHeight);
    if (centred) {
        for (qsizetype i = 0; i < out.size(); ++i)
            out[i].ry() += (lineHeights[lineOf[i]] - sizes[i].height()) / 2;
    }
    return out;
}

FlowRow::FlowRow(QQuickItem *parent) : ChildLayout(parent) {}

void FlowRow::setSpacing(qreal v)
{
    if (v == m_spacing)
        return;
    m_spacing = v;
    polish();
    Q_EMIT spacingChanged();
}

void FlowRow::setLineSpacing(qreal v)
{
    if (v == m_lineSpacing)
        return;
    m_lineSpacing = v;
    polish();
    Q_EMIT lineSpacingChanged();
}

void FlowRow::setTrailingSpacing(bool v)
{
    if (v == m_trailingSpacing)
        return;
    m_trailingSpacing = v;
    polish();
    Q_EMIT trailingSpacingChanged();
}

void FlowRow::setCentred(bool v)
{
    if (v == m_centred)
        return;
    m_centred = v;
    polish();
    Q_EMIT centredChanged();
}

void FlowRow::layOut(const QList<QQuickItem *> &c)
{
    QList<QSizeF> sizes = idealSizes(c);

    // Unsized, the row asks for one line; given a width, it is as tall as its lines there.
    const qreal oneLine = sizeThatFits(std::nullopt, sizes, m_spacing, m_lineSpacing, m_trailingSpacing).width();
    const std::optional<qreal> given = widthValid() ? std::optional<qreal>(width()) : std::nullopt;
    // A child wider than the row (a chip of a server's long name) is given the row's width, so
    // that its text gives way inside it rather than run past the row over what stands beside it.
    if (given) {
        for (QSizeF &s : sizes)
            s.setWidth(std::min(s.width(), std::max<qreal>(0, *given)));
    }
    setImplicitSize(oneLine, sizeThatFits(given, sizes, m_spacing, m_lineSpacing).height());

    // Laid out from the left, then reflected within the row when the leading edge is the right.
    const QList<QPointF> at = placeSubviews(QRectF(0, 0, width(), height()), sizes, m_spacing, m_lineSpacing, m_centred);
    const bool rtl = mirrored();
    for (qsizetype i = 0; i < c.size(); ++i) {
        const qreal x = rtl ? width() - at[i].x() - sizes[i].width() : at[i].x();
        c[i]->setPosition({x, at[i].y()});
        c[i]->setSize(sizes[i]);
    }
}
