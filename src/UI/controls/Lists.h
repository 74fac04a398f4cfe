#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// A list property of a C++ object (a model's rows, a control's `options` bound to one) is read
// again from its object at every element a script touches: Qt 6.4 keeps the property, not its
// value, so walking n rows builds the list n times. `Lists.own(list)` reads it once and hands
// the script a list of its own to walk or search.
class Lists : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static QVariantList own(const QVariantList &list) { return list; }
};
