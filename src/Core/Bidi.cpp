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
    return text.startsWith(RLM) ? text : RLM + text;
}

} // namespace Bidi
