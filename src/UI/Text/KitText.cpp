/*
 * Keeps the text as given and bounds it afresh at every new text or format change, because styled
 * and rich text have a limit of their own.
 */
#include "KitText.h"

#include "ShownText.h"

KitText::KitText(QQuickItem *parent) : QQuickText(parent)
{
    connect(this, &QQuickText::textChanged, this, &KitText::shownTextChanged);
    connect(this, &QQuickText::textFormatChanged, this, &KitText::show);
}

void KitText::setShownText(const QString &text)
{
    given_ = text;
    show();
}

void KitText::show()
{
    const bool styled = textFormat() == QQuickText::StyledText || textFormat() == QQuickText::RichText;
    setText(ShownText::bound(given_, styled ? ShownText::markupMost : ShownText::most));
}
