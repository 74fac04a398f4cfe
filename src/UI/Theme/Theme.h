#pragma once

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QObject>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Colour from a hexadecimal text: "#RRGGBB", or "#AARRGGBB" with the opacity first.
// Malformed text never fails; see fromHex for what it gives.
class Color : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Leading/trailing spaces and tabs and one leading '#' are dropped; the hex digits at the start
    // are read (nothing readable is 0). Exactly 8 characters left means AARRGGBB, otherwise opaque.
    static QColor fromHex(const QString &text);

    Q_INVOKABLE QColor hex(const QString &text) const { return fromHex(text); }
};

// The palette. Every entry is parsed once on first use and shared after that.
class Palette : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(C)
    QML_SINGLETON

    Q_PROPERTY(QColor bg READ bg CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor surface2 READ surface2 CONSTANT)
    Q_PROPERTY(QColor line READ line CONSTANT)
    Q_PROPERTY(QColor line2 READ line2 CONSTANT)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor ink2 READ ink2 CONSTANT)
    Q_PROPERTY(QColor muted READ muted CONSTANT)
    Q_PROPERTY(QColor navy950 READ navy950 CONSTANT)
    Q_PROPERTY(QColor navy900 READ navy900 CONSTANT)
    Q_PROPERTY(QColor navy800 READ navy800 CONSTANT)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor primaryHover READ primaryHover CONSTANT)
    Q_PROPERTY(QColor blue500 READ blue500 CONSTANT)
    Q_PROPERTY(QColor blue200 READ blue200 CONSTANT)
    Q_PROPERTY(QColor blue100 READ blue100 CONSTANT)
    Q_PROPERTY(QColor blue50 READ blue50 CONSTANT)
    Q_PROPERTY(QColor gold READ gold CONSTANT)
    Q_PROPERTY(QColor gold600 READ gold600 CONSTANT)
    Q_PROPERTY(QColor gold100 READ gold100 CONSTANT)
    Q_PROPERTY(QColor goldLight READ goldLight CONSTANT)
    Q_PROPERTY(QColor ok READ ok CONSTANT)
    Q_PROPERTY(QColor okBg READ okBg CONSTANT)
    Q_PROPERTY(QColor due READ due CONSTANT)
    Q_PROPERTY(QColor dueBg READ dueBg CONSTANT)
    Q_PROPERTY(QColor late READ late CONSTANT)
    Q_PROPERTY(QColor lateBg READ lateBg CONSTANT)
    Q_PROPERTY(QColor part READ part CONSTANT)
    Q_PROPERTY(QColor partBg READ partBg CONSTANT)
    Q_PROPERTY(QColor idle READ idle CONSTANT)
    Q_PROPERTY(QColor idleBg READ idleBg CONSTANT)
    Q_PROPERTY(QColor violet READ violet CONSTANT)
    Q_PROPERTY(QColor violetBg READ violetBg CONSTANT)
    Q_PROPERTY(QColor sideText READ sideText CONSTANT)
    Q_PROPERTY(QColor sideMuted READ sideMuted CONSTANT)
    Q_PROPERTY(QColor sideHeader READ sideHeader CONSTANT)
    Q_PROPERTY(QColor sideIcon READ sideIcon CONSTANT)
    // Gradients are drawn by GradientRect; QML passes these names to it (`gradient: C.heroGradient`).
    Q_PROPERTY(QString sideGradient READ sideGradientName CONSTANT)
    Q_PROPERTY(QString heroGradient READ heroGradientName CONSTANT)
    Q_PROPERTY(QString goldGradient READ goldGradientName CONSTANT)
    Q_PROPERTY(QString avatarGradient READ avatarGradientName CONSTANT)
    Q_PROPERTY(QString totalGradient READ totalGradientName CONSTANT)
    Q_PROPERTY(QString screenGradient READ screenGradientName CONSTANT)

public:
    using QObject::QObject;

    static QColor bg();
    static QColor surface();
    static QColor surface2();
    static QColor line();
    static QColor line2();
    static QColor ink();
    static QColor ink2();
    static QColor muted();
    static QColor navy950();
    static QColor navy900();
    static QColor navy800();
    static QColor primary();
    static QColor primaryHover();
    static QColor blue500();
    static QColor blue200();
    static QColor blue100();
    static QColor blue50();
    static QColor gold();
    static QColor gold600();
    static QColor gold100();
    static QColor goldLight();
    static QColor ok();
    static QColor okBg();
    static QColor due();
    static QColor dueBg();
    static QColor late();
    static QColor lateBg();
    static QColor part();
    static QColor partBg();
    static QColor idle();
    static QColor idleBg();
    static QColor violet();
    static QColor violetBg();
    static QColor sideText();
    static QColor sideMuted();
    static QColor sideHeader();
    static QColor sideIcon();

    static QString sideGradientName() { return QStringLiteral("side"); }
    static QString heroGradientName() { return QStringLiteral("hero"); }
    static QString goldGradientName() { return QStringLiteral("gold"); }
    static QString avatarGradientName() { return QStringLiteral("avatar"); }
    static QString totalGradientName() { return QStringLiteral("total"); }
    static QString screenGradientName() { return QStringLiteral("screen"); }

    // The named gradient laid over `rect`. The hero gradient runs from the top-trailing corner
    // to the bottom-leading one and the avatar's from the top-leading corner to the
    // bottom-trailing one, so they depend on the layout direction (`rtl`: leading is right).
    // An unknown name gives a default-constructed gradient.
    static QLinearGradient gradient(const QString &name, const QRectF &rect, bool rtl = true);
};

// Rounded rectangle with continuous-curvature corners, the one shape of cards, fields and buttons.
namespace Shapes {
QPainterPath continuousRect(const QRectF &rect, qreal radius);
}
