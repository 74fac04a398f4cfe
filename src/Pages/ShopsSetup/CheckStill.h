#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The still of a recorder check: the JPEG of a data address, scaled to fill the item and cut to
// its middle, inside rounded corners (an Image's clip would leave them square).
class CheckStill : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY sourceChanged)
public:
    explicit CheckStill(QQuickItem *parent = nullptr);

    QString source() const { return source_; }
    void setSource(const QString &source);
    qreal radius() const { return radius_; }
    void setRadius(qreal radius);
    bool loaded() const { return !image_.isNull(); }
    void paint(QPainter *painter) override;

    // The part of a picture of `size` that fills `box` at the box's aspect ratio, centred.
    static QRectF cropped(const QSizeF &size, const QSizeF &box);

Q_SIGNALS:
    void sourceChanged();
    void radiusChanged();

private:
    QString source_;
    QImage image_;
    qreal radius_ = 10;
};
