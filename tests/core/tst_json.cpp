/*
 * Checks the J value type from JSON.h: its accessors, number text, identity, equality, hashing,
 * parsing, writing, conversions and use from several threads. Slots that take a table fetch rows
 * of input and expected result filled in by their `_data` partner. Random and bulk inputs are
 * compared with outside readers, namely strtod for numbers and Qt's JSON parser for whole trees.
 * Generators use fixed seeds, so a failing round comes back on the next run, though the UUIDs in
 * the bulk rows are new each time. No state is kept between tests, so they can be run singly.
 */
#include "JSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QtConcurrent>
#include <QtTest>
#include <QUuid>

#include <cmath>
#include <limits>

// Readable failures in QCOMPARE.
char *toString(const J &v)
{
    // Writing throws for a tree that holds NaN or infinity, and such values do reach comparisons
    // here, so the fallback uses str(), which has no such limit. QTest releases the returned text
    // with delete[], hence qstrdup.
    QByteArray text;
    try {
        text = v.toJson();
    } catch (const JSONWriteError &) {
        text = "non-finite " + v.str().toUtf8();
    }
    // Cut at 300 bytes, so a failed comparison of a big reply prints only its start. The cut can
    // fall inside a UTF-8 sequence, which matters only for display.
    return qstrdup(text.left(300).constData());
}

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// Builds the expected object directly, without the parser, so parse results can be compared with
// something the parser did not make.
J obj(std::initializer_list<std::pair<QString, J>> members)
{
    return J(J::Object(members));
}

J arr(std::initializer_list<J> elements)
{
    return J(J::Array(elements));
}

// For fixtures that have to be valid: bad text ends the whole run through qFatal, so callers may
// use the result unchecked. The length comes from qstrlen, so text holding a NUL must go to
// J::parse with an explicit size instead.
J parsed(const char *json)
{
    const auto v = J::parse(QByteArrayView(json, qstrlen(json)));
    if (!v)
        qFatal("fixture does not parse: %s", json);
    return *v;
}

// An invalid QVariant stands for an empty optional in the data tables; the tests compare isValid()
// with has_value().
QVariant nil()
{
    return QVariant();
}

// A random JSON tree of every kind, for cross-checks against Qt's own parser.
QJsonValue randomValue(QRandomGenerator &rng, int depth)
{
    // Covers what a writer must escape or encode: quotes, backslashes, control characters, NUL,
    // right-to-left text and characters that take two UTF-16 units.
    static const QStringList texts = {
        QString(), QStringLiteral("a"), QStringLiteral("أحمد بن علي"), QStringLiteral("tab\there"),
        QStringLiteral("quote \" and \\ slash /"), QStringLiteral("line\nbreak\r\x01\x1f"),
        QStringLiteral("émoji 😀 𝄞"), QStringLiteral("٠١٢٣ ﷺ"), QString(QChar(0)),
    };
    // Beyond depth 3 only picks 0 to 4 remain, which are scalars, so the recursion ends: lists and
    // objects occur at depths 0 to 3 and hold at deepest scalars at depth 4.
    const int pick = int(rng.bounded(depth > 3 ? 5 : 7));
    switch (pick) {
    case 0:
        return QJsonValue(QJsonValue::Null);
    case 1:
        return QJsonValue(rng.bounded(2) == 1);
    case 2: {
        switch (rng.bounded(4)) {
        case 0:
            // The remainder is 0 to 2000000000000, so the result runs from -10^12 to 10^12. These
            // whole numbers are far below 2^53 and therefore exact as doubles.
            return QJsonValue(double(qint64(rng.generate64() % 2000000000001) - 1000000000000));
        case 1:
            return QJsonValue(double(rng.generate()) / 1000.0 - 1e6);
        // Any bit pattern may come up, including subnormals and extreme exponents. NaN and
        // infinity are drawn again because JSON has no form for them.
        case 2: {
            quint64 bits;
            double d;
            do {
                bits = rng.generate64();
                std::memcpy(&d, &bits, sizeof d);
            } while (!std::isfinite(d));
            return QJsonValue(d);
        }
        default:
            return QJsonValue(rng.bounded(1000) / 10.0);
        }
    }
    case 3:
    case 4:
        // The digit suffix means that even the empty entry yields a text, such as "0".
        return QJsonValue(texts[rng.bounded(texts.size())] + QString::number(rng.bounded(3)));
    case 5: {
        QJsonArray a;
        // n is drawn once in the initialiser. Drawing it in the condition would change the bound
        // on each pass.
        for (int i = 0, n = int(rng.bounded(6)); i < n; ++i)
            a.append(randomValue(rng, depth + 1));
        return a;
    }
    default: {
        QJsonObject o;
        const int n = rng.bounded(5) == 0 ? 40 : int(rng.bounded(8)); // some past the index size
        // None of the texts ends in an ASCII digit, so the suffix i keeps the keys of one object
        // distinct and no insert replaces an earlier member.
        for (int i = 0; i < n; ++i)
            o.insert(texts[rng.bounded(texts.size())] + QString::number(i), randomValue(rng, depth + 1));
        return o;
    }
    }
}

// A reply of the size the customer list gets: rows with ids, Arabic names, amounts, dates.
QByteArray customerRows(int rows)
{
    QByteArray out = "{\"total\":" + QByteArray::number(rows) + ",\"rows\":[";
    for (int i = 0; i < rows; ++i) {
        if (i)
            out += ',';
        // The fields are predictable from i, apart from the id, so tests can check single rows:
        // row 123 has balance 123 * 1.25 = 153.75. Multiples of 1.25 in this range are exact in
        // binary, so 17 digits print them without noise. The day 1 + i % 9 stays one digit, which
        // the "0" before it needs. The branch name mixes raw UTF-8 with an escape inside one text.
        out += "{\"id\":\"" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8()
            + "\",\"name\":\"محمد عبد الله " + QByteArray::number(i)
            + "\",\"phone\":\"+2135" + QByteArray::number(10000000 + i)
            + "\",\"balance\":" + QByteArray::number(i * 1.25, 'g', 17)
            + ",\"paid\":" + QByteArray::number(i % 97)
            + ",\"active\":" + (i % 3 ? "true" : "false")
            + ",\"note\":null,\"since\":\"2023-04-0" + QByteArray::number(1 + i % 9)
            + "T10:00:00Z\",\"branch\":{\"id\":\"b" + QByteArray::number(i % 7)
            + "\",\"name\":\"فرع \\u0627لوسط\"}}";
    }
    return out + "]}";
}

} // namespace

// QTest runs the private slots as tests in the order declared. A slot whose name ends in `_data`
// is not a test itself: it is called first to fill the table for the slot of the same name, which
// then runs once per row. A new table-driven test therefore needs both slots declared here.
class TstJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accessors_data();
    void accessors();
    void stringsAndLists();
    void memberAccess();
    void rowsShareKeys();
    void largeObjects();
    void objectBuilding();
    void numberText_data();
    void numberText();
    void numberTextRoundTrips();
    void readNumber_data();
    void readNumber();
    void ids();
    void equality_data();
    void equality();
    void hashAsKey();
    void parseValid_data();
    void parseValid();
    void parseInvalid_data();
    void parseInvalid();
    void parseNesting();
    void parseNumbersAsStrtod();
    void parseAgreesWithQt();
    void parseLargeReply();
    void parseKeepsLongTextsWhole_data();
    void parseKeepsLongTextsWhole();
    void toJson_data();
    void toJson();
    void toJsonRefusesNonFinite_data();
    void toJsonRefusesNonFinite();
    void conversions();
    void convertVariant();
    void threadHandOff();
};

// ---------------------------------------------------------------------------------------------
// Accessors over every kind

void TstJson::accessors_data()
{
    // One row fixes what every accessor says about one value, so a change to one conversion shows
    // up next to the others. The opt and numOpt columns are invalid where the accessor must return
    // no value.
    QTest::addColumn<J>("value");
    QTest::addColumn<QString>("str");
    QTest::addColumn<QVariant>("opt");
    QTest::addColumn<bool>("boolean");
    QTest::addColumn<double>("num");
    QTest::addColumn<qint64>("integer");
    QTest::addColumn<QVariant>("numOpt");

    const QString e;
    // Null is the only kind here with an empty numOpt. Lists, objects and unreadable texts give a
    // present 0.0 instead, so callers can tell "no value" from "not a number".
    QTest::newRow("null") << J() << e << nil() << false << 0.0 << qint64(0) << nil();
    QTest::newRow("true") << J(true) << "true" << QVariant("true") << true << 1.0 << qint64(1) << QVariant(1.0);
    QTest::newRow("false") << J(false) << "false" << QVariant("false") << false << 0.0 << qint64(0) << QVariant(0.0);
    QTest::newRow("3.0") << J(3.0) << "3" << QVariant("3") << true << 3.0 << qint64(3) << QVariant(3.0);
    QTest::newRow("-12") << J(-12.0) << "-12" << QVariant("-12") << true << -12.0 << qint64(-12) << QVariant(-12.0);
    QTest::newRow("0") << J(0.0) << "0" << QVariant("0") << false << 0.0 << qint64(0) << QVariant(0.0);
    // The number keeps its minus sign while the text drops it: num() is -0.0 but str() is "0".
    QTest::newRow("-0") << J(-0.0) << "0" << QVariant("0") << false << -0.0 << qint64(0) << QVariant(-0.0);
    // integer() rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3, where truncation
    // would give 2 and -2.
    QTest::newRow("2.5") << J(2.5) << "2.5" << QVariant("2.5") << true << 2.5 << qint64(3) << QVariant(2.5);
    QTest::newRow("-2.5") << J(-2.5) << "-2.5" << QVariant("-2.5") << true << -2.5 << qint64(-3) << QVariant(-2.5);
    QTest::newRow("0.4") << J(0.4) << "0.4" << QVariant("0.4") << true << 0.4 << qint64(0) << QVariant(0.4);
    // NaN counts as true, since only zero is false among numbers, yet its integer is 0.
    QTest::newRow("NaN") << J(NaN) << "nan" << QVariant("nan") << true << NaN << qint64(0) << QVariant(NaN);
    // 1e300 is outside the qint64 range, so the expected integer is the largest qint64 rather than
    // the result of an undefined cast.
    QTest::newRow("huge") << J(1e300) << "1e+300" << QVariant("1e+300") << true << 1e300
                          << std::numeric_limits<qint64>::max() << QVariant(1e300);
    // Text that reads as a number follows the number rules, including rounding to 13, while str()
    // and opt() keep the text as written.
    QTest::newRow("text 12.5") << J("12.5") << "12.5" << QVariant("12.5") << true << 12.5 << qint64(13) << QVariant(12.5);
    QTest::newRow("text 7.49") << J("7.49") << "7.49" << QVariant("7.49") << true << 7.49 << qint64(7) << QVariant(7.49);
    QTest::newRow("text -2.5") << J("-2.5") << "-2.5" << QVariant("-2.5") << true << -2.5 << qint64(-3) << QVariant(-2.5);
    QTest::newRow("text 0") << J("0") << "0" << QVariant("0") << false << 0.0 << qint64(0) << QVariant(0.0);
    QTest::newRow("text 1") << J("1") << "1" << QVariant("1") << true << 1.0 << qint64(1) << QVariant(1.0);
    // The comma makes the whole text unreadable as a number. It does not read as 1 or 1500, and
    // boolean() is false because the number is 0.
    QTest::newRow("text 1,500") << J("1,500") << "1,500" << QVariant("1,500") << false << 0.0 << qint64(0) << QVariant(0.0);
    QTest::newRow("text blank first") << J(" 12") << " 12" << QVariant(" 12") << false << 0.0 << qint64(0) << QVariant(0.0);
    // Empty text differs from null only in numOpt, which is 0.0 here; opt() is empty for both.
    QTest::newRow("text empty") << J("") << e << nil() << false << 0.0 << qint64(0) << QVariant(0.0);
    // Words carry no truth value: boolean() of a text goes by its number, so even "true" is false
    // while "1" is true.
    QTest::newRow("text true") << J("true") << "true" << QVariant("true") << false << 0.0 << qint64(0) << QVariant(0.0);
    QTest::newRow("text yes") << J("yes") << "yes" << QVariant("yes") << false << 0.0 << qint64(0) << QVariant(0.0);
    QTest::newRow("text hex") << J("0x10") << "0x10" << QVariant("0x10") << true << 16.0 << qint64(16) << QVariant(16.0);
    QTest::newRow("text Arabic") << J("مئة") << "مئة" << QVariant("مئة") << false << 0.0 << qint64(0) << QVariant(0.0);
    // Lists and objects have no text and count as 0 and false whether or not they hold anything.
    QTest::newRow("empty list") << J(J::Array()) << e << nil() << false << 0.0 << qint64(0) << QVariant(0.0);
    QTest::newRow("list") << arr({J(1), J("a")}) << e << nil() << false << 0.0 << qint64(0) << QVariant(0.0);
    QTest::newRow("empty object") << J(J::Object()) << e << nil() << false << 0.0 << qint64(0) << QVariant(0.0);
    QTest::newRow("object") << obj({{"a", J(1)}}) << e << nil() << false << 0.0 << qint64(0) << QVariant(0.0);
}

void TstJson::accessors()
{
    QFETCH(J, value);
    QFETCH(QString, str);
    QFETCH(QVariant, opt);
    QFETCH(bool, boolean);
    QFETCH(double, num);
    QFETCH(qint64, integer);
    QFETCH(QVariant, numOpt);

    QCOMPARE(value.str(), str);
    QCOMPARE(value.opt().has_value(), opt.isValid());
    if (opt.isValid())
        QCOMPARE(*value.opt(), opt.toString());
    QCOMPARE(value.boolean(), boolean);
    // QCOMPARE on doubles is approximate for finite values and accepts NaN against NaN, which the
    // NaN row relies on.
    QCOMPARE(value.num(), num);
    // 0.0 and -0.0 compare equal, so the sign needs its own check; without it the -0 row would
    // prove nothing more than the 0 row.
    QCOMPARE(std::signbit(value.num()), std::signbit(num));
    QCOMPARE(value.integer(), integer);
    QCOMPARE(value.numOpt().has_value(), numOpt.isValid());
    if (numOpt.isValid())
        QCOMPARE(*value.numOpt(), numOpt.toDouble());
}

void TstJson::stringsAndLists()
{
    const J list = arr({J(1), J("a"), J(true), J(), obj({{"x", J(1)}})});
    // Elements without a text, here null and the object, become empty strings rather than being
    // dropped, so positions still match the list.
    QCOMPARE(list.strings(), QStringList({"1", "a", "true", "", ""}));
    QCOMPARE(list.arr().size(), 5);
    QCOMPARE(list.arr()[1], J("a"));

    // Nothing is turned into a list on demand: "a,b" is not split, and an object with the key "0"
    // is not taken for an array.
    for (const J &notList : {J(), J(true), J(1), J("a,b"), obj({{"0", J(1)}})}) {
        QVERIFY(notList.strings().isEmpty());
        QVERIFY(notList.arr().isEmpty());
        QVERIFY(notList.rawArr().isEmpty());
    }

    // Each element comes paired with its position from 0, so "c" is paired with 2.
    const auto rows = J::indexed(parsed("[\"a\",\"b\",\"c\"]").arr());
    QCOMPARE(rows.size(), 3);
    for (qsizetype i = 0; i < rows.size(); ++i)
        QCOMPARE(rows[i].first, i);
    QCOMPARE(rows[2].second.str(), QStringLiteral("c"));
    QVERIFY(J::indexed({}).isEmpty());
}

void TstJson::memberAccess()
{
    // Holds keys that differ only in case, a nested path, a non-ASCII key and the empty key. Reads
    // go through both the char pointer and the QString form of the operator, which must find the
    // same member.
    const J row = parsed(R"({"name":"سارة","Name":"upper","n":{"deep":{"x":5}},"الرصيد":12,"":"empty key"})");
    QCOMPARE(row["name"].str(), QStringLiteral("سارة"));
    QCOMPARE(row["Name"].str(), QStringLiteral("upper"));
    QVERIFY(row["NAME"].isNull());
    QCOMPARE(row["n"]["deep"]["x"].num(), 5.0);
    QCOMPARE(row[QStringLiteral("n")][QStringLiteral("deep")][QStringLiteral("x")].num(), 5.0);
    QCOMPARE(row["الرصيد"].num(), 12.0);
    QCOMPARE(row[QStringLiteral("الرصيد")].num(), 12.0);
    // The empty string is an ordinary key and does not mean "no key".
    QCOMPARE(row[""].str(), QStringLiteral("empty key"));
    // A missing member reads as null and null can be indexed again, so a long path needs no check
    // at each step.
    QVERIFY(row["missing"]["still"]["missing"].isNull());
    QVERIFY(row.has(QStringLiteral("Name")));
    QVERIFY(!row.has(QStringLiteral("missing")));

    // A member read of anything but an object is null.
    for (const J &notObject : {J(), J(true), J(1), J("name"), arr({row})}) {
        QVERIFY(notObject["name"].isNull());
        QVERIFY(notObject[QStringLiteral("0")].isNull());
        QVERIFY(!notObject.has(QStringLiteral("name")));
        QVERIFY(notObject.rawObj().isEmpty());
    }

    // A repeated key keeps its last value, also in rows that repeat the same key sequence.
    const J twice = parsed(R"({"a":1,"b":2,"a":3})");
    // The repeated "a" takes no second place in the object, so two members remain from three.
    QCOMPARE(twice.rawObj().size(), 2);
    QCOMPARE(twice["a"].num(), 3.0);
    QCOMPARE(twice, parsed(R"({"b":2,"a":3})"));
    QCOMPARE(parsed(R"({"a":1,"\u0061":3})")["a"].num(), 3.0);
    // The second row repeats the key sequence a, a of the first and the third row stops after one
    // key, so both a full and a partial match with an earlier row are covered.
    const J rows = parsed(R"([{"a":1,"a":2},{"a":3,"a":4},{"a":5}])");
    QCOMPARE(rows, arr({obj({{"a", J(2)}}), obj({{"a", J(4)}}), obj({{"a", J(5)}})}));
}

// Rows of one reply share their keys: changing a copy of one row leaves the others alone.
void TstJson::rowsShareKeys()
{
    const J rows = parsed(R"([{"id":"r1","n":1},{"id":"r2","n":2},{"id":"r3","n":3}])");
    // Takes a copy of the middle row and then replaces, adds and removes members, the three
    // changes that could leak into its neighbours through shared keys.
    J::Object record = rows.rawArr()[1].rawObj();
    record.insert(QStringLiteral("n"), J(20));
    record.insert(QStringLiteral("extra"), J(true));
    QVERIFY(record.remove(QStringLiteral("id")));
    QCOMPARE(J(record), obj({{"n", J(20)}, {"extra", J(true)}}));

    // Removing "n" and replacing "id" leaves one member, checked below against a freshly built
    // object.
    J::Object other = rows.rawArr()[2].rawObj();
    QVERIFY(other.remove(QStringLiteral("n")));
    other.insert(QStringLiteral("id"), J("changed"));

    // Compares with a second parse of the same text, so any change that reached the original rows
    // shows up.
    QCOMPARE(rows, parsed(R"([{"id":"r1","n":1},{"id":"r2","n":2},{"id":"r3","n":3}])"));
    // QStringList compares in order, so this also fixes the order in which the keys come out.
    QCOMPARE(rows.rawArr()[1].rawObj().keys(), QStringList({"id", "n"}));
    QCOMPARE(J(other), obj({{"id", J("changed")}}));

    QStringList seen;
    for (auto [key, value] : rows.rawArr()[0].rawObj().asKeyValueRange())
        seen << key + "=" + value.str();
    QCOMPARE(seen, QStringList({"id=r1", "n=1"}));
}

void TstJson::largeObjects()
{
    // 300 keys plus a repeated "k7" and one Arabic key make 301 distinct members, enough to go
    // through the lookup used for large objects.
    QByteArray json = "{";
    for (int i = 0; i < 300; ++i)
        json += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":" + QByteArray::number(i);
    json += ",\"k7\":\"again\",\"ك\":\"Arabic\"}";
    json = "[" + json + "," + json + "]"; // the second row reuses the first one's keys
    const J both = *J::parse(json);
    QCOMPARE(both.rawArr()[0], both.rawArr()[1]);
    // Lookups are made on the second row, whose keys were taken from the first, repeated "k7"
    // included.
    const J big = both.rawArr()[1];
    QCOMPARE(big.rawObj().size(), 301);
    for (int i = 0; i < 300; ++i) {
        const QByteArray key = "k" + QByteArray::number(i);
        // "k7" ends up as the text "again", which is not a number, so its num() is 0.
        QCOMPARE(big[key.constData()].num(), i == 7 ? 0.0 : double(i));
        QCOMPARE(big[QString::fromLatin1(key)].num(), i == 7 ? 0.0 : double(i));
    }
    QCOMPARE(big["k7"].str(), QStringLiteral("again"));
    QCOMPARE(big["ك"].str(), QStringLiteral("Arabic"));
    // "k300" is one past the last key and "k" is a prefix of the others, so neither a near miss
    // nor a partial match may count as found.
    QVERIFY(big["k300"].isNull());
    QVERIFY(big["k"].isNull());
}

void TstJson::objectBuilding()
{
    J::Object o{{"a", J(1)}, {"b", J(2)}};
    // Inserting an existing key replaces its value and leaves the size at 2.
    o.insert(QStringLiteral("a"), J(10));
    QCOMPARE(o.size(), 2);
    QCOMPARE(o.value(QStringLiteral("a")), J(10));
    QCOMPARE(o.value(QStringLiteral("z"), J("fallback")), J("fallback"));

    // Past the index size, through inserts and removals.
    for (int i = 0; i < 200; ++i)
        o.insert(QString::number(i), J(i));
    // Removes the 100 even keys. With "a", "b" and the 100 odd keys, 102 members are left.
    for (int i = 0; i < 200; i += 2)
        QVERIFY(o.remove(QString::number(i)));
    // "0" is already gone, and remove() reports that with false.
    QVERIFY(!o.remove(QStringLiteral("0")));
    QCOMPARE(o.size(), 102);
    // Checks each key, since removals that spoil the lookup of other members could still leave the
    // size right.
    for (int i = 0; i < 200; ++i)
        QCOMPARE(o.contains(QString::number(i)), i % 2 == 1);
    o.insert(QStringLiteral("b"), J("replaced"));
    QCOMPARE(o.size(), 102);

    QSet<QString> seen;
    // Dereferencing the iterator gives the value and key() its key. The set then has to hold 102
    // distinct keys, so no member was skipped.
    for (auto it = o.begin(); it != o.end(); ++it) {
        QCOMPARE(*it, o.value(it.key()));
        seen.insert(it.key());
    }
    const QStringList keys = o.keys();
    QCOMPARE(seen, QSet<QString>(keys.begin(), keys.end()));
    QCOMPARE(seen.size(), 102);

    // The value is a snapshot: changing the builder afterwards leaves it alone.
    const J built(o);
    o.insert(QStringLiteral("late"), J(1));
    QVERIFY(!built.has(QStringLiteral("late")));
    QCOMPARE(built["b"].str(), QStringLiteral("replaced"));
}

// ---------------------------------------------------------------------------------------------
// Numbers

void TstJson::numberText_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");

    QTest::newRow("3.0") << 3.0 << "3";
    QTest::newRow("-12.0") << -12.0 << "-12";
    QTest::newRow("-0") << -0.0 << "0";
    QTest::newRow("2.5") << 2.5 << "2.5";
    QTest::newRow("0.1") << 0.1 << "0.1";
    QTest::newRow("1234.56") << 1234.56 << "1234.56";
    // The sum is not the double nearest to 0.3, and it takes 17 digits to write it so that it
    // reads back unchanged.
    QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "0.30000000000000004";
    // The largest whole numbers below 1e15, of either sign, are written in full digits.
    QTest::newRow("below 1e15") << 999999999999999.0 << "999999999999999";
    QTest::newRow("negative below 1e15") << -999999999999999.0 << "-999999999999999";
    // From 1e15 on the form depends on the number: this one is expected with an exponent, while
    // 2^53 in the next row keeps its 16 digits.
    QTest::newRow("1e15") << 1e15 << "1e+15";
    QTest::newRow("2^53") << 9007199254740992.0 << "9007199254740992";
    QTest::newRow("tiny") << 1.5e-7 << "1.5e-07";
    QTest::newRow("infinity") << Inf << "inf";
}

void TstJson::numberText()
{
    QFETCH(double, number);
    QFETCH(QString, text);
    QCOMPARE(J::numberText(number), text);
    // str() of a number must give the same text as numberText(), so the two cannot drift apart.
    QCOMPARE(J(number).str(), text);
}

void TstJson::numberTextRoundTrips()
{
    QRandomGenerator rng(42);
    for (int i = 0; i < 20000; ++i) {
        // Random bits reach subnormals and extreme exponents that a uniform range would hardly
        // touch. Patterns that are NaN or infinity are skipped, since NaN never equals itself.
        quint64 bits = rng.generate64();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d))
            continue;
        // Odd rounds swap the raw pattern for a 32-bit whole number scaled by 2^-40 to 2^39, which
        // gives magnitudes closer to everyday amounts.
        if (i % 2)
            d = std::ldexp(double(rng.generate()), int(rng.bounded(80)) - 40);
        const QString text = J::numberText(d);
        const auto back = J::readNumber(text);
        // Uses == because QCOMPARE would accept a nearby double, and the text has to bring back
        // exactly the same number.
        QVERIFY2(back && (*back == d), qPrintable(text));
    }
}

void TstJson::readNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("number");

    // The accepted forms are wider than those of JSON: a plus sign, a bare leading or trailing
    // dot, hex and the words for infinity and NaN are read here but refused by J::parse.
    QTest::newRow("12.5") << "12.5" << QVariant(12.5);
    QTest::newRow("sign") << "+5" << QVariant(5.0);
    QTest::newRow("minus zero") << "-0" << QVariant(-0.0);
    QTest::newRow("exponent") << "1e3" << QVariant(1000.0);
    QTest::newRow("leading dot") << ".5" << QVariant(0.5);
    QTest::newRow("trailing dot") << "5." << QVariant(5.0);
    QTest::newRow("hex") << "0x1A" << QVariant(26.0);
    QTest::newRow("hex float") << "0x1p-2" << QVariant(0.25);
    QTest::newRow("inf") << "inf" << QVariant(Inf);
    QTest::newRow("-Infinity") << "-Infinity" << QVariant(-Inf);
    QTest::newRow("nan") << "nan" << QVariant(NaN);
    // Too large a number is still a number: it reads as infinity, not as a failure.
    QTest::newRow("overflow") << "1e999" << QVariant(Inf);
    // A reader that stopped at the first odd character would give 1 here. The whole text has to be
    // used up, or there is no number.
    QTest::newRow("grouping comma") << "1,500" << nil();
    QTest::newRow("decimal comma") << "12,5" << nil();
    // strtod skips blanks in front, so this refusal has to be made apart from it; blanks behind
    // are refused as well.
    QTest::newRow("blank before") << " 12" << nil();
    QTest::newRow("tab before") << "\t12" << nil();
    QTest::newRow("blank after") << "12 " << nil();
    QTest::newRow("newline after") << "12\n" << nil();
    QTest::newRow("empty") << "" << nil();
    QTest::newRow("letters") << "abc" << nil();
    QTest::newRow("unit") << "12kg" << nil();
    // strtod would take the 1 and leave the "e", so this too depends on checking that nothing is
    // left over.
    QTest::newRow("bare exponent") << "1e" << nil();
    QTest::newRow("sign only") << "-" << nil();
    QTest::newRow("Arabic-Indic digits") << "١٢" << nil();
    // The length of 3 is given because the text holds a NUL. Read as a C string it would end there
    // and pass as 1.
    QTest::newRow("NUL inside") << QString::fromUtf16(u"1\u00002", 3) << nil();
    // 200 digits must neither be cut off nor overflow a fixed buffer; the value, about 1.1e199, is
    // still finite.
    QTest::newRow("long") << QString(200, u'1') << QVariant(std::strtod(std::string(200, '1').c_str(), nullptr));
}

void TstJson::readNumber()
{
    QFETCH(QString, text);
    QFETCH(QVariant, number);
    const auto got = J::readNumber(text);
    QCOMPARE(got.has_value(), number.isValid());
    if (got) {
        QCOMPARE(*got, number.toDouble());
        QCOMPARE(std::signbit(*got), std::signbit(number.toDouble()));
    }
}

// ---------------------------------------------------------------------------------------------
// Identity, equality, hashing

void TstJson::ids()
{
    // A text member "id" is returned as it stands, and an empty one counts too: it gives an empty
    // id, not a hash.
    QCOMPARE(parsed(R"({"id":"a1","n":1})").id(), QStringLiteral("a1"));
    QCOMPARE(parsed(R"({"id":""})").id(), QString());

    // A numeric "id" is not used as the identity. The id is then the hash text, which has to read
    // as a whole number that fits a qint64.
    const QString numeric = parsed(R"({"id":42})").id();
    QVERIFY(numeric != QStringLiteral("42"));
    bool isNumber = false;
    numeric.toLongLong(&isNumber);
    QVERIFY(isNumber);

    // Without a text "id": the hash text, equal for equal values, stable across calls.
    const J a = parsed(R"({"name":"x","tags":[1,2],"amount":-0})");
    // Other key order and 0 in place of -0: both count as equal values, so the ids must match.
    const J b = parsed(R"({"tags":[1,2],"amount":0,"name":"x"})");
    QCOMPARE(a.id(), b.id());
    QCOMPARE(a.id(), a.id());
    QVERIFY(a.id() != parsed(R"({"name":"y","tags":[1,2],"amount":0})").id());
    // The kind is part of the hash, so 5 and "5", or true and 1, get different ids.
    QVERIFY(J(5).id() != J("5").id());
    QVERIFY(J(true).id() != J(1).id());
    QVERIFY(J(J::Object()).id() != J().id());
    QVERIFY(!J().id().isEmpty());
    // An "id" that is not text is hashed along with the rest of the object, so two objects
    // differing only there stay apart.
    QVERIFY(parsed(R"({"id":null})").id() != parsed(R"({"id":false})").id());
    QCOMPARE(parsed(R"({"id":["a"]})").id(), parsed(R"({"id":["a"]})").id());
}

void TstJson::equality_data()
{
    QTest::addColumn<J>("a");
    QTest::addColumn<J>("b");
    QTest::addColumn<bool>("equal");

    QTest::newRow("nulls") << J() << J(nullptr) << true;
    // Values of different kinds are never equal, even where their accessors agree, such as num()
    // being 1 for both of these.
    QTest::newRow("true vs 1") << J(true) << J(1) << false;
    QTest::newRow("false vs 0") << J(false) << J(0) << false;
    QTest::newRow("5 vs \"5\"") << J(5) << J("5") << false;
    QTest::newRow("null vs false") << J() << J(false) << false;
    QTest::newRow("null vs empty text") << J() << J("") << false;
    QTest::newRow("empty list vs object") << J(J::Array()) << J(J::Object()) << false;
    QTest::newRow("0 vs -0") << J(0.0) << J(-0.0) << true;
    QTest::newRow("int vs double") << J(3) << J(3.0) << true;
    // Numbers are compared exactly, with no tolerance.
    QTest::newRow("0.1+0.2 vs 0.3") << J(0.1 + 0.2) << J(0.3) << false;
    // As in IEEE arithmetic, NaN is unequal to itself, and a list holding one is therefore unequal
    // to its twin.
    QTest::newRow("NaN") << J(NaN) << J(NaN) << false;
    QTest::newRow("NaN in list") << arr({J(NaN)}) << arr({J(NaN)}) << false;
    QTest::newRow("text case") << J("a") << J("A") << false;
    // Texts are equal when they are canonically equivalent in Unicode: U+00E9 matches "e" followed
    // by U+0301. Form inputs may deliver either spelling of the same word.
    QTest::newRow("é composed vs decomposed") << J(QStringLiteral("caf\u00e9")) << J(QStringLiteral("cafe\u0301")) << true;
    QTest::newRow("Å vs A+ring vs Ångström sign") << J(QStringLiteral("\u00c5")) << J(QStringLiteral("\u212b")) << true;
    QTest::newRow("Arabic with marks in two orders")
        << J(QStringLiteral("\u0628\u0651\u064e")) << J(QStringLiteral("\u0628\u064e\u0651")) << true;
    // Equivalence goes no further than that: an accent is not ignored.
    QTest::newRow("é vs e") << J(QStringLiteral("\u00e9")) << J(QStringLiteral("e")) << false;
    QTest::newRow("list order") << arr({J(1), J(2)}) << arr({J(2), J(1)}) << false;
    QTest::newRow("list length") << arr({J(1)}) << arr({J(1), J()}) << false;
    QTest::newRow("lists") << arr({J(1), J("é"), J()}) << arr({J(1.0), J("e\u0301"), J()}) << true;
    QTest::newRow("objects in other order") << parsed(R"({"a":1,"b":[true],"c":{"d":null}})")
                                            << parsed(R"({"c":{"d":null},"b":[true],"a":1})") << true;
    QTest::newRow("object with more keys") << obj({{"a", J(1)}}) << obj({{"a", J(1)}, {"b", J(2)}}) << false;
    QTest::newRow("object keys differ") << obj({{"a", J(1)}}) << obj({{"b", J(1)}}) << false;
    // A member that holds null still counts as a member, although reading it and reading a missing
    // key both give null.
    QTest::newRow("object null member vs none") << obj({{"a", J()}}) << J(J::Object()) << false;
    QTest::newRow("object values differ") << obj({{"a", J(1)}}) << obj({{"a", J(true)}}) << false;

    J::Object big1, big2;
    // big1 is filled upwards and big2 downwards, so equal content meets opposite insertion order
    // at a size where lookup is indexed.
    for (int i = 0; i < 100; ++i) {
        big1.insert(QString::number(i), J(i));
        big2.insert(QString::number(99 - i), J(99 - i));
    }
    QTest::newRow("large objects in other order") << J(big1) << J(big2) << true;
    // The row above already holds its own J of big2, so this change affects only the row below.
    big2.insert(QStringLiteral("50"), J(-1));
    QTest::newRow("large objects differ") << J(big1) << J(big2) << false;
}

void TstJson::equality()
{
    QFETCH(J, a);
    QFETCH(J, b);
    QFETCH(bool, equal);
    // Compared both ways round, since walking one side's members and looking them up in the other
    // could miss extra keys on one of the sides.
    QCOMPARE(a == b, equal);
    QCOMPARE(b == a, equal);
    QCOMPARE(a != b, !equal);
    // QHash and QSet need equal values to have equal hashes, for whatever seed they pass. This is
    // the harder half for composed texts, signed zeros and reordered keys.
    if (equal) {
        QCOMPARE(qHash(a), qHash(b));
        QCOMPARE(qHash(a, 1234), qHash(b, 1234));
        QCOMPARE(a.id(), b.id());
    } else if (!QByteArray(QTest::currentDataTag()).contains("NaN")) {
        // Hashes may collide in general, but with fixed rows and a fixed seed the outcome does not
        // change between runs. The NaN rows are left out because their two sides have the same
        // content and may hash alike while being unequal.
        QVERIFY(qHash(a, 77) != qHash(b, 77));
    }
}

void TstJson::hashAsKey()
{
    // Seven inserts leave five entries: the two objects merge, the two spellings of é merge, and
    // 1, true and "1" stay separate.
    QSet<J> set;
    set.insert(parsed(R"({"a":1,"b":2})"));
    set.insert(parsed(R"({"b":2,"a":1})"));
    set.insert(J(QStringLiteral("\u00e9")));
    set.insert(J(QStringLiteral("e\u0301")));
    set.insert(J(1));
    set.insert(J(true));
    set.insert(J("1"));
    QCOMPARE(set.size(), 5);
    QVERIFY(set.contains(obj({{"b", J(2.0)}, {"a", J(1)}})));
    QVERIFY(set.contains(J(QStringLiteral("\u00e9"))));
    QVERIFY(!set.contains(J(2)));
}

// ---------------------------------------------------------------------------------------------
// Parsing

void TstJson::parseValid_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<J>("value");

    // Any kind of value may stand at the top level, not only lists and objects.
    QTest::newRow("bare number") << QByteArray("5") << J(5);
    // Space, tab, carriage return and newline are the only blanks of JSON; a form feed is in the
    // invalid table.
    QTest::newRow("bare number in blanks") << QByteArray(" \t\r\n5 \n") << J(5);
    QTest::newRow("bare text") << QByteArray("\"x\"") << J("x");
    QTest::newRow("bare null") << QByteArray("null") << J();
    QTest::newRow("true is Bool") << QByteArray("true") << J(true);
    QTest::newRow("false is Bool") << QByteArray("false") << J(false);
    QTest::newRow("1 is a number") << QByteArray("1") << J(1.0);
    QTest::newRow("negative") << QByteArray("-17") << J(-17);
    QTest::newRow("fraction") << QByteArray("-0.125") << J(-0.125);
    QTest::newRow("exponent") << QByteArray("1.5E+3") << J(1500);
    QTest::newRow("negative exponent") << QByteArray("25e-2") << J(0.25);
    QTest::newRow("many digits") << QByteArray("123456789012345678901234567890") << J(1.2345678901234568e29);
    // 2^53 + 1 has no double of its own. It lies midway between two neighbours and rounds to the
    // even one, 9007199254740992.
    QTest::newRow("2^53+1 loses precision") << QByteArray("9007199254740993") << J(9007199254740992.0);
    QTest::newRow("long fraction") << QByteArray("0.30000000000000004441") << J(0.30000000000000004);
    // Too small a number becomes 0 and is not an error.
    QTest::newRow("underflow") << QByteArray("1e-400") << J(0.0);
    QTest::newRow("empty list") << QByteArray("[ ]") << J(J::Array());
    QTest::newRow("empty object") << QByteArray(" { } ") << J(J::Object());
    QTest::newRow("nested") << QByteArray(R"({"a":[1,{"b":null},[]],"c":{"d":"e"}})")
                            << obj({{"a", arr({J(1), obj({{"b", J()}}), J(J::Array())})}, {"c", obj({{"d", J("e")}})}});
    QTest::newRow("escapes") << QByteArray(R"("\"\\\/\b\f\n\r\t")") << J(QStringLiteral("\"\\/\b\f\n\r\t"));
    QTest::newRow("unicode escape") << QByteArray(R"("caf\u00e9 \u0627\u0644")") << J(QStringLiteral("café ال"));
    QTest::newRow("upper-case hex escape") << QByteArray(R"("\u00E9\u00c9")") << J(QStringLiteral("éÉ"));
    // The two escapes form one character, U+1F600. Either half alone is refused.
    QTest::newRow("surrogate pair escape") << QByteArray(R"("\ud83d\ude00!")") << J(QStringLiteral("😀!"));
    // The escaped NUL stays in the text, so the expected string is built with its length of 3.
    QTest::newRow("NUL escape") << QByteArray(R"("a\u0000b")") << J(QString::fromUtf16(u"a\0b", 3));
    QTest::newRow("raw UTF-8") << QByteArray("\"محمد 😀 €\"") << J(QStringLiteral("محمد 😀 €"));
    QTest::newRow("escape after UTF-8") << QByteArray("\"محمد\\n\"") << J(QStringLiteral("محمد\n"));
    QTest::newRow("long ASCII text") << "\"" + QByteArray(1000, 'x') + "\"" << J(QString(1000, u'x'));
    // DEL lies above the control characters that JSON requires to be escaped, so it may appear
    // raw.
    QTest::newRow("DEL and high ASCII") << QByteArray("\"\x7f~\"") << J(QStringLiteral("\x7f~"));
    QTest::newRow("Arabic key") << QByteArray(R"({"الاسم":"علي"})") << obj({{QStringLiteral("الاسم"), J("علي")}});
    QTest::newRow("escaped key") << QByteArray(R"({"a\"b":1})") << obj({{"a\"b", J(1)}});
}

void TstJson::parseValid()
{
    QFETCH(QByteArray, json);
    QFETCH(J, value);
    const auto got = J::parse(json);
    QVERIFY(got.has_value());
    QCOMPARE(got->kind(), value.kind());
    QVERIFY2(*got == value, got->toJson().constData());
    // Equality on J accepts canonically equivalent texts, so a parser that normalised its input
    // would pass the check above. rawStr() shows that the characters were kept as sent.
    if (value.kind() == J::Kind::Str)
        QCOMPARE(got->rawStr(), value.rawStr()); // exactly, not only canonically
}

void TstJson::parseInvalid_data()
{
    QTest::addColumn<QByteArray>("json");

    // Several of these are fine for readNumber(), such as ".5", "+1", "0x10" and "Infinity", so
    // the parser cannot simply rely on it. The byte order mark is split from the "1" because a hex
    // escape would otherwise swallow that digit.
    for (const char *bad : {"", "   ", "5 5", "\"a\" \"b\"", "{} {}", "[1,]", "[,1]", "{\"a\":1,}", "[1 2]",
                            "{\"a\" 1}", "{a:1}", "{'a':1}", "{\"a\":}", "{1:2}", "[", "]", "{", "}", "5]",
                            "[5]]", "[}", "{]", "01", "-01", "1.", ".5", "+1", "-", "1e", "1e+", "0x10",
                            "tru", "nul", "nulll", "True", "NULL", "NaN", "Infinity", "-Infinity", "\"abc",
                            "\"\\x\"", "\"\\u12\"", "\"\\u12g4\"", "\"\\'\"", "\"\\ud800\"", "\"\\udc00\"",
                            "\"\\ud800\\u0041\"", "\"\\ud800x\"", "\"\\udc00\\ud800\"", "{\"a\":1}x",
                            "/*c*/1", "1 // c", "[1]\n,", "\xef\xbb\xbf" "1"}) {
        // The text doubles as the row name, so a failure shows the input itself.
        QTest::newRow(bad) << QByteArray(bad);
    }
    QTest::newRow("raw newline in text") << QByteArray("\"a\nb\"");
    QTest::newRow("raw tab in text") << QByteArray("\"a\tb\"");
    // A size is passed for texts that contain NUL, since QByteArray would otherwise stop at the
    // first one and the case would test something else.
    QTest::newRow("raw NUL in text") << QByteArray("\"a\0b\"", 5);
    QTest::newRow("NUL after value") << QByteArray("5\0", 2);
    QTest::newRow("NUL alone") << QByteArray("\0", 1);
    QTest::newRow("form feed as blank") << QByteArray("\f5");
    QTest::newRow("invalid UTF-8 byte") << QByteArray("\"\xff\"");
    QTest::newRow("lone continuation") << QByteArray("\"a\x80\"");
    // 0xC0 0xAF would spell "/" in two bytes, and the next row does it in three. UTF-8 allows only
    // the shortest form.
    QTest::newRow("overlong slash") << QByteArray("\"\xc0\xaf\"");
    QTest::newRow("overlong three bytes") << QByteArray("\"\xe0\x80\xaf\"");
    // These bytes would encode U+D800, half of a surrogate pair, which has no place in UTF-8.
    QTest::newRow("UTF-8 surrogate") << QByteArray("\"\xed\xa0\x80\"");
    // The first sequence past the end of Unicode: the bits give 0x110000.
    QTest::newRow("above U+10FFFF") << QByteArray("\"\xf4\x90\x80\x80\"");
    // 0xD8 announces a second byte, but the closing quote follows, which must not be swallowed as
    // part of the character. In the next row the input ends there instead.
    QTest::newRow("truncated sequence") << QByteArray("\"\xd8\"");
    QTest::newRow("truncated at end") << QByteArray("\"\xd8");
    QTest::newRow("invalid UTF-8 in key") << QByteArray("{\"\xff\":1}");
    QTest::newRow("bare Latin-1 text") << QByteArray("\"caf\xe9\"");
    // A list holding one number of 5000 digits, with stray text after it: a long valid start does
    // not excuse what follows.
    QTest::newRow("garbage after many values") << QByteArray("[" + QByteArray(5000, '1') + "] x");
}

void TstJson::parseInvalid()
{
    QFETCH(QByteArray, json);
    const auto got = J::parse(json);
    QVERIFY2(!got.has_value(), got ? got->toJson().constData() : "");
}

void TstJson::parseNesting()
{
    // nested(2, "[", "]") gives "[[1]]".
    const auto nested = [](int depth, const char *open, const char *close) {
        QByteArray json;
        for (int i = 0; i < depth; ++i)
            json += open;
        json += "1";
        for (int i = 0; i < depth; ++i)
            json += close;
        return json;
    };
    auto deep = J::parse(nested(500, "[", "]"));
    QVERIFY(deep);
    // Each pass replaces the value with its own first element, so after 500 passes only the
    // innermost 1 is left.
    for (int i = 0; i < 500; ++i)
        *deep = deep->rawArr().value(0);
    QCOMPARE(*deep, J(1));

    deep = J::parse(nested(500, "{\"k\":", "}"));
    QVERIFY(deep);
    // The text has no blanks, so writing the value gives back the same bytes, through the same 500
    // levels.
    QCOMPARE(deep->toJson(), nested(500, "{\"k\":", "}"));

    // Far too deep for any reply: refused, not a crash.
    QVERIFY(!J::parse(nested(200000, "[", "]")));
    QVERIFY(!J::parse(nested(200000, "{\"k\":", "}")));
    // Never closed, so it is invalid at any depth; the point is that the parser gives up without
    // using up the stack.
    QVERIFY(!J::parse(QByteArray(200000, '[')));
}

// Every number form of JSON reads exactly as the C library reads it.
void TstJson::parseNumbersAsStrtod()
{
    QRandomGenerator rng(7);
    for (int i = 0; i < 20000; ++i) {
        QByteArray text;
        if (rng.bounded(2))
            text += '-';
        // Two rounds in three have 1 to 20 digits, around the limit of what 64 bits can hold; each
        // third round has up to 400, enough to overflow a double without an exponent.
        const int intDigits = 1 + int(rng.bounded(i % 3 ? 20 : 400));
        // The first digit is 1 to 9 because JSON forbids a leading zero before further digits.
        text += char('1' + rng.bounded(9));
        for (int d = 1; d < intDigits; ++d)
            text += char('0' + rng.bounded(10));
        if (rng.bounded(2)) {
            text += '.';
            for (int d = 0, n = 1 + int(rng.bounded(25)); d < n; ++d)
                text += char('0' + rng.bounded(10));
        }
        if (rng.bounded(2)) {
            text += "eE"[rng.bounded(2)];
            if (rng.bounded(2))
                text += "+-"[rng.bounded(2)];
            // Exponents of 0 to 399 with either sign reach past both ends of the double range, so
            // infinity and zero occur as results too.
            text += QByteArray::number(rng.bounded(400));
        }
        const auto got = J::parse(text);
        QVERIFY2(got && got->kind() == J::Kind::Num, text.constData());
        const double expected = std::strtod(text.constData(), nullptr);
        // Exact comparison, because a parser one rounding step off would still satisfy QCOMPARE.
        // The sign is checked for results that underflow to -0.
        QVERIFY2(got->rawNum() == expected && std::signbit(got->rawNum()) == std::signbit(expected),
                 text.constData());
    }
    // The loop never starts a number with 0, so minus zero is tried here.
    QVERIFY(std::signbit(J::parse("-0")->rawNum()));
    // Numbers out of range are read as infinity, so such a parsed value cannot be written again:
    // toJson() throws for it.
    QCOMPARE(J::parse("1e999")->rawNum(), Inf);
    QCOMPARE(J::parse("-1e999")->rawNum(), -Inf);
}

void TstJson::parseAgreesWithQt()
{
    QRandomGenerator rng(2024);
    for (int i = 0; i < 300; ++i) {
        const QJsonValue tree = randomValue(rng, 0);
        // The tree is wrapped in a list because a QJsonDocument holds only a list or an object at
        // the top. Rounds alternate between compact and indented text, so blanks between tokens
        // are covered as well.
        const QByteArray json = QJsonDocument(QJsonArray{tree}).toJson(i % 2 ? QJsonDocument::Compact
                                                                                : QJsonDocument::Indented);
        const auto got = J::parse(json);
        QVERIFY2(got, json.constData());
        // The expected side comes from the Qt tree through J::convert, without passing through our
        // parser.
        QVERIFY2(*got == arr({J::convert(tree)}), json.constData());
        // Our own text reads back to the same value.
        QVERIFY(J::parse(got->toJson()) == got);
    }
}

void TstJson::parseKeepsLongTextsWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("short") << QStringLiteral("abcdef");
    // A letter with its marks, a character beyond the basic plane, escapes.
    QTest::newRow("marks") << QStringLiteral("abcdَُef").repeated(3000);
    // Each repeat is 9 UTF-16 units long, so the surrogate pair falls at ever different offsets,
    // and a text handled in pieces would show a split pair.
    QTest::newRow("surrogates") << QStringLiteral("abcd\U0001F600xyz").repeated(3000);
    QTest::newRow("escaped") << QStringLiteral("a\nb\"c\\d").repeated(3000);
    // 10 << 20 is 10485760 characters.
    QTest::newRow("10 MB") << QString(10 << 20, QLatin1Char('n'));
}

// What a reply holds is read whole, however long: a form sends back the text it read.
void TstJson::parseKeepsLongTextsWhole()
{
    QFETCH(QString, text);
    // The number and the second copy follow the long text, so the test also shows that reading
    // went on at the right place after it.
    const QByteArray json = J(J::Array{J(text), J(1234567.25), J(text)}).toJson();
    const auto v = J::parse(json);
    QVERIFY(v);
    QCOMPARE(v->rawArr().size(), 3);
    QVERIFY(v->rawArr()[0].str() == text);
    QVERIFY(v->rawArr()[2].str() == text);
    QCOMPARE(v->rawArr()[1].num(), 1234567.25);
    // Writing the parsed value must give back the same bytes, escapes included.
    QVERIFY(v->toJson() == json);
}

void TstJson::parseLargeReply()
{
    const QByteArray json = customerRows(20000);
    // Guards the fixture itself: if the rows shrank, the test would pass without trying a large
    // reply.
    QVERIFY(json.size() > 4'000'000);
    const auto reply = J::parse(json);
    QVERIFY(reply);
    const J::Array rows = (*reply)["rows"].arr();
    QCOMPARE(rows.size(), 20000);
    QCOMPARE(rows[123]["name"].str(), QStringLiteral("محمد عبد الله 123"));
    QCOMPARE(rows[123]["balance"].num(), 153.75);
    QCOMPARE(rows[123]["branch"]["name"].str(), QStringLiteral("فرع الوسط"));
    QCOMPARE(rows[1]["active"], J(true));
    // A UUID without braces has 36 characters.
    QCOMPARE(rows[19999]["id"].str().size(), 36);
    // Compares the whole tree with what Qt's parser makes of the same bytes; the checks above only
    // sample single fields.
    QCOMPARE(*reply, J::convert(QJsonValue(QJsonDocument::fromJson(json).object())));

    // Without its last byte the outer object is never closed, and with a comma added there is text
    // after the value. Both have to be refused even after megabytes of valid rows.
    QVERIFY(!J::parse(json.chopped(1)));
    QVERIFY(!J::parse(json + ","));
}

// ---------------------------------------------------------------------------------------------
// Writing

void TstJson::toJson_data()
{
    QTest::addColumn<J>("value");
    QTest::addColumn<QByteArray>("json");
    // Differs from the value only for the lone surrogate, which UTF-8 cannot carry: it is written
    // as U+FFFD and so reads back as that character.
    QTest::addColumn<J>("readBack");

    // Makes a row whose text reads back as an equal value. For -0 this holds although it is
    // written as 0, since the two compare equal.
    const auto same = [](const J &v, const char *json) { return std::tuple{v, QByteArray(json), v}; };
    const auto rows = {
        std::pair{"null", same(J(), "null")},
        std::pair{"Booleans", same(arr({J(true), J(false)}), "[true,false]")},
        std::pair{"numbers", same(arr({J(3.0), J(-0.0), J(2.5), J(0.1), J(-1e300), J(1e15)}),
                                  "[3,0,2.5,0.1,-1e+300,1e+15]")},
        std::pair{"text escapes", same(J(QStringLiteral("\"\\/\b\f\n\r\t\x01\x1f")),
                                       R"("\"\\/\b\f\n\r\t\u0001\u001f")")},
        std::pair{"text UTF-8", same(J(QStringLiteral("محمد 😀")), "\"محمد 😀\"")},
        std::pair{"lone surrogate", std::tuple{J(QString(QChar(0xd800))), QByteArray("\"\xef\xbf\xbd\""),
                                               J(QStringLiteral("\ufffd"))}},
        std::pair{"object", same(obj({{"a", arr({J(1), J()})}}), R"({"a":[1,null]})")},
        std::pair{"empty containers", same(arr({J(J::Array()), J(J::Object())}), "[[],{}]")},
    };
    for (const auto &[tag, row] : rows)
        QTest::newRow(tag) << std::get<0>(row) << std::get<1>(row) << std::get<2>(row);
}

void TstJson::toJson()
{
    QFETCH(J, value);
    QFETCH(QByteArray, json);
    QFETCH(J, readBack);
    QCOMPARE(value.toJson(), json);
    const auto back = J::parse(json);
    QVERIFY(back && *back == readBack);
}

void TstJson::toJsonRefusesNonFinite_data()
{
    QTest::addColumn<J>("value");
    QTest::newRow("NaN") << J(NaN);
    QTest::newRow("infinity") << J(Inf);
    // The number that cannot be written sits below the top level here and in the next row, so the
    // refusal must come from any depth rather than from a check of the outer value.
    QTest::newRow("in a list") << arr({J(1), J(-Inf)});
    QTest::newRow("in an object") << obj({{"ok", J(1)}, {"amount", obj({{"x", J(NaN)}})}});
}

void TstJson::toJsonRefusesNonFinite()
{
    QFETCH(J, value);
    QVERIFY_THROWS_EXCEPTION(JSONWriteError, value.toJson());
    // Written a second time because the macro only checks the exception type and does not hand the
    // exception over.
    try {
        value.toJson();
    } catch (const JSONWriteError &e) {
        QVERIFY(!e.message().isEmpty());
        // what() carries the message as UTF-8.
        QCOMPARE(QString::fromUtf8(e.what()), e.message());
    }
}

// ---------------------------------------------------------------------------------------------
// Conversions

void TstJson::conversions()
{
    const J value = parsed(R"({"s":"é","n":-2.5,"z":0,"t":true,"f":false,"null":null,
                               "list":[1,"a",[],{}],"o":{"k":{"x":[null]}}})");

    const QJsonValue json = value.any();
    QVERIFY(json.isObject());
    // Type by type, so that true stays a Boolean and 0 stays a number; a mix-up would make
    // convert() below return a different value.
    QCOMPARE(json["t"].type(), QJsonValue::Bool);
    QCOMPARE(json["z"].type(), QJsonValue::Double);
    QCOMPARE(json["null"].type(), QJsonValue::Null);
    QCOMPARE(J::convert(json), value);
    // Undefined is what Qt returns for a missing member, and J has no such kind, so it becomes
    // null.
    QCOMPARE(J::convert(QJsonValue(QJsonValue::Undefined)), J());

    const QVariant variant = value.toVariant();
    // Compares the stored type itself, because toMap() alone would also accept a type that merely
    // converts to a map.
    QCOMPARE(variant.metaType(), QMetaType::fromType<QVariantMap>());
    const QVariantMap map = variant.toMap();
    QCOMPARE(map["t"].metaType(), QMetaType::fromType<bool>());
    QCOMPARE(map["n"].metaType(), QMetaType::fromType<double>());
    QCOMPARE(map["s"].metaType(), QMetaType::fromType<QString>());
    QCOMPARE(map["list"].metaType(), QMetaType::fromType<QVariantList>());
    QVERIFY(map["null"].isNull());
    QCOMPARE(J::convert(variant), value);
}

void TstJson::convertVariant()
{
    // A record a page builds itself: a read row plus an added field.
    QVariantMap record;
    record["count"] = 3;
    record["big"] = qint64(1) << 40;
    // 12.5 is exact as a float, so widening it to double gives the 12.5 expected below. A value
    // like 0.1f would not match 0.1.
    record["price"] = 12.5f;
    record["flag"] = true;
    record["name"] = QStringLiteral("ليلى");
    record["tags"] = QStringList{"a", "b"};
    // An invalid QVariant and a stored nullptr are both expected as null, and both keys stay in
    // the object.
    record["nested"] = QVariantHash{{"x", QVariant()}, {"y", QVariant::fromValue(nullptr)}};
    // A J inside a variant comes through as the value it is, with its members still readable.
    record["read"] = QVariant::fromValue(parsed(R"({"id":"r1"})"));
    record["json"] = QJsonObject{{"k", 1}};
    // A date has no counterpart in JSON. The checks below expect the key to remain with a null
    // value, so a caller who wants the date must put it in as text.
    record["when"] = QDateTime::currentDateTime();

    const J v = J::convert(QVariant(record));
    QCOMPARE(v["count"], J(3));
    // 2^40 is well below 2^53, so the double holds it exactly.
    QCOMPARE(v["big"], J(double(qint64(1) << 40)));
    QCOMPARE(v["price"], J(12.5));
    QCOMPARE(v["flag"].kind(), J::Kind::Bool);
    QCOMPARE(v["name"].str(), QStringLiteral("ليلى"));
    QCOMPARE(v["tags"], arr({J("a"), J("b")}));
    QCOMPARE(v["nested"], obj({{"x", J()}, {"y", J()}}));
    QCOMPARE(v["read"].id(), QStringLiteral("r1"));
    QCOMPARE(v["json"], obj({{"k", J(1)}}));
    QVERIFY(v.has(QStringLiteral("when")));
    QVERIFY(v["when"].isNull());
    QCOMPARE(J::convert(QVariant()), J());
    // int and bool variants must not be confused, since 1 and true are unequal as J.
    QCOMPARE(J::convert(QVariant(1)).kind(), J::Kind::Num);
    QCOMPARE(J::convert(QVariant(true)).kind(), J::Kind::Bool);
}

// ---------------------------------------------------------------------------------------------
// Threads

void TstJson::threadHandOff()
{
    const QByteArray json = customerRows(2000);
    // The lambda holds its own copy of the bytes, so the worker does not depend on this function's
    // variables.
    QFuture<std::optional<J>> decoded = QtConcurrent::run([json] { return J::parse(json); });
    // result() waits for the worker, after which the value is used on this thread.
    const std::optional<J> reply = decoded.result();
    QVERIFY(reply);
    const J rows = (*reply)["rows"];
    QCOMPARE(rows.rawArr().size(), 2000);
    QCOMPARE(rows.rawArr()[5]["name"].str(), QStringLiteral("محمد عبد الله 5"));

    // The same value read from several threads at once gives the same answers.
    const J branch = rows.rawArr()[9]["branch"];
    // Worked out on one thread first, as the reference. Row 9 has branch 9 % 7 = 2, so the first
    // part is "b2"; then come the row's own id and the hash of the whole reply with seed 3.
    const QString expected = J(branch.rawObj()).id() + rows.rawArr()[9].id() + QString::number(qHash(*reply, 3));
    QList<QFuture<QString>> readers;
    for (int i = 0; i < 8; ++i)
        readers.append(QtConcurrent::run([reply, branch] {
            QString out;
            for (int k = 0; k < 5; ++k) {
                // Copies are made and dropped in eight threads at once, which puts load on
                // whatever the copies share as well as on the reading.
                const J copy = *reply;
                out = J(branch.rawObj()).id() + copy["rows"].rawArr()[9].id() + QString::number(qHash(copy, 3));
            }
            return out;
        }));
    // The readers have all been started by now, so waiting here does not make them run one after
    // another. They hold their captures by value, so an early return on a mismatch leaves none
    // with a dangling reference.
    for (auto &reader : readers)
        QCOMPARE(reader.result(), expected);
}

// Runs with a QCoreApplication and needs no display. The moc output is included afterwards because
// the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TstJson)
#include "tst_json.moc"
