#pragma once

#include "Layout/ChildLayout.h"

#include <QList>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// A column for lists whose rows come and go (a Repeater's): stacks its visible children from the
// top, each as wide as the stack and as tall as its implicit height, `spacing` apart. It reads
// its children afresh at every pass, so rows a Repeater has destroyed are never laid out.
// Unsized, it is as wide as its widest child.
class Stack : public ChildLayout {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
public:
    explicit Stack(QQuickItem *parent = nullptr);

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal v);

    // The stack's ideal size for children of the given ideal sizes.
    static QSizeF sizeThatFits(const QList<QSizeF> &sizes, qreal spacing);

Q_SIGNALS:
    void spacingChanged();

protected:
    void layOut(const QList<QQuickItem *> &cells) override;

private:
    qreal m_spacing = 0;
};
