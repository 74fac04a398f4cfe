#include "Font.h"

#include "Kit.h"

#include <QGuiApplication>
#include <QScreen>

QString Font::face(int weight)
{
    if (weight >= Bold)
        return QStringLiteral("IBMPlexSansArabic-Bold");
    if (weight >= SemiBold)
        return QStringLiteral("IBMPlexSansArabic-SemiBold");
    if (weight >= Medium)
        return QStringLiteral("IBMPlexSansArabic-Medium");
    return QStringLiteral("IBMPlexSansArabic-Regular");
}

QFont Font::font(qreal size, int weight)
{
    const Kit::Face f = Kit::fontFace(face(weight));
    QFont font(f.family);
    // Family plus style name picks the registered face itself rather than a synthesised weight.
    if (!f.style.isEmpty())
        font.setStyleName(f.style);
    font.setWeight(QFont::Weight(f.weight));
    const qreal whole = qRound(size);
    if (qAbs(size - whole) < 1e-6) {
        font.setPixelSize(qMax(1, int(whole)));
    } else {
        // QFont takes whole pixel sizes only. For the half sizes (11.5, 12.5) give the point size
        // that Qt Quick turns into exactly that many logical pixels: it converts with the primary
        // screen's logical DPI.
        const qreal dpi = QGuiApplication::primaryScreen()
                              ? QGuiApplication::primaryScreen()->logicalDotsPerInchY()
                              : 96.0;
        font.setPointSizeF(size * 72.0 / dpi);
    }
    return font;
}
