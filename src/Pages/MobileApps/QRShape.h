#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A stored QR picture (SVG path data in module units) filled in one colour, scaled uniformly
// by the smaller side from the item's top-left corner: the picture's own origin lands there, and
// it is never mirrored, so the code reads the same in a right-to-left window.
class QRShape : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString picture READ picture WRITE setPicture NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)

public:
    explicit QRShape(QQuickItem *parent = nullptr);

    QString picture() const { return picture_; }
    void setPicture(const QString &text);
    QColor color() const { return color_; }
    void setColor(const QColor &c);

    // The stored path placed in `rect`; empty for a picture without width.
    static QPainterPath path(const QPainterPath &stored, const QRectF &rect);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    QString picture_;
    QPainterPath stored_;
    QColor color_ = Qt::black;
};
