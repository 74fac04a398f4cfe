#include "InView.h"

#include "FocusInView.h"

#include <QQuickItem>
#include <QQuickWindow>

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
