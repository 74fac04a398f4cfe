#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The one table that turns a server status code into a badge's colours and label, so that
// every list shows the same code alike. Codes match exactly: "Late" and "late" differ.
struct BadgeLook {
    QColor fg;
    QColor bg;
    QString label;
};

class StatusBadgeMap : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    struct Row {
        QString fg;
        QString bg;
        QString label;
    };
    // Built once, in the table's order of rows; never changes.
    static const QHash<QString, Row> &map();
    static int size();
    // An unknown (or empty) code is a grey pill that reads the code itself.
    static BadgeLook lookup(const QString &code);

    // {fg, bg, label} for StatusBadge.qml.
    Q_INVOKABLE QVariantMap look(const QString &code) const;

    // How the item that holds a badge places it, which decides how the badge gives way: a
    // column layout gives it the column's width (Column), a row layout, a positioner or a kit
    // layout lays it out at its own width (Laid), any other item (a table cell) holds it inside
    // its own width (Cell).
    enum Placing { Cell = 0, Column = 1, Laid = 2 };
    Q_ENUM(Placing)
    Q_INVOKABLE static int placing(const QQuickItem *holder);
};
