#include "InView.h"

#include "FocusInView.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <memory>

void InView::show(QQuickItem *item)
{
    show(item, QRectF());
}

void InView::show(QQuickItem *item, const QRectF &area)
{
    if (!item || !item->window())
        return;
    showNow(item, area, 2);
}

bool InView::away(QQuickItem *item) const
{
    return FocusInView::away(item);
}

double InView::acts() const
{
    return double(FocusInView::acts());
}

void InView::showOutcome(QQuickItem *item, double since)
{
    if (double(FocusInView::acts()) > since)
        show(item);
}

void InView::showNow(const QPointer<QQuickItem> &item, const QRectF &area, int frames)
{
    QQuickWindow *window = item ? item->window() : nullptr;
    if (!window)
        return;
    // After a drawn frame: the layouts around the item (and a list's rows) are polished by
    // then, so its place and height are the ones the user sees. Twice, since a list laid out in
    // one frame can give its column a new height in the next.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(window, &QQuickWindow::frameSwapped, this, [this, item, area, frames, once] {
        QObject::disconnect(*once);
        if (!item || !item->isVisible() || !item->window())
            return;
        FocusInView::reveal(item, area.isNull() ? QRectF(0, 0, item->width(), item->height()) : area, Qt::Vertical);
        if (frames > 1)
            showNow(item, area, frames - 1);
    }, Qt::QueuedConnection);
    window->update();
}

bool InView::roomAround(QQuickItem *item, qreal reach)
{
    if (!item)
        return true;
    // The ring's box, in the coordinates of `at`: past a scrolling area, in the area's own.
    QQuickItem *at = item;
    QRectF ring = QRectF(0, 0, item->width(), item->height()).adjusted(-reach, -reach, reach, reach);
    // Half a point of give: a ring that meets a clip's edge is whole.
    const auto within = [](qreal low, qreal high, qreal from, qreal to) { return low >= from - 0.5 && high <= to + 0.5; };
    for (QQuickItem *p = item; p; p = p->parentItem()) {
        const bool top = !p->parentItem();
        if (!p->clip() && !top)
            continue;
        QQuickItem *content = p->inherits("QQuickFlickable") ? p->property("contentItem").value<QQuickItem *>() : nullptr;
        bool inContent = false;
        for (const QQuickItem *i = at; content && i && !inContent; i = i->parentItem())
            inContent = i == content;
        if (inContent && p->property("interactive").toBool()) {
            // Along a way it scrolls, all of its content can be brought into view.
            const QRectF r = at->mapRectToItem(content, ring);
            const qreal cx = p->property("contentX").toReal(), cy = p->property("contentY").toReal();
            const qreal ox = p->property("originX").toReal(), oy = p->property("originY").toReal();
            const qreal cw = p->property("contentWidth").toReal(), ch = p->property("contentHeight").toReal();
            const bool across = cw > p->width(), down = ch > p->height();
            const qreal x0 = across ? ox - p->property("leftMargin").toReal() : cx;
            const qreal x1 = across ? ox + cw + p->property("rightMargin").toReal() : cx + p->width();
            const qreal y0 = down ? oy - p->property("topMargin").toReal() : cy;
            const qreal y1 = down ? oy + ch + p->property("bottomMargin").toReal() : cy + p->height();
            if (!within(r.left(), r.right(), x0, x1) || !within(r.top(), r.bottom(), y0, y1)
                || r.width() > p->width() + 0.5 || r.height() > p->height() + 0.5)
                return false;
            // Scrolled to, it stands inside the area's view: what lies around the area judges that.
            at = p;
            ring = QRectF(across ? 0 : r.left() - cx, down ? 0 : r.top() - cy, r.width(), r.height());
            continue;
        }
        const QRectF r = at->mapRectToItem(p, ring);
        if (!within(r.left(), r.right(), 0, p->width()) || !within(r.top(), r.bottom(), 0, p->height()))
            return false;
    }
    return true;
}
