#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The area map's two pins, drawn in their frame (34 × 44 as the map places them) with the tip
// at the middle of the bottom edge and a soft shadow below.
// `PinShape`: the set-up page's gold pin, a round head narrowing to the tip, a white dot in it.
class PinShape : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PinShape(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
};

// `NavyPin`: the picker's pin, navy with a white outline and a gold dot.
class NavyPin : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit NavyPin(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
};
