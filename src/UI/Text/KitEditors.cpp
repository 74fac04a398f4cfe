#include "KitEditors.h"

#include "ShownText.h"

namespace {

// One rule for both editors: a text past the bound is held whole and shown bounded, read-only.
template <class Editor>
void hold(Editor &editor, QString &whole, bool &held, bool &readOnlyBefore, const QString &text, auto &&base)
{
    const bool holding = ShownText::tooLongToEdit(text);
    if (holding) {
        if (!held)
            readOnlyBefore = editor.isReadOnly();
        whole = text;
        editor.setReadOnly(true);
        base(ShownText::bound(text));
        // Setting a text leaves the cursor at its end, and a one-line editor scrolls there: the
        // reader would see the end of the head, not how it begins.
        editor.setCursorPosition(0);
    } else {
        whole.clear();
        base(text);
        if (held)
            editor.setReadOnly(readOnlyBefore);
    }
    if (holding != held) {
        held = holding;
        Q_EMIT editor.heldChanged();
    }
}

} // namespace

KitTextInput::KitTextInput(QQuickItem *parent) : QQuickTextInput(parent) {}

QString KitTextInput::wholeText() const
{
    return held_ ? whole_ : QQuickTextInput::text();
}

void KitTextInput::setWholeText(const QString &text)
{
    if (held_ && text == whole_)
        return;
    hold(*this, whole_, held_, readOnlyBefore_, text, [this](const QString &t) { QQuickTextInput::setText(t); });
}

KitTextEdit::KitTextEdit(QQuickItem *parent) : QQuickTextEdit(parent) {}

QString KitTextEdit::wholeText() const
{
    return held_ ? whole_ : QQuickTextEdit::text();
}

void KitTextEdit::setWholeText(const QString &text)
{
    if (held_ && text == whole_)
        return;
    hold(*this, whole_, held_, readOnlyBefore_, text, [this](const QString &t) { QQuickTextEdit::setText(t); });
}
