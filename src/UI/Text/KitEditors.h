#pragma once

#include <QtQml/qqmlregistration.h>
#include <QtQuick/private/qquicktextedit_p.h>
#include <QtQuick/private/qquicktextinput_p.h>

// Qt Quick's TextInput and TextEdit, holding a text too long to lay out at once (past
// ShownText::editorMost) rather than editing it: they show its bounded head, read-only, and
// give the whole text back to whoever reads `text`, so a form sends it back as it was received.
// `held` tells that the editor holds such a text (the kit's fields show a note then).
class KitTextInput : public QQuickTextInput
{
    Q_OBJECT
    Q_PROPERTY(QString text READ wholeText WRITE setWholeText NOTIFY textChanged)
    Q_PROPERTY(bool held READ held NOTIFY heldChanged)
    QML_NAMED_ELEMENT(TextInput)

public:
    explicit KitTextInput(QQuickItem *parent = nullptr);

    QString wholeText() const;
    void setWholeText(const QString &text);
    bool held() const { return held_; }

Q_SIGNALS:
    void heldChanged();

private:
    QString whole_;
    bool held_ = false;
    bool readOnlyBefore_ = false;
};

class KitTextEdit : public QQuickTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QString text READ wholeText WRITE setWholeText NOTIFY textChanged)
    Q_PROPERTY(bool held READ held NOTIFY heldChanged)
    QML_NAMED_ELEMENT(TextEdit)

public:
    explicit KitTextEdit(QQuickItem *parent = nullptr);

    QString wholeText() const;
    void setWholeText(const QString &text);
    bool held() const { return held_; }

Q_SIGNALS:
    void heldChanged();

private:
    QString whole_;
    bool held_ = false;
    bool readOnlyBefore_ = false;
};
