#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// A day as the date field writes and reads it: the short date form of a locale ("dd/MM/yyyy"
// for "fr_DZ"), with one-digit days and months also read.
class DayText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    static QString format(const QDate &day, const QString &localeName);
    static QDate parse(const QString &text, const QString &localeName);

    // For QML: the date's calendar day (its local date) as text.
    Q_INVOKABLE static QString formatted(const QDateTime &when, const QString &localeName);
    // {ok, year, month (1-12), day}; ok false when the text is no day.
    Q_INVOKABLE static QVariantMap read(const QString &text, const QString &localeName);
};
