/*
 * Decodes a picture held in a data address and paints it cropped to fill the item inside rounded
 * corners. setSource() decodes once, at assignment, and paint() reuses the decoded image, so a
 * resize or a new radius costs no second decoding.
 */
#include "CheckStill.h"

#include "Theme/Theme.h"

#include <QPainter>

CheckStill::CheckStill(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void CheckStill::setSource(const QString &source)
{
    if (source == source_)
        return;
    source_ = source;
    // Only the base64 of a data address: the page hands over the still it read into memory.
    const qsizetype comma = source.indexOf(u',');
    // Another kind of address, a missing comma or bytes that are no picture all give a null image:
    // loaded() is then false and paint() draws nothing.
    image_ = source.startsWith(QLatin1String("data:")) && comma > 0
                 ? QImage::fromData(QByteArray::fromBase64(source.mid(comma + 1).toLatin1()))
                 : QImage();
    Q_EMIT sourceChanged();
    update();
}

void CheckStill::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, radius_))
        return;
    radius_ = radius;
    Q_EMIT radiusChanged();
    update();
}

QRectF CheckStill::cropped(const QSizeF &size, const QSizeF &box)
{
    if (size.isEmpty() || box.isEmpty())
        return {};
    // The larger ratio makes the picture cover the box. A 1920x1080 picture in a 100x100 box
    // scales by 100/1080, so the part is 1080x1080 and starts at x = 420, y = 0.
    const qreal scale = std::max(box.width() / size.width(), box.height() / size.height());
    const QSizeF part = box / scale;
    return QRectF((size.width() - part.width()) / 2, (size.height() - part.height()) / 2, part.width(), part.height());
}

void CheckStill::paint(QPainter *painter)
{
    if (image_.isNull())
        return;
    const QRectF box(0, 0, width(), height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(Shapes::continuousRect(box, radius_));
    painter->drawImage(box, image_, cropped(image_.size(), box.size()));
}
