#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Moving between keyed choices ([key, title] pairs) from the keyboard, for the kit's switches
// and tab bars.
class KeyedChoice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The key `by` places after `selection`, held at either end; "" when there is nowhere to go
    // (also when nothing is chosen and `by` points before the first).
    Q_INVOKABLE static QString stepped(const QVariantList &items, const QString &selection, int by);
    // Whether one of `items` has the key `selection`.
    Q_INVOKABLE static bool holds(const QVariantList &items, const QString &selection);
};
