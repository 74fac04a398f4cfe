// The page base: the error mapping of a run, the busy flag across overlapping runs, the one
// debounce slot, who keeps a page alive, and Latest, shown on one small example page that loads
// a list from the fake server.
#include "API.h"
#include "Await.h"
#include "FakeServer.h"
#include "PageModel.h"

#include <QThread>
#include <QtTest>

#include <stdexcept>

using namespace fake;

namespace {

// The shape every later page takes: a list loaded through run(), stale replies dropped.
class ExamplePage : public PageModel
{
public:
    explicit ExamplePage(std::shared_ptr<API> api) : api(std::move(api)) {}

    std::shared_ptr<API> api;
    QStringList names;

    // The lambda captures a bare this, so it relies on run() to keep the page alive until fetch
    // ends. The text is captured by value and passed on by value, since fetch still exists after
    // load has returned.
    void load(const QString &q) { run([this, q] { return fetch(q); }); }

private:
    QCoro::Task<> fetch(QString q)
    {
        // The token is taken before the request goes out, so a later load outranks this one from
        // the moment it starts, whichever reply arrives first.
        const qint64 token = latest->next();
        const QString path = QStringLiteral("api/things?q=") + API::q(q);
        auto getting = latest->newest(token, api->get(path));
        // An empty result means a newer load has taken over, so this one ends without touching
        // names. When the newest load fails, the exception leaves here and run() turns it into the
        // page's error text.
        const std::optional<J> reply = co_await getting;
        if (!reply)
            co_return;
        // Cleared only once a usable reply is in hand, so a failed or overtaken load leaves the
        // rows already there.
        names.clear();
        for (const J &row : (*reply)["items"].arr())
            names.append(row["name"].str());
    }
};

// Builds the body fetch reads: things("a") gives {"items": [{"name": "a"}]}.
J things(const QString &name)
{
    return J(J::Object{{"items", J(J::Array{J(J::Object{{"name", J(name)}})})}});
}

// The parameters are taken by value so they live in the coroutine's frame while it waits. The flag
// behind done must outlive the request; it is set only after a successful reply, because a failure
// or a cancel throws at the co_await.
QCoro::Task<> getOnce(std::shared_ptr<API> api, QString path, Cancel cancel = {}, bool *done = nullptr)
{
    auto getting = api->get(path, cancel);
    co_await getting;
    if (done)
        *done = true;
}

// The co_return at the end makes this a coroutine, so the exceptions reach whoever awaits the task
// instead of leaving the call itself.
QCoro::Task<> throwing(int kind)
{
    switch (kind) {
    case 0:
        throw APIError(500, QStringLiteral("error"), QStringLiteral("x"));
    case 1:
        throw Cancelled();
    case 2:
        throw std::runtime_error("d");
    default:
        break;
    }
    co_return;
}

} // namespace

class TestPageModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. The scale is static, so a
    // value set elsewhere would otherwise carry over and upset the delays measured below.
    void init() { PageModel::debounceScale = 1.0; }
    void mapsWhatTheWorkThrows_data();
    void mapsWhatTheWorkThrows();
    void validationMessageSetByTheWorkStays();
    void overlappingRunsKeepTheFlagUntilTheLastEnds();
    void runKeepsThePageAliveUntilTheReply();
    void debounceKeepsOnlyTheLastAction();
    void debounceNeverRunsInsideTheCallNorForAGonePage();
    void newestLoadAloneSpeaks_data();
    void newestLoadAloneSpeaks();
    void baseViewIsEmpty();
    void trimsSpacesAndTabsButNotLineBreaks_data();
    void trimsSpacesAndTabsButNotLineBreaks();
};

// The kinds are the cases of throwing(); 3 falls to its default branch and ends normally.
void TestPageModel::mapsWhatTheWorkThrows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("hasError");
    QTest::addColumn<QString>("error");
    QTest::newRow("server error shows its message") << 0 << true << "x";
    QTest::newRow("own cancel is ignored") << 1 << false << "";
    QTest::newRow("anything else") << 2 << true << "حدث خطأ غير متوقع: d";
    QTest::newRow("success") << 3 << false << "";
}

void TestPageModel::mapsWhatTheWorkThrows()
{
    QFETCH(int, kind);
    QFETCH(bool, hasError);
    QFETCH(QString, error);
    auto page = std::make_shared<PageModel>();
    // A leftover error, so the two rows that expect none also prove that a run clears the old one.
    page->setError(QStringLiteral("old"));
    QSignalSpy busy(page.get(), &PageModel::isBusyChanged);
    const auto out = await(page->runAsync([kind] { return throwing(kind); }));
    // The run itself must succeed even when its work throws: the exception becomes page state and
    // is not passed on to the caller.
    QVERIFY(out.ok());
    QCOMPARE(page->hasError(), hasError);
    QCOMPARE(page->errorText(), error);
    QVERIFY(!page->isBusy());
    QCOMPARE(busy.count(), 2);   // on, then off
}

void TestPageModel::validationMessageSetByTheWorkStays()
{
    auto page = std::make_shared<PageModel>();
    PageModel *p = page.get();
    // The message is set after the run has cleared the old error, so it survives only if a run
    // that ends normally leaves the error alone.
    auto validate = [p]() -> QCoro::Task<> {
        p->setError(QStringLiteral("أدخل الاسم."));
        co_return;
    };
    await(page->runAsync(validate));
    QCOMPARE(page->errorText(), QStringLiteral("أدخل الاسم."));
    QVERIFY(!page->isBusy());
}

void TestPageModel::overlappingRunsKeepTheFlagUntilTheLastEnds()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/fast", Reply::json(J(1)).delayed(50));
    // The slow run ends when the test calls it off, however long the fast one takes.
    server.on("GET", "api/slow", Reply::hang());
    // The copy captured by the request and the one kept here act on the same cancel state, which
    // lets the test end a request that never gets a reply.
    const Cancel slow = Cancel::make();
    auto api = API::create(server.baseUrl());
    auto page = std::make_shared<PageModel>();
    page->setError(QStringLiteral("old"));
    page->run([api, slow] { return getOnce(api, QStringLiteral("api/slow"), slow); });
    QVERIFY(page->isBusy());
    QVERIFY(!page->hasError());
    // Gives the second run an error to clear, as the first one has already cleared "old".
    page->setError(QStringLiteral("between"));
    bool fastDone = false;
    page->run([api, &fastDone] { return getOnce(api, QStringLiteral("api/fast"), {}, &fastDone); });
    QVERIFY(!page->hasError());   // each run clears the error when it starts
    // With the fast run finished and the slow one hanging, a plain flag switched off by the first
    // run to end would already be false.
    QTRY_VERIFY(fastDone);
    QVERIFY(page->isBusy());      // the slow run still works
    slow.cancel();
    QTRY_VERIFY(!page->isBusy());
}

void TestPageModel::runKeepsThePageAliveUntilTheReply()
{
    FakeServer server;
    QVERIFY(server.listen());
    // The delay keeps the reply away while the test drops its own pointer and checks that the page
    // still exists.
    server.on("GET", "api/things", Reply::json(things("a")).delayed(200));
    auto page = std::make_shared<ExamplePage>(API::create(server.baseUrl()));
    std::weak_ptr<ExamplePage> watch = page;
    page->load(QString());
    page.reset();
    QVERIFY(!watch.expired());
    // The run was the last owner, so the page goes away once the reply has been handled.
    QTRY_VERIFY(watch.expired());
    QCOMPARE(server.count("GET", "api/things"), 1);
}

void TestPageModel::debounceKeepsOnlyTheLastAction()
{
    auto page = std::make_shared<PageModel>();
    QStringList ran;
    QElapsedTimer clock;
    clock.start();
    qint64 at = 0;
    page->debounce(120, [&] { ran << "a"; });
    // 50 ms pass without an event handled, so the first delay cannot run out however busy the
    // machine is.
    QThread::msleep(50);
    // Read before the second call, so the measured span cannot come out shorter than the real
    // delay. 120 ms less 5% is 114, still above the 110 demanded below.
    const qint64 second = clock.elapsed();
    page->debounce(120, [&] { ran << "b"; at = clock.elapsed(); });
    QTRY_COMPARE(ran, QStringList{"b"});
    // The delay counts from the last call (a coarse timer may run 5% early).
    QVERIFY2(at - second >= 110, qPrintable(QString::number(at - second)));
    // Waits out one more full delay, in which a surviving first action would add "a" to the list.
    fake::pastDelay(120);
    QCOMPARE(ran, QStringList{"b"});
}

void TestPageModel::debounceNeverRunsInsideTheCallNorForAGonePage()
{
    auto page = std::make_shared<PageModel>();
    bool ran = false;
    // Even a delay of 0 waits for the event loop, so the caller can finish its own work before the
    // action runs.
    page->debounce(0, [&] { ran = true; });
    QVERIFY(!ran);
    QTRY_VERIFY(ran);

    bool orphan = false;
    page->debounce(30, [&] { orphan = true; });
    // Unlike a run, a waiting debounce does not own the page: dropping the last pointer also drops
    // the action.
    page.reset();
    fake::pastDelay(30);
    QVERIFY(!orphan);
}

// The last two columns are the page's state after both loads have ended. Where the second load
// fails, names stays empty because fetch throws before it fills the list.
void TestPageModel::newestLoadAloneSpeaks_data()
{
    QTest::addColumn<bool>("firstFails");
    QTest::addColumn<bool>("secondFails");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("error");
    QTest::newRow("an overtaken reply is dropped") << false << false << QStringList{"second"} << QString();
    QTest::newRow("an overtaken failure shows nothing") << true << false << QStringList{"second"} << QString();
    QTest::newRow("the newest failure shows") << false << true << QStringList() << QStringLiteral("second failed");
    QTest::newRow("the newest failure alone shows") << true << true << QStringList() << QStringLiteral("second failed");
}

// Two overlapping loads, the first answered last: only the second's reply or failure shows.
void TestPageModel::newestLoadAloneSpeaks()
{
    QFETCH(bool, firstFails);
    QFETCH(bool, secondFails);
    QFETCH(QStringList, names);
    QFETCH(QString, error);
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/things", [=](const Request &r) {
        const QString q = r.query.queryItemValue("q");
        const bool fails = q == "first" ? firstFails : secondFails;
        const Reply reply = fails ? Reply::json(J(J::Object{{"message", J(q + " failed")}}), 500) : Reply::json(things(q));
        // Holding back "first" by 300 ms reverses the order of the answers, so the older reply
        // arrives when its token is no longer the newest.
        return q == "first" ? reply.delayed(300) : reply;
    });
    auto page = std::make_shared<ExamplePage>(API::create(server.baseUrl()));
    page->load(QStringLiteral("first"));
    page->load(QStringLiteral("second"));
    QVERIFY(server.waitForRequests(2));
    // The flag goes off only after both runs end, so the checks below come after the late first
    // answer too.
    QTRY_VERIFY(!page->isBusy());
    QCOMPARE(page->names, names);
    QCOMPARE(page->errorText(), error);
}

void TestPageModel::baseViewIsEmpty()
{
    QVERIFY(PageModel().view().isEmpty());
    // Both temporaries live until the end of the statement, so two pages existing side by side are
    // compared.
    QVERIFY(PageModel().id != PageModel().id);
}

// QString::trimmed() would fail the line break row, as it strips "\n" too. The no-break space
// U+00A0 and the ideographic space U+3000 count as blanks here.
void TestPageModel::trimsSpacesAndTabsButNotLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("spaces and tabs") << " \t ali \t" << "ali";
    QTest::newRow("no-break and ideographic spaces") << "\u00a0ali\u3000" << "ali";
    QTest::newRow("line break kept") << "ali\n" << "ali\n";
    QTest::newRow("only blanks") << " \t " << "";
}

void TestPageModel::trimsSpacesAndTabsButNotLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(PageModel::trimBlanks(text), expected);
}

QTEST_GUILESS_MAIN(TestPageModel)
#include "tst_pagemodel.moc"
