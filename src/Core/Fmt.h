#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <utility>

class J;

// The shared formats of the program: amounts, counts, durations, phone numbers, initials and
// dates. Every text comes out with Latin digits, "," between groups of three and "." as the
// decimal mark, whatever the computer's language settings; only the local time zone matters.
// Nothing here keeps state, so every function may be called from any thread.
namespace Fmt {

// Weekday names, Sunday first.
inline constexpr std::array<QStringView, 7> days{
    u"الأحد", u"الإثنين", u"الثلاثاء", u"الأربعاء", u"الخميس", u"الجمعة", u"السبت",
};

// Month names, January first.
inline constexpr std::array<QStringView, 12> monthNames{
    u"جانفي", u"فيفري", u"مارس", u"أفريل", u"ماي", u"جوان",
    u"جويلية", u"أوت", u"سبتمبر", u"أكتوبر", u"نوفمبر", u"ديسمبر",
};

// Numbers, rounded half to even on the double's exact value. A result that rounds to zero
// never carries a minus sign; a value that is not finite or past a trillion (maxFigure,
// Figures.h) gives "—".
QString amount(double x);   // grouped, exactly 2 decimals: 1,234.50
QString count(double x);    // grouped, no decimals: 1,234
QString whole(double x);    // no grouping, no decimals: 1234
QString plain(double x);    // no grouping, 0 to 2 decimals: 1234.5
QString one(double x);      // no grouping, exactly 1 decimal: 1234.5
QString oneOpt(double x);   // no grouping, 0 to 1 decimal: 1234.5

// The value's number as `amount`, after a left-to-right mark, then " DA" or the currency.
QString money(const J &value);
QString money(double x);
QString money(const J &value, const std::optional<QString> &code);
// The largest amount of money the program takes from a form or adds up: under a trillion, so a
// sum of a million such amounts is still exact in cents and far from any integer's limit.
inline constexpr double maxMoney = 999'999'999'999.99;
// What a form says of an amount past maxMoney.
QString moneyTooLarge();

// A total of money. An amount that is not finite or past maxMoney, or a total that passes it,
// leaves the total out of range (`ok()` false) rather than wrong; within the bound, the total
// in whole cents is exact (sums of typed decimals such as 0.1 + 0.2 are not exact doubles).
class MoneySum
{
public:
    MoneySum &add(double amount);
    bool ok() const { return ok_; }
    double value() const { return ok_ ? total_ : 0.0; }
    qint64 cents() const;
    // The total as `money`, or "—" when it is out of range.
    QString text() const;

private:
    double total_ = 0;
    bool ok_ = true;
};

// "DA" for no code, an empty code or "DZD"; any other code unchanged.
QString currencyLabel(const std::optional<QString> &code);
// Short figures for charts and tiles: 2.5M, 12.3K, 999.
QString compact(double x);

QString months(qint64 n);   // 6 أشهر, 12 شهراً

// A count with its noun as Arabic counts: `one` for 1 ("مقطع واحد"), `two` for 2 ("مقطعان"), the
// number and `few` from 3 to 10 ("3 مقاطع"), the number and `many` otherwise ("0 مقطعاً", "11
// مقطعاً"). The number is joined to its noun by a no-break space, so a line never parts them.
struct NounForms
{
    QString one, two, few, many;
};
QString counted(qint64 n, const NounForms &noun);
QString minutes(qint64 m);  // —, 45 د, 2س 5د
QString hours(qint64 m);    // 0, 0س 45د

// The text without the spaces and tabs at either end (nothing else counts as blank).
QString trimSpaces(const QString &text);

// Where `query`, trimmed of spaces and tabs, first occurs in `text`, ignoring letter case and
// diacritical marks: the start and length in `text` (marks after the last matched letter
// included, so a marked Arabic word keeps its letters joined). Nothing for an empty query or
// no match. Only the letters a screen shows of `text` are looked through (ShownText::head),
// however long the server made it: a hit past them has nothing to mark.
std::optional<std::pair<qsizetype, qsizetype>> match(const QString &text, const QString &query);

// First user-perceived character of the first and of the last space-separated word.
QString initials(const QString &name);
// Ten characters cut 4-2-2-2; any other text unchanged; "—" for none. Only the text's first 64
// units are read: ten characters that take more (letters under marks) are no phone.
QString phone(const std::optional<QString> &number);

// Reads an amount or a quantity as typed: Arabic-Indic digits and decimal mark accepted,
// grouping commas, spaces, direction marks and the currency suffix dropped. The rest must be
// digits with at most one decimal point, after an optional minus; the number must be finite.
std::optional<double> number(const QString &text);

// Reads a server timestamp: ISO 8601 with a zone, or without one (then UTC), or a plain date
// (then local midnight).
std::optional<QDateTime> isoDate(const QString &text);

// Local midnight of the date in the first ten characters ("yyyy-MM-dd"); none when shorter
// or not a valid date.
std::optional<QDateTime> parse(const std::optional<QString> &text);

// The date in a server text's first ten characters as dd/MM/yyyy; "—" when there is none.
QString date(const std::optional<QString> &text);
QString date(const QString &text);
QString date(const char *utf8);
QString date(const J &value);

// MM/yy of the date in the text's first ten characters; empty when there is none.
QString monthYear(const std::optional<QString> &text);

// The instant in the local time zone. The system's zone is read once: with TZ unset the C
// library looks at /etc/localtime again at every conversion, many times slower.
QDateTime local(const QDateTime &when);

// "الجمعة 7 مارس 2025", in the local time zone.
QString longDate(const QDateTime &when);

// A month key such as 2025-03 as "مارس 2025": the name of the number in characters 6 and 7,
// held to 1…12 (2025-13 is "ديسمبر 2025", 2025-00 "جانفي 2025"), then the first four
// characters. A text of fewer than 7 characters, or whose characters 6 and 7 are no number,
// comes back unchanged, however long: where it is shown, the screen bounds it. Only the text's
// first 64 units are read.
QString monthLabel(const QString &text);

// The instant in the local time zone with a Unicode (UTS 35) date pattern. Supported fields:
// y, M, d, H, m, s and S (fraction of a second); text in single quotes is literal, '' is a
// quote, and every other character is copied as it is.
QString out(const QDateTime &when, const QString &pattern);

} // namespace Fmt
