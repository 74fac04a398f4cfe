/*
 * Turns the string keys of late results into fixed palette colours and icon names, keeping no
 * state between calls. Each lookup compares the key in turn and falls through to a default look,
 * so an unknown or empty key still draws something. reasonColor() and reasonIcon() test the same
 * four keys, so a new reason needs a branch in both or it shows a mixed look.
 */
#include "LateLook.h"

#include "Theme/Theme.h"

QColor LateLook::reasonColor(const QString &key)
{
    if (key == QStringLiteral("rejected"))
        return Palette::late();
    if (key == QStringLiteral("short"))
        return Palette::part();
    if (key == QStringLiteral("noorder"))
        return Palette::gold600();
    if (key == QStringLiteral("other"))
        return Palette::violet();
    return Palette::blue500();
}

QString LateLook::reasonIcon(const QString &key)
{
    if (key == QStringLiteral("rejected"))
        return QStringLiteral("ban");
    if (key == QStringLiteral("short"))
        return QStringLiteral("trending-down");
    if (key == QStringLiteral("noorder"))
        return QStringLiteral("file-question");
    if (key == QStringLiteral("other"))
        return QStringLiteral("circle-help");
    return QStringLiteral("hand-coins");
}

QVariantMap LateLook::who(const QString &whoKind, const QString &key)
{
    auto look = [](const QColor &fg, const QColor &bg, const QString &icon) {
        return QVariantMap{{QStringLiteral("fg"), fg}, {QStringLiteral("bg"), bg}, {QStringLiteral("icon"), icon}};
    };
    if (whoKind == QStringLiteral("customer"))
        return look(Palette::late(), Palette::lateBg(), QStringLiteral("user"));
    // The reason key counts only here: "noorder" gives the send icon, and another key gives
    // file-pen.
    if (whoKind == QStringLiteral("company"))
        return look(Palette::gold600(), Palette::gold100(),
                    key == QStringLiteral("noorder") ? QStringLiteral("send") : QStringLiteral("file-pen"));
    if (whoKind == QStringLiteral("post"))
        return look(Palette::violet(), Palette::violetBg(), QStringLiteral("landmark"));
    return look(Palette::primary(), Palette::blue50(), QStringLiteral("store"));
}
