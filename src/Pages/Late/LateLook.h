#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The late page's fixed tables: the colour and icon of a postal-result reason, and the badge of
// who has to act on it.
class LateLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE static QColor reasonColor(const QString &key);
    Q_INVOKABLE static QString reasonIcon(const QString &key);
    // {fg, bg, icon} of the responsibility badge of a group's "whoKind" (and its reason key).
    Q_INVOKABLE static QVariantMap who(const QString &whoKind, const QString &key);
};
