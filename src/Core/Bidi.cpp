#include "Bidi.h"


namespace Bidi {

namespace {

bool isolated(const QString &text)
{
    return text.size() >= 2 && (text.front() == LRI || text.front() == FSI || text.front() == QChar(0x2067))
           && text.back() == PDI;
}

} // namespace

QString part(const QString &text)
{
    if (text.isEmpty() || isolated(text))
        return text;
    return FSI + text + PDI;
}

QString ltr(const QString &text)
{
    if (text.isEmpty())
        return text;
    return LRI + text + PDI;
}

QString file(const QString &name)
{
    qsizetype lastArabic = -1;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar::Direction d = name[i].direction();
        if (d == QChar::DirR || d == QChar::DirAL)
            lastArabic = i;
    }
    if (lastArabic < 0)
        return ltr(name);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || dot == name.size() - 1 || dot < lastArabic)
        return part(words(name));
    // The Latin and digit tail that ends in the extension ("11-2026.xlsx", "INV-2051.csv") is
    // one block read left to right, as the name is written; left to the bidi algorithm, its
    // extension would be drawn before its date ("xlsx.11-2026").
    qsizetype tail = lastArabic + 1;
    while (tail < dot && !name[tail].isLetterOrNumber())
        ++tail;
    if (tail == dot)
        return part(words(name.left(dot)) + u'.' + ltr(name.mid(dot + 1)));
    return part(words(name.left(tail)) + ltr(name.mid(tail)));
}

QString line(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.isEmpty())
            kept << part(p);
    return rtl(kept.join(separator));
}

QString bare(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            continue;
        out += c;
    }
    return out;
}

QString rtl(const QString &text)
{
    // An absent text stays absent: a mark alone would make an empty chip or label look filled.
    if (text.isEmpty() || text.startsWith(RLM))
        return text;
    return RLM + text;
}

QString words(const QString &text)
{
    if (text.isEmpty())
        return text;
    const auto strong = [](QChar c) { return c.isDigit() || (c.isLetter() && c.script() == QChar::Script_Latin); };
    const auto inner = [](QChar c) { return c.isLetterOrNumber(); };
    QString out;
    qsizetype done = 0;
    qsizetype runFrom = -1;
    qsizetype runTo = -1;
    const auto flush = [&] {
        if (runFrom < 0)
            return;
        out += text.mid(done, runFrom - done) + ltr(text.mid(runFrom, runTo - runFrom));
        done = runTo;
        runFrom = -1;
    };
    // Word by word: a word with a Latin letter or a digit joins the run before it when only
    // spaces lie between them; punctuation before or after a word ends the run there.
    for (qsizetype i = 0; i < text.size();) {
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        bool latin = false;
        for (; i < text.size() && !text[i].isSpace(); ++i)
            latin = latin || strong(text[i]);
        if (!latin) {
            flush();
            continue;
        }
        qsizetype from = start;
        while (from < i && !inner(text[from]))
            ++from;
        qsizetype to = i;
        while (to > from && !inner(text[to - 1]))
            --to;
        if (runFrom >= 0 && from == start) {
            runTo = to;
        } else {
            flush();
            runFrom = from;
            runTo = to;
        }
        if (to != i)
            flush();
    }
    flush();
    return rtl(out + text.mid(done));
}

} // namespace Bidi
