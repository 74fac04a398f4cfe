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
class InView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE void show(QQuickItem *item);
    Q_INVOKABLE void show(QQuickItem *item, const QRectF &area);

private:
    void showNow(const QPointer<QQuickItem> &item, const QRectF &area, int frames);
};
