#pragma once

#include <QList>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The base of the kit's C++ layout items: lays its visible children out when it is complete,
// and again whenever one of them changes size or visibility, one is added or removed, the
// window's right-to-left mirroring changes, or its width changes. Subclasses place the children
// in layOut(), which a pass never re-enters (placing a child can ask for another polish).
class ChildLayout : public QQuickItem
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit ChildLayout(QQuickItem *parent = nullptr);

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() final;
    virtual void layOut(const QList<QQuickItem *> &cells) { Q_UNUSED(cells) }
    // The implicit size of each of `cells`.
    static QList<QSizeF> idealSizes(const QList<QQuickItem *> &cells);
    void itemChange(ItemChange change, const ItemChangeData &value) override;

    // The visible children that take a place (a Repeater sits among the items it makes but
    // takes none).
    QList<QQuickItem *> cells() const;
    // Whether the inherited LayoutMirroring puts the leading edge on the right.
    bool mirrored() const;

private Q_SLOTS:
    void relayout() { polish(); }

private:
    void watch(QQuickItem *child);

    QObject *m_mirror = nullptr;
    bool m_laying = false;
};
