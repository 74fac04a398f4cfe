#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <utility>

// The part of `item` that its page shows: from `top` to `bottom` in the item's own coordinates,
// the stretch inside the view of the nearest Flickable it sits in, grown by `margin` each way.
// `top` is never above the item's top; `bottom` reaches at least one point below `top`, so that
// a list of no height yet still makes its first row. Without a Flickable above it, the whole
// item. It follows the Flickable's scrolling and every move of the items between the two.
class ViewRange : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY changed)
    Q_PROPERTY(qreal top READ top NOTIFY changed)
    Q_PROPERTY(qreal bottom READ bottom NOTIFY changed)

public:
    using QObject::QObject;

    QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);
    qreal margin() const { return m_margin; }
    void setMargin(qreal margin);
    qreal top() const { return m_top; }
    qreal bottom() const { return m_bottom; }

    // The range from the item's place in its view: the view shows from viewTop to viewBottom
    // and the item begins at itemTop (all in the view's coordinates) and is `height` tall.
    static std::pair<qreal, qreal> range(qreal viewTop, qreal viewBottom, qreal itemTop, qreal height, qreal margin);

Q_SIGNALS:
    void itemChanged();
    void changed();

private:
    void rewire();
    void measure();

    QPointer<QQuickItem> m_item;
    // The Flickables above the item, nearest first.
    QList<QPointer<QQuickItem>> m_flickables;
    static bool sideways(const QQuickItem *flickable);
    QList<QMetaObject::Connection> m_links;
    qreal m_margin = 300;
    qreal m_top = 0;
    qreal m_bottom = 0;
};
