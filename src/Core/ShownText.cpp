#include "ShownText.h"

#include "Figures.h"

QString ShownText::bound(const QString &text)
{
    // capped keeps at most its bound and adds the ellipsis.
    return cut(text) ? Fmt::capped(text, most - 1) : text;
}
