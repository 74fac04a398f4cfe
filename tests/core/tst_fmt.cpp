/*
 * Checks the exact output of Fmt's number, money, date, phone and name texts, its parsing of such
 * texts back into values, and the CSV quoting and file layout of Csv. Qt Test calls each slot
 * once, or once per row where a slot of the same name ending in _data fills a table first; the
 * test slot then fetches the row's columns by name and type. Tables that cover several functions
 * hold a function's name, which the hashes at the top turn into a pointer. The time zone set in
 * initTestCase has to be in force before any date row is built or compared.
 */
#include "Csv.h"
#include "Figures.h"
#include "Fmt.h"
#include "JSON.h"
#include "ThreadCpu.h"

#include <QLocale>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A null QString in a table stands for "no value".
std::optional<QString> opt(const QString &s)
{
    // Keeps null and empty apart: QString() becomes nullopt, while u""_s stays a present but empty
    // text, so one QString column can test both inputs.
    return s.isNull() ? std::nullopt : std::optional<QString>(s);
}

// Fixes an instant whatever the machine's zone is. Under the UTC+1 set in initTestCase, utc(2025,
// 3, 6, 23, 0, 0) is local midnight of 7 March.
QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

using NumberText = QString (*)(double);
using CountedText = QString (*)(qint64);

// A name used in a table's fn column must be a key here: value() gives a null pointer for a
// missing key, and the test calls it straight away. pastAnyFigure also walks the whole hash, so a
// function added here is held to the upper bound on figures as well.
const QHash<QString, NumberText> numberFunctions{
    {u"amount"_s, Fmt::amount}, {u"count"_s, Fmt::count}, {u"whole"_s, Fmt::whole},
    {u"plain"_s, Fmt::plain},   {u"one"_s, Fmt::one},     {u"oneOpt"_s, Fmt::oneOpt},
    {u"compact"_s, Fmt::compact},
};

// The order of the forms matters: one, two, three to ten, then the form used for 0 and from 11 on,
// as the "clips" rows of countedTexts_data show. The first two forms stand without a number.
const Fmt::NounForms clipNoun{u"مقطع واحد"_s, u"مقطعان"_s, u"مقاطع"_s, u"مقطعاً"_s};

// Fmt::counted takes the noun as a second argument, so a lambda supplies it. It captures nothing,
// clipNoun being a namespace constant, and can therefore convert to the plain function pointer
// CountedText.
const QHash<QString, CountedText> countedFunctions{
    {u"months"_s, Fmt::months}, {u"minutes"_s, Fmt::minutes}, {u"hours"_s, Fmt::hours},
    {u"clips"_s, [](qint64 n) { return Fmt::counted(n, clipNoun); }},
};

// The left-to-right mark, which is invisible but part of the expected text: money puts it before
// the digits and sign so that they keep their order inside right-to-left text. An expectation
// without it looks the same on screen and still fails.
const QString LRM = u"\u200E"_s;

} // namespace

// Qt Test finds the tests as private slots and runs them in the order they are declared. The slots
// share no fields; what can leak from one to the next is process-wide state, here the time zone
// and the default QLocale.
class TestFmt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs a slot of this name before all others, and a failure in it stops the remaining
    // tests from running.
    void initTestCase()
    {
        // Date expectations below are written for UTC+1 without daylight saving.
        qputenv("TZ", "Africa/Algiers");
        // Makes the C library read TZ again, since it may have taken in the zone before the
        // variable was changed.
        tzset();
        // Stops the run here if the zone did not take effect, for instance where the system has no
        // zone data, rather than letting many date rows fail by an hour.
        QCOMPARE(utc(2025, 3, 7, 12, 0, 0).toLocalTime().offsetFromUtc(), 3600);
    }

    void numberTexts_data()
    {
        QTest::addColumn<QString>("fn");
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("expected");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // The rows tell similar formats apart: "whole" is "count" without grouping, "plain" has up
        // to two decimals, "one" exactly one and "oneOpt" at most one. "compact" picks its unit
        // before rounding, so 999999 is 999.999 thousands and becomes "1000K", not "1.0M". It
        // drops a zero decimal for K but keeps it for M, and negative numbers get the grouped
        // "count" text.
        const struct { const char *fn; double x; const char *expected; } cases[] = {
            // Exact halves go to the even digit; everything else to the nearest binary value.
            {"amount", 1234.5, "1,234.50"},
            {"amount", 0.125, "0.12"},
            {"amount", 0.375, "0.38"},
            {"amount", 2.675, "2.67"},           // 2.67499999... in binary
            {"amount", 999.995, "1,000.00"},     // carries into a new group
            {"amount", -1234.5, "-1,234.50"},
            {"amount", 1234567.891, "1,234,567.89"},
            {"amount", 0, "0.00"},
            {"amount", -0.001, "0.00"},          // rounds to zero: no minus sign
            {"amount", -0.0, "0.00"},
            {"amount", -0.005, "-0.01"},         // -0.00500000000000000010 in binary
            {"amount", nan, "—"},
            {"amount", inf, "—"},
            {"count", 0.5, "0"},
            {"count", 1.5, "2"},
            {"count", 2.5, "2"},
            {"count", 3.5, "4"},
            {"count", 999.5, "1,000"},
            {"count", 1234567, "1,234,567"},
            {"count", -1234567, "-1,234,567"},
            {"count", 123, "123"},
            {"count", 123456, "123,456"},
            {"count", -0.4, "0"},
            {"count", 1e11, "100,000,000,000"},
            {"whole", 1234567, "1234567"},
            {"whole", -2.5, "-2"},
            {"whole", 0.125, "0"},
            {"plain", 1234.5, "1234.5"},
            {"plain", 0.125, "0.12"},
            {"plain", 3, "3"},
            {"plain", 2.1, "2.1"},
            {"plain", 2.999, "3"},
            {"plain", -0.004, "0"},
            {"one", 3, "3.0"},
            {"one", 1234.5, "1234.5"},
            {"one", 0.125, "0.1"},
            {"one", 0.25, "0.2"},
            {"one", -0.04, "0.0"},
            {"oneOpt", 3, "3"},
            {"oneOpt", 1234.5, "1234.5"},
            {"oneOpt", 0.125, "0.1"},
            {"oneOpt", 2.96, "3"},
            {"compact", 999, "999"},
            {"compact", 999.5, "1,000"},         // still below the K threshold
            {"compact", 1000, "1K"},
            {"compact", 1250, "1.2K"},           // half to even
            {"compact", 1500, "1.5K"},
            {"compact", 12340, "12.3K"},
            {"compact", 999999, "1000K"},
            {"compact", 1000000, "1.0M"},
            {"compact", 2500000, "2.5M"},
            {"compact", -5000, "-5,000"},
            {"compact", -2500000, "-2,500,000"},
            {"compact", nan, "—"},
        };
        // The row name uses %g, which keeps six significant digits, so 1234567 is listed as
        // 1.23457e+06. The expected text is decoded as UTF-8 because of the dash.
        for (const auto &c : cases)
            QTest::addRow("%s(%g)", c.fn, c.x) << QString::fromLatin1(c.fn) << c.x
                                               << QString::fromUtf8(c.expected);
    }

    void numberTexts()
    {
        QFETCH(QString, fn);
        QFETCH(double, x);
        QFETCH(QString, expected);
        QCOMPARE(numberFunctions.value(fn)(x), expected);
    }

    // A null code means that no currency is given and an empty one that it is given but blank;
    // both show "DA". The code is matched exactly, so "DZD" turns into "DA" while "dzd" is shown
    // as it came.
    void money_data()
    {
        QTest::addColumn<J>("value");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number") << J(1500.0) << QString() << LRM + u"1,500.00 DA"_s;
        QTest::newRow("text of a number") << J(u"1500"_s) << QString() << LRM + u"1,500.00 DA"_s;
        // A text value with a grouping comma counts as 0 here, although Fmt::number reads "1,500
        // DA" as 1500. The two ways of reading a text are not interchangeable.
        QTest::newRow("grouped text") << J(u"1,500"_s) << QString() << LRM + u"0.00 DA"_s;
        QTest::newRow("null") << J() << QString() << LRM + u"0.00 DA"_s;
        QTest::newRow("true") << J(true) << QString() << LRM + u"1.00 DA"_s;
        QTest::newRow("negative") << J(-1234.5) << QString() << LRM + u"-1,234.50 DA"_s;
        QTest::newRow("rounds to zero: no sign") << J(-0.004) << QString() << LRM + u"0.00 DA"_s;
        QTest::newRow("negative EUR") << J(-10.0) << u"EUR"_s << LRM + u"-10.00 EUR"_s;
        QTest::newRow("DZD") << J(10.0) << u"DZD"_s << LRM + u"10.00 DA"_s;
        QTest::newRow("empty code") << J(10.0) << u""_s << LRM + u"10.00 DA"_s;
        QTest::newRow("dzd") << J(10.0) << u"dzd"_s << LRM + u"10.00 dzd"_s;
        QTest::newRow("EUR") << J(10.0) << u"EUR"_s << LRM + u"10.00 EUR"_s;
    }

    void money()
    {
        QFETCH(J, value);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(Fmt::money(value, opt(code)), expected);
        // An absent code must give the same text as leaving the argument out, both for the J value
        // and for the double it converts to.
        if (code.isNull()) {
            QCOMPARE(Fmt::money(value), expected);
            QCOMPARE(Fmt::money(value.num()), expected);
        }
    }

    // A figure past what a reply can mean (up to the largest double, or a 64-bit integer's limit
    // that J's `integer` gives for it) shows as "—" in every format, never as a run of digits
    // over its card; the largest figure itself still shows whole.
    void pastAnyFigure_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1e308") << 1e308 << u"—"_s;
        QTest::newRow("-1e308") << -1e308 << u"—"_s;
        // This limit has no exact double: the conversion rounds it up to 2^63, one more than a
        // qint64 can hold. That is why the test limits x before converting it back.
        QTest::newRow("int64 limit") << double(std::numeric_limits<qint64>::max()) << u"—"_s;
        QTest::newRow("a trillion") << 1e12 << u"—"_s;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << u"—"_s;
        // The bound itself is still shown, digits and cents in full; the "a trillion" row is just
        // one cent above it and already gives the dash.
        QTest::newRow("largest") << Fmt::maxFigure << u"999,999,999,999.99"_s;
    }

    void pastAnyFigure()
    {
        QFETCH(double, x);
        QFETCH(QString, expected);
        QCOMPARE(Fmt::amount(x), expected);
        // The expected text picks the branch: rows out of range must give the dash from every
        // format, the largest figure its digits.
        if (expected == u"—"_s) {
            for (const auto &[name, fn] : numberFunctions.asKeyValueRange())
                QVERIFY2(fn(x) == expected, qPrintable(name + u": "_s + fn(x)));
            QCOMPARE(Fmt::money(x), expected);
            // Out of range, the currency and the direction mark go too: the result is the bare
            // dash, not a dash followed by "EUR".
            QCOMPARE(Fmt::money(J(x), u"EUR"_s), expected);
            // Converting a double outside the range of qint64 is undefined behaviour, so x is
            // clamped first. 9.2e18 lies just below 2^63, about 9.223e18, and infinity clamps to
            // it as well.
            QCOMPARE(Fmt::figure(qint64(std::clamp(x, -9.2e18, 9.2e18))), expected);
            QCOMPARE(Fmt::figure(J(x).str()), expected);
            // Counts with their noun and durations: a negative duration has texts of its own.
            if (x > 0) {
                // Only a minimum is needed, as x is positive here. Negative values are left out
                // because the texts differ: minutes(-5) is "—", hours(-1) is "0" and months(-3)
                // keeps its number.
                for (const auto &[name, fn] : countedFunctions.asKeyValueRange())
                    QVERIFY2(fn(qint64(std::min(x, 9.2e18))) == expected, qPrintable(name + u": "_s + fn(qint64(std::min(x, 9.2e18)))));
            }
        } else {
            QCOMPARE(Fmt::money(x), LRM + expected + u" DA"_s);
            // The conversion to qint64 cuts off the .99, and figure writes an integer without
            // grouping, hence twelve bare digits.
            QCOMPARE(Fmt::figure(qint64(x)), u"999999999999"_s);
        }
    }

    // A figure the reply writes as text shows as written only while it reads as one.
    void figureTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a count") << u"7"_s << u"7"_s;
        // A grouping comma written in the text is kept, as figure returns the text itself and does
        // not format the number again.
        QTest::newRow("grouped") << u"1,250"_s << u"1,250"_s;
        QTest::newRow("absent") << QString() << QString();
        // A 1 followed by 308 zeros is 1e308, which a double can still hold. The dash therefore
        // comes from the bound on figures, not from an overflow while reading.
        QTest::newRow("a number of 309 digits") << u"1"_s + QString(308, u'0') << u"—"_s;
        QTest::newRow("in exponent form") << u"1e+308"_s << u"—"_s;
        QTest::newRow("a count and 100,000 letters") << u"7"_s + QString(100000, QChar(0x0645)) << u"—"_s;
        QTest::newRow("words") << u"سبعة"_s << u"—"_s;
        QTest::newRow("a count and a million spaces") << u"7"_s + QString(1'000'000, u' ') << u"—"_s;
        // Even 41 characters are too many when all but one are spaces: the text is refused, not
        // trimmed to "7". The row with a million spaces has the same result.
        QTest::newRow("a count and 40 spaces") << u"7"_s + QString(40, u' ') << u"—"_s;
    }

    void figureTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Fmt::figure(text), expected);
        // The same figure as the reply's value, a text or a number alike.
        QCOMPARE(Fmt::figure(J(text)), text.isEmpty() ? QString() : expected);
    }

    // A count the reply sends as a number: its own text within the bound, "—" past it.
    void figureValues()
    {
        QCOMPARE(Fmt::figure(J(7)), u"7"_s);
        QCOMPARE(Fmt::figure(J(1e308)), u"—"_s);
        // The bound holds on both sides of zero: -1e13 is past it just as 1e13 would be.
        QCOMPARE(Fmt::figure(J(-1e13)), u"—"_s);
        QCOMPARE(Fmt::figure(J(qQNaN())), u"—"_s);
        // No value and a value that is not a figure give an empty text, so a caller can leave the
        // place blank. The dash is kept for numbers that are there but cannot be shown.
        QCOMPARE(Fmt::figure(J()), QString());
        QCOMPARE(Fmt::figure(J(true)), QString());
    }

    // A cut text ends on a whole character, the way it is drawn: never on one half of a flag, an
    // emoji without its tone, a letter without its marks, or a lone half of a surrogate pair
    // (which JSON would carry back as a replacement character).
    void cappedEndsOnACharacter_data()
    {
        QTest::addColumn<QString>("text");
        // The bound counts UTF-16 code units, not characters, and leaves out the ellipsis:
        // "abcdef" with a bound of 3 becomes "abc…", four units long. A text that fits, such as
        // "abc" with 3, gets no ellipsis.
        QTest::addColumn<int>("most");
        QTest::addColumn<QString>("expected");
        const QString flag = u"\U0001F1E9\U0001F1FF"_s;     // two regional indicators, four units
        const QString thumb = u"\U0001F44D\U0001F3FD"_s;    // an emoji and its skin tone
        // Each mark takes two units, so the three make six. All of them attach to the letter
        // before, which makes "e" and its marks one character.
        const QString marks = u"\U0001D167\U0001D167\U0001D167"_s; // three combining marks past the BMP
        // Five units: two for each person and one for the joiner between them. A cut anywhere
        // inside must drop the whole group.
        const QString family = u"\U0001F469\u200D\U0001F467"_s; // two people joined into one
        QTest::newRow("short") << u"abc"_s << 3 << u"abc"_s;
        QTest::newRow("plain") << u"abcdef"_s << 3 << u"abc…"_s;
        QTest::newRow("a flag after the cut") << u"aaa"_s + flag + u"b"_s << 5 << u"aaa…"_s;
        QTest::newRow("inside a flag's first half") << u"aaa"_s + flag + u"b"_s << 4 << u"aaa…"_s;
        QTest::newRow("a whole flag") << u"aaa"_s + flag + u"b"_s << 7 << u"aaa"_s + flag + u"…"_s;
        // The flags fill units 1 to 4 and 5 to 8, so a bound of 7 falls within the second and the
        // cut moves back to 5. Four regional indicators in a row must be taken in pairs from the
        // start for this to come out right.
        QTest::newRow("two flags") << u"a"_s + flag + flag << 7 << u"a"_s + flag + u"…"_s;
        QTest::newRow("a tone after the cut") << u"aa"_s + thumb + u"b"_s << 4 << u"aa…"_s;
        QTest::newRow("a whole emoji and tone") << u"aa"_s + thumb + u"b"_s << 6 << u"aa"_s + thumb + u"…"_s;
        // The bound of 4 falls just after the joiner. The cut goes back to 1, before the first
        // person, and not to the edge between joiner and second person.
        QTest::newRow("joined people") << u"a"_s + family + u"b"_s << 4 << u"a…"_s;
        // The letter "e" is unit 3 and the bound of 6 leaves only one of its marks, so the letter
        // goes too and three units remain.
        QTest::newRow("marks past the BMP") << u"aaae"_s + marks + u"b"_s << 6 << u"aaa…"_s;
        QTest::newRow("inside a mark") << u"aaae"_s + marks + u"b"_s << 7 << u"aaa…"_s;
        QTest::newRow("Arabic marks") << u"ابب\u0651\u064E"_s << 3 << u"اب…"_s;
        // Here the first character alone is 13 units long, and going back to its start would leave
        // nothing. The cut is then made inside the character, but still between pairs: 6 falls
        // within the third mark, so the letter and two marks stay, 5 units.
        QTest::newRow("one letter longer than the bound") << u"e"_s + marks + marks << 6 << u"e\U0001D167\U0001D167\u2026"_s;
        QTest::newRow("the same, cut inside a pair") << u"e"_s + marks + marks << 4 << u"e\U0001D167\u2026"_s;
        // A pair is never split, not even to keep to the bound: one unit is allowed, yet the two
        // units of the first emoji are returned.
        QTest::newRow("one pair over a bound of one") << u"\U0001F44Dab"_s << 1 << u"\U0001F44D…"_s;
    }

    void cappedEndsOnACharacter()
    {
        QFETCH(QString, text);
        QFETCH(int, most);
        QFETCH(QString, expected);
        const QString cut = Fmt::capped(text, most);
        QCOMPARE(cut, expected);
        // Whatever the case, no half of a pair is left alone.
        for (qsizetype i = 0; i < cut.size(); ++i) {
            // The index is tested before the neighbour is read, so a half at either end of the
            // text fails the check instead of reading outside the string.
            if (cut.at(i).isHighSurrogate())
                QVERIFY2(i + 1 < cut.size() && cut.at(i + 1).isLowSurrogate(), qPrintable(QString::number(i)));
            if (cut.at(i).isLowSurrogate())
                QVERIFY2(i > 0 && cut.at(i - 1).isHighSurrogate(), qPrintable(QString::number(i)));
        }
    }

    // The values have no more than two decimals, so money loses nothing in writing them.
    // 1234567.89 becomes the mark, "1,234,567.89" and " DA", and Fmt::number has to take off mark,
    // commas and suffix to get the same double back.
    void moneyReadsBack_data()
    {
        QTest::addColumn<double>("x");
        for (double x : {0.0, 1500.0, -1234.5, 1234567.89, 0.1})
            QTest::addRow("%g", x) << x;
    }

    void moneyReadsBack()
    {
        QFETCH(double, x);
        QCOMPARE(Fmt::number(Fmt::money(J(x))), std::optional<double>(x));
    }

    void countedTexts_data()
    {
        QTest::addColumn<QString>("fn");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("expected");
        // "minutes" and "hours" both take a number of minutes and differ below an hour and at
        // zero: 45 is "0س 45د" for hours, and zero is "0" there but "—" for minutes. Hours do not
        // roll over into days, so 1505, which is 25 × 60 + 5, gives 25 hours and 5 minutes.
        // "months" uses its plural from 3 to 10 only and writes the number even for 1 and 2.
        const struct { const char *fn; qint64 n; const char *expected; } cases[] = {
            {"months", 0, "0 شهراً"},
            {"months", 1, "1 شهراً"},
            {"months", 2, "2 شهراً"},
            {"months", 3, "3 أشهر"},
            {"months", 10, "10 أشهر"},
            {"months", 11, "11 شهراً"},
            {"months", 12, "12 شهراً"},
            {"months", -3, "-3 شهراً"},
            {"minutes", -5, "—"},
            {"minutes", 0, "—"},
            {"minutes", 1, "1 د"},
            {"minutes", 59, "59 د"},
            {"minutes", 60, "1س 0د"},
            {"minutes", 125, "2س 5د"},
            {"hours", -1, "0"},
            {"hours", 0, "0"},
            {"hours", 45, "0س 45د"},
            {"hours", 59, "0س 59د"},
            {"hours", 60, "1س 0د"},
            {"hours", 1505, "25س 5د"},
            // The number keeps its noun on its line (a no-break space).
            {"clips", 0, "0\u00A0مقطعاً"},
            {"clips", 1, "مقطع واحد"},
            {"clips", 2, "مقطعان"},
            {"clips", 3, "3\u00A0مقاطع"},
            {"clips", 10, "10\u00A0مقاطع"},
            {"clips", 11, "11\u00A0مقطعاً"},
        };
        for (const auto &c : cases)
            QTest::addRow("%s(%lld)", c.fn, c.n) << QString::fromLatin1(c.fn) << c.n
                                                 << QString::fromUtf8(c.expected);
    }

    void countedTexts()
    {
        QFETCH(QString, fn);
        QFETCH(qint64, n);
        QFETCH(QString, expected);
        QCOMPARE(countedFunctions.value(fn)(n), expected);
    }

    void currencyLabel()
    {
        QCOMPARE(Fmt::currencyLabel(std::nullopt), u"DA"_s);
        QCOMPARE(Fmt::currencyLabel(u""_s), u"DA"_s);
        QCOMPARE(Fmt::currencyLabel(u"DZD"_s), u"DA"_s);
        // The comparison is case-sensitive, so a lower-case code is passed through, in line with
        // the "dzd" row of money_data.
        QCOMPARE(Fmt::currencyLabel(u"dzd"_s), u"dzd"_s);
        QCOMPARE(Fmt::currencyLabel(u"EUR"_s), u"EUR"_s);
    }

    // The initials are the first character of the first and of the last word; words between them
    // are skipped and a single word gives one. A character includes its marks, so an accent or
    // vowel sign stays with its letter and a surrogate pair stays whole.
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << u""_s << u""_s;
        QTest::newRow("spaces only") << u"   "_s << u""_s;
        QTest::newRow("one word") << u"Karim"_s << u"K"_s;
        QTest::newRow("first and last") << u"Karim Ben Salah"_s << u"KS"_s;
        QTest::newRow("runs of spaces") << u"  Karim   Salah  "_s << u"KS"_s;
        // Only the space separates words. With a tab the whole name is one word, which gives "K"
        // and not "KS".
        QTest::newRow("tab is no separator") << u"Karim\tSalah"_s << u"K"_s;
        QTest::newRow("arabic") << u"محمد بن علي"_s << u"مع"_s;
        QTest::newRow("letter with marks") << u"مُحَمَّد عَلي"_s << u"مُعَ"_s;
        QTest::newRow("combining accent") << u"e\u0301mile Zola"_s << u"e\u0301Z"_s;
        QTest::newRow("surrogate pair") << u"\U0001D49C x"_s << u"\U0001D49Cx"_s;
    }

    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(Fmt::initials(name), expected);
    }

    // Exactly ten characters are grouped as 4, 2, 2 and 2; any other length comes back unchanged.
    // Characters are counted whatever they are, so letters and spaces are grouped like digits.
    void phone_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent") << QString() << u"—"_s;
        QTest::newRow("empty") << u""_s << u"—"_s;
        QTest::newRow("ten digits") << u"0551234567"_s << u"0551 23 45 67"_s;
        QTest::newRow("nine") << u"055123456"_s << u"055123456"_s;
        QTest::newRow("eleven") << u"05512345678"_s << u"05512345678"_s;
        // The spaces count among the ten, so the groups are "05 5", "1 ", "23" and "45". That is
        // where the double space in the result comes from.
        QTest::newRow("ten with spaces") << u"05 51 2345"_s << u"05 5 1  23 45"_s;
        QTest::newRow("not digits") << u"ABCDEFGHIJ"_s << u"ABCD EF GH IJ"_s;
        // Nine digits and two outer spaces make eleven characters, so the text is returned with
        // its spaces.
        QTest::newRow("no trimming") << u" 055123456 "_s << u" 055123456 "_s;
        QTest::newRow("arabic-indic") << u"٠٥٥١٢٣٤٥٦٧"_s << u"٠٥٥١ ٢٣ ٤٥ ٦٧"_s;
        QTest::newRow("ten and a million more") << u"0551234567"_s + QString(1'000'000, u'7') << u"0551234567"_s + QString(1'000'000, u'7');
        // Ten letters under seven marks each are past what a phone is read for: shown as they came.
        QTest::newRow("ten under marks") << u"مًٌٍَُِّ"_s.repeated(10)
                                         << u"مًٌٍَُِّ"_s.repeated(10);
        // Ten characters of two code units each: cut between characters, not inside them.
        QTest::newRow("surrogate pairs") << QString(u"\U0001D7CE"_s).repeated(10)
            << u"\U0001D7CE\U0001D7CE\U0001D7CE\U0001D7CE \U0001D7CE\U0001D7CE "
               "\U0001D7CE\U0001D7CE \U0001D7CE\U0001D7CE"_s;
    }

    void phone()
    {
        QFETCH(QString, number);
        QFETCH(QString, expected);
        QCOMPARE(Fmt::phone(opt(number)), expected);
    }

    // Arabic-Indic digits and their decimal mark are read like Latin ones. Commas, plain spaces,
    // direction marks and a currency suffix are dropped, and what remains must be a plain decimal
    // with an optional minus.
    void number_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("expected");
        const std::optional<double> none;
        QTest::newRow("plain") << u"-12.5"_s << std::optional(-12.5);
        QTest::newRow("arabic-indic") << u"١٢٣٫٥"_s << std::optional(123.5);
        QTest::newRow("grouped with suffix") << u"1,500 DA"_s << std::optional(1500.0);
        QTest::newRow("arabic suffix") << u"1500 دج"_s << std::optional(1500.0);
        QTest::newRow("direction marks") << u"\u200F1,500\u200E"_s << std::optional(1500.0);
        QTest::newRow("inner space") << u"1 500"_s << std::optional(1500.0);
        // The comma is dropped wherever it stands and the point is the decimal mark, so "1.234,5"
        // is 1.2345 and not the 1234.5 that a European reader would expect.
        QTest::newRow("comma is grouping") << u"1.234,5"_s << std::optional(1.2345);
        QTest::newRow("leading point") << u".5"_s << std::optional(0.5);
        QTest::newRow("arabic-indic grouped") << u"١,٢٣٤٫٥"_s << std::optional(1234.5);
        QTest::newRow("trailing point") << u"12."_s << std::optional(12.0);
        // Digits, one decimal mark and grouping only: none of strtod's other forms.
        QTest::newRow("exponent") << u"1e3"_s << none;
        QTest::newRow("overflowing exponent") << u"1e400"_s << none;
        // All digits, but the value is beyond the largest double, about 1.8e308. The result must
        // be no value rather than infinity.
        QTest::newRow("400 digits") << QString(400, u'9') << none;
        QTest::newRow("inf") << u"inf"_s << none;
        QTest::newRow("infinity") << u"-Infinity"_s << none;
        QTest::newRow("nan") << u"nan"_s << none;
        QTest::newRow("hexadecimal float") << u"0x1p3"_s << none;
        QTest::newRow("hexadecimal") << u"0x10"_s << none;
        QTest::newRow("plus sign") << u"+5"_s << none;
        QTest::newRow("two points") << u"1.2.3"_s << none;
        // The Arabic decimal mark and the point count as the same thing, so one of each is as
        // wrong as two points.
        QTest::newRow("two decimal marks") << u"1٫2.3"_s << none;
        QTest::newRow("minus alone") << u"-"_s << none;
        QTest::newRow("point alone") << u"."_s << none;
        QTest::newRow("empty") << u""_s << none;
        QTest::newRow("trailing letter") << u"12a"_s << none;
        // Only the comma is accepted as grouping; the Arabic thousands mark makes the text
        // unreadable, although the Arabic decimal mark is accepted.
        QTest::newRow("arabic thousands mark") << u"١٬٢٣٤"_s << none;
        QTest::newRow("extended digits") << u"۱۲۳"_s << none;
        QTest::newRow("tab") << u"\t12"_s << none;
        QTest::newRow("no-break space") << u"1\u00A0500"_s << none;
        QTest::newRow("lower-case da") << u"1500 da"_s << none;
        // Once the comma and the suffix are dropped no digit is left, which must give no value and
        // not 0.
        QTest::newRow("only marks") << u", DA"_s << none;
    }

    void number()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, expected);
        // Comparing the optionals keeps a text that cannot be read apart from one that reads as 0.
        QCOMPARE(Fmt::number(text), expected);
    }

    void isoDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");   // invalid: none
        const QDateTime instant = utc(2025, 3, 7, 10, 20, 30);
        const QDateTime withMs = utc(2025, 3, 7, 10, 20, 30, 123);
        // Midnight of 7 March in local time, the result for rows whose date is good but whose time
        // part is missing or malformed.
        const QDateTime localMidnight = utc(2025, 3, 6, 23, 0, 0);
        QTest::newRow("Z") << u"2025-03-07T10:20:30Z"_s << instant;
        QTest::newRow("no zone is UTC") << u"2025-03-07T10:20:30"_s << instant;
        QTest::newRow("offset") << u"2025-03-07T11:20:30+01:00"_s << instant;
        // The offset is subtracted: 05:50:30 at -04:30 is 10:20:30 UTC, the same instant as the
        // rows above.
        QTest::newRow("negative offset") << u"2025-03-07T05:50:30-04:30"_s << instant;
        QTest::newRow("fraction Z") << u"2025-03-07T10:20:30.123Z"_s << withMs;
        // Digits past the millisecond are cut off, not rounded: .123999 stays 123, where rounding
        // would give 124.
        QTest::newRow("long fraction offset") << u"2025-03-07T12:20:30.123999+02:00"_s << withMs;
        // The fraction is a decimal part and not a count of milliseconds, so .5 means 500.
        QTest::newRow("short fraction") << u"2025-03-07T10:20:30.5Z"_s
                                        << utc(2025, 3, 7, 10, 20, 30, 500);
        QTest::newRow("7 digits no zone") << u"2025-03-07T10:20:30.1234567"_s << withMs;
        QTest::newRow("3 digits no zone") << u"2025-03-07T10:20:30.123"_s << withMs;
        QTest::newRow("6 digits no zone") << u"2025-03-07T10:20:30.123456"_s << withMs;
        QTest::newRow("plain date") << u"2025-03-07"_s << localMidnight;
        QTest::newRow("space for T") << u"2025-03-07 10:20:30"_s << localMidnight;
        QTest::newRow("hour 25") << u"2025-03-07T25:00:00Z"_s << localMidnight;
        QTest::newRow("bare point") << u"2025-03-07T10:20:30.Z"_s << localMidnight;
        QTest::newRow("empty") << u""_s << QDateTime();
        QTest::newRow("words") << u"not a date at all"_s << QDateTime();
        // The fallback to local midnight needs a real date. There is no 30 February, so nothing is
        // returned.
        QTest::newRow("invalid day") << u"2025-02-30T10:20:30Z"_s << QDateTime();
    }

    void isoDate()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto got = Fmt::isoDate(text);
        // Presence is compared first, an invalid QDateTime in the row standing for no result. The
        // instants are then compared as milliseconds, so the zone in which isoDate expresses its
        // result does not matter.
        QCOMPARE(got.has_value(), expected.isValid());
        if (got)
            QCOMPARE(got->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    }

    void parseGivesLocalMidnight()
    {
        // This instant is 00:30 on 8 March in local time. parse must still give 7 March, as it
        // goes by the date written in the text and ignores time and zone.
        const auto got = Fmt::parse(u"2025-03-07T23:30:00Z"_s);
        QVERIFY(got);
        QCOMPARE(got->toLocalTime(), QDateTime(QDate(2025, 3, 7), QTime(0, 0), Qt::LocalTime));
        QVERIFY(!Fmt::parse(std::nullopt));
        // A bare literal picks the text overload of date.
        QCOMPARE(Fmt::date("2025-03-07"), u"07/03/2025"_s);
    }

    void date_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");       // date
        QTest::addColumn<QString>("month");       // monthYear
        QTest::newRow("absent") << QString() << u"—"_s << u""_s;
        QTest::newRow("empty") << u""_s << u"—"_s << u""_s;
        QTest::newRow("plain date") << u"2025-03-07"_s << u"07/03/2025"_s << u"03/25"_s;
        // The date of the first ten characters, not of the instant in the local zone.
        QTest::newRow("late UTC") << u"2025-03-07T23:30:00Z"_s << u"07/03/2025"_s << u"03/25"_s;
        // In UTC this is 19:30 on 6 March, but the written date is what is shown.
        QTest::newRow("early east") << u"2025-03-07T00:30:00+05:00"_s << u"07/03/2025"_s
                                    << u"03/25"_s;
        // Locally this instant already lies in 2026; both date and monthYear keep to the written
        // December 2025.
        QTest::newRow("new year") << u"2025-12-31T23:59:59Z"_s << u"31/12/2025"_s << u"12/25"_s;
        QTest::newRow("9 characters") << u"2025-03-0"_s << u"—"_s << u""_s;
        QTest::newRow("month 13") << u"2025-13-01"_s << u"—"_s << u""_s;
        QTest::newRow("29 Feb 2025") << u"2025-02-29"_s << u"—"_s << u""_s;
        QTest::newRow("29 Feb 2024") << u"2024-02-29"_s << u"29/02/2024"_s << u"02/24"_s;
        // The text is longer than ten characters, but its fields are not at fixed places with two
        // digits, so it is refused and not guessed at.
        QTest::newRow("one-digit fields") << u"2025-3-7 10:00"_s << u"—"_s << u""_s;
        // Dates accept Latin digits only, unlike Fmt::number and Fmt::phone, which take
        // Arabic-Indic ones.
        QTest::newRow("arabic-indic digits") << u"٢٠٢٥-٠٣-٠٧"_s << u"—"_s << u""_s;
        QTest::newRow("a mark on a digit") << u"2\u0651025-03-07"_s << u"—"_s << u""_s;
        QTest::newRow("then a million characters") << u"2025-03-07"_s + QString(1'000'000, u'x') << u"07/03/2025"_s
                                                   << u"03/25"_s;
    }

    // A server text of a million characters is read as fast as a short one: only its start is
    // looked at. (Split whole into characters, each took over a second of the thread's time.)
    void longTextsAreNotReadThrough()
    {
        const QString tail(1'000'000, u'x');
        const QString longText = u"2025-03-07T10:20:30Z"_s + tail;
        const QString phone = u"0551234567"_s + tail;
        const QString month = u"2025-03"_s + tail;
        const QString figure = u"7"_s + QString(1'000'000, u' ');
        const QString name = u"أمين "_s + QString(1'000'000, u'م');
        fake::ThreadCpu cpu;
        // Twenty rounds multiply the cost of any call that reads its text to the end, so that it
        // stands out from the noise of the measurement.
        for (int i = 0; i < 20; ++i) {
            // A search's hit is looked for in what a screen shows of the name.
            const auto hit = Fmt::match(name, u"أمي"_s);
            QVERIFY(hit && hit->first == 0 && hit->second == 3);
            // A query that is not found is the harder case, since nothing ends the search early
            // unless the part of the name searched is limited.
            QVERIFY(!Fmt::match(name, u"F-0"_s));
            QCOMPARE(Fmt::date(longText), u"07/03/2025"_s);
            QVERIFY(Fmt::isoDate(longText));
            // The phone text comes back whole: its length rules out grouping, and finding that out
            // must not mean splitting it into characters.
            QCOMPARE(Fmt::phone(phone), phone);
            QCOMPARE(Fmt::monthLabel(month), u"مارس 2025"_s);
            QCOMPARE(Fmt::figure(figure), u"—"_s);
        }
        QVERIFY2(cpu.elapsedMs() < fake::patient(3000), qPrintable(QString::number(cpu.elapsedMs())));
    }

    void date()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, month);
        QCOMPARE(Fmt::date(opt(text)), shown);
        QCOMPARE(Fmt::monthYear(opt(text)), month);
        // The text and J overloads must agree with the optional one. Null rows are left out,
        // because a null QString stands for no value only through opt.
        if (!text.isNull()) {
            QCOMPARE(Fmt::date(text), shown);
            QCOMPARE(Fmt::date(J(text)), shown);
        }
    }

    // Only a text can be a date. The 11-digit number would be long enough once written out, and
    // the object holds a valid date in a member, but neither is turned into one.
    void dateOfOtherValues_data()
    {
        QTest::addColumn<J>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("null") << J() << u"—"_s;
        QTest::newRow("number") << J(45000.0) << u"—"_s;
        QTest::newRow("long number") << J(20250307123.0) << u"—"_s;
        QTest::newRow("true") << J(true) << u"—"_s;
        QTest::newRow("object") << J(J::Object{{u"d"_s, J(u"2025-03-07"_s)}}) << u"—"_s;
    }

    void dateOfOtherValues()
    {
        QFETCH(J, value);
        QFETCH(QString, shown);
        QCOMPARE(Fmt::date(value), shown);
    }

    void out_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // 00:04 on New Year's Day locally: date, year and hour all differ from UTC.
        const QDateTime ny = utc(2025, 12, 31, 23, 4, 5, 678);
        // The one-digit hour-independent fields, minute 9 and second 8, show the difference
        // between padded and unpadded pattern letters.
        const QDateTime pm = utc(2025, 3, 7, 13, 9, 8);   // 14:09:08 locally
        // The number of letters sets the width: "dd" pads to 07 and "d" gives 7, while "yy" is 26
        // and a single "y" the full year. Case separates month "MM" from minute "mm". S is a
        // fraction, so seven of them write 678 ms as 6780000. Text in single quotes is copied, and
        // two quotes inside it make one apostrophe.
        const struct { QDateTime when; const char *pattern, *expected; } cases[] = {
            {ny, "yyyy-MM-dd", "2026-01-01"},
            {ny, "yyyy-MM", "2026-01"},
            {ny, "dd/MM/yyyy", "01/01/2026"},
            {ny, "dd/MM/yyyy HH:mm", "01/01/2026 00:04"},
            {ny, "dd/MM HH:mm", "01/01 00:04"},
            {ny, "dd/MM · HH:mm", "01/01 · 00:04"},
            {ny, "dd/MM · HH:mm:ss", "01/01 · 00:04:05"},
            {ny, "dd/MM", "01/01"},
            {ny, "HH:mm", "00:04"},
            {ny, "HH:mm:ss", "00:04:05"},
            {ny, "MM/yyyy", "01/2026"},
            {ny, "MM/yy", "01/26"},
            {ny, "yyyy-MM-dd HH:mm:ss", "2026-01-01 00:04:05"},
            {ny, "yyyyMMdd-HHmm", "20260101-0004"},
            {ny, "yyyy-MM-dd'T'HH:mm:ss.SSS", "2026-01-01T00:04:05.678"},
            {ny, "ss.SSSSSSS", "05.6780000"},
            {ny, "'at' H 'o''clock'", "at 0 o'clock"},
            {pm, "dd/MM/yyyy HH:mm", "07/03/2025 14:09"},
            {pm, "d/M/y H:m:s", "7/3/2025 14:9:8"},
            {pm, "yyyyMMdd-HHmm", "20250307-1409"},
        };
        for (const auto &c : cases)
            QTest::addRow("%s %s", qPrintable(c.when.toString(Qt::ISODate)), c.pattern)
                << c.when << QString::fromUtf8(c.pattern) << QString::fromUtf8(c.expected);
    }

    void out()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(Fmt::out(when, pattern), expected);
        // The instant counts, not the zone it was given in.
        QCOMPARE(Fmt::out(when.toOffsetFromUtc(-5 * 3600), pattern), expected);
    }

    void longDate_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("expected");
        QTest::newRow("friday") << utc(2025, 3, 7, 11, 0, 0) << u"الجمعة 7 مارس 2025"_s;
        QTest::newRow("saturday") << utc(2025, 3, 8, 11, 0, 0) << u"السبت 8 مارس 2025"_s;
        QTest::newRow("sunday") << utc(2025, 3, 9, 11, 0, 0) << u"الأحد 9 مارس 2025"_s;
        // 00:30 on 1 January locally: weekday, day, month and year must all come from local time,
        // while UTC would still give 31 December 2025.
        QTest::newRow("local new year") << utc(2025, 12, 31, 23, 30, 0)
                                        << u"الخميس 1 جانفي 2026"_s;
        QTest::newRow("august") << utc(2025, 8, 11, 11, 0, 0) << u"الإثنين 11 أوت 2025"_s;
    }

    void longDate()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, expected);
        QCOMPARE(Fmt::longDate(when), expected);
    }

    // Only the first seven characters are read: the year is copied, and a month of two Latin
    // digits is turned into a name, with 13 clamped to December and 00 to January. A text that
    // does not fit this form is returned unchanged.
    void monthLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("month key") << u"2025-03"_s << u"مارس 2025"_s;
        QTest::newRow("full date") << u"2025-12-31"_s << u"ديسمبر 2025"_s;
        QTest::newRow("13 clamps") << u"2025-13"_s << u"ديسمبر 2025"_s;
        QTest::newRow("00 clamps") << u"2025-00"_s << u"جانفي 2025"_s;
        QTest::newRow("6 characters") << u"2025-3"_s << u"2025-3"_s;
        QTest::newRow("letters") << u"2025-ab-01"_s << u"2025-ab-01"_s;
        // A lenient conversion would read " 3" as 3; the month field has to be two digits, so the
        // text stays as it is.
        QTest::newRow("space") << u"2025- 3"_s << u"2025- 3"_s;
        QTest::newRow("arabic-indic") << u"2025-٠٣"_s << u"2025-٠٣"_s;
        QTest::newRow("empty") << u""_s << u""_s;
        QTest::newRow("then a million characters") << u"2025-03"_s + QString(1'000'000, u'x') << u"مارس 2025"_s;
        // The year is four characters but eight code units. It has to be taken by characters, as a
        // cut after four units would leave half of it and look for the month in the wrong place.
        QTest::newRow("year of surrogate pairs") << u"\U0001D7CE\U0001D7CF\U0001D7D0\U0001D7D1-03"_s
                                                 << u"مارس \U0001D7CE\U0001D7CF\U0001D7D0\U0001D7D1"_s;
    }

    void monthLabel()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Fmt::monthLabel(text), expected);
    }

    // Latin digits and "," / "." whatever language the user picked.
    void ignoresDefaultLocale()
    {
        // A default-constructed QLocale takes the current default, which is kept here to be
        // restored below.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        const QString amount = Fmt::amount(1234.5);
        const QString when = Fmt::out(utc(2025, 3, 7, 13, 9, 8), u"dd/MM/yyyy HH:mm"_s);
        const auto typed = Fmt::number(u"1,234.5"_s);
        // German would swap the marks and give "1.234,50", while the Egyptian locale above brings
        // its own digits, so the two catch different ways of depending on the default.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString german = Fmt::amount(1234.5);
        // The default is restored before anything is compared: a failing QCOMPARE returns from the
        // slot at once, and the later tests would otherwise run under the German locale.
        QLocale::setDefault(before);
        QCOMPARE(amount, u"1,234.50"_s);
        QCOMPARE(german, u"1,234.50"_s);
        QCOMPARE(when, u"07/03/2025 14:09"_s);
        QCOMPARE(typed, std::optional(1234.5));
    }

    // A money total stays right or says it is out of range; it never wraps or turns to 0.
    void moneySum()
    {
        // Adds the amounts in the order listed, which matters because the running total, and not
        // just the final one, must stay within the bound.
        const auto sum = [](std::initializer_list<double> amounts) {
            Fmt::MoneySum s;
            for (double a : amounts)
                s.add(a);
            return s;
        };
        // As doubles 0.1 + 0.2 is slightly more than 0.3; the sum must come to exactly 30 cents.
        QCOMPARE(sum({0.1, 0.2}).cents(), 30);
        // A running total may reach the bound itself and come back; only going past it spoils the
        // sum.
        QCOMPARE(sum({Fmt::maxMoney, -Fmt::maxMoney, 5}).text(), u"\u200E5.00 DA"_s);
        QCOMPARE(sum({Fmt::maxMoney}).cents(), 99'999'999'999'999LL);
        const double inf = std::numeric_limits<double>::infinity();
        // Being out of range is permanent: 6e11 + 6e11 passes the bound, and taking 6e11 off again
        // does not bring the sum back. A single amount out of range is enough too, so -1e17 and
        // 1e17 do not cancel to 0.
        for (const auto &out : {sum({1e17}), sum({-1e17, 1e17}), sum({6e11, 6e11}), sum({6e11, 6e11, -6e11}),
                                sum({1, inf}), sum({std::nan("")})}) {
            QVERIFY(!out.ok());
            QCOMPARE(out.text(), u"—"_s);
            // Cents read 0 for a spoiled sum, the same as for a true total of zero, so a caller
            // has to ask ok() before using them.
            QCOMPARE(out.cents(), 0);
        }
    }

    // Every text field of an exported CSV file: quoted, and never run as a formula.
    void csvText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << u"ثلاجة 310"_s << u"\"ثلاجة 310\""_s;
        QTest::newRow("empty") << QString() << u"\"\""_s;
        QTest::newRow("quotes doubled") << u"سعيد \"الأستاذ\""_s << u"\"سعيد \"\"الأستاذ\"\"\""_s;
        QTest::newRow("comma and line break stay inside") << u"a, b\nc"_s << u"\"a, b\nc\""_s;
        // Both rules apply together: the apostrophe goes inside the opening quote, and the quotes
        // of the formula are doubled.
        QTest::newRow("=") << u"=HYPERLINK(\"http://x\")"_s << u"\"'=HYPERLINK(\"\"http://x\"\")\""_s;
        QTest::newRow("+") << u"+213 555"_s << u"\"'+213 555\""_s;
        QTest::newRow("-") << u"-2+3"_s << u"\"'-2+3\""_s;
        QTest::newRow("@") << u"@SUM(A1)"_s << u"\"'@SUM(A1)\""_s;
        QTest::newRow("tab") << u"\t=1+2"_s << u"\"'\t=1+2\""_s;
        QTest::newRow("carriage return") << u"\r=1+2"_s << u"\"'\r=1+2\""_s;
        // The signs matter only in first place. In the middle of a text they are left alone, so
        // ordinary names and codes are not changed.
        QTest::newRow("only at the start") << u"R-1 = 2"_s << u"\"R-1 = 2\""_s;
        QTest::newRow("blank first is text") << u" =1"_s << u"\" =1\""_s;
    }

    void csvText()
    {
        QFETCH(QString, value);
        QFETCH(QString, field);
        QCOMPARE(Csv::text(value), field);
    }

    void csvFile()
    {
        // The second argument separates the lines and the third says whether the last line gets an
        // ending as well. The literal is split after the byte order mark because "a" is a
        // hexadecimal digit and would otherwise be read as part of the \xBF escape.
        QCOMPARE(Csv::file({u"a"_s, u"b"_s}, u"\r\n"_s, true), QByteArray("\xEF\xBB\xBF" "a\r\nb\r\n"));
        QCOMPARE(Csv::file({u"a"_s, u"b"_s}, u"\n"_s, false), QByteArray("\xEF\xBB\xBF" "a\nb"));
        QCOMPARE(Csv::file({u"ع"_s}, u"\n"_s, false), QByteArray("\xEF\xBB\xBF") + u"ع"_s.toUtf8());
    }
};

// Creates a QCoreApplication without a GUI, so the tests need no display. The moc file is included
// after it because a class with Q_OBJECT declared in a .cpp file needs its generated code in the
// same translation unit.
QTEST_GUILESS_MAIN(TestFmt)
#include "tst_fmt.moc"
