#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The colours the customer screens take from the kit and the documents vocabulary: the score's
// grade and the review banner's pair. The rest of what those screens show comes from their models.
class CustomerScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The score ring's colour for a grade; grey for "new", none or any other.
    Q_INVOKABLE static QColor scoreColor(const QString &grade);
    // The review banner's text and border colour, and its fill.
    Q_INVOKABLE static QColor reviewFg(const QString &review);
    Q_INVOKABLE static QColor reviewBg(const QString &review);
};
