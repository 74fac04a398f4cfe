#include "ShownText.h"

#include "Figures.h"

QString ShownText::bound(const QString &text, qsizetype longest)
{
    // capped keeps at most its bound and adds the ellipsis.
    return cut(text, longest) ? Fmt::capped(text, longest - 1) : text;
}
