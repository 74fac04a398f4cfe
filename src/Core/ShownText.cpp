#include "ShownText.h"

#include "Figures.h"

#include <algorithm>

QString ShownText::bound(const QString &text, qsizetype longest)
{
    // capped keeps at most its bound and adds the ellipsis.
    return cut(text, longest) ? Fmt::capped(text, longest - 1) : text;
}

QString ShownText::head(const QString &text, qsizetype longest)
{
    return cut(text, longest) ? bound(text, longest).chopped(1) : text;
}

QString ShownText::escaped(const QString &text, qsizetype longest)
{
    // What each unit becomes escaped; only the head that can fit is looked at.
    const auto width = [](QChar c) -> qsizetype {
        switch (c.unicode()) {
        case u'&': return 5;   // &amp;
        case u'<': case u'>': return 4;   // &lt; &gt;
        case u'"': return 6;   // &quot;
        default: return 1;
        }
    };
    qsizetype grown = 0;
    qsizetype fits = 0;   // the longest head that fits with the ellipsis after it
    for (qsizetype i = 0; i < text.size(); ++i) {
        grown += width(text.at(i));
        if (grown > longest)
            return Fmt::capped(text, fits).toHtmlEscaped();
        if (grown + 1 <= longest)
            fits = i + 1;
    }
    return text.toHtmlEscaped();
}

QString ShownText::fewLines(const QString &text, int lines, qsizetype longest)
{
    // Only the head that can be shown is looked at: a reply of megabytes costs nothing more.
    const qsizetype look = std::min(text.size(), longest + 1);
    int breaks = 0;
    for (qsizetype i = 0; i < look; ++i) {
        const char16_t c = text.at(i).unicode();
        const bool lineEnd = c == u'\n' || c == u'\u2028' || c == u'\u2029' || (c == u'\r' && (i + 1 >= text.size() || text.at(i + 1) != u'\n'));
        if (lineEnd && ++breaks == lines)
            return Fmt::capped(text, i);
    }
    return bound(text, longest);
}
