#include "Graphemes.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// A regional letter (U+1F1E6 to U+1F1FF) starts at `i`: two of them are a flag.
bool regionalAt(const QString &text, qsizetype i)
{
    return i + 1 < text.size() && text.at(i).unicode() == 0xD83C && text.at(i + 1).unicode() >= 0xDDE6
        && text.at(i + 1).unicode() <= 0xDDFF;
}

// A code point at `i` that joins the character before it: a mark, a joiner, a variation
// selector, a skin tone.
qsizetype joinerWidth(const QString &text, qsizetype i)
{
    if (i >= text.size())
        return 0;
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        const char32_t u = QChar::surrogateToUcs4(c, text.at(i + 1));
        const auto category = QChar::category(u);
        const bool joins = category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing
            || category == QChar::Mark_SpacingCombining || (u >= 0x1F3FB && u <= 0x1F3FF);
        return joins ? 2 : 0;
    }
    return c.isMark() || c.unicode() == 0x200D ? 1 : 0;
}

} // namespace

QString Graphemes::head(const QString &text, int count)
{
    if (count <= 0)
        return {};
    // Read no further than `count` characters of the longest kind take, the pair at the edge whole.
    qsizetype seen = std::min(text.size(), qsizetype(count) * longest);
    if (seen < text.size() && text.at(seen - 1).isHighSurrogate())
        ++seen;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), seen);
    qsizetype end = 0;
    for (int i = 0; i < count && end < seen; ++i) {
        qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        // A flag is the next two regional letters, whatever comes before them: Qt 6.4 parts the
        // two letters of a flag that follows an emoji.
        if (regionalAt(text, end)) {
            next = std::min(seen, end + (regionalAt(text, end + 2) ? 4 : 2));
            while (next < seen && joinerWidth(text, next) > 0)
                next += joinerWidth(text, next);
        }
        // A character past its bound ends there, between two code points.
        if (next - end > longest) {
            next = end + longest;
            if (text.at(next - 1).isHighSurrogate() && text.at(next).isLowSurrogate())
                --next;
        }
        end = std::min(next, seen);
        finder.setPosition(end);
    }
    return text.left(end);
}
