#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QPainter;

// A score out of 100 as a ring: a grey track and an arc of `color` from 12 o'clock clockwise.
// It has no size of its own and draws no text: the caller gives it a frame and puts the number
// over it. Painted in item coordinates, so a right-to-left window never flips it.
class ScoreRing : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)

public:
    explicit ScoreRing(QQuickItem *parent = nullptr);

    double value() const { return m_value; }
    void setValue(double v);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);

    // The colour of a customer's score grade, compared exactly (case included); a null or any
    // other grade is grey.
    static QColor color(const QString &grade);
    // The share of the circle the arc covers: value / 100 within 0 to 1 (0 for no number).
    static double fraction(double value);

    void paint(QPainter *painter) override;
    static void draw(QPainter *painter, const QSizeF &size, double value, const QColor &color);

Q_SIGNALS:
    void changed();

private:
    double m_value = 0;
    QColor m_color = QColor(0x97, 0xA1, 0xB3);
};
