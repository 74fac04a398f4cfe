#include "FlowRow.h"

#include <QQmlContext>
#include <QQmlProperty>

#include <algorithm>
#include <limits>

QSizeF FlowRow::sizeThatFits(std::optional<qreal> width, const QList<QSizeF> &sizes,
                             qreal spacing, qreal lineSpacing)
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
        widest = std::max(widest, x - spacing);
    }
    return {width.value_or(widest), y + lineHeight};
}

QList<QPointF> FlowRow::placeSubviews(const QRectF &bounds, const QList<QSizeF> &sizes,
                                      qreal spacing, qreal lineSpacing)
{
    QList<QPointF> out;
    out.reserve(sizes.size());
    qreal x = bounds.left(), y = bounds.top(), lineHeight = 0;
    for (const QSizeF &s : sizes) {
        if (x > bounds.left() && x + s.width() > bounds.right()) {
            y += lineHeight + lineSpacing;
            x = bounds.left();
            lineHeight = 0;
        }
        out.append({x, y});
        x += s.width() + spacing;
        lineHeight = std::max(lineHeight, s.height());
    }
    return out;
}

FlowRow::FlowRow(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
}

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

QList<QQuickItem *> FlowRow::cells() const
{
    QList<QQuickItem *> out;
    for (QQuickItem *c : childItems()) {
        // A Repeater sits among the items it makes but takes no place itself.
        if (c->isVisible() && !c->inherits("QQuickRepeater"))
            out.append(c);
    }
    return out;
}

bool FlowRow::mirrored() const
{
    // The window's inherited LayoutMirroring decides which edge leads; the attached property
    // is the only public way to read it.
    return m_mirror && m_mirror->property("enabled").toBool();
}

void FlowRow::componentComplete()
{
    QQuickItem::componentComplete();
    QQmlProperty p(this, u"LayoutMirroring.enabled"_qs, qmlContext(this));
    if (p.isValid()) {
        m_mirror = p.object();
        p.connectNotifySignal(this, SLOT(relayout()));
    }
    polish();
}

void FlowRow::watch(QQuickItem *child)
{
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
}

void FlowRow::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemChildAddedChange) {
        watch(value.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        disconnect(value.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, value);
}

void FlowRow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void FlowRow::updatePolish()
{
    if (m_laying)
        return;
    m_laying = true;
    const QList<QQuickItem *> c = cells();
    QList<QSizeF> sizes;
    sizes.reserve(c.size());
    for (QQuickItem *cell : c)
        sizes.append({cell->implicitWidth(), cell->implicitHeight()});

    // Unsized, the row asks for one line; given a width, it is as tall as its lines there.
    const qreal oneLine = sizeThatFits(std::nullopt, sizes, m_spacing, m_lineSpacing).width();
    const std::optional<qreal> given = widthValid() ? std::optional<qreal>(width()) : std::nullopt;
    setImplicitSize(oneLine, sizeThatFits(given, sizes, m_spacing, m_lineSpacing).height());

    // Laid out from the left, then reflected within the row when the leading edge is the right.
    const QList<QPointF> at = placeSubviews(QRectF(0, 0, width(), height()), sizes, m_spacing, m_lineSpacing);
    const bool rtl = mirrored();
    for (qsizetype i = 0; i < c.size(); ++i) {
        const qreal x = rtl ? width() - at[i].x() - sizes[i].width() : at[i].x();
        c[i]->setPosition({x, at[i].y()});
        c[i]->setSize(sizes[i]);
    }
    m_laying = false;
}
