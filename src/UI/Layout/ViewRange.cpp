#include "ViewRange.h"

#include <algorithm>
#include <tuple>

void ViewRange::setItem(QQuickItem *item)
{
    if (item == m_item)
        return;
    m_item = item;
    rewire();
    Q_EMIT itemChanged();
}

void ViewRange::setMargin(qreal margin)
{
    if (qFuzzyCompare(margin, m_margin))
        return;
    m_margin = margin;
    measure();
}

std::pair<qreal, qreal> ViewRange::range(qreal viewTop, qreal viewBottom, qreal itemTop, qreal height, qreal margin)
{
    const qreal top = std::clamp(viewTop - margin - itemTop, qreal(0), std::max<qreal>(height, 0));
    const qreal bottom = std::max(std::min(viewBottom + margin - itemTop, std::max<qreal>(height, 0)), top + 1);
    return {top, bottom};
}

// Every item from the list up to the view can move it; each is watched, and a new parent
// anywhere on the way means watching again.
void ViewRange::rewire()
{
    for (const QMetaObject::Connection &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    m_flickables.clear();
    if (!m_item) {
        measure();
        return;
    }
    auto watch = [this](QQuickItem *i) {
        m_links << connect(i, &QQuickItem::yChanged, this, &ViewRange::measure)
                << connect(i, &QQuickItem::parentChanged, this, &ViewRange::rewire);
    };
    watch(m_item);
    m_links << connect(m_item, &QQuickItem::heightChanged, this, &ViewRange::measure);
    for (QQuickItem *i = m_item->parentItem(); i; i = i->parentItem()) {
        if (i->inherits("QQuickFlickable")) {
            // A Flickable that only scrolls sideways (a wide table's) shows all of its height:
            // the range is the next one up's. Its direction may still be set after this, so
            // every Flickable above is kept and the choice is made when measuring.
            m_flickables << i;
            m_links << connect(i, &QQuickItem::heightChanged, this, &ViewRange::measure);
        }
        watch(i);
    }
    measure();
}

bool ViewRange::sideways(const QQuickItem *flickable)
{
    return flickable->property("flickableDirection").toInt() == 1;   // Flickable.HorizontalFlick
}

void ViewRange::measure()
{
    qreal top = 0, bottom = 0;
    if (m_item) {
        const qreal height = m_item->height();
        QQuickItem *view = nullptr;
        for (const QPointer<QQuickItem> &f : std::as_const(m_flickables)) {
            if (f && !sideways(f)) {
                view = f;
                break;
            }
        }
        if (view) {
            const qreal itemTop = m_item->mapToItem(view, QPointF(0, 0)).y();
            std::tie(top, bottom) = range(0, view->height(), itemTop, height, m_margin);
        } else {
            std::tie(top, bottom) = range(-1e9, 1e9, 0, height, 0);
        }
    }
    if (qFuzzyCompare(top + 1, m_top + 1) && qFuzzyCompare(bottom + 1, m_bottom + 1))
        return;
    m_top = top;
    m_bottom = bottom;
    Q_EMIT changed();
}
