#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The colours of postal deduction results ("ok", "retry", "partial", "rejected", "other",
// "waiting", "none"): the fill of a result's square, and the disc and ring of its dot.
// Statuses are compared exactly; any other text is drawn in the plain grey of C.line2.
class DedColors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor retry READ retry CONSTANT)
    Q_PROPERTY(QColor partial READ partial CONSTANT)
    Q_PROPERTY(QColor waiting READ waiting CONSTANT)
    Q_PROPERTY(QColor rejectBorder READ rejectBorder CONSTANT)

public:
    using QObject::QObject;

    static QColor retry();
    static QColor partial();
    static QColor waiting();
    static QColor rejectBorder();

    static QColor fill(const QString &status);
    // The dot's disc, and its ring (invalid for none; "none" has a dashed C.idle ring instead).
    static QColor disc(const QString &status);
    static QColor ring(const QString &status);

    Q_INVOKABLE QColor fillOf(const QString &status) const { return fill(status); }
    Q_INVOKABLE QColor discOf(const QString &status) const { return disc(status); }
    Q_INVOKABLE QColor ringOf(const QString &status) const { return ring(status); }
};
