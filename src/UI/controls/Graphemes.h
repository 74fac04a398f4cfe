#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Cuts a text by user-perceived characters, never inside one: a joined emoji, a flag (two
// regional letters), a skin tone or a letter with its marks counts as one. A QML string splits by
// code points, which halves such a character or takes a flag for two.
class Graphemes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Read of a character at most: a text of megabytes costs nothing, and a character longer than
    // this (a letter under hundreds of marks) is cut there, between two code points, never inside
    // a surrogate pair.
    static constexpr qsizetype longest = 32;

    // The first `count` characters of `text`, whole.
    Q_INVOKABLE static QString head(const QString &text, int count);
};
