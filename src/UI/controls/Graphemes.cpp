#include "Graphemes.h"

#include <QTextBoundaryFinder>

#include <algorithm>

QString Graphemes::head(const QString &text, int count)
{
    if (count <= 0)
        return {};
    const QString part = text.left(qsizetype(count) * longest);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, part);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        // A character past its bound ends there.
        end = std::min(next, end + longest);
        finder.setPosition(end);
    }
    return part.left(end);
}
