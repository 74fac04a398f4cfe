#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// What appears under the user's eyes is shown whole: an error strip or a success strip put at
// the top of a page while the user stands at its foot, a list of results opened below the
// window's edge, a confirmation opened under its link. `InView.show(item)` moves every
// scrolling area around the item, innermost first, as little as brings it whole into view (8
// points clear), once the frame that lays it out has been drawn. `show(item, area)` shows the
// stretch `area` of the item's own coordinates instead: a field with the list that hangs below
// it, where the window has room for the list on neither side.
//
// A message strip is an outcome of what the user did: a failed save, an autosave after typing,
// a reload. One that comes with the page or tab it stands in (a stored failure in the record
// the page opens) is part of what the page shows, and the page opens at its top over it. So a
// strip notes `InView.acts()` as it is made and asks `InView.showOutcome(strip, since)`: shown
// only when the user has pressed a key or a mouse button since.
class InView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE void show(QQuickItem *item);
    Q_INVOKABLE void show(QQuickItem *item, const QRectF &area);

    // How many keys and mouse buttons the user has pressed in the program's windows so far.
    Q_INVOKABLE double acts() const;
    // `show(item)` when the user has pressed anything since `acts()` read `since`.
    Q_INVOKABLE void showOutcome(QQuickItem *item, double since);

    // Whether `item` stands in a part on its way out, which hands the keyboard on
    // (`FocusInView::away`).
    Q_INVOKABLE bool away(QQuickItem *item) const;
    // Whether `reach` points clear around `item` can show: no clipping item around it (the
    // item's own clip, a table row's, a strip as tall as its tabs, the window's edge) cuts them,
    // a scrolling area counting as its whole content along the ways it scrolls. A focus ring
    // drawn outside its control asks it.
    Q_INVOKABLE static bool roomAround(QQuickItem *item, qreal reach);

private:
    void showNow(const QPointer<QQuickItem> &item, const QRectF &area, int frames);
};
