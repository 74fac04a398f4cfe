#include "ChildLayout.h"

#include <QQmlContext>
#include <QQmlProperty>

ChildLayout::ChildLayout(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
}

QList<QQuickItem *> ChildLayout::cells() const
{
    QList<QQuickItem *> out;
    for (QQuickItem *c : childItems()) {
        if (c->isVisible() && !c->inherits("QQuickRepeater"))
            out.append(c);
    }
    return out;
}

bool ChildLayout::mirrored() const
{
    // The window's inherited LayoutMirroring decides which edge leads; the attached property
    // is the only public way to read it.
    return m_mirror && m_mirror->property("enabled").toBool();
}

void ChildLayout::componentComplete()
{
    QQuickItem::componentComplete();
    QQmlProperty p(this, u"LayoutMirroring.enabled"_qs, qmlContext(this));
    if (p.isValid()) {
        m_mirror = p.object();
        p.connectNotifySignal(this, SLOT(relayout()));
    }
    // Laid out at once, as Qt's positioners are, so that the item is created at its size: a
    // list view that makes a row reads the row's height right away, and a row still without
    // its height would have the view make rows for a page that its rows, once laid out, fill
    // several times over. The polish pass lays it out again once the sizes around it settle.
    updatePolish();
    polish();
}

void ChildLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void ChildLayout::updatePolish()
{
    if (m_laying)
        return;
    m_laying = true;
    layOut(cells());
    m_laying = false;
}

QList<QSizeF> ChildLayout::idealSizes(const QList<QQuickItem *> &cells)
{
    QList<QSizeF> sizes;
    sizes.reserve(cells.size());
    for (QQuickItem *cell : cells)
        sizes.append({cell->implicitWidth(), cell->implicitHeight()});
    return sizes;
}

void ChildLayout::watch(QQuickItem *child)
{
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
}

void ChildLayout::itemChange(ItemChange change, const ItemChangeData &value)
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
