#pragma once

#include <QColor>
#include <QMarginsF>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The seven button kinds, in the order the kit lists them.
enum class BtnKind { normal, primary, gold, danger, link, nav, ghost };

// "primary" -> BtnKind::primary; any other text is a normal button.
BtnKind btnKind(const QString &name);

struct ButtonColors {
    QColor background;
    QColor border;
    QColor foreground;
    bool operator==(const ButtonColors &) const = default;
};

// How a QButton looks, decided once here so that every screen draws the same kind alike.
namespace ButtonLook {
// gold, danger, nav and ghost keep their colours when disabled; a disabled button never
// shows its hover colours.
ButtonColors colors(BtnKind kind, bool enabled, bool hover);
qreal borderWidth(BtnKind kind);
// The icon of an IconButton follows the kind only, never hover or the enabled flag.
QColor iconColor(BtnKind kind);
// Top, leading, bottom, trailing as left/top/right/bottom of a QMarginsF (left = leading).
QMarginsF padding(bool small, bool square);
qreal radius(bool small, bool square);
// Only an enabled primary button casts its shadow.
bool hasShadow(BtnKind kind, bool enabled);
QColor shadowColor();
} // namespace ButtonLook

// The rules above for the QML side of QButton.
class QButtonLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // {background, border, foreground, borderWidth, shadow}
    Q_INVOKABLE QVariantMap colors(const QString &kind, bool enabled, bool hover) const;
    Q_INVOKABLE QColor iconColor(const QString &kind) const;
    // {top, leading, bottom, trailing, radius}
    Q_INVOKABLE QVariantMap metrics(bool small, bool square) const;
};
