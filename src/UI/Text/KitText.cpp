#include "KitText.h"

#include "ShownText.h"

KitText::KitText(QQuickItem *parent) : QQuickText(parent)
{
    connect(this, &QQuickText::textChanged, this, &KitText::shownTextChanged);
}

void KitText::setShownText(const QString &text)
{
    setText(ShownText::bound(text));
}
