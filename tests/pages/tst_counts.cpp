// The counts page's model over HTTP: the list by tab and filter with its review queue, the
// schedule fetched while none is held, opening a task, the new count order (its loads, checks,
// summary and body) and the weekly schedule (its chips, form and save), with the faults mended
// on the way (stale list replies, workers of a deselected branch, a schedule of chosen branches
// without one).
#include "../app/Harness.h"
#include "Clock.h"
#include "CountState.h"
#include "CountReviewModel.h"
#include "CountsModel.h"
#include "DeskCountModel.h"

#include <QTest>
#include <QTimeZone>

namespace {

J obj(std::initializer_list<std::pair<QString, J>> members)
{
    J::Object o;
    for (const auto &[k, v] : members)
        o.insert(k, v);
    return J(o);
}

J parse(const QString &json)
{
    return J::parse(json.toUtf8()).value_or(J());
}

// Branch and deadline are the same for each task built here, so the tests tell tasks apart by id,
// kind, status and counts alone.
J task(const QString &id, const QString &kind, const QString &status, qint64 items, qint64 counted, bool late = false)
{
    return obj({{"id", J(id)}, {"no", J("INV-" + id)}, {"kind", J(kind)}, {"status", J(status)}, {"items", J(items)},
                {"counted", J(counted)}, {"late", J(late)}, {"branch", J("القبة")}, {"deadline", J("2026-12-17T16:00:00Z")}});
}

// Of the four open tasks two wait for review: t1 is counted in full and t3 is late with 12
// counted. t2 is only part counted, and t4 is complete but a desk count. That is where the review
// count of 2 in the tests comes from.
const J Waiting = task("t1", "Manual", "Open", 40, 40);
const J Running = task("t2", "Auto", "Open", 40, 12);
const J LateOne = task("t3", "Auto", "Open", 40, 12, true);
const J DeskDone = task("t4", "Desk", "Open", 10, 10);
const J Approved = task("t5", "Manual", "Approved", 10, 10);

// The empty warehouseIds stands for every branch, and the number of branches then comes from
// "branches".
const J Schedule = parse(R"({"enabled":true,"day":6,"start":"08:00","deadline":"12:00","warehouseIds":[],"branches":7})");

J warehouse(const QString &id, const QString &name, const QString &shop)
{
    return obj({{"id", J(id)}, {"name", J(name)}, {"shopName", J(shop)}});
}

J employee(const QString &id, const QString &name, const QString &shop)
{
    return obj({{"id", J(id)}, {"fullName", J(name)}, {"shopName", J(shop)}});
}

// The shop name ties warehouses to employees: w1 shares its shop with e1 and e2, w2 with e3, and
// w3 with nobody. The worker numbers in the summary tests follow from this, and totalItems is the
// 120 they start from.
const J Stock = obj({{"warehouses", J(J::Array{warehouse("w1", "مخزن القبة", "القبة"), warehouse("w2", "مخزن البليدة", "البليدة"),
                                               warehouse("w3", "مخزن وهران", "وهران")})},
                     {"categories", J(J::Array{J("ثلاجات"), J("أجهزة صغيرة"), J("أثاث")})},
                     {"totalItems", J(120)}});
const J::Array Employees{employee("e1", "أمين شريف", "القبة"), employee("e2", "سارة بلقاسم", "القبة"),
                         employee("e3", "هشام زروقي", "البليدة")};

// The session is declared before the model, so on destruction this reference to the model is
// dropped first, while the server and shell still exist.
struct Page
{
    Signed s;
    std::shared_ptr<CountsModel> m;

    // Signs in, sets up the server's answers, builds the model and waits for its first load. It
    // returns false when the sign-in fails or the load takes over five seconds, so callers must
    // check it before they touch m. The arguments vary the rights, the open tasks and the
    // schedule's answer.
    bool open(QStringList permissions = {"inventory.manage", "employees.view", "scope.all_shops"},
              J::Array open = {Waiting, Running, LateOne, DeskDone}, fake::Reply schedule = fake::Reply::json(Schedule))
    {
        if (!s.start(J(J::Object{{"companyId", J("c1")}, {"permissions", strings(permissions)}, {"role", J("admin")}})))
            return false;
        // The tasks are captured by value because the handler goes on answering after open() has
        // returned. Status "open" gives the tasks passed in, "done" gives only the approved one,
        // and anything else, an empty status included, gives both: 4 + 1 = 5 rows by default.
        s.server.on("GET", "api/counts/tasks", [open](const fake::Request &r) {
            const QString status = r.query.queryItemValue("status");
            if (status == "open")
                return fake::Reply::json(J(open));
            if (status == "done")
                return fake::Reply::json(J(J::Array{Approved}));
            J::Array all = open;
            all.append(Approved);
            return fake::Reply::json(J(all));
        });
        s.server.on("GET", "api/counts/schedule", schedule);
        s.server.on("GET", "api/stock", [](const fake::Request &r) {
            // Category names are Arabic and travel percent-encoded, so they are fully decoded
            // before being compared.
            const QString category = r.query.queryItemValue("category", QUrl::FullyDecoded);
            if (category.isEmpty())
                return fake::Reply::json(Stock);
            // The three categories give three different outcomes: "أثاث" fails, "ثلاجات" answers
            // 30 after 60 ms, and the remaining one answers 0 at once.
            if (category == "أثاث")
                return fake::Reply::json(obj({{"message", J("x")}}), 500);
            return fake::Reply::json(obj({{"totalItems", J(category == "ثلاجات" ? 30 : 0)}})).delayed(category == "ثلاجات" ? 60 : 0);
        });
        s.server.on("GET", "api/employees", fake::Reply::json(J(Employees)));
        // Cleared after the sign-in and before the model is made, so the log starts with the
        // page's own requests. The handlers must be in place by then, since the model loads
        // without being told to.
        s.server.clearLog();
        m = PageModel::make<CountsModel>(s.shell());
        return idle();
    }
    // Runs the event loop until the model is no longer busy and gives false after five seconds. It
    // returns at once if the model is idle already, so call it after the change that starts a
    // load.
    bool idle() const { return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000); }
    // Gives the raw targets in the order they arrived. They are left undecoded so that tests can
    // compare the exact query, such as an empty "status=".
    QList<QByteArray> targets(const QByteArray &method = "GET") const
    {
        QList<QByteArray> out;
        for (const fake::Request &r : s.server.log()) {
            if (r.method == method)
                out.append(r.rawTarget);
        }
        return out;
    }
    // Opens the order sheet and, unless told otherwise, waits until its lists are loaded. It gives
    // nullptr when they are not there within five seconds, so the result needs a check. The caller
    // does not own the form and should not use it once the order is closed.
    CountOrderForm *order(bool waitLoaded = true) const
    {
        m->newOrder();
        if (waitLoaded && !QTest::qWaitFor([&] { return m->order() && m->order()->loaded(); }, 5000))
            return nullptr;
        return m->order();
    }
};

QStringList ids(const J::Array &tasks)
{
    QStringList out;
    for (const J &t : tasks)
        out.append(t.id());
    return out;
}

} // namespace

class TestCounts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstLoad();
    void statusByTab_data();
    void statusByTab();
    void reviewQueue_data();
    void reviewQueue();
    void listFailureKeepsRows();
    void scheduleFailureIsSilentAndAskedAgain();
    void staleListReplyIsDropped();
    void rowTexts();
    void openTask_data();
    void openTask();

    void orderLoads();
    void orderLoadsSilentlyWithoutRights();
    void orderChecks_data();
    void orderChecks();
    void orderSummary_data();
    void orderSummary();
    void orderBody();
    void defaultDeadline_data();
    void defaultDeadline();
    void deadlineRefusesThePast();
    void sendOrder_data();
    void sendOrder();
    void sendFailureKeepsTheSheet();
    void closingDoesNotStopASend();

    void scheduleChips_data();
    void scheduleChips();
    void canSchedule_data();
    void canSchedule();
    void scheduleForm();
    void saveSchedule_data();
    void saveSchedule();
    void saveScheduleFailure();
    void scheduleOfChosenBranchesNeedsOne();
};

void TestCounts::firstLoad()
{
    Page p;
    QVERIFY(p.open());
    // One task request is enough here: the default view lists the open tasks, and the review count
    // is taken from the same answer.
    QCOMPARE(p.targets(), (QList<QByteArray>{"/api/counts/tasks?status=open", "/api/counts/schedule"}));
    QCOMPARE(p.m->tasks().size(), 4);
    QCOMPARE(p.m->reviewCount(), 2);
    QCOMPARE(p.m->tabItems().at(1).toList().at(1).toString(), QStringLiteral("نتائج للمراجعة (2)"));
    QVERIFY(p.m->schedule().has_value());
    QCOMPARE(p.m->listRows()->count(), 4);
    QVERIFY(!p.m->hasError());
}

// The requests that follow one change of tab or filter after the first load.
void TestCounts::statusByTab_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<QByteArray>>("sent");
    QTest::addColumn<int>("rows");
    // Setting the filter that is already in force sends nothing and leaves the four rows as they
    // are.
    QTest::newRow("same tab: nothing") << "tasks" << "open" << QList<QByteArray>{} << 4;
    // The second request is for the review count, which needs the open tasks whatever list is
    // shown. Without it the count could not stay at 2 under "done", where the only row is an
    // approved task.
    QTest::newRow("all: empty status, then the open count")
        << "tasks" << "all" << QList<QByteArray>{"/api/counts/tasks?status=", "/api/counts/tasks?status=open"} << 5;
    QTest::newRow("done") << "tasks" << "done"
                          << QList<QByteArray>{"/api/counts/tasks?status=done", "/api/counts/tasks?status=open"} << 1;
    // The queue is picked out of the open list, so one answer serves both the rows and the count:
    // t1 and t3 out of four.
    QTest::newRow("review: open, the queue only") << "review" << "open" << QList<QByteArray>{"/api/counts/tasks?status=open"} << 2;
    // With the filter at "all" the tasks tab would send an empty status, yet history sends "done".
    QTest::newRow("history ignores the filter")
        << "history" << "all" << QList<QByteArray>{"/api/counts/tasks?status=done", "/api/counts/tasks?status=open"} << 1;
}

void TestCounts::statusByTab()
{
    QFETCH(QString, tab);
    QFETCH(QString, filter);
    QFETCH(QList<QByteArray>, sent);
    Page p;
    QVERIFY(p.open());
    // For the other tabs the filter is set and loaded first, and the log is cleared afterwards, so
    // that only the requests of the tab change are compared.
    if (tab != "tasks") {
        p.m->setFilter(filter);
        QVERIFY(p.idle());
    }
    p.s.server.clearLog();
    if (tab == "tasks")
        p.m->setFilter(filter);
    else
        p.m->setTab(tab);
    QVERIFY(p.idle());
    QCOMPARE(p.targets(), sent);
    // QTEST needs the exact type of the column, hence the cast of the size to int.
    QTEST(int(p.m->rows().size()), "rows");
    QCOMPARE(p.m->reviewCount(), 2);
}

void TestCounts::reviewQueue_data()
{
    QTest::addColumn<QString>("task");
    QTest::addColumn<bool>("waits");
    // A task waits when its status is exactly "Open", it is no desk count, something has been
    // counted, and it is either counted up to its items or late. The rows below break one of these
    // conditions at a time.
    QTest::newRow("counted in full") << R"({"status":"Open","kind":"Manual","items":40,"counted":40})" << true;
    QTest::newRow("counted past the items") << R"({"status":"Open","kind":"Auto","items":40,"counted":41})" << true;
    QTest::newRow("part counted") << R"({"status":"Open","kind":"Auto","items":40,"counted":12})" << false;
    QTest::newRow("part counted but late") << R"({"status":"Open","kind":"Auto","items":40,"counted":12,"late":true})" << true;
    QTest::newRow("late as number 1") << R"({"status":"Open","kind":"Auto","items":40,"counted":1,"late":1})" << true;
    // A true value, the number 1 and the text "1" all count as late, while the word "true" does
    // not, so the next row, with 1 of 40 counted, does not wait.
    QTest::newRow("late as text 1") << R"({"status":"Open","kind":"Auto","items":40,"counted":1,"late":"1"})" << true;
    QTest::newRow("late as word true") << R"({"status":"Open","kind":"Auto","items":40,"counted":1,"late":"true"})" << false;
    // Being late is not enough: with nothing counted there is no result to look at.
    QTest::newRow("nothing counted, late") << R"({"status":"Open","kind":"Manual","items":40,"counted":0,"late":true})" << false;
    // 1 counted is past 0 items, so this task waits, although the count state calls for at least
    // one item before it says Due.
    QTest::newRow("no items, one counted") << R"({"status":"Open","kind":"Manual","items":0,"counted":1})" << true;
    QTest::newRow("lower-case open") << R"({"status":"open","kind":"Manual","items":4,"counted":4})" << false;
    QTest::newRow("desk") << R"({"status":"Open","kind":"Desk","items":4,"counted":4})" << false;
    QTest::newRow("approved") << R"({"status":"Approved","kind":"Manual","items":4,"counted":4})" << false;
}

void TestCounts::reviewQueue()
{
    QFETCH(QString, task);
    QTEST(CountsModel::waitsForReview(parse(task)), "waits");
}

// A failed list keeps the rows and count of the last good one and shows the server's text.
void TestCounts::listFailureKeepsRows()
{
    Page p;
    QVERIFY(p.open());
    // The failing answer replaces the good one only after the first load, so that there are rows
    // and a count to keep.
    p.s.server.on("GET", "api/counts/tasks", fake::Reply::json(obj({{"message", J("تعذّر تحميل المهام.")}}), 500));
    p.m->setFilter("all");
    QVERIFY(p.idle());
    QCOMPARE(p.m->errorText(), QStringLiteral("تعذّر تحميل المهام."));
    QCOMPARE(p.m->tasks().size(), 4);
    QCOMPARE(p.m->reviewCount(), 2);
}

void TestCounts::scheduleFailureIsSilentAndAskedAgain()
{
    Page p;
    // The schedule fails while the task list succeeds. The page must show no error for it, only
    // leave out the chips.
    QVERIFY(p.open({"inventory.manage"}, {Waiting}, fake::Reply::json(obj({{"message", J("x")}}), 500)));
    QVERIFY(!p.m->hasError());
    QVERIFY(!p.m->schedule());
    QVERIFY(p.m->scheduleChips().isEmpty());
    p.m->editSchedule();   // nothing to edit yet
    QVERIFY(!p.m->scheduleForm());
    p.s.server.on("GET", "api/counts/schedule", fake::Reply::json(Schedule));
    p.m->setFilter("done");
    QVERIFY(p.idle());
    // The schedule is waited for by itself, so the check does not depend on idle() covering that
    // request too.
    QTRY_VERIFY(p.m->schedule().has_value());
    // Two requests: the failed one on opening and the one that went out with the "done" load,
    // because no schedule was held.
    QCOMPARE(p.s.server.count("GET", "api/counts/schedule"), 2);
    // Held now: later loads do not ask again.
    p.m->setFilter("all");
    QVERIFY(p.idle());
    QCOMPARE(p.s.server.count("GET", "api/counts/schedule"), 2);
}

// A slow reply to an older filter arrives after the newer one: the newer stays.
void TestCounts::staleListReplyIsDropped()
{
    Page p;
    QVERIFY(p.open());
    // Each status gives a different set of ids, so the list at the end tells which answer was
    // kept. Only "done" is slow.
    p.s.server.on("GET", "api/counts/tasks", [](const fake::Request &r) {
        const QString status = r.query.queryItemValue("status");
        if (status == "done")
            return fake::Reply::json(J(J::Array{Approved})).delayed(300);
        if (status == "open")
            return fake::Reply::json(J(J::Array{Waiting}));
        return fake::Reply::json(J(J::Array{Running, LateOne}));
    });
    const int asked = p.s.server.count("GET", "api/counts/tasks");
    p.m->setFilter("done");
    // The older request must have reached the server before the filter changes again. Otherwise
    // "done" might never be asked and no late answer would exist to be dropped.
    QTRY_COMPARE(p.s.server.count("GET", "api/counts/tasks"), asked + 1);   // on its way
    p.m->setFilter("all");
    QVERIFY(p.idle());
    // The model is idle before the slow answer is due. Ending here would pass even if that answer
    // overwrote the list, so the test waits out the delay first.
    fake::pastDelay(300);   // the older answer is due
    // t2 and t3 are the answer to the empty status. Had the late "done" reply been taken, t5 would
    // stand here alone.
    QCOMPARE(ids(p.m->tasks()), (QStringList{"t2", "t3"}));
    QCOMPARE(p.m->reviewCount(), 1);
}

void TestCounts::rowTexts()
{
    // Six workers, no items and a deadline in UTC: one task that meets the limit on workers shown,
    // the division by zero and the change to local time.
    const J t = parse(R"({"no":"INV-9","branch":"القبة","kind":"Auto","items":0,"counted":0,"deadline":"2026-12-17T16:00:00Z",
        "workers":[{"fullName":"أمين شريف","items":3},{"fullName":"سارة"},{"fullName":"c"},{"fullName":"d"},{"fullName":"e"},{"fullName":"f"}]})");
    QVariantMap row = CountsModel::rowOf(t, Schedule);
    QCOMPARE(row["countText"].toString(), QStringLiteral("0/0"));
    // With 0 items there is nothing to divide by, so the progress is set to 0 and does not become
    // NaN.
    QCOMPARE(row["progress"].toDouble(), 0.0);
    QCOMPARE(row["deadline"].toString(), QStringLiteral("17/12 17:00"));   // Algiers, one hour ahead
    QCOMPARE(row["kindText"].toString(), QStringLiteral("تلقائي · السبت"));
    QCOMPARE(row["stateKey"].toString(), QStringLiteral("Pending"));
    const QVariantList workers = row["workers"].toList();
    // Only the first four of the six workers are given to the row.
    QCOMPARE(workers.size(), 4);
    QCOMPARE(workers[0].toMap()["tip"].toString(), QStringLiteral("أمين شريف: 3 صنفاً"));
    // The initials are the first letters of the first two words: "أمين شريف" gives "أش".
    QCOMPARE(workers[0].toMap()["initials"].toString(), QStringLiteral("أش"));
    // The colour goes by the worker's place in the list, so this is the one for the second place.
    QCOMPARE(workers[1].toMap()["bg"].toString(), QStringLiteral("#FBF1DE"));

    row = CountsModel::rowOf(parse(R"({"items":40,"counted":50,"late":true,"deadline":"not a date","kind":"Auto"})"), std::nullopt);
    // 50 of 40 is 125 percent. The value is not capped, so whatever draws it has to expect more
    // than 100.
    QCOMPARE(row["progress"].toDouble(), 125.0);
    QVERIFY(row["full"].toBool());
    // A deadline that cannot be read and one that is missing both show a dash.
    QCOMPARE(row["deadline"].toString(), QStringLiteral("—"));
    QVERIFY(row["late"].toBool());
    QCOMPARE(row["kindText"].toString(), QStringLiteral("تلقائي"));
    // A task without a workers member gives an empty list, not an invalid value.
    QCOMPARE(row["workers"].toList().size(), 0);
    QCOMPARE(CountsModel::deadlineText(parse("{}")), QStringLiteral("—"));
}

void TestCounts::openTask_data()
{
    QTest::addColumn<QString>("task");
    QTest::addColumn<bool>("desk");
    QTest::newRow("desk") << R"({"id":"d1","kind":"Desk"})" << true;
    // The id is a number here. The test compares with t.id() and not with a literal, so the page
    // must read the id in the same way as the list.
    QTest::newRow("desk without a text id") << R"({"id":7,"kind":"Desk"})" << true;
    // Only the exact "Desk" opens the desk page. Any other kind in these rows, a missing one
    // included, opens the review.
    QTest::newRow("lower-case desk is a review") << R"({"id":"r1","kind":"desk"})" << false;
    QTest::newRow("no kind is a review") << R"({"id":"r2"})" << false;
    QTest::newRow("auto") << R"({"id":"r3","kind":"Auto"})" << false;
}

void TestCounts::openTask()
{
    QFETCH(QString, task);
    QFETCH(bool, desk);
    Page p;
    QVERIFY(p.open());
    // The counts page has to be the one on show before the task opens, or back() would have no
    // such page to return to.
    p.s.shell()->show(p.m, QStringLiteral("inv"));
    const J t = parse(task);
    p.m->open(t);
    const auto shown = p.s.shell()->page();
    if (desk) {
        // The shell gives its page as the base type. The cast yields null for the other kind of
        // page, which fails the check that follows.
        auto *d = dynamic_cast<DeskCountModel *>(shown.get());
        QVERIFY(d);
        QCOMPARE(d->deskId, t.id());
    } else {
        auto *r = dynamic_cast<CountReviewModel *>(shown.get());
        QVERIFY(r);
        QCOMPARE(r->taskId, t.id());
    }
    // Back shows the same page, without a reload.
    p.s.server.clearLog();
    p.s.shell()->back();
    // The addresses are compared: it must be the same model, with its rows, filter and tab, and
    // not a new one like it.
    QCOMPARE(p.s.shell()->page().get(), static_cast<PageModel *>(p.m.get()));
    QVERIFY(p.idle());
    QCOMPARE(p.s.server.count("GET", "api/counts/tasks"), 0);
}

// --- the new count order ---

void TestCounts::orderLoads()
{
    Page p;
    QVERIFY(p.open());
    p.s.server.clearLog();
    // Called directly and not through Page::order(), because the moment before the lists arrive is
    // checked as well: the form exists at once and is loaded later.
    p.m->newOrder();
    QVERIFY(p.m->order());
    QVERIFY(!p.m->order()->loaded());
    QTRY_VERIFY(p.m->order()->loaded());
    CountOrderForm *f = p.m->order();
    QCOMPARE(f->warehouses.size(), 3);
    QCOMPARE(f->itemCount, 120);
    // Zero items and a failed count leave no entry.
    QCOMPARE(f->categoryCounts, (QHash<QString, qint64>{{"ثلاجات", 30}}));
    QCOMPARE(f->employees.size(), 3);
    // The requests go in three steps. The unfiltered stock gives the warehouses, the total and the
    // category names, then one request per category gives its count, and the employees come last:
    // 1 + 3 + 1 = 5.
    const QList<QByteArray> sent = p.targets();
    QCOMPARE(sent.first(), QByteArray("/api/stock?page=1&pageSize=0"));
    QCOMPARE(sent.last(), QByteArray("/api/employees"));
    QStringList asked;
    for (const fake::Request &r : p.s.server.requests("GET", "api/stock")) {
        if (r.query.hasQueryItem("category")) {
            asked.append(r.query.queryItemValue("category", QUrl::FullyDecoded));
            QVERIFY(r.rawTarget.endsWith("&page=1&pageSize=0"));
        }
    }
    // The category requests go out together, so their order of arrival is no rule. They are sorted
    // before the comparison.
    asked.sort();
    QCOMPARE(asked, (QStringList{"أثاث", "أجهزة صغيرة", "ثلاجات"}));
    QCOMPARE(sent.size(), 5);
    // The slow count was asked together with the others: the employees wait for it.
    QCOMPARE(sent.indexOf("/api/employees"), 4);
    QVERIFY(!p.m->hasError());
    const QVariantList chips = f->categoryChips();
    // A category shows its number only when an entry is held, so a failed or zero count leaves the
    // bare name.
    QCOMPARE(chips[0].toMap()["label"].toString(), QStringLiteral("ثلاجات (30)"));
    QCOMPARE(chips[1].toMap()["label"].toString(), QStringLiteral("أجهزة صغيرة"));
}

// The user may not view employees and the stock request fails. The form must still count as
// loaded, since order() waits for that, and it must stay usable without a message.
void TestCounts::orderLoadsSilentlyWithoutRights()
{
    Page p;
    QVERIFY(p.open({"inventory.manage"}));
    p.s.server.on("GET", "api/stock", fake::Reply::json(obj({{"message", J("x")}}), 500));
    p.s.server.clearLog();
    CountOrderForm *f = p.order();
    QVERIFY(f);
    // One request only: the failed stock answer names no categories to count, and without the
    // right to view them the employees are not asked for.
    QCOMPARE(p.targets(), (QList<QByteArray>{"/api/stock?page=1&pageSize=0"}));
    QVERIFY(f->warehouses.isEmpty());
    QVERIFY(f->employees.isEmpty());
    QVERIFY(!f->canPickWorkers());
    QVERIFY(f->errorText().isEmpty());
    QVERIFY(!p.m->hasError());
}

// Choices made one after another; the first failed check is shown and nothing is sent.
void TestCounts::orderChecks_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("error");
    // The checks run in a fixed order: branches, then categories, then workers. This row fails all
    // three and the next one fails the last two, and each shows only its first failure.
    QTest::newRow("no branch first, whatever else is missing")
        << QStringList{"items:some", "workers:some"} << "اختر فرعاً واحداً على الأقل.";
    QTest::newRow("chosen categories, none chosen")
        << QStringList{"branch:w1", "items:some", "workers:some"} << "اختر فئة واحدة على الأقل، أو «كل الأصناف».";
    QTest::newRow("chosen workers, none chosen")
        << QStringList{"branch:w1", "workers:some"} << "اختر عاملاً واحداً على الأقل، أو «كل عمال الفرع».";
    // Each toggle turns a choice on or off. w1 is chosen, e1 picked, w1 dropped and w2 chosen. e1
    // works in w1's shop, so no picked worker belongs to a chosen branch and the order counts as
    // having none.
    QTest::newRow("the only worker's branch deselected")
        << QStringList{"branch:w1", "workers:some", "worker:e1", "branch:w1", "branch:w2"}
        << "اختر عاملاً واحداً على الأقل، أو «كل عمال الفرع».";
}

void TestCounts::orderChecks()
{
    QFETCH(QStringList, steps);
    Page p;
    QVERIFY(p.open());
    CountOrderForm *f = p.order();
    QVERIFY(f);
    for (const QString &step : steps) {
        // A step is "what:value". Section 0 is the word before the colon and everything from
        // section 1 on is the value.
        const QString what = step.section(':', 0, 0);
        const QString value = step.section(':', 1);
        if (what == "branch")
            f->toggleBranch(value);
        else if (what == "worker")
            f->toggleWorker(value);
        else if (what == "items")
            f->setCategoryMode(value);
        else if (what == "workers")
            f->setWorkerMode(value);
    }
    p.s.server.clearLog();
    // The checks run before anything is sent, so the message and the idle form can be read
    // straight away, without waiting.
    p.m->sendOrder();
    QTEST(f->errorText(), "error");
    QVERIFY(!f->busy());
    QCOMPARE(p.s.server.count("POST", "api/counts/orders"), 0);
}

void TestCounts::orderSummary_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("summary");
    // Without a category choice the total of all items is used, so 120 stands even before a branch
    // is chosen.
    QTest::newRow("nothing chosen") << QStringList{} << "120 صنفاً × 0 فروع · 0 عمال";
    QTest::newRow("one branch, its workers") << QStringList{"branch:w2"} << "120 صنفاً × 1 فرع · 1 عامل";
    // e1 and e2 work in w1's shop and e3 in w2's, which makes 3. Adding w3 in the next row changes
    // the branches but not the workers, as nobody works there.
    QTest::newRow("two branches") << QStringList{"branch:w1", "branch:w2"} << "120 صنفاً × 2 فرعين · 3 عمال";
    QTest::newRow("three branches") << QStringList{"branch:w1", "branch:w2", "branch:w3"} << "120 صنفاً × 3 فروع · 3 عمال";
    // "ثلاجات" adds 30 and "أثاث", whose count request failed, adds nothing. The order is still
    // possible, only its number is lower.
    QTest::newRow("chosen categories, one without a count")
        << QStringList{"items:some", "category:ثلاجات", "category:أثاث"} << "30 صنفاً × 0 فروع · 0 عمال";
    QTest::newRow("chosen workers") << QStringList{"branch:w1", "workers:some", "worker:e1"} << "120 صنفاً × 1 فرع · 1 عامل";
    // A worker of a branch no longer chosen is neither counted nor sent.
    QTest::newRow("worker of a deselected branch")
        << QStringList{"branch:w1", "branch:w2", "workers:some", "worker:e1", "worker:e3", "branch:w1"}
        << "120 صنفاً × 1 فرع · 1 عامل";
}

void TestCounts::orderSummary()
{
    QFETCH(QStringList, steps);
    Page p;
    QVERIFY(p.open());
    // The summary needs the loaded counts and employees. Before they arrive it could not give
    // these numbers, so the form is taken through order().
    CountOrderForm *f = p.order();
    QVERIFY(f);
    for (const QString &step : steps) {
        const QString what = step.section(':', 0, 0);
        const QString value = step.section(':', 1);
        if (what == "branch")
            f->toggleBranch(value);
        else if (what == "worker")
            f->toggleWorker(value);
        else if (what == "category")
            f->toggleCategory(value);
        else if (what == "items")
            f->setCategoryMode(value);
        else if (what == "workers")
            f->setWorkerMode(value);
    }
    // In the last row w1 is toggled twice and ends deselected. Only w2 remains, and of the picked
    // e1 and e3 only e3 works there: one branch and one worker.
    QTEST(f->summary(), "summary");
}

void TestCounts::orderBody()
{
    // No deadline is set below, so the body carries the default. It is worked out from the
    // present, which must be pinned before the form is made: 16 December gives 17:00 on the 17th
    // in Algiers, 16:00 UTC.
    const Clock::Pin pin(QDateTime(QDate(2026, 12, 16), QTime(10, 0), QTimeZone::utc()));
    Page p;
    QVERIFY(p.open());
    CountOrderForm *f = p.order();
    QVERIFY(f);
    f->toggleBranch("w1");
    f->toggleBranch("w2");
    f->setCategoryMode("some");
    f->toggleCategory("ثلاجات");
    f->setWorkerMode("some");
    f->toggleWorker("e1");
    f->toggleWorker("e3");
    f->toggleBranch("w2");   // e3 works there: kept in the set, not sent
    f->setNote("  \n ");
    // The whole text is compared, so the order of the members counts as well. A note of blanks
    // alone is sent as null.
    QCOMPARE(f->body().toJson(),
             QByteArray(R"({"warehouseIds":["w1"],"categories":["ثلاجات"],"employeeIds":["e1"],"deadline":"2026-12-17T16:00:00Z","note":null})"));
    // Deselecting a branch does not empty the set of picked workers. They are filtered when the
    // body is built, so choosing w2 again would bring e3 back.
    QVERIFY(f->workers.contains("e3"));
    // Back to every item and every worker: the choices stay but are not sent; a note keeps its blanks.
    f->setCategoryMode("all");
    f->setWorkerMode("all");
    f->setNote(" عدّوا الثلاجات \n");
    const J body = f->body();
    // All five members are still sent. The empty lists are how the body says every category and
    // every worker.
    QCOMPARE(body.rawObj().keys().size(), 5);
    QCOMPARE(body["categories"].arr().size(), 0);
    QCOMPARE(body["employeeIds"].arr().size(), 0);
    // A note with some text in it is sent as typed, with its outer blanks and line break.
    QCOMPARE(body["note"].str(), QStringLiteral(" عدّوا الثلاجات \n"));
}

// 17:00 of the next day where the user is; a zone that changes its clocks included.
void TestCounts::defaultDeadline_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("sent");
    // Algiers is one hour ahead all year: 10:00 UTC is 11:00 on the 16th, so the deadline is 17:00
    // on the 17th, 16:00 UTC.
    QTest::newRow("Algiers") << QDateTime(QDate(2026, 12, 16), QTime(10, 0), QTimeZone::utc()) << "Africa/Algiers"
                             << "2026-12-17T16:00:00Z";
    // 22:59 UTC is 23:59 in Algiers, the last minute for which the 17th is the next day.
    QTest::newRow("late evening, still the next day") << QDateTime(QDate(2026, 12, 16), QTime(22, 59), QTimeZone::utc())
                                                      << "Africa/Algiers" << "2026-12-17T16:00:00Z";
    // 23:30 UTC is already 00:30 on the 17th in Algiers, so the next day is the 18th. Taking the
    // day from the UTC date would be a day short.
    QTest::newRow("after local midnight") << QDateTime(QDate(2026, 12, 16), QTime(23, 30), QTimeZone::utc()) << "Africa/Algiers"
                                          << "2026-12-18T16:00:00Z";
    // On 29 March Paris moves from one to two hours ahead. 17:00 that day is 15:00 UTC, so the
    // offset must be that of the deadline and not that of now.
    QTest::newRow("Paris, the day clocks go forward") << QDateTime(QDate(2026, 3, 28), QTime(11, 0), QTimeZone::utc())
                                                      << "Europe/Paris" << "2026-03-29T15:00:00Z";
    // The reverse: now is two hours ahead, the deadline one, so 17:00 on 25 October is 16:00 UTC.
    QTest::newRow("Paris, the day clocks go back") << QDateTime(QDate(2026, 10, 24), QTime(11, 0), QTimeZone::utc())
                                                   << "Europe/Paris" << "2026-10-25T16:00:00Z";
}

void TestCounts::defaultDeadline()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, zone);
    // The time and the zone are passed in, so this test needs neither a pinned clock nor a
    // session.
    QTEST(CountState::iso(CountOrderForm::defaultDeadline(now, QTimeZone(zone.toUtf8()))), "sent");
}

void TestCounts::deadlineRefusesThePast()
{
    const Clock::Pin pin(QDateTime(QDate(2026, 12, 16), QTime(10, 2, 30), QTimeZone::utc()));   // 11:02:30 in Algiers
    // The form works by itself here, with no model or server, as its deadline depends only on the
    // clock and the user's zone.
    CountOrderForm f;
    // Reads the deadline anew at each call, so each check sees the effect of the setter just
    // before it.
    const auto iso = [&] { return CountState::iso(f.deadline()); };
    QCOMPARE(iso(), QStringLiteral("2026-12-17T16:00:00Z"));
    // The present's next whole minute is the earliest moment taken.
    QCOMPARE(CountState::iso(f.earliest()), QStringLiteral("2026-12-16T10:03:00Z"));
    // 17:00 UTC is later than the earliest 10:03 on the same day, so it is taken unchanged
    // although it comes before the default.
    f.setDeadline(QDateTime(QDate(2026, 12, 16), QTime(17, 0), QTimeZone::utc()));
    QCOMPARE(iso(), QStringLiteral("2026-12-16T17:00:00Z"));
    // Earlier today, or a day gone: moved up to the earliest moment.
    f.setDeadline(QDateTime(QDate(2026, 12, 16), QTime(8, 0), QTimeZone::utc()));
    QCOMPARE(iso(), QStringLiteral("2026-12-16T10:03:00Z"));
    f.setDeadline(QDateTime(QDate(2026, 12, 1), QTime(12, 0), QTimeZone::utc()));
    QCOMPARE(iso(), QStringLiteral("2026-12-16T10:03:00Z"));
    // Any minute of a later day is kept; an invalid moment is the earliest.
    f.setDeadline(QDateTime(QDate(2027, 1, 4), QTime(17, 47), QTimeZone::utc()));
    QCOMPARE(iso(), QStringLiteral("2027-01-04T17:47:00Z"));
    // An invalid moment does not bring back the default of the next day. It is treated like one in
    // the past.
    f.setDeadline(QDateTime());
    QCOMPARE(iso(), QStringLiteral("2026-12-16T10:03:00Z"));
}

void TestCounts::sendOrder_data()
{
    QTest::addColumn<J>("reply");
    QTest::addColumn<QString>("toast");
    // With a single task the message takes number and branch from the reply. With several it gives
    // only how many there are, which is why empty objects will do in the next row.
    QTest::newRow("one task") << J(J::Array{obj({{"no", J("INV-2052")}, {"branch", J("القبة")}})})
                              << "أُرسل أمر الجرد INV-2052 إلى عمال القبة";
    QTest::newRow("three tasks") << J(J::Array{J(J::Object{}), J(J::Object{}), J(J::Object{})})
                                 << "أُرسلت 3 أوامر جرد إلى الفروع المختارة";
    // A reply that names no task is no send: the sheet stays, and says so.
    QTest::newRow("not a list") << obj({{"ok", J(true)}}) << "";
}

void TestCounts::sendOrder()
{
    QFETCH(J, reply);
    Page p;
    QVERIFY(p.open());
    // Starting from history shows that a successful send moves the page back to the open tasks,
    // where it would otherwise have been all along.
    p.m->setTab("history");
    QVERIFY(p.idle());
    CountOrderForm *f = p.order();
    QVERIFY(f);
    f->toggleBranch("w1");
    // The delay keeps the send under way long enough for the busy state and the second press to be
    // checked.
    p.s.server.on("POST", "api/counts/orders", fake::Reply::json(reply, 201).delayed(50));
    p.s.server.clearLog();
    p.m->sendOrder();
    QVERIFY(f->busy());
    QVERIFY(f->errorText().isEmpty());
    p.m->sendOrder();   // a second press while sending sends nothing more
    QFETCH(QString, toast);
    // An empty toast marks the row whose reply is no list. Though the status is 201, the form must
    // stay, free again and with a message, and there must be no toast.
    if (toast.isEmpty()) {
        QTRY_VERIFY(!f->busy());
        QCOMPARE(p.m->order(), f);
        QCOMPARE(f->errorText(), QStringLiteral("لم يُحفظ: استجابة غير متوقعة من الخادم."));
        QCOMPARE(p.m->toastText(), QString());
        QCOMPARE(p.s.server.count("POST", "api/counts/orders"), 1);
        return;
    }
    // Success closes the sheet, so f is not used from here on.
    QTRY_VERIFY(!p.m->order());
    QVERIFY(p.idle());
    QTEST(p.m->toastText(), "toast");
    QCOMPARE(p.m->tab(), QStringLiteral("tasks"));
    QCOMPARE(p.m->filter(), QStringLiteral("open"));
    QCOMPARE(p.s.server.count("POST", "api/counts/orders"), 1);
    // Returning to the open tasks may take more than one request, so only the last one is held to
    // an exact target.
    QVERIFY(p.s.server.count("GET", "api/counts/tasks") >= 1);
    QCOMPARE(p.s.server.requests("GET", "api/counts/tasks").last().rawTarget, QByteArray("/api/counts/tasks?status=open"));
}

void TestCounts::sendFailureKeepsTheSheet()
{
    Page p;
    QVERIFY(p.open());
    CountOrderForm *f = p.order();
    QVERIFY(f);
    f->toggleBranch("w2");
    // The message of a refused order goes to the form and not to a toast, and the chosen branch
    // stays, so the user can correct the order and send it again.
    p.s.server.on("POST", "api/counts/orders", fake::Reply::json(obj({{"message", J("الفرع مغلق.")}}), 422));
    p.m->sendOrder();
    QTRY_VERIFY(!f->busy());
    QCOMPARE(f->errorText(), QStringLiteral("الفرع مغلق."));
    QCOMPARE(p.m->order(), f);
    QVERIFY(f->branches.contains("w2"));
    QVERIFY(p.m->toastText().isEmpty());
}

void TestCounts::closingDoesNotStopASend()
{
    Page p;
    QVERIFY(p.open());
    CountOrderForm *f = p.order();
    QVERIFY(f);
    f->toggleBranch("w2");
    // The answer comes 100 ms later, after the sheet has been closed.
    p.s.server.on("POST", "api/counts/orders",
                  fake::Reply::json(J(J::Array{obj({{"no", J("INV-7")}, {"branch", J("البليدة")}})}), 201).delayed(100));
    p.m->sendOrder();
    // From here the model holds no form, so the reply must be handled without one: the toast has
    // to come all the same. f is not used any more for the same reason.
    p.m->closeOrder();
    QVERIFY(!p.m->order());
    QTRY_COMPARE(p.m->toastText(), QStringLiteral("أُرسل أمر الجرد INV-7 إلى عمال البليدة"));
    QCOMPARE(p.s.server.count("POST", "api/counts/orders"), 1);
}

// --- the weekly schedule ---

void TestCounts::scheduleChips_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("texts");
    // Without chosen warehouses the chip says every branch and takes the number from "branches".
    // The five texts keep a fixed order: start, end, branches, categories, next run.
    QTest::newRow("every branch, no next run")
        << R"({"day":6,"start":"08:00","deadline":"12:00","branches":7})"
        << QStringList{"كل السبت 08:00", "ينتهي 12:00", "كل الفروع (7)", "كل الأصناف", "القادم: —"};
    // One id in warehouseIds gives "1 فرع", whatever "branches" might say. 06:30 UTC on 22
    // December falls on the same date in Algiers.
    QTest::newRow("one branch, next run") << R"({"day":2,"start":"07:30","deadline":"11:00","warehouseIds":["a"],"nextRun":"2026-12-22T06:30:00Z"})"
                                          << QStringList{"كل الثلاثاء 07:30", "ينتهي 11:00", "1 فرع", "كل الأصناف", "القادم: الثلاثاء 22/12"};
    // The day name of the next run comes from the schedule's own day, 9 clamped to Saturday, so it
    // appears even though "soon" is no date. A missing start or deadline leaves just the words
    // before it.
    QTest::newRow("two branches, day too high") << R"({"day":9,"warehouseIds":["a","b"],"nextRun":"soon"})"
                                                << QStringList{"كل السبت ", "ينتهي ", "2 فروع", "كل الأصناف", "القادم: السبت —"};
    // With no next run at all the day name is left out and only the dash remains.
    QTest::newRow("eleven branches, day below 0")
        << R"({"day":-1,"warehouseIds":["1","2","3","4","5","6","7","8","9","10","11"]})"
        << QStringList{"كل الأحد ", "ينتهي ", "11 فروع", "كل الأصناف", "القادم: —"};
}

void TestCounts::scheduleChips()
{
    QFETCH(QString, record);
    QFETCH(QStringList, texts);
    Page p;
    QVERIFY(p.open({"inventory.manage"}, {Waiting}, fake::Reply::json(parse(record))));
    QTRY_VERIFY(p.m->schedule().has_value());
    const QList<CountsModel::Chip> chips = p.m->scheduleChips();
    QStringList shown;
    QStringList icons;
    for (const CountsModel::Chip &c : chips) {
        shown.append(c.text);
        icons.append(c.icon);
    }
    QCOMPARE(shown, texts);
    // The icons go by the place of the chip and are the same for each record, also where a text
    // falls back to a dash.
    QCOMPARE(icons, (QStringList{"repeat", "flag", "store", "package", "calendar"}));
}

void TestCounts::canSchedule_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<bool>("may");
    QTest::newRow("with the right") << QStringList{"inventory.manage", "scope.all_shops"} << true;
    QTest::newRow("without") << QStringList{"inventory.manage"} << false;
    // Permissions are compared with their capitals, so this spelling grants nothing.
    QTest::newRow("other capitals") << QStringList{"inventory.manage", "Scope.All_Shops"} << false;
}

void TestCounts::canSchedule()
{
    QFETCH(QStringList, permissions);
    Page p;
    QVERIFY(p.open(permissions));
    QTEST(p.m->canSchedule(), "may");
}

void TestCounts::scheduleForm()
{
    Page p;
    // "enabled" as the text "1" counts as true, and a list with ids in it turns the form to chosen
    // branches.
    QVERIFY(p.open({"inventory.manage", "scope.all_shops"}, {Waiting},
                   fake::Reply::json(parse(R"({"enabled":"1","day":3,"start":"07:15","deadline":"12:00","warehouseIds":["w1","w2"]})"))));
    p.s.server.clearLog();
    p.m->editSchedule();
    CountScheduleForm *f = p.m->scheduleForm();
    QVERIFY(f);
    QVERIFY(f->enabled());
    QCOMPARE(f->day(), 3);
    QCOMPARE(f->start(), QStringLiteral("07:15"));
    QVERIFY(!f->allBranches());
    QCOMPARE(f->branches(), (QSet<QString>{"w1", "w2"}));
    // The fields are filled at once from the held schedule, while the warehouses to choose from
    // are fetched when the form opens. It takes one stock request, with no counts per category.
    QTRY_COMPARE(f->warehouses().size(), 3);
    QCOMPARE(p.targets(), (QList<QByteArray>{"/api/stock?page=1&pageSize=0"}));
    // Half-hour steps: from 06:00 to 22:30 are 16.5 hours, 33 steps and so 34 entries with both
    // ends.
    QCOMPARE(CountScheduleForm::hours().size(), 34);
    QCOMPARE(CountScheduleForm::hours().first(), QStringLiteral("06:00"));
    QCOMPARE(CountScheduleForm::hours().last(), QStringLiteral("22:30"));
    // A fresh form each time: changes left in a closed one do not come back.
    f->setDay(5);
    // Closing drops the form and f with it, so the new one is asked for again below. It is filled
    // from the held schedule, where the day is still 3.
    p.m->closeSchedule();
    p.m->editSchedule();
    QCOMPARE(p.m->scheduleForm()->day(), 3);
    // The word true is not a true value.
    CountScheduleForm off(parse(R"({"enabled":"true"})"));
    QVERIFY(!off.enabled());
    // A record without warehouseIds means every branch, the same as one with an empty list.
    QVERIFY(off.allBranches());
}

void TestCounts::saveSchedule_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("toast");
    // With every branch chosen an empty list is sent, even though the form was filled with w1 and
    // w2.
    QTest::newRow("every branch, still on")
        << true << R"({"enabled":true,"day":4})"
        << QByteArray(R"({"enabled":true,"day":4,"start":"09:00","deadline":"13:30","warehouseIds":[]})")
        << "حُفظت جدولة الجرد الأسبوعي";
    // What was sent says on, but the message follows the reply: the server's word on whether the
    // schedule runs is the one shown.
    QTest::newRow("chosen branches, the reply says off")
        << false << R"({"enabled":false})"
        << QByteArray(R"({"enabled":true,"day":4,"start":"09:00","deadline":"13:30","warehouseIds":["w1","w2"]})")
        << "أُوقف الجرد الأسبوعي التلقائي";
    // A reply that leaves out "enabled" counts as off.
    QTest::newRow("reply without enabled") << true << R"({})"
                                           << QByteArray(R"({"enabled":true,"day":4,"start":"09:00","deadline":"13:30","warehouseIds":[]})")
                                           << "أُوقف الجرد الأسبوعي التلقائي";
}

void TestCounts::saveSchedule()
{
    QFETCH(bool, all);
    QFETCH(QString, reply);
    Page p;
    // The held schedule is off, on day 6 and without hours, so the changed values in the body can
    // only come from the setters below.
    QVERIFY(p.open({"inventory.manage", "scope.all_shops"}, {Waiting},
                   fake::Reply::json(parse(R"({"enabled":false,"day":6,"warehouseIds":["w1","w2"]})"))));
    p.m->editSchedule();
    CountScheduleForm *f = p.m->scheduleForm();
    QVERIFY(f);
    f->setEnabled(true);
    f->setDay(4);
    f->setStart("09:00");
    f->setDeadline("13:30");
    f->setAllBranches(all);
    p.s.server.on("PUT", "api/counts/schedule", fake::Reply::json(parse(reply)).delayed(30));
    p.m->saveSchedule();
    // The 30 ms delay keeps the save under way here. The second call must see that and send
    // nothing, which the count of one confirms.
    QVERIFY(f->busy());
    p.m->saveSchedule();   // once only while it runs
    QTRY_VERIFY(!p.m->scheduleForm());
    QCOMPARE(p.s.server.count("PUT", "api/counts/schedule"), 1);
    QTEST(p.s.server.requests("PUT", "api/counts/schedule").first().body, "body");
    QTEST(p.m->toastText(), "toast");
    // The reply replaces the held schedule as a whole and is not merged into it: after a reply of
    // {} the day and the warehouses are gone too.
    QCOMPARE(p.m->schedule()->toJson(), parse(reply).toJson());
}

void TestCounts::saveScheduleFailure()
{
    Page p;
    QVERIFY(p.open());
    p.m->editSchedule();
    CountScheduleForm *f = p.m->scheduleForm();
    QVERIFY(f);
    // The connection closes without an answer, so there is no server text to compare and the test
    // only asks that the form shows some message.
    p.s.server.on("PUT", "api/counts/schedule", fake::Reply::closed());
    p.m->saveSchedule();
    QTRY_VERIFY(!f->busy());
    QVERIFY(!f->errorText().isEmpty());
    QCOMPARE(p.m->scheduleForm(), f);
    // The changes are not taken over before the server agrees, so the chips go on showing the old
    // schedule.
    QCOMPARE(p.m->schedule()->toJson(), Schedule.toJson());
    QVERIFY(p.m->toastText().isEmpty());
    p.s.server.on("PUT", "api/counts/schedule", fake::Reply::json(obj({{"message", J("الجدولة مقفلة.")}}), 409));
    // A failed save leaves the same form ready for another try, and the new failure's text
    // replaces the old one.
    p.m->saveSchedule();
    QTRY_COMPARE(f->errorText(), QStringLiteral("الجدولة مقفلة."));
}

// "فروع محددة" with no branch would send an empty list, which means every branch.
void TestCounts::scheduleOfChosenBranchesNeedsOne()
{
    Page p;
    QVERIFY(p.open());
    p.m->editSchedule();
    CountScheduleForm *f = p.m->scheduleForm();
    QVERIFY(f);
    // The held schedule has an empty warehouseIds, so switching to chosen branches starts with
    // none chosen.
    f->setAllBranches(false);
    p.m->saveSchedule();
    // The check comes before the request, so the message is there at once and the form was never
    // busy.
    QCOMPARE(f->errorText(), QStringLiteral("اختر فرعاً واحداً على الأقل، أو «كل الفروع»."));
    QVERIFY(!f->busy());
    QCOMPARE(p.s.server.count("PUT", "api/counts/schedule"), 0);
    // One branch is enough: the same form now passes the check, and the save that follows closes
    // it.
    f->toggleBranch("w3");
    p.s.server.on("PUT", "api/counts/schedule", fake::Reply::json(Schedule));
    p.m->saveSchedule();
    QTRY_VERIFY(!p.m->scheduleForm());
}

QTEST_MAIN(TestCounts)
#include "tst_counts.moc"
