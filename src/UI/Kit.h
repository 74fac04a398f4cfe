#pragma once

#include <QString>
#include <QStringList>

class QQmlEngine;

// Start-up of the interface kit: the program (and the kit's tests) call these once.
namespace Kit {

// A registered font face: what QFontDatabase calls it.
struct Face
{
    QString family;
    QString style;
    int weight = 400;
};

// The four faces of the interface font, by face name, in the order Regular, Medium, SemiBold, Bold.
QStringList faceNames();

// Registers the four faces compiled into the program's resources with QFontDatabase. Safe to call
// more than once; answers the face names that could not be registered (empty when all could).
QStringList registerFonts();

// The registered face for a face name; the family alone (no style) when it is not registered.
Face fontFace(const QString &faceName);

// Fonts, plus what a QML engine needs to import Teravo.UI from the static module; and the
// text cursors' rest: they stop blinking (drawn steady) after `cursorRestAfterMs` without input.
void setup(QQmlEngine &engine);

inline constexpr int cursorRestAfterMs = 10000;

// Sets how long the cursors blink after the last input (tests shorten it).
void restCursorAfter(int ms);

} // namespace Kit
