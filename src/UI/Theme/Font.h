#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The interface's text font: IBM Plex Sans Arabic at a fixed pixel size, one of four faces chosen
// by weight. In QML this singleton is `Font`; it shadows QtQuick's `Font` namespace, so it carries
// the weight names pages write (`Font.plex(13, Font.Medium)`).
class Font : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The nine standard weights with Qt's values, under both Qt's and the common names.
    enum Weight {
        Thin = 100,
        ExtraLight = 200,
        UltraLight = 200,
        Light = 300,
        Normal = 400,
        Regular = 400,
        Medium = 500,
        DemiBold = 600,
        SemiBold = 600,
        Bold = 700,
        ExtraBold = 800,
        Heavy = 800,
        Black = 900,
    };
    Q_ENUM(Weight)

    using QObject::QObject;

    // The face name a weight maps to ("IBMPlexSansArabic-Bold" ...).
    static QString face(int weight);
    // The font of that face at exactly `size` logical pixels, whatever the screen's DPI.
    static QFont font(qreal size, int weight = Regular);

    Q_INVOKABLE QFont plex(qreal size, int weight = Regular) const { return font(size, weight); }
};
