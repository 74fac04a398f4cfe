/*
 * Paints one image centred in a QML item: a different image is announced and schedules a repaint,
 * and painting draws it into the rectangle that fitted() returns.
 */
#include "ChequePicture.h"

#include <QPainter>

ChequePicture::ChequePicture(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ChequePicture::setImage(const QImage &image)
{
    if (image == image_)
        return;
    image_ = image;
    Q_EMIT imageChanged();
    update();
}

QRectF ChequePicture::fitted(const QSizeF &size, const QRectF &box)
{
    if (size.isEmpty() || box.isEmpty())
        return {};
    // The smaller ratio wins: a 400×200 picture in a 100×100 box scales by 0.25 to 100×50 and sits
    // at y 25.
    const qreal scale = std::min(box.width() / size.width(), box.height() / size.height());
    const QSizeF drawn = size * scale;
    return QRectF(box.x() + (box.width() - drawn.width()) / 2, box.y() + (box.height() - drawn.height()) / 2, drawn.width(),
                  drawn.height());
}

void ChequePicture::paint(QPainter *painter)
{
    if (image_.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(fitted(image_.size(), QRectF(0, 0, width(), height())), image_);
}
