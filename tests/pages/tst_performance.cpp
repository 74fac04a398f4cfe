// The performance pages' models over HTTP with a pinned clock: the period ranges and queries
// (the price watch's and the activity log's, kept apart), the ranking order, the team's paths
// per period and shop, the attention items' kinds and actions, the employee page's loads in
// order, the activity query per group, the grouping by day, who may change the phone settings,
// the settings bodies and their confirmations, a switch of employee that writes nothing for the
// former one, and stale replies dropped.
#include "../app/Harness.h"
#include "Bidi.h"
#include "Clock.h"
#include "EmployeePerformanceModel.h"
#include "PerfPeriod.h"
#include "PerfScreen.h"
#include "TeamPerformanceModel.h"
#include "WatchEmployeeModel.h"
#include "WatchPeriod.h"

#include <QTest>

namespace {

using fake::Reply;

// Builds an object value from name and value pairs, so the fixtures and expected replies below can
// be written inline in the order a JSON text would have.
J obj(std::initializer_list<std::pair<QString, J>> members)
{
    return J(J::Object(members));
}

// The raw target keeps the query and its percent-escapes as they were sent, so a test can tell
// "a%20b%26c" from its decoded form.
QString target(const fake::Request &r)
{
    return QString::fromUtf8(r.rawTarget);
}

// Gives one "METHOD target" string per logged request, in log order. Comparing the whole list
// therefore checks which requests went out, how many, in what order and with what query.
QStringList targets(const fake::FakeServer &server)
{
    QStringList out;
    for (const fake::Request &r : server.log())
        out << QString::fromLatin1(r.method) + u' ' + target(r);
    return out;
}

// The two ids tie the fixtures together: they stand in the employee list, in the reply paths and
// in the expected request targets.
const QString emp1 = QStringLiteral("e1");
const QString emp2 = QStringLiteral("e2");

// Two records chosen to differ. The first holds canViewPrices as the number 1, which must read as
// true, and a warehouse id. The second has an empty warehouse id, which the settings body must
// send as null. Changing a value here changes the bodies expected in setAppBodiesAndToasts.
J employees()
{
    return J(J::Array{
        obj({{"id", J(emp1)}, {"fullName", J("ياسين مراد")}, {"allowScreenshots", J(false)}, {"canViewPrices", J(1)},
             {"warehouseId", J("w1")}, {"warehouseName", J("مخزن باب الزوار")}}),
        obj({{"id", J(emp2)}, {"fullName", J("نسيمة بوعلام")}, {"allowScreenshots", J(true)}, {"canViewPrices", J(false)},
             {"warehouseId", J("")}}),
    });
}

// A signed-in session with a fake server and one employee page on it. The model is declared after
// the session, so this reference to it is released first when the fixture goes.
struct Page
{
    Signed s;
    std::shared_ptr<EmployeePerformanceModel> m;

    // The usual replies; a test replaces those it needs before or after opening.
    Page()
    {
        // The server listens as soon as the fixture exists, so a test can replace replies before
        // it calls open.
        s.server.listen();
        s.server.on("GET", "api/performance/" + emp1, Reply::json(obj({{"fullName", J("ياسين مراد")}})));
        s.server.on("GET", "api/performance/" + emp2, Reply::json(obj({{"fullName", J("نسيمة بوعلام")}})));
        s.server.on("GET", "api/activity", Reply::json(J(J::Array{})));
        s.server.on("GET", "api/employees", Reply::json(employees()));
    }

    // Signs in with the given permissions, makes the model, which starts its own load, and waits
    // for that load. False means that the sign-in failed or the page was still busy after five
    // seconds. The ranking handed over is empty.
    bool open(const QStringList &permissions, const QString &period = QStringLiteral("week"), const QString &id = emp1)
    {
        if (!s.start(user(permissions)))
            return false;
        // Sign-in sends requests of its own. Clearing the log after it and before the model exists
        // leaves the page's own requests alone in the log, which the exact comparisons rely on.
        s.server.clearLog();
        m = PageModel::make<EmployeePerformanceModel>(s.shell(), id, period, J::Array{});
        return settled();
    }
    // Runs the event loop until the model is no longer busy, for five seconds at most; the longest
    // delay given to a reply here is 600 ms. It returns at once if nothing is loading, so it can
    // also follow a setter that asked nothing.
    bool settled() const { return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000); }
};

// The same arrangement for the team page. Its constructor registers no replies, so each test
// listens and sets its own before opening.
struct Team
{
    Signed s;
    std::shared_ptr<TeamPerformanceModel> m;

    bool open(const QStringList &permissions = {QStringLiteral("performance.view")})
    {
        // A test that has registered replies is already listening and has a port; only a server
        // without one is started here.
        if (!s.server.port() && !s.server.listen())
            return false;
        if (!s.start(user(permissions)))
            return false;
        s.server.clearLog();
        m = PageModel::make<TeamPerformanceModel>(s.shell());
        // Shown as the menu shows it, so that a page opened from it comes back to it.
        s.shell()->show(m, QStringLiteral("perf"));
        return settled();
    }
    bool settled() const { return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000); }
};

// A team reply with fixed head figures, so that a test names only the ranking rows and attention
// items it is about.
J teamReply(J::Array rows, J::Array attention = {})
{
    return obj({{"attendanceRate", J(91)}, {"countsDone", J(0)}, {"countAccuracy", J(93)}, {"rows", J(rows)}, {"attention", J(attention)}});
}

} // namespace

class TestPerformance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, so a pinned day does not
    // carry over into the next one.
    void cleanup() { pin.reset(); }

    void perfRange_data();
    void perfRange();
    void watchPeriod();
    void teamPaths_data();
    void teamPaths();
    void setupFailureStillLoads();
    void ranking();
    void rowTexts();
    void attention();
    void openWatchQuery_data();
    void openWatchQuery();
    void staleTeamReplyDropped();
    void employeeLoadsInOrder();
    void activityQueryPerGroup();
    void days();
    void dayTitle();
    void permissionTable_data();
    void permissionTable();
    void setAppBodiesAndToasts_data();
    void setAppBodiesAndToasts();
    void failedSettingKeepsTheRecord();
    void switchThenToggleSendsNothing();
    void staleEmployeeReplyDropped();
    void eventLooks();

private:
    // Pins the clock to ten in the morning, local time, on the given day. It may be called more
    // than once in a test, as watchPeriod does.
    void pinAt(const QDate &day)
    {
        // The old pin must go first. With the assignment alone, the new pin would be built while
        // the old one still lived, and the old one's destructor would run last.
        pin.reset();
        pin = std::make_unique<Clock::Pin>(QDateTime(day, QTime(10, 0), Qt::LocalTime));
    }
    // Held by the test object so that the pin outlasts the pinAt call and stays until cleanup;
    // null while no day is pinned.
    std::unique_ptr<Clock::Pin> pin;
};

// The week starts on Saturday and ends today, not on its last day, so its length runs from one day
// on a Saturday to seven on a Friday.
void TestPerformance::perfRange_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // 19 December 2026 is a Saturday.
    QTest::newRow("Saturday week") << QDate(2026, 12, 19) << "week" << "2026-12-19" << "2026-12-19";
    // One day into the week: the start stays on Saturday the 19th while the end moves to the 20th.
    QTest::newRow("Sunday week") << QDate(2026, 12, 20) << "week" << "2026-12-19" << "2026-12-20";
    // Friday is the last day of the week, the farthest from its start: the 18th goes back six days
    // to the 12th.
    QTest::newRow("Friday week") << QDate(2026, 12, 18) << "week" << "2026-12-12" << "2026-12-18";
    // An unknown key is not an error and gives no empty range; it gives the same dates as the week
    // row above it.
    QTest::newRow("other key is the week") << QDate(2026, 12, 18) << "year" << "2026-12-12" << "2026-12-18";
    // On the first of the month both ends are the same day.
    QTest::newRow("month's first day") << QDate(2026, 12, 1) << "month" << "2026-12-01" << "2026-12-01";
    QTest::newRow("month") << QDate(2026, 12, 17) << "month" << "2026-12-01" << "2026-12-17";
    QTest::newRow("today") << QDate(2026, 12, 17) << "today" << "2026-12-17" << "2026-12-17";
    // 2 January 2027 is itself a Saturday, so the week begins there and takes in no December day.
    QTest::newRow("week across a month") << QDate(2027, 1, 2) << "week" << "2027-01-02" << "2027-01-02";
    // Two days back from Monday the 4th is Saturday the 2nd, so this week too stays inside
    // January.
    QTest::newRow("Monday across a year") << QDate(2027, 1, 4) << "week" << "2027-01-02" << "2027-01-04";
}

void TestPerformance::perfRange()
{
    QFETCH(QDate, today);
    QFETCH(QString, key);
    QFETCH(QString, from);
    QFETCH(QString, to);
    // The range is worked out from the current day, so the clock has to be pinned before the call.
    pinAt(today);
    const auto range = PerfPeriod::range(key);
    QCOMPARE(range.first, from);
    QCOMPARE(range.second, to);
}

// The price watch's own table of periods, labels, ranges, weekdays and distances.
void TestPerformance::watchPeriod()
{
    // Here the week and an unknown key give an empty query, whereas PerfPeriod::range gives dates
    // for both. The two period helpers must not be swapped for each other.
    pinAt(QDate(2026, 12, 15));
    QCOMPARE(WatchPeriod::query("today"), QStringLiteral("from=2026-12-15&to=2026-12-15"));
    QCOMPARE(WatchPeriod::query("month"), QStringLiteral("from=2026-12-01&to=2026-12-15"));
    QCOMPARE(WatchPeriod::query("week"), QString());
    QCOMPARE(WatchPeriod::query("year"), QString());
    // On the first of March the month's query starts and ends on the same day.
    pinAt(QDate(2027, 3, 1));
    QCOMPARE(WatchPeriod::query("month"), QStringLiteral("from=2027-03-01&to=2027-03-01"));

    // Metres are used up to 999, and kilometres with one decimal from 1000 on. The tie at 1250 is
    // expected to go down to 1.2, not up to 1.3.
    QCOMPARE(WatchPeriod::distance(0), QStringLiteral("0 m"));
    QCOMPARE(WatchPeriod::distance(999), QStringLiteral("999 m"));
    QCOMPARE(WatchPeriod::distance(1000), QStringLiteral("1.0 km"));
    QCOMPARE(WatchPeriod::distance(1250), QStringLiteral("1.2 km"));
    QCOMPARE(WatchPeriod::distance(1500), QStringLiteral("1.5 km"));

    // An unknown key has an empty label. The items are pairs of key and label, with today first
    // and the month last.
    QCOMPARE(WatchPeriod::label("week"), QStringLiteral("هذا الأسبوع"));
    QCOMPARE(WatchPeriod::label("year"), QString());
    QCOMPARE(WatchPeriod::items().size(), 3);
    QCOMPARE(WatchPeriod::items().at(0).first, QStringLiteral("today"));
    QCOMPARE(WatchPeriod::items().at(2).second, QStringLiteral("هذا الشهر"));

    // A single day is written once, and two days in the same month share one month name. Only a
    // range over two months names both. A time after the date is ignored, and if either end is not
    // a full date the whole text is empty.
    QCOMPARE(WatchPeriod::range("2026-12-15", "2026-12-15"), QStringLiteral("15 ديسمبر"));
    QCOMPARE(WatchPeriod::range("2026-12-01", "2026-12-15"), QStringLiteral("1–15 ديسمبر"));
    QCOMPARE(WatchPeriod::range("2026-11-28", "2026-12-04T10:00:00Z"), QStringLiteral("28 نوفمبر – 4 ديسمبر"));
    QCOMPARE(WatchPeriod::range("2026-12", "2026-12-15"), QString());
    QCOMPARE(WatchPeriod::range("2026-12-15", "not a date"), QString());

    // No value and an unreadable value both give an empty weekday.
    QCOMPARE(WatchPeriod::weekday(std::nullopt), QString());
    QCOMPARE(WatchPeriod::weekday(QStringLiteral("nonsense")), QString());
    // 10:00 UTC on Tuesday 9 June 2026 is Tuesday in Algiers too.
    QCOMPARE(WatchPeriod::weekday(QStringLiteral("2026-06-09T10:00:00Z")), QStringLiteral("الثلاثاء"));
    // 23:30 UTC on a Monday is already Tuesday in Algiers (UTC+1).
    QCOMPARE(WatchPeriod::weekday(QStringLiteral("2026-06-08T23:30:00Z")), QStringLiteral("الثلاثاء"));
}

// The week sends no dates at all, while today and the month send both ends. The shop comes after
// the dates when both are there.
void TestPerformance::teamPaths_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("shop");
    QTest::addColumn<QString>("path");
    QTest::newRow("week, all shops") << "week" << "" << "/api/performance/team";
    QTest::newRow("week, one shop") << "week" << "s1" << "/api/performance/team?shopId=s1";
    QTest::newRow("today, one shop") << "today" << "s1" << "/api/performance/team?from=2026-12-17&to=2026-12-17&shopId=s1";
    QTest::newRow("month, all shops") << "month" << "" << "/api/performance/team?from=2026-12-01&to=2026-12-17";
    // A raw ampersand would end the shop id and start another parameter, so it must go out as %26,
    // and the space as %20.
    QTest::newRow("a shop id is escaped") << "week" << "a b&c" << "/api/performance/team?shopId=a%20b%26c";
}

// The first load asks for the shops, then the week with all shops; each change asks once, and
// setting the same value asks nothing.
void TestPerformance::teamPaths()
{
    QFETCH(QString, period);
    QFETCH(QString, shop);
    QFETCH(QString, path);
    pinAt(QDate(2026, 12, 17));
    Team t;
    t.s.server.listen();
    t.s.server.on("GET", "api/setup", Reply::json(obj({{"shops", J(J::Array{obj({{"id", J("s1")}, {"name", J("باب الزوار")}})})}})));
    t.s.server.on("GET", "api/performance/team", Reply::json(teamReply({})));
    // This test signs in and makes the model itself instead of calling Team::open, because it has
    // to see the model busy straight after it is made, before the event loop has run.
    QVERIFY(t.s.start(user({QStringLiteral("performance.view")})));
    t.s.server.clearLog();
    t.m = PageModel::make<TeamPerformanceModel>(t.s.shell());
    QVERIFY(t.m->isBusy());
    QVERIFY(t.settled());
    QCOMPARE(targets(t.s.server), (QStringList{"GET /api/setup", "GET /api/performance/team"}));
    QCOMPARE(t.m->shops().size(), 1);
    // One shop gives two options, because the list starts with an "all shops" entry whose id is
    // empty. That empty id is also the filter's value when no shop is chosen.
    QCOMPARE(t.m->shopOptions().size(), 2);
    QCOMPARE(t.m->shopOptions().at(0).toList(), (QVariantList{QString(), QStringLiteral("كل المحلات")}));

    t.s.server.clearLog();
    // Both setters are given the values the model already holds, so no request may be logged.
    t.m->setPeriod(t.m->period());
    t.m->setShopId(t.m->shopId());
    QCOMPARE(t.s.server.log().size(), 0);
    // The shop is set before the period, so a row that changes both sends two requests, and the
    // second carries both choices.
    t.m->setShopId(shop);
    t.m->setPeriod(period);
    QVERIFY(t.settled());
    const QList<fake::Request> log = t.s.server.log();
    // The expected count is one for a shop plus one for a period other than the week: "today, one
    // shop" gives 2, "week, one shop" gives 1, and "week, all shops" gives 0.
    QCOMPARE(log.size(), int(!shop.isEmpty()) + int(period != QLatin1String("week")));
    // The model's path has no leading slash, unlike the target the server logs, so the first
    // character of the expected path is dropped.
    QCOMPARE(t.m->figuresPath(), path.mid(1));
    // The row that changes nothing has an empty log, so only its path is compared.
    if (!log.isEmpty())
        QCOMPARE(target(log.last()), path);
}

// The shop list is optional to the page: when its request fails with 500, the figures are still
// asked for once, the shops stay empty and the server's message is not shown.
void TestPerformance::setupFailureStillLoads()
{
    Team t;
    t.s.server.listen();
    t.s.server.on("GET", "api/setup", Reply::json(obj({{"message", J("معطل")}}), 500));
    t.s.server.on("GET", "api/performance/team", Reply::json(teamReply({})));
    QVERIFY(t.open());
    QCOMPARE(t.s.server.count("GET", "api/performance/team"), 1);
    QVERIFY(t.m->shops().isEmpty());
    QVERIFY(t.m->errorText().isEmpty());
    QVERIFY(t.m->hasData());
}

// The tolerant score: "95" > 80 > true > missing; equal scores keep the server's order.
void TestPerformance::ranking()
{
    Team t;
    t.s.server.listen();
    const auto row = [](const char *id, const J &score) {
        J::Object o{{QStringLiteral("employeeId"), J(id)}};
        // A null score leaves the member out altogether, so the "missing" row tests an absent
        // score and not a null one.
        if (!score.isNull())
            o.insert(QStringLiteral("score"), score);
        return J(o);
    };
    // The rows are sent out of order and with mixed types. The text "95" must count as a number,
    // 70 and 70.0 must tie and keep their order, and an entry that is no object must neither break
    // the sort nor be dropped.
    t.s.server.on("GET", "api/performance/team",
                  Reply::json(teamReply({row("missing", J()), row("true", J(true)), row("seventyA", J(70)), row("eighty", J(80)),
                                         row("ninety-five", J("95")), row("seventyB", J(70.0)), J("not a row")})));
    QVERIFY(t.open());
    QStringList order;
    // An entry that is no object has no id to read, so it is shown as a dash to keep its place
    // visible.
    for (const J &r : t.m->rows())
        order << (r.kind() == J::Kind::Obj ? r["employeeId"].str() : QStringLiteral("-"));
    QCOMPARE(order, (QStringList{"ninety-five", "eighty", "seventyA", "seventyB", "true", "missing", "-"}));
    // Places count from 1 and include the malformed entry, so seven entries end at place 7 and the
    // count in brackets is 7.
    const QVariantList shown = t.m->rankRows();
    QCOMPARE(shown.at(0).toMap().value("place").toString(), QStringLiteral("1"));
    QCOMPARE(shown.at(6).toMap().value("place").toString(), QStringLiteral("7"));
    QCOMPARE(t.m->rowCount(), QStringLiteral("(7)"));

    // A reply without rows ranks nothing.
    t.s.server.on("GET", "api/performance/team", Reply::json(J("no object")));
    // Changing the period makes the model ask again, so it meets the reply without an object. The
    // earlier seven rows must go, not stay under the new period.
    t.m->setPeriod(QStringLiteral("month"));
    QVERIFY(t.settled());
    QVERIFY(t.m->rows().isEmpty());
    QCOMPARE(t.m->rowCount(), QStringLiteral("(0)"));
}

// The thresholds and "—" forms of one ranking row.
void TestPerformance::rowTexts()
{
    // Makes a ranking row at place 1 and passes its texts through Bidi::bare, so that the expected
    // values below can be written as plain text.
    const auto shown = [](std::initializer_list<std::pair<QString, J>> members) {
        QVariantMap m = PerfScreen::rankRow(1, J(J::Object(members)));
        // Only string values are rewritten; the others keep their type, since the bar is read as a
        // number and the tint as a boolean.
        for (auto it = m.begin(); it != m.end(); ++it)
            if (it.value().typeId() == QMetaType::QString)
                it.value() = Bidi::bare(it.value().toString());
        return m;
    };
    // One score with its expected tone and tint. The cases sit on both sides of each threshold.
    struct Case { int score; const char *tone; bool tint; };
    // From 85 the tone is "ok", from 70 to 84 "part", and below 70 "late", the only one that tints
    // the row. A score of 150 still counts as "ok", but its bar stops at 100.
    for (const Case c : {Case{85, "ok", false}, Case{84, "part", false}, Case{70, "part", false}, Case{69, "late", true}, Case{150, "ok", false}}) {
        const QVariantMap m = shown({{"score", J(c.score)}});
        QCOMPARE(m.value("scoreTone").toString(), QString::fromLatin1(c.tone));
        QCOMPARE(m.value("tinted").toBool(), c.tint);
        QCOMPARE(m.value("bar").toDouble(), double(std::min(c.score, 100)));
    }
    // Attendance of 90 is still plain and 89 is marked. Lateness turns at 20 minutes, where 19 is
    // still plain, and zero minutes is written without its unit.
    QCOMPARE(shown({{"attendanceRate", J(90)}}).value("attendanceTone").toString(), QStringLiteral("ink"));
    QCOMPARE(shown({{"attendanceRate", J(89)}}).value("attendanceTone").toString(), QStringLiteral("part"));
    QCOMPARE(shown({{"attendanceRate", J(89)}}).value("attendance").toString(), QStringLiteral("89%"));
    QCOMPARE(shown({{"lateMinutes", J(19)}}).value("lateTone").toString(), QStringLiteral("ink"));
    QCOMPARE(shown({{"lateMinutes", J(20)}}).value("lateTone").toString(), QStringLiteral("part"));
    QCOMPARE(shown({{"lateMinutes", J(20)}}).value("late").toString(), QStringLiteral("20 د"));
    QCOMPARE(shown({{"lateMinutes", J(0)}}).value("late").toString(), QStringLiteral("0"));
    // A total of zero shows a dash even when tasks are reported done, since 3/0 would mean
    // nothing.
    QCOMPARE(shown({{"tasksDone", J(3)}, {"tasksTotal", J(0)}}).value("tasks").toString(), QStringLiteral("—"));
    QCOMPARE(shown({{"tasksDone", J(3)}, {"tasksTotal", J(4)}}).value("tasks").toString(), QStringLiteral("3/4"));
    QCOMPARE(shown({{"itemsCounted", J(0)}}).value("items").toString(), QStringLiteral("—"));
    // A null accuracy and an absent one both show a dash, but a real zero shows "0%". For counted
    // items zero itself shows a dash, and for requests it shows 0, so each column has its own rule
    // for zero.
    QCOMPARE(shown({{"countAccuracy", J()}}).value("accuracy").toString(), QStringLiteral("—"));
    QCOMPARE(shown({}).value("accuracy").toString(), QStringLiteral("—"));
    QCOMPARE(shown({{"countAccuracy", J(0)}}).value("accuracy").toString(), QStringLiteral("0%"));
    QCOMPARE(shown({{"requests", J(0)}}).value("requests").toString(), QStringLiteral("0"));
    // Views per sale are shown only if there were price views: with 0 views the given 3 is not
    // used. With 5 views, 2.46 is rounded to 2.5.
    QCOMPARE(shown({{"priceViews", J(0)}, {"viewsPerSale", J(3)}}).value("perSale").toString(), QStringLiteral("—"));
    QCOMPARE(shown({{"priceViews", J(5)}, {"viewsPerSale", J(2.46)}}).value("perSale").toString(), QStringLiteral("2.5"));
    // The tone here comes from the status the server sends, not from the figure: "watch" gives the
    // late tone and "normal" the plain one.
    QCOMPARE(shown({{"priceViews", J(5)}, {"priceStatus", J("watch")}}).value("perSaleTone").toString(), QStringLiteral("late"));
    QCOMPARE(shown({{"priceViews", J(5)}, {"priceStatus", J("normal")}}).value("perSaleTone").toString(), QStringLiteral("ink"));
    QCOMPARE(shown({{"shopName", J("")}}).value("shop").toString(), QStringLiteral("—"));
    // Initials are made from the first letters of the two names when the server sends none; those
    // it sends win.
    QCOMPARE(shown({{"fullName", J("نسيمة بوعلام")}}).value("initials").toString(), QStringLiteral("نب"));
    QCOMPARE(shown({{"fullName", J("نسيمة بوعلام")}, {"initials", J("NB")}}).value("initials").toString(), QStringLiteral("NB"));
    // Past any figure (1e308, which J's integer reads as a 64-bit integer's limit): "—" alone.
    const QVariantMap huge = shown({{"attendanceRate", J(1e308)}, {"lateMinutes", J(1e308)}, {"tasksDone", J(1e308)},
                                    {"tasksTotal", J(1e308)}, {"itemsCounted", J(1e308)}, {"countAccuracy", J(-1e308)},
                                    {"requests", J(1e308)}, {"score", J(1e308)}});
    for (const char *key : {"attendance", "accuracy", "items", "requests", "score"})
        QVERIFY2(huge.value(key).toString() == QStringLiteral("—"), qPrintable(QString::fromLatin1(key) + QStringLiteral(": ") + huge.value(key).toString()));
    // Tasks and lateness build a text around the figure, so the slash and the minute unit stay and
    // only the number itself becomes a dash.
    QCOMPARE(huge.value("tasks").toString(), QStringLiteral("—/—"));
    QCOMPARE(huge.value("late").toString(), QStringLiteral("— د"));
    // A name of 100,000 letters comes cut, for the line to elide.
    QCOMPARE(shown({{"fullName", J(QString(100000, QChar(0x0645)))}}).value("name").toString().size(), 201);
}

// The kind by the title ("اطلاع" first), the label by kind alone, the action by "watch.prices".
void TestPerformance::attention()
{
    struct Case { const char *title; const char *kind; const char *icon; const char *button; };
    // The second title holds both the word for viewing and the word for tasks. It must still come
    // out as "prices", which proves the order of the checks.
    const Case cases[] = {
        {"اطلاع متكرر على الأسعار", "prices", "eye", "فتح المتابعة"},
        {"مهام الاطلاع بعد الإغلاق", "prices", "eye", "فتح المتابعة"},
        {"مهام جرد متأخرة", "tasks", "calendar-x", "فتح سجله"},
        {"تأخر متكرر", "attendance", "clock-alert", "فتح سجله"},
    };
    for (const Case &c : cases) {
        // Each title is tried with and without the right to watch prices. Kind, icon and label
        // must not change with it; only the watch flag does, and only for the "prices" kind.
        for (const bool watch : {true, false}) {
            const QVariantMap m = PerfScreen::attentionItem(obj({{"title", J(c.title)}, {"employeeId", J("e9")}}), watch);
            QCOMPARE(m.value("kind").toString(), QString::fromLatin1(c.kind));
            QCOMPARE(m.value("icon").toString(), QString::fromLatin1(c.icon));
            QCOMPARE(m.value("button").toString(), QString::fromUtf8(c.button));
            QCOMPARE(m.value("watch").toBool(), watch && QLatin1String(c.kind) == QLatin1String("prices"));
        }
    }
    // The shop and the detail are joined by a dot only when both have text. An empty or absent
    // shop leaves no stray separator, and if both are empty the line is empty.
    const auto detail = [](const J &item) { return Bidi::bare(PerfScreen::attentionItem(item, false).value("detail").toString()); };
    QCOMPARE(detail(obj({{"shopName", J("")}, {"detail", J("")}})), QString());
    QCOMPARE(detail(obj({{"detail", J("3 مهام")}})), QStringLiteral("3 مهام"));
    QCOMPARE(detail(obj({{"shopName", J("القبة")}, {"detail", J("3 مهام")}})), QStringLiteral("القبة · 3 مهام"));
    QCOMPARE(Bidi::bare(PerfScreen::attentionItem(obj({{"title", J("تأخر")}, {"fullName", J("سارة")}}), false).value("title").toString()),
             QStringLiteral("تأخر · سارة"));

    // Each button leads where its item says, with the current period and ranking.
    for (const bool watch : {true, false}) {
        // A new team page for each right, since permissions are given at sign-in. Item 0 is about
        // prices and item 1 about tasks, and the ranking has one row.
        Team t;
        t.s.server.listen();
        t.s.server.on("GET", "api/performance/team",
                      Reply::json(teamReply({obj({{"employeeId", J("e1")}, {"score", J(70)}})},
                                            {obj({{"title", J("اطلاع متكرر")}, {"employeeId", J("e1")}}),
                                             obj({{"title", J("مهام")}, {"employeeId", J("e2")}})})));
        t.s.server.on("GET", "api/performance/e1", Reply::json(obj({})));
        t.s.server.on("GET", "api/performance/e2", Reply::json(obj({})));
        QStringList rights{QStringLiteral("performance.view")};
        if (watch)
            rights << QStringLiteral("watch.prices");
        QVERIFY(t.open(rights));
        t.m->openAttention(0);
        // With the right, the price item opens the watch page for its employee. Without it, the
        // same item opens the employee page, which takes over the current period and the one-row
        // ranking.
        if (watch) {
            // The cast gives null for a page of another class, so the check after it also proves
            // which page was opened.
            auto *w = qobject_cast<WatchEmployeeModel *>(t.s.shell()->page().get());
            QVERIFY(w);
            QCOMPARE(w->employeeId, QStringLiteral("e1"));
        } else {
            auto *e = qobject_cast<EmployeePerformanceModel *>(t.s.shell()->page().get());
            QVERIFY(e);
            QCOMPARE(e->employeeId(), QStringLiteral("e1"));
            QCOMPARE(e->period(), QStringLiteral("week"));
            QCOMPARE(e->team().size(), 1);
        }
        // Going back must return to the very same model, not a new one. This works because
        // Team::open showed the model through the shell.
        t.s.shell()->back();
        QCOMPARE(t.s.shell()->page().get(), t.m.get());
        // An item about tasks opens the employee page with or without the right to watch prices.
        t.m->openAttention(1);
        QVERIFY(qobject_cast<EmployeePerformanceModel *>(t.s.shell()->page().get()));
        t.s.shell()->back();
    }
}

void TestPerformance::openWatchQuery_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<bool>("hasQuery");
    QTest::addColumn<QString>("query");
    // The week passes no query at all, so the empty text in this row is never compared.
    QTest::newRow("week") << "week" << false << "";
    QTest::newRow("month") << "month" << true << "from=2026-12-01&to=2026-12-17";
    QTest::newRow("today") << "today" << true << "from=2026-12-17&to=2026-12-17";
}

void TestPerformance::openWatchQuery()
{
    QFETCH(QString, period);
    QFETCH(bool, hasQuery);
    QFETCH(QString, query);
    pinAt(QDate(2026, 12, 17));
    Team t;
    t.s.server.listen();
    t.s.server.on("GET", "api/performance/team", Reply::json(teamReply({})));
    QVERIFY(t.open());
    // The week is already the model's period, so for that row this call loads nothing and the wait
    // ends at once.
    t.m->setPeriod(period);
    QVERIFY(t.settled());
    t.m->openWatch(QStringLiteral("e7"));
    auto *w = qobject_cast<WatchEmployeeModel *>(t.s.shell()->page().get());
    QVERIFY(w);
    QCOMPARE(w->employeeId, QStringLiteral("e7"));
    QCOMPARE(w->period(), period);
    // For the week the query must be absent, which is not the same as present but empty.
    QCOMPARE(w->periodQuery().has_value(), hasQuery);
    if (hasQuery)
        QCOMPARE(*w->periodQuery(), query);
}

// A quick change of period: the first, slower reply never shows under the new choice.
void TestPerformance::staleTeamReplyDropped()
{
    pinAt(QDate(2026, 12, 17));
    Team t;
    t.s.server.listen();
    // The replies are used in turn: the first for opening the page, the slow one for "today" and
    // the quick one for "month".
    t.s.server.on("GET", "api/performance/team", QList<Reply>{Reply::json(teamReply({})),
                                                              Reply::json(obj({{"attendanceRate", J(11)}})).delayed(600),
                                                              Reply::json(obj({{"attendanceRate", J(22)}}))});
    QVERIFY(t.open());
    t.s.server.clearLog();
    t.m->setPeriod(QStringLiteral("today"));
    // The request for "today" must reach the server and take the slow reply before the month is
    // asked for. Otherwise the two could be served in the wrong order.
    QVERIFY(t.s.server.waitForRequests(1));
    t.m->setPeriod(QStringLiteral("month"));
    QVERIFY(t.settled());
    // The month's reply carries 22 and the slower one 11, so this figure tells which of them was
    // applied.
    QCOMPARE((*t.m->data())["attendanceRate"].integer(), 22);
    QVERIFY(t.m->errorText().isEmpty());
}

// Indicators, then the activity from the last Saturday, then the record (only with
// "employees.view"); a failed list is silent.
void TestPerformance::employeeLoadsInOrder()
{
    // The last Saturday before this Thursday is the 12th. For the week the indicators are asked
    // without dates, but the activity always gets both ends.
    pinAt(QDate(2026, 12, 17));  // a Thursday
    {
        Page p;
        QVERIFY(p.open({QStringLiteral("employees.view")}));
        QCOMPARE(targets(p.s.server), (QStringList{"GET /api/performance/e1",
                                                   "GET /api/activity?employeeId=e1&from=2026-12-12&to=2026-12-17",
                                                   "GET /api/employees"}));
        QVERIFY(p.m->employee());
        QCOMPARE(p.m->employee()->id(), emp1);
    }
    {
        // Without "employees.view" the third request is left out, so there is no record. A setting
        // change then has nothing to start from and must not even make the page busy.
        Page p;
        QVERIFY(p.open({}, QStringLiteral("today")));
        QCOMPARE(targets(p.s.server), (QStringList{"GET /api/performance/e1?from=2026-12-17&to=2026-12-17",
                                                   "GET /api/activity?employeeId=e1&from=2026-12-17&to=2026-12-17"}));
        QVERIFY(!p.m->employee());
        p.m->setApp(true, std::nullopt);
        QVERIFY(!p.m->isBusy());
    }
    {
        // When the indicators fail, the chain stops: only one request is logged, and the server's
        // message is shown.
        Page p;
        p.s.server.on("GET", "api/performance/" + emp1, Reply::json(obj({{"message", J("لا يوجد")}}), 404));
        p.s.server.on("GET", "api/activity", Reply::json(J(J::Array{})));
        QVERIFY(p.s.start(user({QStringLiteral("employees.view")})));
        p.s.server.clearLog();
        p.m = PageModel::make<EmployeePerformanceModel>(p.s.shell(), emp1, QStringLiteral("week"), J::Array{});
        QVERIFY(p.settled());
        QCOMPARE(p.s.server.log().size(), 1);
        QCOMPARE(p.m->errorText(), QStringLiteral("لا يوجد"));
    }
    {
        // When the employee list fails, all three requests have been made. The page shows no error
        // and simply has no record.
        Page p;
        p.s.server.on("GET", "api/employees", Reply::json(J(), 500));
        QVERIFY(p.open({QStringLiteral("employees.view")}));
        QCOMPARE(p.s.server.log().size(), 3);
        QVERIFY(p.m->errorText().isEmpty());
        QVERIFY(!p.m->employee());
    }
}

void TestPerformance::activityQueryPerGroup()
{
    pinAt(QDate(2026, 12, 19));  // a Saturday
    Page p;
    QVERIFY(p.open({QStringLiteral("employees.view")}));
    // Each change of group asks for the activity alone, without the indicators. "all" comes last
    // so that it is a real change from "security"; it sends no group parameter.
    for (const char *group : {"attendance", "prices", "counts", "requests", "security", "all"}) {
        p.s.server.clearLog();
        p.m->setGroup(QString::fromLatin1(group));
        QVERIFY(p.settled());
        const QString tail = QLatin1String(group) == QLatin1String("all") ? QString() : QStringLiteral("&group=") + QLatin1String(group);
        QCOMPARE(targets(p.s.server), QStringList{"GET /api/activity?employeeId=e1&from=2026-12-19&to=2026-12-19" + tail});
    }
    // Group, period and employee are set to the values they already have, so nothing may be sent.
    p.s.server.clearLog();
    p.m->setGroup(QStringLiteral("all"));
    p.m->setPeriod(QStringLiteral("week"));
    p.m->setEmployeeId(emp1);
    QCOMPARE(p.s.server.log().size(), 0);
    QVERIFY(!p.m->isBusy());
}

void TestPerformance::days()
{
    pinAt(QDate(2026, 12, 17));
    Page p;
    // Makes an event whose title serves as its id. A null time leaves the member out, so "c" has
    // no time at all.
    const auto ev = [](const char *id, const J &at) {
        J::Object o{{QStringLiteral("title"), J(id)}};
        if (!at.isNull())
            o.insert(QStringLiteral("at"), at);
        return J(o);
    };
    // Algiers is UTC+1: 23:30 UTC on the 16th is the 17th there.
    p.s.server.on("GET", "api/activity",
                  Reply::json(J(J::Array{ev("a", J("2026-12-17T08:00:00Z")), ev("b", J("2026-12-16T10:00:00Z")), ev("c", J()),
                                         ev("d", J("2026-12-16T23:30:00Z")), ev("e", J("garbage")), ev("f", J("")),
                                         ev("g", J("2026-12-16T09:00:00+01:00")), ev("h", J(5))})));
    QVERIFY(p.open({}));
    QStringList shown;
    // Each day is a key with its events. They are flattened to "key:titles" so that one comparison
    // covers the days, their order and the order within each.
    for (const auto &[key, events] : p.m->days()) {
        QStringList titles;
        for (const J &e : events)
            titles << e["title"].str();
        shown << key + u':' + titles.join(u',');
    }
    // "d" moves from 23:30 UTC on the 16th to 00:30 on the 17th in Algiers and joins "a". Events
    // with an absent, unreadable, empty or numeric time are not lost but gathered in the reply's
    // order under the dash, which comes last.
    QCOMPARE(shown, (QStringList{"2026-12-17:a,d", "2026-12-16:b,g", "—:c,e,f,h"}));
    QCOMPARE(p.m->dayGroups().size(), 3);
    QCOMPARE(p.m->dayGroups().at(2).toMap().value("title").toString(), QStringLiteral("—"));
}

void TestPerformance::dayTitle()
{
    // The title is the weekday and the date with the day first, and a time after the date is
    // ignored. A text that is no date, such as one with month 13, comes back unchanged.
    QCOMPARE(Bidi::bare(PerfScreen::dayTitle("2025-06-10")), QStringLiteral("الثلاثاء  10/06/2025"));
    QCOMPARE(Bidi::bare(PerfScreen::dayTitle("2025-06-10T08:00:00Z")), QStringLiteral("الثلاثاء  10/06/2025"));
    QCOMPARE(PerfScreen::dayTitle("—"), QStringLiteral("—"));
    QCOMPARE(PerfScreen::dayTitle("2025-13-40"), QStringLiteral("2025-13-40"));

    // Times are shown in Algiers time, so 08:05 UTC becomes 09:05. An empty, unreadable or absent
    // time shows a dash.
    QCOMPARE(PerfScreen::eventTime(obj({{"at", J("2026-12-17T08:05:00Z")}})), QStringLiteral("09:05"));
    QCOMPARE(PerfScreen::eventTime(obj({{"at", J("")}})), QStringLiteral("—"));
    QCOMPARE(PerfScreen::eventTime(obj({{"at", J("soon")}})), QStringLiteral("—"));
    QCOMPARE(PerfScreen::eventTime(obj({})), QStringLiteral("—"));

    // The badge depends on two optional members. Inside, the distance is added if known. With a
    // distance but no inside member, the event counts as outside. With neither, or with both null,
    // there is no badge.
    const auto badge = [](const J &e) { return Bidi::bare(PerfScreen::badge(e)); };
    QCOMPARE(badge(obj({{"inside", J(true)}, {"distanceMeters", J(35)}})), QStringLiteral("داخل 35 m"));
    QCOMPARE(badge(obj({{"inside", J(true)}})), QStringLiteral("داخل"));
    QCOMPARE(badge(obj({{"inside", J(false)}, {"distanceMeters", J(1500)}})), QStringLiteral("خارج · 1.5 km"));
    QCOMPARE(badge(obj({{"inside", J(false)}})), QStringLiteral("خارج النطاق"));
    QCOMPARE(badge(obj({{"distanceMeters", J(20)}})), QStringLiteral("خارج · 20 m"));
    QCOMPARE(badge(obj({{"distanceMeters", J(999)}})), QStringLiteral("خارج · 999 m"));
    QCOMPARE(badge(obj({{"distanceMeters", J(1000)}})), QStringLiteral("خارج · 1.0 km"));
    QCOMPARE(badge(obj({})), QString());
    QCOMPARE(badge(obj({{"inside", J()}, {"distanceMeters", J()}})), QString());
}

// Either "requests.approve" or "shops.setup" is enough to edit the phone settings. Screenshots
// need one of these and "watch.prices" as well; "watch.prices" alone gives neither.
void TestPerformance::permissionTable_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("screenshots");
    QTest::newRow("none") << QStringList{} << false << false;
    QTest::newRow("requests.approve") << QStringList{"requests.approve"} << true << false;
    QTest::newRow("shops.setup") << QStringList{"shops.setup"} << true << false;
    QTest::newRow("approve and watch") << QStringList{"requests.approve", "watch.prices"} << true << true;
    QTest::newRow("setup and watch") << QStringList{"shops.setup", "watch.prices"} << true << true;
    QTest::newRow("watch alone") << QStringList{"watch.prices"} << false << false;
}

void TestPerformance::permissionTable()
{
    QFETCH(QStringList, rights);
    QFETCH(bool, edit);
    QFETCH(bool, screenshots);
    Page p;
    // Neither of the rights tested includes "employees.view", so the answers come from the
    // permissions alone, without a loaded record.
    QVERIFY(p.open(rights));
    QCOMPARE(p.m->canEditApp(), edit);
    QCOMPARE(p.m->canScreenshots(), screenshots);
    QCOMPARE(p.m->screenshotSubtitle(), screenshots ? QStringLiteral("ممنوعة في كل التطبيق افتراضياً") : QStringLiteral("تمنحها الإدارة فقط"));
}

// Each row changes one setting and leaves the other at -1, so the body must take that other value
// and the warehouse from the record in employees().
void TestPerformance::setAppBodiesAndToasts_data()
{
    QTest::addColumn<QString>("employee");
    QTest::addColumn<int>("screenshots");  // -1: not given
    QTest::addColumn<int>("prices");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("toast");
    // Only screenshots are given. The price value comes from the record's number 1 and must go out
    // as true, not as 1.
    QTest::newRow("allow screenshots") << emp1 << 1 << -1
        << QByteArray(R"({"allowScreenshots":true,"canViewPrices":true,"warehouseId":"w1"})")
        << "سُمح لـياسين مراد بلقطة الشاشة في التطبيق";
    // The record's empty warehouse id must be sent as null, and the member must still be there.
    QTest::newRow("forbid screenshots") << emp2 << 0 << -1
        << QByteArray(R"({"allowScreenshots":false,"canViewPrices":false,"warehouseId":null})") << "مُنعت لقطة الشاشة عن نسيمة بوعلام";
    QTest::newRow("allow prices") << emp2 << -1 << 1
        << QByteArray(R"({"allowScreenshots":true,"canViewPrices":true,"warehouseId":null})") << "يستطيع نسيمة بوعلام عرض الأسعار داخل المحل";
    QTest::newRow("stop prices") << emp1 << -1 << 0
        << QByteArray(R"({"allowScreenshots":false,"canViewPrices":false,"warehouseId":"w1"})") << "أُوقف عرض الأسعار لـياسين مراد";
}

// Exactly three members, the current values filled in; the reply replaces the record, and the
// confirmation names the employee as held before the request.
void TestPerformance::setAppBodiesAndToasts()
{
    QFETCH(QString, employee);
    QFETCH(int, screenshots);
    QFETCH(int, prices);
    QFETCH(QByteArray, body);
    QFETCH(QString, toast);
    Page p;
    // The reply carries a new name and sets both switches on, which lets the checks tell the
    // reply's values from the held ones and from those just sent.
    p.s.server.on("PUT", "api/employees/" + employee + "/app-settings",
                  Reply::json(obj({{"id", J(employee)}, {"fullName", J("اسم جديد")}, {"allowScreenshots", J(true)}, {"canViewPrices", J(true)}})));
    QVERIFY(p.open({QStringLiteral("employees.view"), QStringLiteral("shops.setup")}, QStringLiteral("week"), employee));
    QVERIFY(p.m->employee());
    p.s.server.clearLog();
    p.m->setApp(screenshots < 0 ? std::nullopt : std::optional<bool>(screenshots == 1),
                prices < 0 ? std::nullopt : std::optional<bool>(prices == 1));
    QVERIFY(p.m->isBusy());
    QVERIFY(p.settled());
    const QList<fake::Request> puts = p.s.server.requests("PUT", "api/employees/" + employee + "/app-settings");
    QCOMPARE(puts.size(), 1);
    // Both sides are written out by the same toJson after parsing, so the spacing of the expected
    // text does not matter, while an extra or missing member fails.
    QCOMPARE(puts.first().json().toJson(), J::parse(body)->toJson());
    QCOMPARE(p.m->toastText(), toast);
    // The record now has the new name, although the confirmation above still used the old one. The
    // switches follow the reply too: they are on even in the rows that asked for off.
    QCOMPARE((*p.m->employee())["fullName"].str(), QStringLiteral("اسم جديد"));
    QVERIFY(p.m->allowScreenshots());
    QVERIFY(p.m->canViewPrices());
    QVERIFY(p.m->errorText().isEmpty());
}

// Nothing is changed ahead of the reply: after a refusal the switch still shows its former value,
// the server's message is shown and there is no confirmation.
void TestPerformance::failedSettingKeepsTheRecord()
{
    Page p;
    p.s.server.on("PUT", "api/employees/e1/app-settings", Reply::json(obj({{"message", J("مرفوض")}}), 403));
    QVERIFY(p.open({QStringLiteral("employees.view"), QStringLiteral("shops.setup")}));
    p.m->setApp(true, std::nullopt);
    QVERIFY(p.settled());
    QCOMPARE(p.m->errorText(), QStringLiteral("مرفوض"));
    QVERIFY(!p.m->allowScreenshots());
    QVERIFY(!p.m->toast());

    // A reply that is no record is no change.
    p.s.server.on("PUT", "api/employees/e1/app-settings", Reply::json(obj({{"ok", J(true)}})));
    // The request succeeds this time, but its reply has no employee record. The model must report
    // an error and keep the old values instead of replacing them with blanks.
    p.m->setApp(true, std::nullopt);
    QVERIFY(p.settled());
    QVERIFY(!p.m->errorText().isEmpty());
    QVERIFY(!p.m->allowScreenshots());
    QVERIFY(!p.m->toast());
}

// Switching to another employee drops the former record at once: a toggle before the new one
// arrives sends nothing, and the switches show no one's values meanwhile.
void TestPerformance::switchThenToggleSendsNothing()
{
    Page p;
    // Both employees' settings paths would answer, so if no such request is logged, it is the
    // model that held it back.
    p.s.server.on("PUT", "api/employees/e1/app-settings", Reply::json(obj({{"id", J(emp1)}})));
    p.s.server.on("PUT", "api/employees/e2/app-settings", Reply::json(obj({{"id", J(emp2)}})));
    QVERIFY(p.open({QStringLiteral("employees.view"), QStringLiteral("shops.setup")}));
    // A successful change first, so that there is a confirmation on show and a record in hand for
    // the switch to drop.
    p.m->setApp(std::nullopt, true);
    QVERIFY(p.settled());
    QVERIFY(p.m->toast());
    // The delay holds the new record back for 300 ms, which leaves time to toggle while no record
    // is held.
    p.s.server.on("GET", "api/employees", Reply::json(employees()).delayed(300));
    p.s.server.clearLog();
    p.m->setEmployeeId(emp2);
    // These checks run before the event loop does, so the record and the confirmation must be
    // dropped inside setEmployeeId itself, not when a reply comes.
    QVERIFY(!p.m->employee());
    QVERIFY(!p.m->toast());
    QVERIFY(!p.m->canViewPrices());
    p.m->setApp(true, std::nullopt);
    QVERIFY(p.settled());
    // Both paths are counted, because a wrong toggle could write the old values to the new
    // employee as well as to the former one.
    QCOMPARE(p.s.server.count("PUT", "api/employees/e1/app-settings"), 0);
    QCOMPARE(p.s.server.count("PUT", "api/employees/e2/app-settings"), 0);
    QCOMPARE(p.m->employee()->id(), emp2);

    // The list failing for the new employee leaves no record at all.
    p.s.server.on("GET", "api/employees", Reply::json(J(), 500));
    // Going back to the first employee must not bring back the record held earlier: with the list
    // failing there is none, and the toggle again sends nothing.
    p.m->setEmployeeId(emp1);
    QVERIFY(p.settled());
    QVERIFY(!p.m->employee());
    p.m->setApp(true, std::nullopt);
    QVERIFY(p.settled());
    QCOMPARE(p.s.server.count("PUT", "api/employees/e1/app-settings"), 0);
}

// A quick change of period or group: only the newest replies are applied.
void TestPerformance::staleEmployeeReplyDropped()
{
    pinAt(QDate(2026, 12, 17));
    Page p;
    QVERIFY(p.open({}));
    // Set after the page has opened, so the slow reply is kept for the first change of period and
    // not used up by the opening load.
    p.s.server.on("GET", "api/performance/" + emp1,
                  QList<Reply>{Reply::json(obj({{"fullName", J("old")}})).delayed(600), Reply::json(obj({{"fullName", J("new")}}))});
    p.s.server.clearLog();
    p.m->setPeriod(QStringLiteral("today"));
    // As with the team page, the first request must have arrived before the second change, so that
    // it is the one to get the slow reply.
    QVERIFY(p.s.server.waitForRequests(1));
    p.m->setPeriod(QStringLiteral("month"));
    QVERIFY(p.settled());
    QCOMPARE((*p.m->perf())["fullName"].str(), QStringLiteral("new"));

    // The same check for the activity list, which has its own request when only the group changes.
    p.s.server.on("GET", "api/activity",
                  QList<Reply>{Reply::json(J(J::Array{obj({{"title", J("old")}})})).delayed(600),
                               Reply::json(J(J::Array{obj({{"title", J("new")}})}))});
    p.s.server.clearLog();
    p.m->setGroup(QStringLiteral("prices"));
    QVERIFY(p.s.server.waitForRequests(1));
    p.m->setGroup(QStringLiteral("counts"));
    QVERIFY(p.settled());
    // One event, titled "new", shows that the newer list was applied and the older one neither
    // replaced it nor was added to it.
    QCOMPARE(p.m->activity().size(), 1);
    QCOMPARE(p.m->activity().first()["title"].str(), QStringLiteral("new"));
    QVERIFY(p.m->errorText().isEmpty());
}

// A look is an icon with the names of its colour and its background. Two kinds may share one, and
// an unknown or empty kind falls back to the neutral look, so a new kind from the server still
// gets an icon.
void TestPerformance::eventLooks()
{
    using L = EmployeePerformanceModel::Look;
    QCOMPARE(EmployeePerformanceModel::icon("check_in"), (L{"log-in", "ok", "okBg"}));
    QCOMPARE(EmployeePerformanceModel::icon("price_view"), (L{"tag", "primary", "blue100"}));
    QCOMPARE(EmployeePerformanceModel::icon("count_report"), EmployeePerformanceModel::icon("count"));
    QCOMPARE(EmployeePerformanceModel::icon("mock_location"), (L{"shield-alert", "late", "lateBg"}));
    QCOMPARE(EmployeePerformanceModel::icon("teleport"), (L{"activity", "muted", "idleBg"}));
    QCOMPARE(EmployeePerformanceModel::icon(""), (L{"activity", "muted", "idleBg"}));
}

// Supplies the main function that runs the slots. The moc file has to be included below, since the
// Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestPerformance)
#include "tst_performance.moc"
