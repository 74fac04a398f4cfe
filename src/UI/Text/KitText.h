#pragma once

#include <QtQml/qqmlregistration.h>
#include <QtQuick/private/qquicktext_p.h>

// Qt Quick's Text, whose text is bounded where it is set (ShownText::bound): every Text of every
// page, and every kit type built on one, lays out at most ShownText::most units of what it is
// given (a styled text ShownText::markupMost, so that its markup stays whole). The kit registers
// it as `Text`; every file imports the kit last, so it shadows Qt's.
class KitText : public QQuickText
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setShownText NOTIFY shownTextChanged)
    QML_NAMED_ELEMENT(Text)

public:
    explicit KitText(QQuickItem *parent = nullptr);

    void setShownText(const QString &text);

Q_SIGNALS:
    // Qt's textChanged, which moc cannot name as the notifier of a property of this class.
    void shownTextChanged();

private:
    void show();

    // What it was given (shared, not copied): bounded again when the format changes.
    QString given_;
};
