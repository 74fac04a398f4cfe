/*
 * Turns hex strings into colours and builds the gradients and rounded outlines of the interface. A
 * palette getter makes its colour on the first call and afterwards returns a copy of the same
 * static, so a caller cannot alter it for others. Palette::gradient picks a recipe by name, takes
 * most of its stops from those getters and places them by the given rectangle.
 * Shapes::continuousRect uses no colour at all, only a rectangle and a radius.
 */
#include "Theme.h"

#include <QtMath>

// Has no error result: what cannot be read simply adds no digits, and an empty text gives opaque
// black. Short forms are not expanded, so "#FFF" is read as 0x000FFF, which is red 0, green 15,
// blue 255.
QColor Color::fromHex(const QString &text)
{
    int from = 0;
    int to = int(text.size());
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    // One sign at most is dropped, and only after the blanks before it are gone; a second one
    // would end the digit scan at once.
    if (from < to && text.at(from) == u'#')
        ++from;

    // Read like a hex scanner: digits from the start, stop at the first other character.
    // Only the low 32 bits are ever used, so digits past 16 may shift the high ones out.
    quint64 value = 0;
    for (int i = from; i < to; ++i) {
        const char16_t c = text.at(i).unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            break;
        value = (value << 4) | quint64(digit);
    }

    // The length counts every character after the sign, digits or not.
    const int length = to - from;
    // Eight characters are read with alpha first: "#80FF0000" gives alpha 128/255, about 0.5, over
    // full red. Any other length is opaque.
    const double alpha = length == 8 ? double((value >> 24) & 0xFF) / 255.0 : 1.0;
    return QColor::fromRgbF(float(double((value >> 16) & 0xFF) / 255.0),
                            float(double((value >> 8) & 0xFF) / 255.0),
                            float(double(value & 0xFF) / 255.0), float(alpha));
}

// The end points are absolute, taken from `r`, so the caller must paint in the same coordinates.
// `rtl` matters only to the diagonal gradients; the vertical ones run down the middle of `r`
// either way.
QLinearGradient Palette::gradient(const QString &name, const QRectF &r, bool rtl)
{
    if (name == sideGradientName()) {
        QLinearGradient g(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
        g.setColorAt(0, navy900());
        g.setColorAt(1, navy950());
        return g;
    }
    if (name == heroGradientName()) {
        // Top-trailing to bottom-leading: trailing is the left edge in a right-to-left layout.
        const QPointF start = rtl ? r.topLeft() : r.topRight();
        // For a 100 by 50 rectangle at the origin the line runs from (100, 0) to (0, 50), and in a
        // right-to-left layout from (0, 0) to (100, 50).
        const QPointF end = rtl ? r.bottomRight() : r.bottomLeft();
        QLinearGradient g(start, end);
        g.setColorAt(0, primaryHover());
        g.setColorAt(1, navy900());
        return g;
    }
    if (name == totalGradientName()) {
        // The band over a summary's total: navy800 at the top trailing corner to navy950.
        const QPointF start = rtl ? r.topLeft() : r.topRight();
        const QPointF end = rtl ? r.bottomRight() : r.bottomLeft();
        QLinearGradient g(start, end);
        g.setColorAt(0, navy800());
        g.setColorAt(1, navy950());
        return g;
    }
    if (name == avatarGradientName()) {
        // Starts at the leading corner, the opposite side from the hero and total gradients, so
        // the two tests of `rtl` must not be made alike.
        const QPointF start = rtl ? r.topRight() : r.topLeft();
        const QPointF end = rtl ? r.bottomLeft() : r.bottomRight();
        QLinearGradient g(start, end);
        g.setColorAt(0, blue500());
        g.setColorAt(1, navy800());
        return g;
    }
    if (name == goldGradientName()) {
        QLinearGradient g(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
        static const QColor top = Color::fromHex(QStringLiteral("#FBE3A0"));
        g.setColorAt(0, top);
        // The middle stop lies just past halfway: 55 points down a band 100 points high.
        g.setColorAt(0.55, gold());
        g.setColorAt(1, gold600());
        return g;
    }
    if (name == screenGradientName()) {
        // A camera tile's dark screen, lighter at the top.
        QLinearGradient g(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
        static const QColor top = Color::fromHex(QStringLiteral("#3A4558"));
        static const QColor bottom = Color::fromHex(QStringLiteral("#1E2633"));
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        return g;
    }
    // An unknown name gives a gradient without stops, which Qt paints from black to white, so a
    // misspelt name shows up on screen.
    return QLinearGradient();
}

// Builds a closed outline inside `rect`, clockwise from the top edge. An empty or negative size
// gives an empty path, and a radius of zero or less a plain rectangle.
QPainterPath Shapes::continuousRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    if (rect.width() <= 0 || rect.height() <= 0)
        return path;
    // Half the shorter side is the most a corner may take: a radius of 30 on a 100 by 40 rectangle
    // becomes 20.
    const qreal r = qBound<qreal>(0, radius, qMin(rect.width(), rect.height()) / 2);
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    // A smoothed corner: the curve leaves the straight edge further from the corner than a
    // circular arc would (up to 1.28 r, never past the middle of the side) and bends more
    // gently, which is the usual approximation of continuous corners with one cubic per corner.
    const qreal ex = qMin(r * 1.28, rect.width() / 2);
    // Each axis is limited separately. With r = 20 on 100 by 40, ex is 25.6 but ey stops at 20, so
    // the upper and lower curves meet in the middle of the short side instead of overlapping.
    const qreal ey = qMin(r * 1.28, rect.height() / 2);
    // The distance of the control points from the corner, 9.216 across for an ex of 25.6. A
    // smaller factor pulls the curve closer to the corner and makes it look squarer.
    const qreal kx = ex * 0.36;
    const qreal ky = ey * 0.36;
    const qreal l = rect.left(), t = rect.top(), rr = rect.right(), b = rect.bottom();
    path.moveTo(l + ex, t);
    path.lineTo(rr - ex, t);
    // Both control points lie on the edges that meet here, so the curve leaves one and joins the
    // other along its direction, without a kink.
    path.cubicTo(rr - kx, t, rr, t + ky, rr, t + ey);
    path.lineTo(rr, b - ey);
    path.cubicTo(rr, b - ky, rr - kx, b, rr - ex, b);
    path.lineTo(l + ex, b);
    path.cubicTo(l + kx, b, l, b - ky, l, b - ey);
    path.lineTo(l, t + ey);
    path.cubicTo(l, t + ky, l + kx, t, l + ex, t);
    // The last curve already ends at the starting point; closing makes a stroke join there instead
    // of leaving two line ends.
    path.closeSubpath();
    return path;
}

QColor Palette::bg()
{
    static const QColor c = Color::fromHex(QStringLiteral("#F4F6FA"));
    return c;
}

QColor Palette::surface()
{
    static const QColor c = QColor(255, 255, 255);
    return c;
}

// Lies between bg and the white of surface in every channel.
QColor Palette::surface2()
{
    static const QColor c = Color::fromHex(QStringLiteral("#F8FAFD"));
    return c;
}

QColor Palette::line()
{
    static const QColor c = Color::fromHex(QStringLiteral("#E3E7EF"));
    return c;
}

QColor Palette::line2()
{
    static const QColor c = Color::fromHex(QStringLiteral("#EEF1F6"));
    return c;
}

QColor Palette::ink()
{
    static const QColor c = Color::fromHex(QStringLiteral("#0E1A2E"));
    return c;
}

QColor Palette::ink2()
{
    static const QColor c = Color::fromHex(QStringLiteral("#3A465B"));
    return c;
}

QColor Palette::muted()
{
    static const QColor c = Color::fromHex(QStringLiteral("#7A8498"));
    return c;
}

QColor Palette::navy950()
{
    static const QColor c = Color::fromHex(QStringLiteral("#050F26"));
    return c;
}

// Both the end of the hero gradient and the start of the side one, so a change here shows in the
// two.
QColor Palette::navy900()
{
    static const QColor c = Color::fromHex(QStringLiteral("#08183A"));
    return c;
}

QColor Palette::navy800()
{
    static const QColor c = Color::fromHex(QStringLiteral("#0B2A55"));
    return c;
}

QColor Palette::primary()
{
    static const QColor c = Color::fromHex(QStringLiteral("#14417E"));
    return c;
}

// Also the first stop of the hero gradient, not only a colour of its own.
QColor Palette::primaryHover()
{
    static const QColor c = Color::fromHex(QStringLiteral("#0F3366"));
    return c;
}

QColor Palette::blue500()
{
    static const QColor c = Color::fromHex(QStringLiteral("#2A5FA8"));
    return c;
}

QColor Palette::blue200()
{
    static const QColor c = Color::fromHex(QStringLiteral("#C9D7EE"));
    return c;
}

QColor Palette::blue100()
{
    static const QColor c = Color::fromHex(QStringLiteral("#E7EDF8"));
    return c;
}

QColor Palette::blue50()
{
    static const QColor c = Color::fromHex(QStringLiteral("#F3F6FC"));
    return c;
}

QColor Palette::gold()
{
    static const QColor c = Color::fromHex(QStringLiteral("#E2B13C"));
    return c;
}

QColor Palette::gold600()
{
    static const QColor c = Color::fromHex(QStringLiteral("#B8862A"));
    return c;
}

QColor Palette::gold100()
{
    static const QColor c = Color::fromHex(QStringLiteral("#FBF1D6"));
    return c;
}

QColor Palette::goldLight()
{
    static const QColor c = Color::fromHex(QStringLiteral("#F3D27A"));
    return c;
}

// From here to violetBg each darker colour is followed by a pale one of similar hue; change the
// two together to keep them matched.
QColor Palette::ok()
{
    static const QColor c = Color::fromHex(QStringLiteral("#15803D"));
    return c;
}

QColor Palette::okBg()
{
    static const QColor c = Color::fromHex(QStringLiteral("#E5F4EA"));
    return c;
}

QColor Palette::due()
{
    static const QColor c = Color::fromHex(QStringLiteral("#2563EB"));
    return c;
}

QColor Palette::dueBg()
{
    static const QColor c = Color::fromHex(QStringLiteral("#E7EEFD"));
    return c;
}

QColor Palette::late()
{
    static const QColor c = Color::fromHex(QStringLiteral("#CF3A2C"));
    return c;
}

QColor Palette::lateBg()
{
    static const QColor c = Color::fromHex(QStringLiteral("#FCEAE7"));
    return c;
}

QColor Palette::part()
{
    static const QColor c = Color::fromHex(QStringLiteral("#B8740B"));
    return c;
}

QColor Palette::partBg()
{
    static const QColor c = Color::fromHex(QStringLiteral("#FBF1DE"));
    return c;
}

QColor Palette::idle()
{
    static const QColor c = Color::fromHex(QStringLiteral("#97A1B3"));
    return c;
}

QColor Palette::idleBg()
{
    static const QColor c = Color::fromHex(QStringLiteral("#EEF1F5"));
    return c;
}

QColor Palette::violet()
{
    static const QColor c = Color::fromHex(QStringLiteral("#7C3AED"));
    return c;
}

QColor Palette::violetBg()
{
    static const QColor c = Color::fromHex(QStringLiteral("#F0E9FE"));
    return c;
}

// Like the other literals here this has six digits, so it is opaque; a translucent colour would
// need its alpha written in front.
QColor Palette::sideText()
{
    static const QColor c = Color::fromHex(QStringLiteral("#D5DDEB"));
    return c;
}

QColor Palette::sideMuted()
{
    static const QColor c = Color::fromHex(QStringLiteral("#8C9CBA"));
    return c;
}

QColor Palette::sideHeader()
{
    static const QColor c = Color::fromHex(QStringLiteral("#6577A0"));
    return c;
}

// Falls between sideMuted and sideHeader in every channel, darker than the first and lighter than
// the second.
QColor Palette::sideIcon()
{
    static const QColor c = Color::fromHex(QStringLiteral("#8394B3"));
    return c;
}
