#include "Fmt.h"
#include "Figures.h"

#include "JSON.h"
#include "ShownText.h"

#include <QTimeZone>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace Fmt {

namespace {

// The one number formatting core. std::to_chars is locale-independent and rounds the double's
// exact binary value half to even, which Qt's own number formatting does not (it rounds halves
// away from zero).
QString formatNumber(double x, bool grouping, int minFraction, int maxFraction)
{
    if (!isFigure(x))
        return QStringLiteral("—");
    // The largest double has 309 integer digits; room for a sign, the mark and the fraction.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, maxFraction);
    if (res.ec != std::errc())
        return QStringLiteral("0");
    std::string_view text(buf, size_t(res.ptr - buf));

    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const size_t dot = text.find('.');
    const std::string_view integral = text.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    while (fraction.size() > size_t(minFraction) && fraction.back() == '0')
        fraction.remove_suffix(1);

    // -0.001 rounds to zero: show it without a sign.
    const auto isZero = [](char c) { return c == '0'; };
    const bool allZero = std::all_of(integral.begin(), integral.end(), isZero)
        && std::all_of(fraction.begin(), fraction.end(), isZero);

    QString out;
    out.reserve(qsizetype(integral.size() + integral.size() / 3 + fraction.size() + 2));
    if (negative && !allZero)
        out += u'-';
    for (size_t i = 0; i < integral.size(); ++i) {
        if (grouping && i > 0 && (integral.size() - i) % 3 == 0)
            out += u',';
        out += QLatin1Char(integral[i]);
    }
    if (!fraction.empty()) {
        out += u'.';
        out += QLatin1String(fraction.data(), qsizetype(fraction.size()));
    }
    return out;
}

// Where each of the first `n` user-perceived characters (grapheme clusters) ends, so that a
// cut never splits a letter from its marks or a surrogate pair. Only the text's first 64 units
// are read, however long the server made it: the formats that split a text look at its first
// few characters, and a text of megabytes split whole held the window for seconds. Fewer ends
// when the text has fewer characters, or when they take more than 64 units (letters under
// marks, no phone or month).
QList<qsizetype> characterEnds(const QString &text, int n)
{
    constexpr qsizetype looked = 64;
    const qsizetype head = std::min(text.size(), looked);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), head);
    QList<qsizetype> ends;
    while (ends.size() < n && finder.toNextBoundary() != -1) {
        // The end of a head cut from a longer text is no boundary the whole text has.
        if (finder.position() == head && head < text.size())
            break;
        ends.append(finder.position());
    }
    return ends;
}

// A strict left-to-right reader of fixed-width ASCII fields.
struct Reader
{
    QStringView s;
    qsizetype i = 0;

    bool atEnd() const { return i == s.size(); }
    bool peek(char16_t c) const { return i < s.size() && s[i] == c; }
    bool literal(char16_t c)
    {
        if (!peek(c))
            return false;
        ++i;
        return true;
    }
    bool digit() const { return i < s.size() && s[i] >= u'0' && s[i] <= u'9'; }
    bool digits(int n, int &value)
    {
        value = 0;
        for (int k = 0; k < n; ++k) {
            if (!digit())
                return false;
            value = value * 10 + (s[i++].unicode() - u'0');
        }
        return true;
    }
};

// An optional sign, read from the reader; -1 or +1.
int sign(Reader &r)
{
    if (r.literal(u'-'))
        return -1;
    r.literal(u'+');
    return 1;
}

std::optional<QDate> readDay(Reader &r)
{
    int y, m, d;
    if (!(r.digits(4, y) && r.literal(u'-') && r.digits(2, m) && r.literal(u'-') && r.digits(2, d)))
        return std::nullopt;
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// yyyy-MM-ddTHH:mm:ss, an optional fraction of any length, then "Z", an offset ±hh:mm, or
// nothing (a server time without a zone is UTC). The fraction is kept to the millisecond.
std::optional<QDateTime> readTimestamp(QStringView text)
{
    // The longest a timestamp needs, with nanoseconds and an offset, is 35 characters: a longer
    // text is read no further.
    if (text.size() > 64)
        return std::nullopt;
    Reader r{text};
    const auto day = readDay(r);
    int h, m, s;
    if (!day || !r.literal(u'T') || !r.digits(2, h) || !r.literal(u':') || !r.digits(2, m)
        || !r.literal(u':') || !r.digits(2, s))
        return std::nullopt;
    int ms = 0;
    if (r.literal(u'.')) {
        if (!r.digit())
            return std::nullopt;
        for (int scale = 100; r.digit(); scale /= 10) {
            ms += scale * (r.s[r.i].unicode() - u'0');
            ++r.i;
        }
    }
    int offset = 0;
    if (r.literal(u'Z')) {
    } else if (r.peek(u'+') || r.peek(u'-')) {
        const int direction = sign(r);
        int oh, om;
        if (!r.digits(2, oh) || !r.literal(u':') || !r.digits(2, om) || oh > 23 || om > 59)
            return std::nullopt;
        offset = direction * (oh * 3600 + om * 60);
    }
    if (!r.atEnd())
        return std::nullopt;
    const QTime time(h, m, s, ms);
    if (!time.isValid())
        return std::nullopt;
    return QDateTime(*day, time, Qt::UTC).addSecs(-offset);
}

QString padded(int value, qsizetype width)
{
    return QString::number(value).rightJustified(width, u'0');
}

QString hoursAndMinutes(qint64 m)
{
    return QString::number(m / 60) + QStringLiteral("س ") + QString::number(m % 60) + u'د';
}

bool isMark(QChar c)
{
    return c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_Enclosing;
}

// The text without diacritical marks and in folded case; `origin[i]` is where the letter that
// gave folded character i starts in `text`.
QString fold(const QString &text, QList<qsizetype> *origin)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = i;
        const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        i += width;
        const QString letter = text.mid(start, width).normalized(QString::NormalizationForm_D);
        for (const QChar c : letter) {
            if (isMark(c))
                continue;
            for (const QChar f : QString(c).toCaseFolded()) {
                out.append(f);
                if (origin)
                    origin->append(start);
            }
        }
    }
    return out;
}


} // namespace

QString trimSpaces(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

bool isFigure(double x)
{
    return std::isfinite(x) && std::abs(x) <= maxFigure;
}

QString figure(qint64 n)
{
    return isFigure(double(n)) ? QString::number(n) : QStringLiteral("—");
}

QString figure(const QString &text)
{
    if (text.isEmpty())
        return text;
    // The longest figure within maxFigure, grouped, signed and with its decimals, is some twenty
    // characters: a longer text is no figure, whatever its digits are padded with.
    constexpr qsizetype longestFigure = 32;
    if (text.size() > longestFigure)
        return QStringLiteral("—");
    const std::optional<double> n = number(text);
    return n && isFigure(*n) ? text : QStringLiteral("—");
}

QString figure(const J &value)
{
    switch (value.kind()) {
    case J::Kind::Num:
        return isFigure(value.rawNum()) ? value.str() : QStringLiteral("—");
    case J::Kind::Str:
        return figure(value.rawStr());
    default:
        return QString();
    }
}

QString capped(const QString &text, qsizetype most)
{
    if (text.size() <= most)
        return text;
    if (most <= 0)
        return QString(QChar(0x2026));
    // Only the head is looked at, with the whole character that starts at `most`: whether a
    // boundary falls before a character depends on that character, and a surrogate pair cut in
    // two reads as no character at all (a flag then ends on one of its halves).
    qsizetype seen = most + 1;
    if (text.at(most).isHighSurrogate() && seen < text.size())
        ++seen;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), seen);
    finder.setPosition(most);
    qsizetype end = finder.isAtBoundary() ? most : finder.toPreviousBoundary();
    if (end <= 0) {
        // One character longer than the bound (a letter under many marks): cut it between two
        // code points, never inside a surrogate pair.
        end = most;
        if (text.at(end - 1).isHighSurrogate() && text.at(end).isLowSurrogate())
            --end;
        if (end == 0)
            end = 2; // a bound of one unit before a pair: the pair is the one code point kept
    }
    return text.left(end) + QChar(0x2026);
}

QString amount(double x) { return formatNumber(x, true, 2, 2); }
QString count(double x) { return formatNumber(x, true, 0, 0); }
QString whole(double x) { return formatNumber(x, false, 0, 0); }
QString plain(double x) { return formatNumber(x, false, 0, 2); }
QString one(double x) { return formatNumber(x, false, 1, 1); }
QString oneOpt(double x) { return formatNumber(x, false, 0, 1); }

QString money(const J &value)
{
    return money(value, std::nullopt);
}

QString money(double x)
{
    return money(x, std::nullopt);
}

QString moneyTooLarge()
{
    return QStringLiteral("المبلغ أكبر من الحدّ المسموح (") + money(maxMoney) + QStringLiteral(").");
}

MoneySum &MoneySum::add(double amount)
{
    if (!std::isfinite(amount) || std::abs(amount) > maxMoney)
        ok_ = false;
    if (!ok_)
        return *this;
    total_ += amount;
    if (std::abs(total_) > maxMoney)
        ok_ = false;
    return *this;
}

// Within the bound a hundred times the total fits a 64-bit integer with room to spare.
qint64 MoneySum::cents() const
{
    return ok_ ? std::llround(total_ * 100.0) : 0;
}

QString MoneySum::text() const
{
    return ok_ ? money(value()) : QStringLiteral("—");
}

QString money(const J &value, const std::optional<QString> &code)
{
    return money(value.num(), code);
}

QString money(double x, const std::optional<QString> &code)
{
    if (!isFigure(x))
        return QStringLiteral("—");
    // The mark keeps the number before its suffix inside right-to-left text.
    return u'\u200E' + amount(x) + u' ' + currencyLabel(code);
}

QString currencyLabel(const std::optional<QString> &code)
{
    if (!code || code->isEmpty() || *code == u"DZD")
        return QStringLiteral("DA");
    // A code is three letters; a longer text from the server is cut rather than drawn past the
    // figure's column, which sizes itself to keep the figure whole.
    constexpr qsizetype longestCode = 5;
    return code->size() > longestCode ? code->left(longestCode - 1) + u'\u2026' : *code;
}

QString compact(double x)
{
    if (!isFigure(x))
        return count(x);
    if (x >= 1'000'000)
        return one(x / 1'000'000) + u'M';
    if (x >= 1'000)
        return oneOpt(x / 1'000) + u'K';
    return count(x);
}

QString months(qint64 n)
{
    if (!isFigure(double(n)))
        return QStringLiteral("—");
    return QString::number(n) + (n >= 3 && n <= 10 ? QStringLiteral(" أشهر") : QStringLiteral(" شهراً"));
}

QString counted(qint64 n, const NounForms &noun)
{
    if (!isFigure(double(n)))
        return QStringLiteral("—");
    if (n == 1)
        return noun.one;
    if (n == 2)
        return noun.two;
    return QString::number(n) + QChar(0x00A0) + (n >= 3 && n <= 10 ? noun.few : noun.many);
}

QString minutes(qint64 m)
{
    if (m < 1 || !isFigure(double(m)))
        return QStringLiteral("—");
    if (m < 60)
        return QString::number(m) + QStringLiteral(" د");
    return hoursAndMinutes(m);
}

QString hours(qint64 m)
{
    if (m < 1)
        return QStringLiteral("0");
    if (!isFigure(double(m)))
        return QStringLiteral("—");
    return hoursAndMinutes(m);
}

QString initials(const QString &name)
{
    // Only the first word's head and the last word's head are read: a name may be megabytes.
    const auto first = [&](qsizetype from) {
        // The pair at the edge whole: a character read to the edge never ends on half of one.
        const qsizetype reach = from + 32 < name.size() && name.at(from + 31).isHighSurrogate() ? 33 : 32;
        const QString head = name.mid(from, reach);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
        const qsizetype end = finder.toNextBoundary();
        return head.left(end > 0 ? end : head.size());
    };
    qsizetype start = 0;
    while (start < name.size() && name.at(start) == u' ')
        ++start;
    if (start == name.size())
        return {};
    qsizetype last = name.size() - 1;
    while (name.at(last) == u' ')
        --last;
    const qsizetype lastWord = name.lastIndexOf(u' ', last) + 1;
    if (lastWord <= start)
        return first(start);
    return first(start) + first(lastWord);
}

QString phone(const std::optional<QString> &number)
{
    if (!number || number->isEmpty())
        return QStringLiteral("—");
    // Ten characters and no more: the tenth ends the text.
    const QList<qsizetype> ends = characterEnds(*number, 11);
    if (ends.size() != 10 || ends.last() != number->size())
        return *number;
    return number->left(ends[3]) + u' ' + number->mid(ends[3], ends[5] - ends[3]) + u' '
        + number->mid(ends[5], ends[7] - ends[5]) + u' ' + number->mid(ends[7]);
}

std::optional<double> number(const QString &text)
{
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x0660 && u <= 0x0669)
            s += QChar(u'0' + (u - 0x0660));
        else if (u == 0x066B)
            s += u'.';
        else
            s += c;
    }
    static constexpr QStringView marks[] = {u",", u" ", u"\u200E", u"\u200F", u"DA", u"دج"};
    for (const QStringView mark : marks)
        s.remove(mark.toString());
    // What is left is digits with at most one decimal point after an optional minus: strtod's
    // other forms (an exponent, hexadecimal, infinity, not-a-number) are no typed amount.
    bool digits = false;
    bool point = false;
    for (qsizetype i = s.startsWith(u'-') ? 1 : 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (!digits)
        return std::nullopt;
    const std::optional<double> x = J::readNumber(s);
    // Hundreds of digits overflow to infinity.
    if (!x || !std::isfinite(*x))
        return std::nullopt;
    return x;
}

// The system's zone, read once (see local()).
static const QTimeZone &localZone()
{
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone;
}

std::optional<QDateTime> isoDate(const QString &text)
{
    if (auto stamp = readTimestamp(text))
        return stamp;
    return parse(text);
}

std::optional<QDateTime> parse(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // The first ten user-perceived characters, looked for in the text's start alone, however
    // long the server made it: ten that take more than 64 code units carry marks, no date.
    const QString start = text->left(64);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, start);
    int count = 0;
    while (count < 10 && finder.toNextBoundary() != -1)
        ++count;
    if (count < 10)
        return std::nullopt;
    const QString head = start.left(finder.position());
    Reader r{head};
    const auto day = readDay(r);
    if (!day || !r.atEnd())
        return std::nullopt;
    // startOfDay, not a 00:00 time: on a day whose midnight a clock change skips, the day
    // begins at the first local time that exists.
    const QTimeZone &zone = localZone();
    return zone.isValid() ? day->startOfDay(zone) : day->startOfDay();
}

QString date(const std::optional<QString> &text)
{
    const auto when = parse(text);
    return when ? out(*when, QStringLiteral("dd/MM/yyyy")) : QStringLiteral("—");
}

QString date(const QString &text)
{
    return date(std::optional<QString>(text));
}

QString date(const char *utf8)
{
    return date(QString::fromUtf8(utf8));
}

QString date(const J &value)
{
    const QString text = value.str();
    return date(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
}

QString monthYear(const std::optional<QString> &text)
{
    const auto when = parse(text);
    return when ? out(*when, QStringLiteral("MM/yy")) : QString();
}

QDateTime local(const QDateTime &when)
{
    const QTimeZone &zone = localZone();
    return zone.isValid() ? when.toTimeZone(zone) : when.toLocalTime();
}

QString longDate(const QDateTime &when)
{
    if (!when.isValid())
        return {};
    const QDate d = local(when).date();
    return days[d.dayOfWeek() % 7].toString() + u' ' + QString::number(d.day()) + u' '
        + monthNames[d.month() - 1].toString() + u' ' + QString::number(d.year());
}

QString monthLabel(const QString &text)
{
    const QList<qsizetype> ends = characterEnds(text, 7);
    if (ends.size() < 7)
        return text;
    // Read as a plain integer: an optional sign, then ASCII digits only.
    const QString field = text.mid(ends[4], ends[6] - ends[4]);
    Reader r{field};
    const int direction = sign(r);
    if (!r.digit())
        return text;
    int value = 0;
    while (r.digit())
        value = value * 10 + (r.s[r.i++].unicode() - u'0');
    if (!r.atEnd())
        return text;
    const int month = std::clamp(direction * value, 1, 12);
    return monthNames[month - 1].toString() + u' ' + text.left(ends[3]);
}

QString out(const QDateTime &when, const QString &pattern)
{
    if (!when.isValid())
        return {};
    const QDateTime shown = local(when);
    const QDate d = shown.date();
    const QTime t = shown.time();

    QString result;
    result.reserve(pattern.size() + 8);
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            // '' is a quote; otherwise everything up to the next lone quote is literal.
            if (i + 1 < n && pattern[i + 1] == u'\'') {
                result += u'\'';
                i += 2;
                continue;
            }
            ++i;
            while (i < n) {
                if (pattern[i] == u'\'') {
                    if (i + 1 < n && pattern[i + 1] == u'\'') {
                        result += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                result += pattern[i++];
            }
            continue;
        }
        qsizetype run = 1;
        while (i + run < n && pattern[i + run] == c)
            ++run;
        switch (c.unicode()) {
        case u'y':
            result += run == 2 ? padded(std::abs(d.year()) % 100, 2) : padded(d.year(), run);
            break;
        case u'M': result += padded(d.month(), run); break;
        case u'd': result += padded(d.day(), run); break;
        case u'H': result += padded(t.hour(), run); break;
        case u'm': result += padded(t.minute(), run); break;
        case u's': result += padded(t.second(), run); break;
        case u'S': {
            // Fraction of a second: its leading digits, zeros past the millisecond.
            const QString ms = padded(t.msec(), 3);
            result += run <= 3 ? ms.left(run) : ms + QString(run - 3, u'0');
            break;
        }
        default: result += QString(run, c); break;
        }
        i += run;
    }
    return result;
}

std::optional<std::pair<qsizetype, qsizetype>> match(const QString &text, const QString &query)
{
    const QString wanted = fold(trimSpaces(query), nullptr);
    if (wanted.isEmpty())
        return std::nullopt;
    // Only the letters a screen shows are looked through: a hit past them has nothing to mark,
    // and a name of megabytes folded whole held the window for seconds at each search.
    const QString shown = ShownText::head(text);
    QList<qsizetype> origin;
    const QString folded = fold(shown, &origin);
    const qsizetype at = folded.indexOf(wanted);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = origin[at];
    const qsizetype lastLetter = origin[at + wanted.size() - 1];
    qsizetype end = lastLetter + (shown[lastLetter].isHighSurrogate() && lastLetter + 1 < shown.size() ? 2 : 1);
    // The vowel signs and accents written on the last letter belong to the match.
    while (end < shown.size() && isMark(shown[end]))
        ++end;
    return std::pair{start, end - start};
}

} // namespace Fmt
