#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The chosen cheque picture, scaled to fit inside the item without distortion and centred.
class ChequePicture : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
public:
    explicit ChequePicture(QQuickItem *parent = nullptr);

    QImage image() const { return image_; }
    void setImage(const QImage &image);
    void paint(QPainter *painter) override;

    // Where a picture of `size` is drawn inside `box`: as large as fits, centred.
    static QRectF fitted(const QSizeF &size, const QRectF &box);

Q_SIGNALS:
    void imageChanged();

private:
    QImage image_;
};
