#pragma once

#include <QList>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The base of the kit's C++ layout items: lays its visible children out again whenever one of
// them changes size or visibility, one is added or removed, or the window's right-to-left
// mirroring changes. Subclasses place the children in updatePolish().
class ChildLayout : public QQuickItem
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit ChildLayout(QQuickItem *parent = nullptr);

protected:
    void componentComplete() override;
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
};
