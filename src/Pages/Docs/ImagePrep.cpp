#include "ImagePrep.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The longest side of a redrawn photo, in pixels.
constexpr int side = 2200;

QString lastComponent(const QString &name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? name : name.mid(slash + 1);
}

QString baseName(const QString &name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? name.left(dot) : name;
}

} // namespace

QString ImagePrep::extension(const QString &name)
{
    const QString last = lastComponent(name);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : last.mid(dot + 1);
}

std::pair<QString, QByteArray> ImagePrep::fit(const QString &name, const QByteArray &data)
{
    const QString ext = extension(name).toLower();
    if (ext == QLatin1String("pdf") || data.size() <= limit)
        return {name, data};
    static const QStringList redrawn = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                        QStringLiteral("webp"), QStringLiteral("heic")};
    if (!redrawn.contains(ext))
        return {name, data};

    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);          // EXIF orientation: the upload is upright
    // Decoded straight at the size sent: a photo of more than about 33 megapixels would pass
    // Qt's 128 MB limit for a decoded image (and an image bomb far more), while JPEG decodes
    // at a fraction of its size directly. The orientation is applied after the scaling.
    const QSize stored = reader.size();
    if (stored.isValid() && std::max(stored.width(), stored.height()) > side)
        reader.setScaledSize(stored.scaled(side, side, Qt::KeepAspectRatio));
    const QImage source = reader.read();
    if (source.isNull())
        return {name, data};                // HEIC has no decoder here; it goes up unchanged

    const int w = source.width();
    const int h = source.height();
    double scale = std::min(1.0, double(side) / double(std::max(w, h)));
    const QString base = baseName(name);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int tw = std::max(1, int(std::round(scale * w)));
        const int th = std::max(1, int(std::round(scale * h)));
        QImage target(tw, th, QImage::Format_RGB32);
        if (target.isNull())
            return {name, data};
        target.fill(Qt::white);             // transparency on white: JPEG has no alpha
        {
            QPainter p(&target);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRect(0, 0, tw, th), source);
        }
        QByteArray out;
        QBuffer sink(&out);
        sink.open(QIODevice::WriteOnly);
        if (target.save(&sink, "JPEG", 85) && !out.isEmpty() && out.size() <= limit)
            return {base + QStringLiteral(".jpg"), out};
        scale *= 0.8;
    }
    return {name, data};
}
