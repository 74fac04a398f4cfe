// The staff pages' models over HTTP with a pinned clock: the attendance board (its first day on
// every weekday, paths, the day switch that stops at today, filters and chip sums, stale and
// failed loads), the leave page (paths, decisions and their notes, its texts, balances, a double
// click sent once, a lost decision read back) and the request type texts.
#include "../app/Harness.h"
#include "AttendanceModel.h"
#include "Bidi.h"
#include "Clock.h"
#include "LeaveModel.h"
#include "ReqType.h"

#include <QTest>

namespace {

using fake::Reply;

J obj(std::initializer_list<std::pair<QString, J>> members)
{
    return J(J::Object(members));
}

J arr(std::initializer_list<J> items)
{
    return J(J::Array(items));
}

// Strips the direction marks the models put into their texts, so expected strings can be written
// plainly. A check that uses this says nothing about the marks themselves; reqTypeDetails tests
// the leading one separately.
QString bare(const QString &text)
{
    return Bidi::bare(text);
}

// Returns the targets of the logged GET requests for one path, query string and percent-encoding
// included exactly as sent. Comparing the whole list therefore checks the number of requests and
// their order as well as their parameters.
QStringList paths(const fake::FakeServer &server, const QString &path)
{
    QStringList out;
    for (const fake::Request &r : server.requests("GET", path))
        out.append(QString::fromUtf8(r.rawTarget));
    return out;
}

// Starts from the harness's user record and overwrites three of its members, so the permissions
// come from there while the employee, shop and name are fixed here. By default the person is
// employee "me" and has a null shop id.
J person(const QStringList &permissions, const J &employeeId = J("me"), const J &shopId = J())
{
    J::Object o = user(permissions).rawObj();
    o.insert(QStringLiteral("employeeId"), employeeId);
    o.insert(QStringLiteral("shopId"), shopId);
    o.insert(QStringLiteral("fullName"), J(QStringLiteral("كريم بن علي")));
    return J(o);
}

// A day record with two shops and one row of each status.
J dayRecord(const QString &tag = QStringLiteral("a"))
{
    // Each row's name is the tag followed by its status, so a name tells which reply a row came
    // from and why a filter let it through: tag "a" gives "apresent", and the row with an empty
    // status is just "a".
    J::Array rows;
    for (const char *status : {"present", "late", "absent", "leave", "holiday", "manual", ""})
        rows.append(obj({{"status", J(status)}, {"fullName", J(tag + QString::fromLatin1(status))}}));
    // Numbers come partly as JSON numbers and partly as strings, and the models must read both.
    // The two shops add up to the totals: 3 + 2 = 5 present and 5 + 4 = 9 staff.
    return obj({{"graceMinutes", J(10)},
                {"overtimeAfterMinutes", J(30)},
                {"present", J("5")},
                {"staff", J("9")},
                {"late", J("1")},
                {"absent", J("1")},
                {"onLeave", J("1")},
                {"shops", arr({obj({{"shopId", J("s1")}, {"name", J("باب الزوار")}, {"present", J(3)}, {"staff", J(5)}}),
                               obj({{"shopId", J("s2")}, {"name", J("القبة")}, {"present", J("2")}, {"staff", J(4)}})})},
                {"rows", J(rows)}});
}

// A signed-in session with its own fake server, created afresh by each test that talks HTTP.
// Register the replies the first load needs before making a model, because the model starts
// loading as soon as it is made.
struct Page
{
    Signed s;
    fake::FakeServer &server() { return s.server; }
    // Signs in and then clears the server's log, so that request counts and path lists in the
    // tests start at zero and hold only what the page itself sends. Returns false if the session
    // does not start, which callers must check with QVERIFY.
    bool signIn(const QStringList &permissions = {QStringLiteral("employees.view"), QStringLiteral("requests.approve")})
    {
        if (!s.start(person(permissions)))
            return false;
        s.server.clearLog();
        return true;
    }
};

// Runs the event loop until the model is no longer busy, and returns false if that takes over five
// seconds. It returns at once for an idle model, so it relies on a call that loads marking the
// model busy before it returns.
template <class M>
bool settled(const std::shared_ptr<M> &m)
{
    return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000);
}

// A leave page's request.
J request(const QString &id, const QString &type, const QString &status = QStringLiteral("Pending"))
{
    // The days are the string "3", which the approval toast for a leave must show as the number of
    // days deducted. The status defaults to pending, the state in which a decision can be offered.
    return obj({{"id", J(id)}, {"type", J(type)}, {"typeLabel", J("إجازة")}, {"status", J(status)},
                {"employeeName", J("نسيمة بوعلام")}, {"days", J("3")}});
}

J requestList(const J::Array &items, const J &balances = J())
{
    // The balances member is left out altogether when none are given, rather than sent as null.
    // The three figures again mix numbers and strings.
    J::Object o{{"items", J(items)}, {"pending", J(4)}, {"onLeaveToday", J("2")}, {"approvedMonth", J(7)}};
    if (!balances.isNull())
        o.insert(QStringLiteral("balances"), balances);
    return J(o);
}

} // namespace

// Qt Test runs each private slot as a test, except init, cleanup and the slots ending in _data,
// which supply the rows for the test of the same name. init and cleanup run around every data row
// too, so each row gets a freshly pinned clock.
class TestStaff : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A Thursday morning in Algiers.
        pin = std::make_unique<Clock::Pin>(QDateTime(QDate(2026, 12, 17), QTime(9, 30), Qt::LocalTime));
    }
    // Releasing the pin here rather than in the tests matters because a failed QVERIFY or QCOMPARE
    // returns from the test at once; cleanup still runs then, and the next test does not inherit
    // the pinned time.
    void cleanup() { pin.reset(); }

    void firstDay_data();
    void firstDay();
    void attendancePaths();
    void dayMovesNoFurtherThanToday();
    void pastMidnight();
    void attendanceTexts();
    void filtersAndChips();
    void staleDayDropped();
    void failedLoadForAnotherDayEmpties();

    void leavePaths();
    void leaveDecisions_data();
    void leaveDecisions();
    void leaveDoubleClickSendsOnce();
    void leaveLostDecisionReadBack();
    void leaveFailedDecisionKeepsTheNote();
    void leaveTexts();
    void leaveBalancesAndFigures();
    void leaveBusyIsNotEmpty();

    void reqTypeMeta();
    void reqTypeDm_data();
    void reqTypeDm();
    void reqTypeDetails_data();
    void reqTypeDetails();
    void reqTypeStage_data();
    void reqTypeStage();

private:
    // Held as a member so that the pin outlives init and lasts for the whole test. pastMidnight
    // replaces it midway.
    std::unique_ptr<Clock::Pin> pin;
};

// --- attendance ---

void TestStaff::firstDay_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("shown");
    // 12 December 2026 is a Saturday.
    for (int i = 0; i < 7; ++i) {
        // The seven rows run from Saturday the 12th to Friday the 18th. Only the last differs from
        // its own date: on Friday the 18th the board opens on Thursday the 17th.
        const QDate d(2026, 12, 12 + i);
        QTest::newRow(qPrintable(d.toString(Qt::ISODate))) << d << (d.dayOfWeek() == Qt::Friday ? d.addDays(-1) : d);
    }
}

void TestStaff::firstDay()
{
    QFETCH(QDate, today);
    QFETCH(QDate, shown);
    // The first and last minute of the day must give the same result, midnight at the start of the
    // shown day, so the time of day may not leak into the answer.
    for (const QTime &t : {QTime(0, 0), QTime(23, 59)}) {
        const QDateTime day = AttendanceModel::firstDay(QDateTime(today, t, Qt::LocalTime));
        QCOMPARE(day.date(), shown);
        QCOMPARE(day.time(), QTime(0, 0));
    }
}

void TestStaff::attendancePaths()
{
    Page p;
    p.server().on("GET", "api/staff/day", Reply::json(dayRecord()));
    QVERIFY(p.signIn());
    auto m = PageModel::make<AttendanceModel>(p.s.shell());
    // The first load is already under way when make returns; no test has to call load for it.
    QVERIFY(m->isBusy());
    QVERIFY(settled(m));
    QCOMPARE(paths(p.server(), "api/staff/day"), QStringList{"/api/staff/day?date=2026-12-17"});

    // A chip: the shop's id first; the same chip again sends nothing; all shops again: no id.
    m->setShopKey(QStringLiteral("s 1"));
    QVERIFY(settled(m));
    m->setShopKey(QStringLiteral("s 1"));
    m->setFilter(QStringLiteral("late"));
    m->setShopId(std::nullopt);
    QVERIFY(settled(m));
    // Exactly three requests: the first load, the chosen shop and the return to all shops. A
    // fourth entry would mean that the repeated chip or the local filter had caused a load.
    QCOMPARE(paths(p.server(), "api/staff/day"),
             (QStringList{"/api/staff/day?date=2026-12-17", "/api/staff/day?shopId=s%201&date=2026-12-17", "/api/staff/day?date=2026-12-17"}));
    // The filter stays across a change of shop.
    QCOMPARE(m->filter(), QStringLiteral("late"));
}

void TestStaff::dayMovesNoFurtherThanToday()
{
    Page p;
    p.server().on("GET", "api/staff/day", Reply::json(dayRecord()));
    QVERIFY(p.signIn());
    auto m = PageModel::make<AttendanceModel>(p.s.shell());
    QVERIFY(settled(m));
    QVERIFY(m->isToday());
    m->nextDay();
    // At today the call must do nothing at all: the model is not even busy, and the server has
    // still seen only the first load.
    QVERIFY(!m->isBusy());
    QCOMPARE(p.server().count("GET", "api/staff/day"), 1);

    m->prevDay();
    QVERIFY(settled(m));
    QVERIFY(!m->isToday());
    QCOMPARE(bare(m->dayText()), QStringLiteral("الأربعاء 16/12/2026"));
    m->nextDay();
    QVERIFY(settled(m));
    QVERIFY(m->isToday());
    QCOMPARE(bare(m->dayText()), QStringLiteral("الخميس 17/12/2026"));
    QCOMPARE(paths(p.server(), "api/staff/day"),
             (QStringList{"/api/staff/day?date=2026-12-17", "/api/staff/day?date=2026-12-16", "/api/staff/day?date=2026-12-17"}));
    // No earliest day, and Fridays are not skipped backwards.
    for (int i = 0; i < 7; ++i)
        m->prevDay();
    QVERIFY(settled(m));
    // Seven steps back from the 17th give the 10th, and on the way they cross Friday the 11th. Had
    // Fridays been skipped, the board would stand on the 9th. The steps are taken without waiting,
    // so each moves the day at once, whatever loads are still running.
    QCOMPARE(m->day().date(), QDate(2026, 12, 10));
}

void TestStaff::pastMidnight()
{
    Page p;
    p.server().on("GET", "api/staff/day", Reply::json(dayRecord()));
    QVERIFY(p.signIn());
    auto m = PageModel::make<AttendanceModel>(p.s.shell());
    QVERIFY(settled(m));
    // Left open past midnight: the board moves to the new today once, then stops.
    pin.reset();
    // The old pin is released first because assigning over it would construct the new pin while
    // the old one still exists, and destroy the old one last.
    pin = std::make_unique<Clock::Pin>(QDateTime(QDate(2026, 12, 18), QTime(0, 10), Qt::LocalTime));
    // The model still shows the 17th while the clock now says the 18th, so isToday has to ask the
    // clock on each call instead of remembering the answer from when the page opened.
    QVERIFY(!m->isToday());
    m->nextDay();
    QVERIFY(settled(m));
    m->nextDay();
    QVERIFY(settled(m));
    QCOMPARE(paths(p.server(), "api/staff/day").last(), QStringLiteral("/api/staff/day?date=2026-12-18"));
    // One request for the first load and one for the move to the 18th. The second nextDay finds
    // the board at the new today and sends nothing.
    QCOMPARE(p.server().count("GET", "api/staff/day"), 2);
    // The 18th is a Friday. Only the choice of the first day avoids Fridays; stepping forward
    // shows them like any other day.
    QCOMPARE(bare(m->dayText()), QStringLiteral("الجمعة 18/12/2026"));
}

void TestStaff::attendanceTexts()
{
    Page p;
    // The 300 ms delay leaves time to check the texts before data arrives. The second reply is a
    // plain JSON string, for the case of a reply that is not an object.
    p.server().on("GET", "api/staff/day", QList<Reply>{Reply::json(obj({{"present", J(3)}})).delayed(300), Reply::json(J("odd"))});
    QVERIFY(p.signIn());
    auto m = PageModel::make<AttendanceModel>(p.s.shell());
    // Before the first reply.
    QCOMPARE(m->present(), QStringLiteral("—"));
    QVERIFY(m->rule().isEmpty());
    QVERIFY(m->staffCount().isEmpty());
    QVERIFY(m->shops().isEmpty());
    QVERIFY(m->rows().isEmpty());
    QVERIFY(m->late().isEmpty());
    QVERIFY(settled(m));
    // A record without the rule's minutes reads 0 in both places; no shops: the all-shops chip 0/0.
    QCOMPARE(bare(m->rule()), QStringLiteral("التأخر بعد 0 دقيقة من بداية الدوام، والساعات الإضافية بعد 0 دقيقة من نهايته"));
    QCOMPARE(m->present(), QStringLiteral("3"));
    // The record has no staff member, so the prefix stands with nothing after it. This differs
    // from the state before the reply, where the whole text is empty.
    QCOMPARE(bare(m->staffCount()), QStringLiteral("من "));
    QCOMPARE(m->shops().size(), 1);
    // The record says 3 present, yet the chip reads 0/0: the all-shops chip is added up from the
    // list of shops and not taken from the record's own totals.
    QCOMPARE(m->shops()[0].count, QStringLiteral("0/0"));
    // A reply that is no object is kept as it came.
    m->prevDay();
    QVERIFY(settled(m));
    QVERIFY(m->data());
    // Reading members of a string finds nothing, so the board falls back to the lone all-shops
    // chip and no rows.
    QCOMPARE(m->shops().size(), 1);
    QVERIFY(m->rows().isEmpty());
}

void TestStaff::filtersAndChips()
{
    Page p;
    p.server().on("GET", "api/staff/day", Reply::json(dayRecord()));
    QVERIFY(p.signIn());
    auto m = PageModel::make<AttendanceModel>(p.s.shell());
    QVERIFY(settled(m));
    // Asks the model for its rows on each call, so every use below reflects the filter set just
    // before it.
    const auto names = [&] {
        QStringList out;
        for (const J &r : m->rows())
            out.append(r["fullName"].str());
        return out;
    };
    QCOMPARE(names(), (QStringList{"apresent", "alate", "aabsent", "aleave", "aholiday", "amanual", "a"}));
    // The filter is local: nothing is sent.
    p.server().clearLog();
    // The present filter also takes in rows with status "manual", but not those marked "late",
    // which have a filter of their own.
    m->setFilter(QStringLiteral("present"));
    QCOMPARE(names(), (QStringList{"apresent", "amanual"}));
    m->setFilter(QStringLiteral("late"));
    QCOMPARE(names(), QStringList{"alate"});
    m->setFilter(QStringLiteral("leave"));
    QCOMPARE(names(), QStringList{"aleave"});
    // Filter keys are case-sensitive, and an unknown key matches no row rather than falling back
    // to showing all of them.
    m->setFilter(QStringLiteral("Late"));
    QVERIFY(names().isEmpty());
    QCOMPARE(p.server().log().size(), 0);

    const auto shops = m->shops();
    QCOMPARE(shops.size(), 3);
    // The all-shops chip comes first and has no id; that missing id is what later leaves shopId
    // out of the query. Its count is the sum over the shops, 3 + 2 over 5 + 4, with the string "2"
    // read as a number.
    QVERIFY(!shops[0].id);
    QCOMPARE(shops[0].name, QStringLiteral("كل المحلات"));
    QCOMPARE(shops[0].count, QStringLiteral("5/9"));
    QCOMPARE(*shops[1].id, QStringLiteral("s1"));
    QCOMPARE(shops[1].count, QStringLiteral("3/5"));
    QCOMPARE(shops[2].count, QStringLiteral("2/4"));
    QVERIFY(m->shopChips()[0].toMap()[QStringLiteral("selected")].toBool());
    QCOMPARE(bare(m->rule()), QStringLiteral("التأخر بعد 10 دقيقة من بداية الدوام، والساعات الإضافية بعد 30 دقيقة من نهايته"));
    QCOMPARE(bare(m->staffCount()), QStringLiteral("من 9"));
}

void TestStaff::staleDayDropped()
{
    Page p;
    // Replies are handed out in the order the requests arrive: the first load, then the slow "old"
    // one for the previous day, then the "new" one for the chosen shop.
    p.server().on("GET", "api/staff/day", QList<Reply>{Reply::json(dayRecord()), Reply::json(dayRecord(QStringLiteral("old"))).delayed(600),
                                                       Reply::json(dayRecord(QStringLiteral("new")))});
    QVERIFY(p.signIn());
    auto m = PageModel::make<AttendanceModel>(p.s.shell());
    QVERIFY(settled(m));
    m->prevDay();   // its reply comes late
    // The slow request must have reached the server before the shop changes. Otherwise the next
    // request could take the "old" reply, and the check at the end would prove nothing.
    QVERIFY(QTest::qWaitFor([&] { return p.server().count("GET", "api/staff/day") == 2; }, 3000));
    m->setShopKey(QStringLiteral("s2"));
    QVERIFY(settled(m));
    // The wait is longer than the 600 ms delay, so the late reply has had its chance to overwrite
    // the rows. Had it been accepted, the first name would be "oldpresent".
    QTest::qWait(800);
    QCOMPARE(m->rows().first()["fullName"].str(), QStringLiteral("newpresent"));
}

void TestStaff::failedLoadForAnotherDayEmpties()
{
    Page p;
    const Reply refused = Reply::json(obj({{"message", J("تعذّر")}}), 500);
    p.server().on("GET", "api/staff/day", QList<Reply>{Reply::json(dayRecord()), refused, refused});
    QVERIFY(p.signIn());
    auto m = PageModel::make<AttendanceModel>(p.s.shell());
    QVERIFY(settled(m));
    QVERIFY(!m->rows().isEmpty());
    // Another day's load fails: yesterday must not show today's rows.
    m->prevDay();
    QVERIFY(settled(m));
    QVERIFY(m->hasError());
    QVERIFY(m->rows().isEmpty());
    QCOMPARE(m->present(), QStringLiteral("—"));

    // A reload of the same day that fails keeps what it had.
    p.server().on("GET", "api/staff/day", QList<Reply>{Reply::json(dayRecord()), refused});
    m->load();
    QVERIFY(settled(m));
    QVERIFY(!m->rows().isEmpty());
    m->load();
    QVERIFY(settled(m));
    // The error is reported and the rows stay, since they belong to the day still on show. The
    // rows are emptied only when the failed load was for a different day.
    QVERIFY(m->hasError());
    QVERIFY(!m->rows().isEmpty());
}

// --- leave ---

void TestStaff::leavePaths()
{
    Page p;
    p.server().on("GET", "api/staff/requests", Reply::json(requestList({})));
    QVERIFY(p.signIn());
    auto m = PageModel::make<LeaveModel>(p.s.shell());
    QVERIFY(settled(m));
    // The page opens on pending requests. "All" is a key of the page alone and goes to the server
    // as an empty status, and choosing it twice sends one request.
    m->setFilter(QStringLiteral("All"));
    QVERIFY(settled(m));
    m->setFilter(QStringLiteral("All"));
    // The ampersand must arrive as %26. Sent raw, it would end the type parameter at "a" and start
    // another one named "b".
    m->setType(QStringLiteral("a&b"));
    QVERIFY(settled(m));
    QCOMPARE(paths(p.server(), "api/staff/requests"),
             (QStringList{"/api/staff/requests?status=Pending&type=", "/api/staff/requests?status=&type=",
                          "/api/staff/requests?status=&type=a%26b"}));
}

void TestStaff::leaveDecisions_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("approve");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("path");
    // Only an approved leave mentions days taken from the balance; other approved types and all
    // rejections get the short text. The slash in the id must stay encoded as %2F, or it would
    // split the path into one segment more.
    QTest::newRow("leave approved") << "leave" << true << "اعتُمد طلب نسيمة بوعلام وخُصمت 3 أيام من رصيده" << "api/approvals/request/r%2F1/approve";
    QTest::newRow("exit approved") << "exit" << true << "اعتُمد طلب نسيمة بوعلام" << "api/approvals/request/r%2F1/approve";
    QTest::newRow("manual approved") << "manual_attendance" << true << "اعتُمد طلب نسيمة بوعلام" << "api/approvals/request/r%2F1/approve";
    QTest::newRow("leave rejected") << "leave" << false << "رُفض طلب نسيمة بوعلام" << "api/approvals/request/r%2F1/reject";
}

void TestStaff::leaveDecisions()
{
    QFETCH(QString, type);
    QFETCH(bool, approve);
    QFETCH(QString, toast);
    QFETCH(QString, path);
    Page p;
    const J item = request(QStringLiteral("r/1"), type);
    // The second list is empty, so an empty page after the decision shows that the list really was
    // fetched again.
    p.server().on("GET", "api/staff/requests", QList<Reply>{Reply::json(requestList({item})), Reply::json(requestList({}))});
    // The route is registered with the decoded id "r/1", while the request's raw target keeps the
    // encoding. The handler is therefore found by the plain path, and the encoding is checked
    // separately below.
    const QString decided = QStringLiteral("api/approvals/request/r/1/") + (approve ? "approve" : "reject");
    p.server().on("POST", decided, Reply::json(item));
    QVERIFY(p.signIn());
    auto m = PageModel::make<LeaveModel>(p.s.shell());
    QVERIFY(settled(m));
    QCOMPARE(m->rows().size(), 1);
    QVERIFY(m->rows()[0].toMap()[QStringLiteral("decides")].toBool());
    m->decideAt(0, approve);
    QVERIFY(m->isBusy());
    QVERIFY(settled(m));
    QVERIFY2(!m->hasError(), qPrintable(m->errorText()));
    QCOMPARE(bare(m->toastText()), toast);
    const auto posts = p.server().requests("POST", decided);
    QCOMPARE(posts.size(), 1);
    QCOMPARE(QString::fromUtf8(posts[0].rawTarget), QLatin1Char('/') + path);
    // The decision lies entirely in the path, but the body is still an empty JSON object and not
    // zero bytes.
    QCOMPARE(posts[0].body, QByteArray("{}"));
    // The list was fetched again, and the note stays over a change of filter.
    QVERIFY(m->items().isEmpty());
    m->setFilter(QStringLiteral("Approved"));
    QVERIFY(settled(m));
    QCOMPARE(bare(m->toastText()), toast);
}

void TestStaff::leaveDoubleClickSendsOnce()
{
    Page p;
    const J item = request(QStringLiteral("r1"), QStringLiteral("exit"));
    p.server().on("GET", "api/staff/requests", Reply::json(requestList({item})));
    p.server().on("POST", "api/approvals/request/r1/approve", Reply::json(item).delayed(200));
    QVERIFY(p.signIn());
    auto m = PageModel::make<LeaveModel>(p.s.shell());
    QVERIFY(settled(m));
    // The three calls run back to back without returning to the event loop, so the block against a
    // second decision has to be in place before the first call returns. It covers the opposite
    // decision too: the reject must not go out while the approve is pending.
    m->decideAt(0, true);
    m->decideAt(0, true);
    m->decideAt(0, false);
    QVERIFY(settled(m));
    QCOMPARE(p.server().count("POST", "api/approvals/request/r1/approve"), 1);
    QCOMPARE(p.server().count("POST", "api/approvals/request/r1/reject"), 0);
}

// The decision reached the server but its reply was lost; the next try is refused as no longer
// pending: the request read back is approved, so the page says so.
void TestStaff::leaveLostDecisionReadBack()
{
    Page p;
    const J pending = request(QStringLiteral("r1"), QStringLiteral("leave"));
    const J done = request(QStringLiteral("r1"), QStringLiteral("leave"), QStringLiteral("Approved"));
    p.server().on("GET", "api/staff/requests", [&](const fake::Request &r) {
        // The answer depends on the status asked for. The page's own pending list still shows the
        // request as waiting, while a read with an empty status finds it approved, which is how
        // the model learns the real outcome after the 409.
        const bool all = r.query.queryItemValue(QStringLiteral("status")).isEmpty();
        return Reply::json(requestList({all ? done : pending}));
    });
    p.server().on("POST", "api/approvals/request/r1/approve", Reply::json(obj({{"message", J("لم يعد بانتظار القرار.")}}), 409));
    QVERIFY(p.signIn());
    auto m = PageModel::make<LeaveModel>(p.s.shell());
    QVERIFY(settled(m));
    m->decideAt(0, true);
    QVERIFY(settled(m));
    // The state read back matches the decision that was asked for, so the 409 is not shown as an
    // error, and the toast is the same as for an ordinary approval, deducted days included.
    QVERIFY2(!m->hasError(), qPrintable(m->errorText()));
    QCOMPARE(bare(m->toastText()), QStringLiteral("اعتُمد طلب نسيمة بوعلام وخُصمت 3 أيام من رصيده"));
}

void TestStaff::leaveFailedDecisionKeepsTheNote()
{
    Page p;
    const J a = request(QStringLiteral("r1"), QStringLiteral("exit"));
    p.server().on("GET", "api/staff/requests", Reply::json(requestList({a})));
    p.server().on("POST", "api/approvals/request/r1/approve", Reply::json(a));
    p.server().on("POST", "api/approvals/request/r1/reject", Reply::json(obj({{"message", J("لا تملك الصلاحية.")}}), 403));
    QVERIFY(p.signIn());
    auto m = PageModel::make<LeaveModel>(p.s.shell());
    QVERIFY(settled(m));
    // A successful approval comes first so that there is a toast to clear. The list served
    // afterwards still holds the request, so row 0 can be decided again.
    m->decideAt(0, true);
    QVERIFY(settled(m));
    // Clearing the log here leaves out the reload that followed the approval, so the count at the
    // end covers only the refused rejection.
    p.server().clearLog();
    m->decideAt(0, false);
    QVERIFY(settled(m));
    QCOMPARE(m->errorText(), QStringLiteral("لا تملك الصلاحية."));
    // The refusal stands alone: the approval's toast before it is gone.
    QCOMPARE(m->toastText(), QString());
    // A 403 leads neither to a reload nor to a read back, unlike the 409 in
    // leaveLostDecisionReadBack.
    QCOMPARE(p.server().count("GET", "api/staff/requests"), 0);
}

void TestStaff::leaveTexts()
{
    const J leave = obj({{"type", J("leave")}, {"date", J("2025-03-02")}, {"days", J("1")}});
    // Without an end date the start date is used for both ends. The word for days does not change
    // with the number here, unlike in ReqType::details.
    QCOMPARE(bare(LeaveModel::when(leave)), QStringLiteral("02/03/2025 ← 02/03/2025 · 1 أيام"));
    const J ranged = obj({{"type", J("leave")}, {"date", J("2025-03-02")}, {"endDate", J("2025-03-04T00:00:00Z")}, {"days", J(3)}});
    QCOMPARE(bare(LeaveModel::when(ranged)), QStringLiteral("02/03/2025 ← 04/03/2025 · 3 أيام"));
    // Missing dates become dashes, but a missing number of days leaves a gap, hence the two spaces
    // before the word.
    QCOMPARE(bare(LeaveModel::when(obj({{"type", J("leave")}}))), QStringLiteral("— ← — ·  أيام"));
    const J exit = obj({{"type", J("exit")}, {"date", J("2025-03-02")}, {"time", J("10:15")}, {"minutes", J(30)}});
    QCOMPARE(bare(LeaveModel::when(exit)), QStringLiteral("02/03/2025 · 10:15 · 30 دقيقة"));
    // Null minutes drop their part of the text, whereas the 0 in the next case is a real value and
    // is shown. A missing time is dropped as well, but a missing date leaves a dash.
    QCOMPARE(bare(LeaveModel::when(obj({{"type", J("exit")}, {"date", J("2025-03-02")}, {"time", J("10:15")}, {"minutes", J()}}))),
             QStringLiteral("02/03/2025 · 10:15"));
    QCOMPARE(bare(LeaveModel::when(obj({{"type", J("exit")}, {"minutes", J(0)}}))), QStringLiteral("— · 0 دقيقة"));

    QCOMPARE(bare(LeaveModel::meta(obj({{"shopName", J("القبة")}, {"reason", J("")}, {"note", J("Note 1")}}))), QStringLiteral("القبة · Note 1"));
    QVERIFY(bare(LeaveModel::meta(obj({}))).isEmpty());
    QCOMPARE(bare(LeaveModel::decided(obj({{"decidedBy", J("سمير")}}))), QStringLiteral("قرّر: سمير"));
    // An empty name counts as not decided, so the text falls back to when the request was sent,
    // with a dash if that is unknown too.
    QCOMPARE(bare(LeaveModel::decided(obj({{"decidedBy", J("")}}))), QStringLiteral("أُرسل —"));
    // The instant is in UTC and is shown in Algiers time, one hour ahead: 08:05 becomes 09:05.
    QCOMPARE(bare(LeaveModel::decided(obj({{"createdAt", J("2026-12-16T08:05:00Z")}}))), QStringLiteral("أُرسل 16/12 09:05"));

    QCOMPARE(LeaveModel::icon(obj({{"type", J("leave")}})), QStringLiteral("calendar-days"));
    QCOMPARE(LeaveModel::icon(obj({{"type", J("manual_attendance")}})), QStringLiteral("fingerprint"));
    QCOMPARE(LeaveModel::icon(obj({{"type", J("exit")}})), QStringLiteral("clock"));
    // The phone icon is the fallback, used here for a request with no type at all.
    QCOMPARE(LeaveModel::icon(obj({})), QStringLiteral("phone"));
}

void TestStaff::leaveBalancesAndFigures()
{
    Page p;
    // The first balance has a fraction and is shown as 12; the second is not a number and is shown
    // as 0.
    const J balances = arr({obj({{"fullName", J("هشام")}, {"shopName", J("البليدة")}, {"takenYear", J("28")}, {"balance", J(12.5)}}),
                            obj({{"fullName", J("مريم")}, {"balance", J("abc")}})});
    p.server().on("GET", "api/staff/requests",
                  Reply::json(requestList({request(QStringLiteral("r1"), QStringLiteral("exit"), QStringLiteral("Approved"))}, balances)));
    QVERIFY(p.signIn({QStringLiteral("employees.view")}));
    auto m = PageModel::make<LeaveModel>(p.s.shell());
    // Before the first reply the figures are empty texts, not the dash that the attendance board
    // uses for its present count.
    QCOMPARE(m->pending(), QString());
    QVERIFY(settled(m));
    QCOMPARE(m->pending(), QStringLiteral("4"));
    QCOMPARE(m->onLeaveToday(), QStringLiteral("2"));
    QCOMPARE(m->approvedMonth(), QStringLiteral("7"));
    const QVariantList rows = m->balanceRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].toMap()[QStringLiteral("balance")].toString(), QStringLiteral("12"));
    QCOMPARE(bare(rows[0].toMap()[QStringLiteral("sub")].toString()), QStringLiteral("البليدة · أخذ 28 يوماً"));
    QCOMPARE(rows[1].toMap()[QStringLiteral("balance")].toString(), QStringLiteral("0"));
    // Without "requests.approve" no request offers a decision.
    QVERIFY(!m->canApprove());
    QVERIFY(!m->rows()[0].toMap()[QStringLiteral("decides")].toBool());
}

void TestStaff::leaveBusyIsNotEmpty()
{
    Page p;
    p.server().on("GET", "api/staff/requests", Reply::json(requestList({})).delayed(200));
    QVERIFY(p.signIn());
    auto m = PageModel::make<LeaveModel>(p.s.shell());
    QVERIFY(m->items().isEmpty());
    // While the first load runs there are no items, yet isEmpty must be false, or the page would
    // claim there are no requests before it knows. It turns true only once the empty list has
    // arrived.
    QVERIFY(!m->isEmpty());
    QVERIFY(settled(m));
    QVERIFY(m->isEmpty());
    QVERIFY(m->canApprove());
}

// --- request types ---

void TestStaff::reqTypeMeta()
{
    QCOMPARE(ReqType::all().size(), 9);
    QCOMPARE(ReqType::all().first().key, QStringLiteral("leave"));
    QCOMPARE(ReqType::all().last().key, QStringLiteral("other"));
    const ReqType::Look custody = ReqType::meta(QStringLiteral("custody"));
    QCOMPARE(custody.label, QStringLiteral("عهدة"));
    QCOMPARE(custody.icon, QStringLiteral("key-round"));
    QCOMPARE(custody.fg, QColor(0xB8, 0x74, 0x0B));
    QCOMPARE(custody.bg, QColor(0xFB, 0xF1, 0xDE));
    // A key that is not in the list, an empty key and a known key in the wrong case all take the
    // same path: the key itself becomes the label, with a neutral icon and grey colours.
    for (const QString &key : {QStringLiteral("bonus"), QString(), QStringLiteral("Leave")}) {
        const ReqType::Look look = ReqType::meta(key);
        QCOMPARE(look.label, key);
        QCOMPARE(look.icon, QStringLiteral("file-text"));
        QCOMPARE(look.fg, QColor(0x68, 0x73, 0x87));
        QCOMPARE(look.bg, QColor(0xEE, 0xF1, 0xF5));
    }
}

void TestStaff::reqTypeDm_data()
{
    QTest::addColumn<J>("date");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << J() << "";
    QTest::newRow("empty") << J("") << "";
    // A date without a day gives an empty text, while one in another format, as in the last row,
    // is returned unchanged.
    QTest::newRow("month") << J("2025-03") << "";
    QTest::newRow("day") << J("2025-03-07") << "07/03";
    QTest::newRow("instant") << J("2025-03-07T08:30:00Z") << "07/03";
    QTest::newRow("slashes") << J("07/03/2025") << "07/03/2025";
}

void TestStaff::reqTypeDm()
{
    QFETCH(J, date);
    QFETCH(QString, shown);
    QCOMPARE(ReqType::dm(date.opt()), shown);
}

void TestStaff::reqTypeDetails_data()
{
    QTest::addColumn<J>("request");
    QTest::addColumn<QString>("line");
    // Builds a leave request that already has its type and date, so each row below states only the
    // members that matter to it.
    const auto leave = [](std::initializer_list<std::pair<QString, J>> more) {
        J::Object o{{"type", J("leave")}, {"date", J("2025-03-07")}};
        for (const auto &[k, v] : more)
            o.insert(k, v);
        return J(o);
    };
    // A leave without a number of days counts as one day.
    QTest::newRow("sick leave, one day") << leave({{"kind", J("sick")}}) << "مرضية · 1 يوم 07/03";
    QTest::newRow("no kind") << leave({}) << "إجازة · 1 يوم 07/03";
    // The wording follows Arabic number agreement: 1, 2 and then 3 to 10 each have their own form,
    // and 12 takes another, which 0 shares. The digit is kept even before the dual form.
    QTest::newRow("two days") << leave({{"days", J("2")}, {"kind", J("annual")}}) << "سنوية · 2 يومان 07/03";
    // An end date turns the single date into a from-to range; a leave of several days without one
    // shows just its start date.
    QTest::newRow("ranged") << leave({{"days", J(3)}, {"endDate", J("2025-03-09")}, {"reason", J("زفاف")}, {"kind", J("exceptional")}})
                            << "استثنائية · 3 أيام من 07/03 إلى 09/03 · زفاف";
    QTest::newRow("ten days") << leave({{"days", J(10)}}) << "إجازة · 10 أيام 07/03";
    QTest::newRow("twelve days") << leave({{"days", J(12)}}) << "إجازة · 12 يوماً 07/03";
    QTest::newRow("no days") << leave({{"days", J(0)}}) << "إجازة · 0 يوماً 07/03";
    // The connecting words of an exit stay even when the date and both times are missing, which
    // leaves gaps between them.
    QTest::newRow("exit bare") << obj({{"type", J("exit")}}) << " من  إلى ";
    QTest::newRow("exit") << obj({{"type", J("exit")}, {"date", J("2025-03-07")}, {"time", J("10:15")}, {"timeTo", J("11:45")}, {"reason", J("طبيب")}})
                          << "07/03 من 10:15 إلى 11:45 · طبيب";
    QTest::newRow("mission, reason first") << obj({{"type", J("mission")}, {"reason", J("شحنة")}, {"date", J("2025-03-07")}, {"time", J("14:00")}})
                                           << "شحنة · 07/03 · 14:00";
    // When a place is given it leads and the reason is left out altogether; the row above shows
    // the reason leading when there is no place.
    QTest::newRow("mission, place first") << obj({{"type", J("mission")}, {"reason", J("شحنة")}, {"place", J("الرويبة")}, {"note", J("ثلاجات")}})
                                          << "الرويبة · ثلاجات";
    QTest::newRow("mission bare") << obj({{"type", J("mission")}, {"date", J("2025-03-07")}}) << "07/03";
    QTest::newRow("assignment") << obj({{"type", J("assignment")}, {"title", J("جرد")}, {"assignedBy", J("كريم")}, {"note", J("")}})
                                << "جرد · من كريم";
    // An advance always shows an amount, so a missing one reads 0.00 DA, as in the "advance 0"
    // row. The months follow the same number agreement as the days.
    QTest::newRow("advance 1") << obj({{"type", J("advance")}, {"amount", J(5000)}, {"months", J(1)}}) << "5,000.00 DA · خصم على شهر";
    QTest::newRow("advance 2") << obj({{"type", J("advance")}, {"amount", J(5000)}, {"months", J("2")}}) << "5,000.00 DA · خصم على شهران";
    QTest::newRow("advance 6") << obj({{"type", J("advance")}, {"amount", J(5000)}, {"months", J(6)}, {"reason", J("دراسة")}})
                               << "5,000.00 DA · خصم على 6 أشهر · دراسة";
    QTest::newRow("advance 12") << obj({{"type", J("advance")}, {"amount", J(5000)}, {"months", J(12)}}) << "5,000.00 DA · خصم على 12 شهراً";
    QTest::newRow("advance 0") << obj({{"type", J("advance")}, {"months", J("0")}}) << "0.00 DA · خصم على 0 شهراً";
    QTest::newRow("custody") << obj({{"type", J("custody")}, {"custodyItems", arr({J("حاسوب"), J("Scanner")})}, {"amount", J(85000)}})
                             << "حاسوب + Scanner · 85,000.00 DA";
    // With no items and no amount a custody request has nothing to say, and no zero amount is
    // filled in, unlike for an advance.
    QTest::newRow("custody bare") << obj({{"type", J("custody")}, {"custodyItems", J(J::Array{})}}) << "";
    QTest::newRow("manual out") << obj({{"type", J("manual_attendance")}, {"kind", J("out")}, {"date", J("2025-03-07")}, {"time", J("17:05")}})
                                << "خروج 07/03 الساعة 17:05";
    // Only the kind "out" was given in the row above; without a kind, a manual record reads as an
    // entry.
    QTest::newRow("manual in") << obj({{"type", J("manual_attendance")}, {"date", J("2025-03-07")}, {"time", J("08:40")}, {"reason", J("GPS")}})
                               << "دخول 07/03 الساعة 08:40 · GPS";
    QTest::newRow("visitor inside") << obj({{"type", J("visitor")}, {"visitorName", J("Karim")}, {"createdAt", J("2026-12-17T08:15:00Z")}})
                                    << "Karim · 09:15";
    // The organisation stands in when there is no visitor name. A leaving time turns the single
    // time into a range, with both instants moved from UTC to local time: 08:15 to 09:15 and 09:40
    // to 10:40.
    QTest::newRow("visitor gone") << obj({{"type", J("visitor")}, {"visitorOrg", J("النور")}, {"kind", J("صيانة")},
                                          {"createdAt", J("2026-12-17T08:15:00Z")}, {"visitorOutAt", J("2026-12-17T09:40:00Z")}})
                                  << "النور · صيانة · 09:15 – 10:40";
    // Each time that cannot be read becomes its own dash, so the range keeps its shape and still
    // shows that the visitor has left.
    QTest::newRow("visitor unreadable") << obj({{"type", J("visitor")}, {"createdAt", J("soon")}, {"visitorOutAt", J("later")}}) << "— – —";
    QTest::newRow("visitor no time") << obj({{"type", J("visitor")}, {"createdAt", J("x")}}) << "—";
    QTest::newRow("other") << obj({{"type", J("other")}, {"title", J("دوام")}, {"reason", J("سبب")}}) << "دوام · سبب";
    // An unknown type shows its note and ignores the reason.
    QTest::newRow("unknown type") << obj({{"type", J("bonus")}, {"note", J("ملاحظة")}, {"reason", J("سبب")}}) << "ملاحظة";
    QTest::newRow("nothing") << obj({{"type", J("bonus")}}) << "";
}

void TestStaff::reqTypeDetails()
{
    QFETCH(J, request);
    QFETCH(QString, line);
    const QString text = ReqType::details(request);
    // A line reads right to left; nothing to say is an empty text, not a direction mark alone.
    QVERIFY(line.isEmpty() ? text.isEmpty() : text.startsWith(Bidi::RLM));
    // The mark is checked above and the wording here; either check alone would miss a change in
    // the other.
    QCOMPARE(bare(text), line);
}

void TestStaff::reqTypeStage_data()
{
    QTest::addColumn<J>("request");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    // The colour shared by pending requests, except those waiting for the employee, which have
    // their own.
    const QColor part(0xB8, 0x74, 0x0B);
    // A decided status wins over waitingFor: this request still names finance but reads as
    // approved.
    QTest::newRow("approved") << obj({{"status", J("Approved")}, {"waitingFor", J("finance")}}) << "معتمد" << QColor(0x15, 0x80, 0x3D);
    QTest::newRow("rejected") << obj({{"status", J("Rejected")}}) << "مرفوض" << QColor(0xCF, 0x3A, 0x2C);
    QTest::newRow("cancelled") << obj({{"status", J("Cancelled")}}) << "ملغى" << QColor(0x97, 0xA1, 0xB3);
    QTest::newRow("manager") << obj({{"status", J("Pending")}, {"waitingFor", J("shop_manager")}}) << "مدير المحل" << part;
    QTest::newRow("finance") << obj({{"status", J("Pending")}, {"waitingFor", J("finance")}}) << "المالية" << part;
    QTest::newRow("employee") << obj({{"status", J("Pending")}, {"waitingFor", J("employee")}}) << "الموظف" << QColor(0x25, 0x63, 0xEB);
    // A pending request that names nobody is shown as waiting for the administration.
    QTest::newRow("nobody named") << obj({{"status", J("Pending")}, {"waitingFor", J("")}}) << "الإدارة" << part;
    // Statuses are case-sensitive, so "approved" is not taken as a decision and the text comes
    // from waitingFor, as for a pending request.
    QTest::newRow("lower case") << obj({{"status", J("approved")}, {"waitingFor", J("finance")}}) << "المالية" << part;
}

void TestStaff::reqTypeStage()
{
    QFETCH(J, request);
    QFETCH(QString, text);
    QFETCH(QColor, color);
    const ReqType::Stage s = ReqType::stage(request);
    QCOMPARE(s.text, text);
    QCOMPARE(s.color, color);
}

// Supplies main with an application object and runs the test slots. The moc file must be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestStaff)
#include "tst_staff.moc"
