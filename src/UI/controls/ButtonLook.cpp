/*
 * Decides the colours, border, padding, corner radius and shadow of a button from its kind and
 * state. The ButtonLook functions hold the rules and work on the enum. The QButtonLook methods
 * turn the kind's text into the enum through btnKind, call those same functions and pack the
 * results into maps, so C++ and QML callers share one set of rules. Nothing is remembered between
 * calls except the constant table of names.
 */
#include "ButtonLook.h"

#include "Theme/Theme.h"

BtnKind btnKind(const QString &name)
{
    // Built on the first call and only read afterwards. The lookup is case-sensitive, so "Primary"
    // falls back to normal.
    static const QHash<QString, BtnKind> kinds{
        {u"normal"_qs, BtnKind::normal}, {u"primary"_qs, BtnKind::primary},
        {u"gold"_qs, BtnKind::gold},     {u"danger"_qs, BtnKind::danger},
        {u"link"_qs, BtnKind::link},     {u"nav"_qs, BtnKind::nav},
        {u"ghost"_qs, BtnKind::ghost},
    };
    return kinds.value(name, BtnKind::normal);
}

namespace ButtonLook {

ButtonColors colors(BtnKind kind, bool enabled, bool hover)
{
    const QColor clear = Qt::transparent;
    const QColor white = Qt::white;
    const bool over = hover && enabled;
    switch (kind) {
    case BtnKind::normal:
        if (!enabled)
            return {Palette::surface2(), Palette::line(), Palette::muted()};
        return over ? ButtonColors{Palette::surface2(), Palette::blue200(), Palette::ink()}
                    : ButtonColors{Palette::surface(), Palette::line(), Palette::ink()};
    case BtnKind::primary:
        // Background and border share one colour here, so the border, still 1 wide, does not show
        // as an outline.
        if (!enabled)
            return {Palette::blue200(), Palette::blue200(), white};
        return over ? ButtonColors{Palette::primaryHover(), Palette::primaryHover(), white}
                    : ButtonColors{Palette::primary(), Palette::primary(), white};
    case BtnKind::gold:
        return hover ? ButtonColors{QColor(0xD9, 0xA6, 0x33), Palette::gold(), Palette::navy900()}
                     : ButtonColors{Palette::gold(), Palette::gold(), Palette::navy900()};
    case BtnKind::danger:
        return hover ? ButtonColors{Palette::lateBg(), Palette::late(), Palette::ink()}
                     : ButtonColors{Palette::surface(), Palette::line(), Palette::ink()};
    case BtnKind::link:
        return {clear, clear, enabled ? Palette::primary() : Palette::muted()};
    case BtnKind::nav: {
        QColor glow = white;
        // White at 6% opacity lightens whatever lies beneath instead of replacing it.
        glow.setAlphaF(0.06f);
        return hover ? ButtonColors{glow, clear, white} : ButtonColors{clear, clear, Palette::sideText()};
    }
    case BtnKind::ghost:
        return hover ? ButtonColors{Palette::surface2(), clear, Palette::ink()} : ButtonColors{clear, clear, Palette::ink()};
    }
    // Reached only with a value outside the enum; the three colours are then default-constructed,
    // which Qt treats as invalid.
    return {};
}

qreal borderWidth(BtnKind kind)
{
    switch (kind) {
    case BtnKind::normal:
    case BtnKind::primary:
    case BtnKind::gold:
    case BtnKind::danger:
        return 1;
    // link, nav and ghost, whose border colour is transparent in colors(). A new kind lands here
    // too until it is listed above.
    default:
        return 0;
    }
}

QColor iconColor(BtnKind kind)
{
    switch (kind) {
    case BtnKind::primary:
        return Qt::white;
    case BtnKind::gold:
        return Palette::navy900();
    case BtnKind::link:
        return Palette::primary();
    default:
        return Palette::ink();
    }
}

QMarginsF padding(bool small, bool square)
{
    // square wins over small: a small square button also gets zero margins. Otherwise small gives
    // 10 at the sides and 5 above and below.
    if (square)
        return {};
    return small ? QMarginsF(10, 5, 10, 5) : QMarginsF(14, 8, 14, 8);
}

qreal radius(bool small, bool square)
{
    // Reads as (small || square) ? 8 : 10, so only a full-size button that is not square gets 10.
    return small || square ? 8 : 10;
}

bool hasShadow(BtnKind kind, bool enabled)
{
    return kind == BtnKind::primary && enabled;
}

QColor shadowColor()
{
    return QColor::fromRgb(0x14, 0x41, 0x7E, 0x40);
}

} // namespace ButtonLook

QVariantMap QButtonLook::colors(const QString &kind, bool enabled, bool hover) const
{
    const BtnKind k = btnKind(kind);
    const ButtonColors c = ButtonLook::colors(k, enabled, hover);
    return {
        {u"background"_qs, c.background},
        {u"border"_qs, c.border},
        {u"foreground"_qs, c.foreground},
        {u"borderWidth"_qs, ButtonLook::borderWidth(k)},
        {u"shadow"_qs, ButtonLook::hasShadow(k, enabled)},
    };
}

QColor QButtonLook::iconColor(const QString &kind) const
{
    return ButtonLook::iconColor(btnKind(kind));
}

QVariantMap QButtonLook::metrics(bool small, bool square) const
{
    const QMarginsF p = ButtonLook::padding(small, square);
    // Left goes out as leading and right as trailing. Both are equal in each case of padding(), so
    // mirroring does not change them.
    return {
        {u"top"_qs, p.top()},
        {u"leading"_qs, p.left()},
        {u"bottom"_qs, p.bottom()},
        {u"trailing"_qs, p.right()},
        {u"radius"_qs, ButtonLook::radius(small, square)},
    };
}
