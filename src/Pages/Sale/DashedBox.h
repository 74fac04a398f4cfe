#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A rounded rectangle with a dashed border inside its edge: the outline of the places that
// take a click or a drop (the new-sale button, the drop zone, the proposed-discount box).
class DashedBox : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY changed)
    Q_PROPERTY(QColor stroke READ stroke WRITE setStroke NOTIFY changed)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(qreal dash READ dash WRITE setDash NOTIFY changed)
    Q_PROPERTY(qreal gap READ gap WRITE setGap NOTIFY changed)
public:
    explicit DashedBox(QQuickItem *parent = nullptr);

    QColor fill() const { return fill_; }
    void setFill(const QColor &c);
    QColor stroke() const { return stroke_; }
    void setStroke(const QColor &c);
    qreal strokeWidth() const { return strokeWidth_; }
    void setStrokeWidth(qreal w);
    qreal radius() const { return radius_; }
    void setRadius(qreal r);
    qreal dash() const { return dash_; }
    void setDash(qreal d);
    qreal gap() const { return gap_; }
    void setGap(qreal g);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    template <typename T>
    void set(T &slot, const T &value);

    QColor fill_ = Qt::transparent;
    QColor stroke_ = Qt::black;
    qreal strokeWidth_ = 1.5;
    qreal radius_ = 10;
    qreal dash_ = 5;
    qreal gap_ = 4;
};
