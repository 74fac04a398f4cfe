#pragma once

#include "Layout/ChildLayout.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The box cards in lines, each at its own ideal size, with no spacing: the cards carry their
// own margins. A line always holds at least one card. Both passes break lines by one rule, so
// the height measured for a width is the height placing fills there.
class CashBoxesFlow : public ChildLayout
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit CashBoxesFlow(QQuickItem *parent = nullptr);

    // Without a width the line limit is 10,000 and the answer's width the last line's length.
    static QSizeF measure(std::optional<qreal> width, const QList<QSizeF> &sizes);
    // The top-left corner of each card inside `bounds`, from its start edge.
    static QList<QPointF> place(const QRectF &bounds, const QList<QSizeF> &sizes);

protected:
    void layOut(const QList<QQuickItem *> &cells) override;
};
