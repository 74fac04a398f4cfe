#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The request types' looks for the screens: a type's chip and a request's stage.
class ReqTypeLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // {label, icon, fg, bg} of a type key.
    Q_INVOKABLE static QVariantMap meta(const QString &key);
};
