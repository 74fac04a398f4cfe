/*
 * Puts the state of a count line into words and a badge code, and reads whole numbers typed with
 * Latin or Arabic digits. The two state methods test the same state strings, so a new state needs
 * a branch in both or it falls to their defaults.
 */
#include "CountLines.h"

#include "PageModel.h"

#include <QString>

QString CountReviewView::stateLabel(const J &line)
{
    const QString state = line["state"].str();
    if (state == QLatin1String("match"))
        return QStringLiteral("مطابق");
    // The word already says the count is short, so the sign is dropped: a difference of -3 shows
    // as 3.
    if (state == QLatin1String("short"))
        return QStringLiteral("نقص ") + QString::number(qAbs(line["difference"].integer()));
    if (state == QLatin1String("over"))
        return QStringLiteral("زيادة ") + QString::number(line["difference"].integer());
    if (state == QLatin1String("not_counted"))
        return QStringLiteral("لم يُعدّ");
    if (state == QLatin1String("disagree"))
        return QStringLiteral("لم يُحدَّد");
    // For a state not named above, the recount flag decides the wording.
    return line["recount"].boolean() ? QStringLiteral("إعادة عدّ") : QStringLiteral("لم يُحدَّد");
}

QString CountReviewView::stateStatus(const J &line)
{
    const QString state = line["state"].str();
    if (state == QLatin1String("match"))
        return QStringLiteral("Approved");
    if (state == QLatin1String("short"))
        return QStringLiteral("Late");
    if (state == QLatin1String("over"))
        return QStringLiteral("Due");
    // Uncounted, disagreeing and unknown states share one neutral badge.
    return QStringLiteral("grey");
}

std::optional<qint64> CountLines::readWhole(const QString &text)
{
    const QString t = PageModel::trimBlanks(text);
    QString latin;
    latin.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        // Both Arabic digit blocks run in order from zero, so U+0663 gives 0x0663 - 0x0660 = 3 and
        // becomes '3'. A sign passes only at index 0: "5-" is refused.
        if (c >= u'0' && c <= u'9')
            latin.append(QChar(c));
        else if (c >= 0x0660 && c <= 0x0669)
            latin.append(QChar(u'0' + (c - 0x0660)));
        else if (c >= 0x06F0 && c <= 0x06F9)
            latin.append(QChar(u'0' + (c - 0x06F0)));
        else if ((c == u'+' || c == u'-') && i == 0)
            latin.append(QChar(c));
        else
            return std::nullopt;
    }
    // A sign alone leaves 1 - 1 = 0 digits and is refused, as is empty text.
    const qsizetype digits = latin.size() - ((latin.startsWith(QLatin1Char('+')) || latin.startsWith(QLatin1Char('-'))) ? 1 : 0);
    if (digits <= 0)
        return std::nullopt;
    bool ok = false;
    const qint64 n = latin.toLongLong(&ok, 10);
    // Only the range can fail here: 9223372036854775808 is one above the largest qint64.
    if (!ok)
        return std::nullopt;
    return n;
}
