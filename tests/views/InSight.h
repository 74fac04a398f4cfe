#pragma once

// Whether what appeared can be read where it is: its whole box inside the window and inside
// every clipping item around it (a page's scroll, a list, a sideways table).

#include "KitTest.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace InSight {

// Empty when `item` shows whole; else where it lies and what cuts it.
inline QString cutOff(const QQuickItem *item)
{
    if (!item || !item->window() || !item->isVisible())
        return QStringLiteral("not shown");
    const QRectF r = KitTest::sceneRect(item).adjusted(0.5, 0.5, -0.5, -0.5);
    const auto where = [&](const QString &what, const QRectF &by) {
        return QStringLiteral("%1 (%2, %3 to %4, %5) past %6 (%7, %8 to %9, %10)")
            .arg(item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : item->objectName())
            .arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom()).arg(what)
            .arg(by.left()).arg(by.top()).arg(by.right()).arg(by.bottom());
    };
    const QRectF window(QPointF(), item->window()->size());
    if (!window.contains(r))
        return where(QStringLiteral("the window"), window);
    for (const QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->clip() && !p->inherits("QQuickFlickable"))
            continue;
        const QRectF by = KitTest::sceneRect(p);
        if (!by.contains(r))
            return where(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName(), by);
    }
    return {};
}

} // namespace InSight
