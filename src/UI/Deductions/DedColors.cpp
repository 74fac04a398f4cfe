/*
 * Maps a deduction result's status text to the colours of its square and its dot. fill answers for
 * every text, while disc and ring treat three statuses apart and must agree on them: each gets a
 * pale disc inside a ring of its full colour. Elsewhere disc falls back on fill and ring gives no
 * colour.
 */
#include "DedColors.h"

#include "Theme/Theme.h"

QColor DedColors::retry()
{
    static const QColor c = Color::fromHex(QStringLiteral("#9BD3AE"));
    return c;
}

QColor DedColors::partial()
{
    static const QColor c = Color::fromHex(QStringLiteral("#EBCB8F"));
    return c;
}

QColor DedColors::waiting()
{
    static const QColor c = Color::fromHex(QStringLiteral("#B6C8F5"));
    return c;
}

QColor DedColors::rejectBorder()
{
    static const QColor c = Color::fromHex(QStringLiteral("#F5CFC9"));
    return c;
}

QColor DedColors::fill(const QString &status)
{
    if (status == QLatin1String("ok"))
        return Palette::ok();
    if (status == QLatin1String("retry"))
        return retry();
    if (status == QLatin1String("partial"))
        return partial();
    if (status == QLatin1String("rejected"))
        return Palette::late();
    if (status == QLatin1String("other"))
        return Palette::violet();
    if (status == QLatin1String("waiting"))
        return waiting();
    if (status == QLatin1String("none"))
        return QColor(Qt::white);
    return Palette::line2();
}

// "retry" gives the okBg disc for ring to edge with retry(); "ok" passes on to fill and comes back
// as the solid Palette::ok().
QColor DedColors::disc(const QString &status)
{
    if (status == QLatin1String("retry"))
        return Palette::okBg();
    if (status == QLatin1String("partial"))
        return Palette::partBg();
    if (status == QLatin1String("waiting"))
        return Palette::dueBg();
    return fill(status);
}

QColor DedColors::ring(const QString &status)
{
    if (status == QLatin1String("retry"))
        return retry();
    if (status == QLatin1String("partial"))
        return partial();
    if (status == QLatin1String("waiting"))
        return waiting();
    // A default QColor fails isValid(), which sets "no ring" apart from a real colour.
    return {};
}
