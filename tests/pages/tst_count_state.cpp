// The texts, icons and badges of a count task row, the weekday names and the deadline writer.
#include "CountState.h"

#include <QTest>
#include <QTimeZone>

namespace {

// Text that does not parse becomes a default J, so a slip in a row's JSON shows as a wrong result
// and not as a parse error.
J parse(const QString &json)
{
    return J::parse(json.toUtf8()).value_or(J());
}

} // namespace

class TestCountState : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void state_data();
    void state();
    void kind_data();
    void kind();
    void scope_data();
    void scope();
    void dayNames();
    void iso_data();
    void iso();
    void palette();
};

void TestCountState::state_data()
{
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");
    // The states are tried in order: Approved or Cancelled by status, then late, then counted
    // against items, and Pending when none fits.
    QTest::newRow("approved wins over late") << R"({"status":"Approved","late":true})" << "Approved" << "معتمد";
    QTest::newRow("cancelled wins over complete")
        << R"({"status":"Cancelled","items":3,"counted":3})" << "Cancelled" << "ملغى";
    // The status is compared with its capitals, so "approved" settles nothing and the late flag
    // decides.
    QTest::newRow("lower-case approved is judged on") << R"({"status":"approved","late":true})" << "Late" << "متأخر";
    QTest::newRow("late wins over complete") << R"({"status":"Open","late":true,"items":2,"counted":2})" << "Late" << "متأخر";
    QTest::newRow("late as text 1") << R"({"late":"1"})" << "Late" << "متأخر";
    QTest::newRow("late as word true is not late") << R"({"late":"true"})" << "Pending" << "جارٍ";
    // 0 counted of 0 items would pass a bare counted >= items, so Due needs at least one item as
    // well.
    QTest::newRow("no items never due") << R"({"items":0,"counted":0})" << "Pending" << "جارٍ";
    QTest::newRow("counted past items") << R"({"items":5,"counted":7})" << "Due" << "للمراجعة";
    QTest::newRow("half counted") << R"({"items":40,"counted":12})" << "Pending" << "جارٍ";
    // An array has none of the fields asked for, so it ends as Pending like an empty task.
    QTest::newRow("not an object") << R"([1,2])" << "Pending" << "جارٍ";
}

void TestCountState::state()
{
    QFETCH(QString, task);
    QFETCH(QString, key);
    QFETCH(QString, label);
    const CountState::State s = CountState::of(parse(task));
    QCOMPARE(s.key, key);
    QCOMPARE(s.label, label);
}

void TestCountState::kind_data()
{
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("schedule");   // empty: none held
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("icon");
    // Days count from Sunday as 0, so 2 is Tuesday.
    QTest::newRow("auto names the schedule's day") << R"({"kind":"Auto"})" << R"({"day":2})" << "تلقائي · الثلاثاء" << "repeat";
    QTest::newRow("auto, day clamped") << R"({"kind":"Auto"})" << R"({"day":9})" << "تلقائي · السبت" << "repeat";
    QTest::newRow("auto without a schedule") << R"({"kind":"Auto","sentBy":"x"})" << "" << "تلقائي" << "repeat";
    QTest::newRow("manual by someone") << R"({"kind":"Manual","sentBy":"سمير"})" << "" << "يدوي · سمير" << "hand";
    // Only a manual task puts "الإدارة" in place of an empty sender. A desk task keeps its
    // separator with nothing after it, as the next row shows.
    QTest::newRow("manual, empty sender") << R"({"kind":"Manual","sentBy":""})" << "" << "يدوي · الإدارة" << "hand";
    QTest::newRow("desk without sender") << R"({"kind":"Desk"})" << "" << "مكتبي · " << "monitor";
    QTest::newRow("missing kind") << R"({"sentBy":"ليلى"})" << "" << "مكتبي · ليلى" << "monitor";
    // "auto" is not "Auto", so the task falls to the desk text and icon and the schedule's day is
    // not used.
    QTest::newRow("kind compared exactly") << R"({"kind":"auto"})" << R"({"day":1})" << "مكتبي · " << "monitor";
}

void TestCountState::kind()
{
    QFETCH(QString, task);
    QFETCH(QString, schedule);
    const J t = parse(task);
    // An empty column must become nullopt: passing it through parse() would hand over a J, which
    // counts as a schedule being held.
    const std::optional<J> s = schedule.isEmpty() ? std::nullopt : std::optional<J>(parse(schedule));
    QTEST(CountState::kindText(t, s), "text");
    QTEST(CountState::kindIcon(t), "icon");
}

void TestCountState::scope_data()
{
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing") << R"({})" << "كل الأصناف";
    QTest::newRow("empty") << R"({"categories":[]})" << "كل الأصناف";
    QTest::newRow("not an array") << R"({"categories":"ثلاجات"})" << "كل الأصناف";
    QTest::newRow("two joined") << R"({"categories":["ثلاجات","تلفاز"]})" << "ثلاجات، تلفاز";
}

void TestCountState::scope()
{
    QFETCH(QString, task);
    QTEST(CountState::scope(parse(task)), "text");
}

void TestCountState::dayNames()
{
    QCOMPARE(CountState::days().size(), 7);
    QCOMPARE(CountState::days().first(), QStringLiteral("الأحد"));
    // Numbers outside 0 to 6 are pulled to the nearer end: -1 gives Sunday, 9 gives Saturday.
    QCOMPARE(CountState::dayName(-1), QStringLiteral("الأحد"));
    QCOMPARE(CountState::dayName(6), QStringLiteral("السبت"));
    QCOMPARE(CountState::dayName(9), QStringLiteral("السبت"));
}

void TestCountState::iso_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("text");
    const QTimeZone paris("Europe/Paris");
    // The offset is that of the date itself: 17:00 in Paris is 16:00 UTC in January and 15:00 UTC
    // in July.
    QTest::newRow("winter, one hour ahead") << QDateTime(QDate(2026, 1, 15), QTime(17, 0), paris) << "2026-01-15T16:00:00Z";
    QTest::newRow("summer, two hours ahead") << QDateTime(QDate(2026, 7, 15), QTime(17, 0), paris) << "2026-07-15T15:00:00Z";
    // The fraction is cut, not rounded: 5.9 seconds are written as 05.
    QTest::newRow("milliseconds dropped") << QDateTime(QDate(2026, 3, 1), QTime(0, 0, 5, 900), QTimeZone::utc())
                                          << "2026-03-01T00:00:05Z";
    // Tokyo is nine hours ahead, so 00:30 on 2 March is 15:30 UTC on 1 March and the date must
    // change with the time.
    QTest::newRow("a day back across midnight")
        << QDateTime(QDate(2026, 3, 2), QTime(0, 30), QTimeZone("Asia/Tokyo")) << "2026-03-01T15:30:00Z";
}

void TestCountState::iso()
{
    QFETCH(QDateTime, when);
    QTEST(CountState::iso(when), "text");
}

void TestCountState::palette()
{
    QCOMPARE(CountState::palette(0).fg, QStringLiteral("#14417E"));
    QCOMPARE(CountState::palette(5).bg, QStringLiteral("#FBF1DE"));
    QCOMPARE(CountState::palette(7).fg, QStringLiteral("#7C3AED"));
}

QTEST_GUILESS_MAIN(TestCountState)
#include "tst_count_state.moc"
