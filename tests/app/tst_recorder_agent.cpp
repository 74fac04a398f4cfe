// The camera agent and the sale-moment report against the fake server: which shop the agent
// serves at sign-in, its ticks (settings, ping, jobs, pulls through a fake ffmpeg, uploads,
// failure reports, the login state) with a pinned clock and short delays, and the report of a
// printed customer paper.
#include "Await.h"
#include "PlanFfmpeg.h"
#include "Clock.h"
#include "CustomerFileModel.h"
#include "Harness.h"
#include "PrivateFiles.h"
#include "Recorder.h"
#include "RecorderPull.h"
#include "SampleServer.h"
#include "SampleVideos.h"
#include "Snapshotter.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace fake;

namespace {

QDateTime utc(const char *text)
{
    QDateTime at = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    at.setTimeSpec(Qt::UTC);
    return at;
}


J recorder(qint64 port)
{
    return J(J::Object{{"brand", J("hikvision")}, {"host", J("127.0.0.1")}, {"port", J(port)}, {"user", J("admin")},
                       {"password", J("s3cr@t")}});
}

J job(const QString &id, const char *start = "2026-01-15T09:00:00Z", const char *end = "2026-01-15T09:01:00Z")
{
    return J(J::Object{{"id", J(id)}, {"startAt", J(start)}, {"endAt", J(end)}, {"channel", J(2)},
                       {"audio", J(false)}, {"quality", J("480p")}});
}

J jobsReply(qint64 port, const J::Array &jobs)
{
    return J(J::Object{{"dvr", recorder(port)}, {"jobs", J(jobs)}});
}

// The bodies the agent sent to a route, in order.
QList<J> bodies(const FakeServer &server, const QByteArray &method, const QString &path)
{
    QList<J> out;
    for (const Request &r : server.requests(method, path))
        out.append(r.json());
    return out;
}

} // namespace

class TestRecorderAgent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void choosesTheShop_data();
    void choosesTheShop();
    void everySignInStopsThePreviousAgent();
    void tickServesJobs();
    void tickStopsWhereTheRecorderIsMissing();
    void aPullCalledOffIsNotReported();
    void loopTicksOneAtATime();
    void testOncePrintsOneLine();
    void reportsTheSaleMoment();
    void sampleServerServesTheAgent();

private:
    QTemporaryDir private_;
    std::unique_ptr<PrivateFiles::Pin> pin_;
    QTcpServer recorder_;              // takes connections as a recorder's RTSP port does
};

void TestRecorderAgent::initTestCase()
{
    pin_ = std::make_unique<PrivateFiles::Pin>(private_.path());
    // The failure texts quote the recorder's address, and a status code read from them ("401",
    // "404", "454") may stand anywhere in the text: a port with one in its digits would turn
    // every failure into that status. Take a port without.
    const auto readsAsStatus = [](quint16 port) {
        const QString digits = QString::number(port);
        return digits.contains(QLatin1String("401")) || digits.contains(QLatin1String("404"))
            || digits.contains(QLatin1String("454"));
    };
    for (int tries = 0; tries < 20; ++tries) {
        QVERIFY(recorder_.listen(QHostAddress::LocalHost));
        if (!readsAsStatus(recorder_.serverPort()))
            break;
        recorder_.close();
    }
    QVERIFY(recorder_.isListening());
}

void TestRecorderAgent::init()
{
    // The agent of a sign-in waits long enough not to tick in a test that does not ask for it.
    Recorder::timing = {};
    Recorder::findFfmpeg = {};
    qunsetenv("RECORDER_TEST");
}

void TestRecorderAgent::cleanup()
{
    Recorder::start(nullptr); // stops the agent of the test
    Recorder::timing = {};
    Recorder::findFfmpeg = {};
}

void TestRecorderAgent::choosesTheShop_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<QString>("userShop");
    QTest::addColumn<QString>("computerShop");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("recorderTest");
    QTest::addColumn<QString>("served");
    const QStringList seller{"orders.create"};
    const QStringList setup{"shops.setup"};
    QTest::newRow("seller of a shop") << seller << "s1" << "pc" << QStringList() << false << "s1";
    QTest::newRow("setup with a shop") << setup << "s1" << "pc" << QStringList() << false << "s1";
    QTest::newRow("shop, neither permission") << QStringList{"customers.view"} << "s1" << "pc" << QStringList()
                                              << false << "";
    QTest::newRow("setup without a shop, computer's shop") << setup << "" << "pc" << QStringList() << false << "pc";
    QTest::newRow("setup without a shop, none on the computer") << setup << "" << "" << QStringList() << false << "";
    QTest::newRow("seller without a shop") << seller << "" << "pc" << QStringList() << false << "";
    QTest::newRow("screenshot tour") << seller << "s1" << "" << QStringList{"--snapshots", "/tmp/x"} << false << "";
    QTest::newRow("screenshot tour, RECORDER_TEST") << seller << "s1" << "" << QStringList{"--snapshots", "/tmp/x"}
                                                    << true << "s1";
}

void TestRecorderAgent::choosesTheShop()
{
    QFETCH(QStringList, permissions);
    QFETCH(QString, userShop);
    QFETCH(QString, computerShop);
    QFETCH(QStringList, arguments);
    QFETCH(bool, recorderTest);
    QFETCH(QString, served);
    if (recorderTest)
        qputenv("RECORDER_TEST", "");
    QTemporaryDir dir;
    Signed s;
    if (arguments.contains("--snapshots")) {
        // The screenshot mode takes its server from the environment.
        QVERIFY(s.server.listen());
        qputenv("TERAVO_SERVER", s.server.baseUrl().toUtf8());
    }
    if (!computerShop.isEmpty()) {
        s.h.defaultsPath = dir.filePath("defaults.ini");
        QFile f(s.h.defaultsPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[General]\nTeravo.recorderShopId=" + computerShop.toUtf8() + "\n");
    }
    J u = user(permissions);
    J::Object o = u.rawObj();
    o.insert("shopId", userShop.isEmpty() ? J() : J(userShop));
    QVERIFY(s.start(J(o), arguments));
    const auto agent = Recorder::main();
    QCOMPARE(agent ? agent->shopId : QString(), served);
    if (agent)
        QVERIFY(agent->looping());
    qunsetenv("RECORDER_TEST");
    qunsetenv("TERAVO_SERVER");
}

void TestRecorderAgent::everySignInStopsThePreviousAgent()
{
    Signed first;
    J::Object o = user({"orders.create"}).rawObj();
    o.insert("shopId", J("s1"));
    QVERIFY(first.start(J(o)));
    const std::shared_ptr<RecorderAgent> agent = Recorder::main();
    QVERIFY(agent && agent->looping());

    Signed second;
    QVERIFY(second.start(user({"customers.view"})));
    QVERIFY(!Recorder::main());
    QVERIFY(!agent->looping());
}

void TestRecorderAgent::tickServesJobs()
{
    Clock::Pin at(utc("2026-01-15T09:30:00"));
    Signed s;
    QVERIFY(s.start(user({"customers.view"})));
    FakeServer &server = s.server;
    const qint64 port = recorder_.serverPort();
    server.on("GET", "api/videos/dvr", Reply::json(recorder(port)));
    server.on("POST", "api/videos/ping", Reply::json(J(J::Object{})));
    // A job whose id would leave the private folder is still served, under a name of its own.
    server.on("GET", "api/videos/jobs", Reply::json(jobsReply(port, {job("j1"), job("../j2"), job("j3", "", "x")})));
    server.on("PUT", "api/videos/j1/file", Reply::json(J(J::Object{})));
    server.on("POST", "api/videos/../j2/fail", Reply::json(J(J::Object{})));
    server.on("POST", "api/videos/j3/fail", Reply::json(J(J::Object{})));
    // j1 pulled; j2 refused the login; j3 pulled, but its upload fails.
    PlanFfmpeg ff({"ok 2048", "err 1 @URL@: 401 Unauthorized", "ok 1500"});
    Recorder::findFfmpeg = [&ff] { return std::optional<QString>(ff.path); };
    server.on("PUT", "api/videos/j3/file", Reply::json(J(J::Object{{"message", J("ممتلئ")}}), 507));

    const auto agent = std::make_shared<RecorderAgent>(s.shell(), QStringLiteral("shop 1"));
    server.clearLog();
    QVERIFY(await(agent->tick()).ok());

    // The shop id goes into the query encoded.
    QCOMPARE(server.requests("GET", "api/videos/dvr").first().rawTarget, QByteArray("/api/videos/dvr?shopId=shop%201"));
    QCOMPARE(server.count("GET", "api/videos/jobs"), 1);
    const QList<J> pings = bodies(server, "POST", "api/videos/ping");
    QCOMPARE(pings.size(), 2);
    QCOMPARE(pings[0].toJson(), QByteArray(R"({"ok":true,"error":null})"));
    QCOMPARE(pings[1]["ok"].boolean(), false);
    QCOMPARE(pings[1]["error"].str(), RecorderAgent::authText());

    const QList<Request> uploads = server.requests("PUT", "api/videos/j1/file");
    QCOMPARE(uploads.size(), 1);
    QCOMPARE(uploads.first().body.size(), 2048);
    QCOMPARE(uploads.first().header("Content-Type"), QByteArray("video/mp4"));
    const QList<J> refused = bodies(server, "POST", "api/videos/../j2/fail");
    QCOMPARE(refused.size(), 1);
    QCOMPARE(server.requests("POST", "api/videos/../j2/fail").first().rawTarget, QByteArray("/api/videos/..%2Fj2/fail"));
    QCOMPARE(refused.first()["unavailable"].boolean(), false);
    QVERIFY(refused.first()["error"].str().startsWith(QStringLiteral("اسم المستخدم أو كلمة مرور")));
    const QList<J> uploadFailed = bodies(server, "POST", "api/videos/j3/fail");
    QCOMPARE(uploadFailed.size(), 1);
    QCOMPARE(uploadFailed.first()["error"].str(), QStringLiteral("ممتلئ"));
    QCOMPARE(agent->uploaded(), 1);
    QCOMPARE(agent->authError(), std::optional<QString>(RecorderAgent::authText()));
    QCOMPARE(agent->lastError(), std::optional<QString>(QStringLiteral("ممتلئ")));
    // The ping on the refused login told the last status.
    QCOMPARE(agent->lastStatus(), QStringLiteral("recorder offline: ") + RecorderAgent::authText());
    QVERIFY(!agent->busy());

    // Each pull asked for the job's stretch in recorder time; j3's unreadable times are "now".
    // No clip stays behind, and none was written outside the private folder.
    QCOMPARE(ff.calls().size(), 3);
    QVERIFY(QDir(PrivateFiles::folder()).entryList({"teravo-clip-*"}, QDir::Files).isEmpty());
    QVERIFY(!QFileInfo::exists(QDir(PrivateFiles::folder()).filePath("../j2.mp4")));
    QVERIFY(!QFileInfo::exists(private_.filePath("j2.mp4")));

    // Ten seconds on: the settings are held and no periodic ping is due; a successful upload
    // clears the login state with one ping.
    Clock::Pin later(utc("2026-01-15T09:30:10"));
    server.clearLog();
    server.on("GET", "api/videos/jobs", Reply::json(jobsReply(port, {job("j4"), job("j5")})));
    server.on("PUT", "api/videos/j4/file", Reply::json(J(J::Object{})));
    server.on("PUT", "api/videos/j5/file", Reply::json(J(J::Object{})));
    PlanFfmpeg ok({"ok 1024"});
    Recorder::findFfmpeg = [&ok] { return std::optional<QString>(ok.path); };
    QVERIFY(await(agent->tick()).ok());
    QCOMPARE(server.count("GET", "api/videos/dvr"), 0);
    const QList<J> after = bodies(server, "POST", "api/videos/ping");
    QCOMPARE(after.size(), 1);
    QCOMPARE(after.first().toJson(), QByteArray(R"({"ok":true,"error":null})"));
    QCOMPARE(agent->uploaded(), 3);
    QCOMPARE(agent->authError(), std::nullopt);
    QCOMPARE(agent->lastError(), std::nullopt);
    QCOMPARE(agent->lastStatus(), QStringLiteral("uploaded j5 (1024 bytes)"));

    // A jobs reply without settings: nothing pulled, and the next tick asks for them again.
    server.clearLog();
    server.on("GET", "api/videos/jobs", Reply::json(J(J::Object{{"jobs", J(J::Array{job("j6")})}})));
    QVERIFY(await(agent->tick()).ok());
    QCOMPARE(agent->dvr().has_value(), false);
    QCOMPARE(ok.calls().size(), 2);
    server.on("GET", "api/videos/jobs", Reply::json(jobsReply(port, {})));
    QVERIFY(await(agent->tick()).ok());
    QCOMPARE(server.count("GET", "api/videos/dvr"), 1);
    QCOMPARE(agent->lastStatus(), QStringLiteral("no jobs"));

    // Failures reported as they are: a recording gone is unavailable; a text that quotes the
    // address reaches neither the server nor the agent with the login in it.
    server.clearLog();
    server.on("GET", "api/videos/jobs", Reply::json(jobsReply(port, {job("j7"), job("j8")})));
    PlanFfmpeg failing({"err 1 @URL@: something odd", "err 1 404 Not Found"});
    Recorder::findFfmpeg = [&failing] { return std::optional<QString>(failing.path); };
    QVERIFY(await(agent->tick()).ok());
    const J odd = bodies(server, "POST", "api/videos/j7/fail").value(0);
    QVERIFY2(odd["error"].str().contains(QStringLiteral("rtsp://****@127.0.0.1")), qPrintable(odd["error"].str()));
    QVERIFY(!odd["error"].str().contains(QStringLiteral("s3cr")));
    QVERIFY(!odd["error"].str().contains(QStringLiteral("admin")));
    QCOMPARE(odd["unavailable"].boolean(), false);
    QCOMPARE(bodies(server, "POST", "api/videos/j8/fail").value(0)["unavailable"].boolean(), true);
    QCOMPARE(agent->lastStatus(), QStringLiteral("pull failed j8: notfound"));
    QVERIFY(!agent->lastError()->contains(QStringLiteral("s3cr")));
}

void TestRecorderAgent::tickStopsWhereTheRecorderIsMissing()
{
    Clock::Pin at(utc("2026-01-15T09:30:00"));
    Signed s;
    QVERIFY(s.start(user({"customers.view"})));
    FakeServer &server = s.server;
    server.on("POST", "api/videos/ping", Reply::json(J(J::Object{})));

    // No settings for the shop.
    server.on("GET", "api/videos/dvr", Reply::json(J()));
    const auto none = std::make_shared<RecorderAgent>(s.shell(), QStringLiteral("s1"));
    QVERIFY(await(none->tick()).ok());
    QCOMPARE(none->lastStatus(), QStringLiteral("no recorder configured"));
    server.on("GET", "api/videos/dvr", Reply::json(J(J::Object{{"message", J("x")}}), 500));
    QVERIFY(await(none->tick()).ok());
    QCOMPARE(none->lastStatus(), QStringLiteral("dvr: unavailable"));

    // No ffmpeg: the ping says so, and no jobs are asked for.
    server.on("GET", "api/videos/dvr", Reply::json(recorder(recorder_.serverPort())));
    Recorder::findFfmpeg = [] { return std::optional<QString>(); };
    server.clearLog();
    const auto blind = std::make_shared<RecorderAgent>(s.shell(), QStringLiteral("s1"));
    QVERIFY(await(blind->tick()).ok());
    QCOMPARE(bodies(server, "POST", "api/videos/ping").first()["error"].str(), RecorderAgent::noFfmpegText());
    QCOMPARE(server.count("GET", "api/videos/jobs"), 0);
    QCOMPARE(blind->lastStatus(), QStringLiteral("recorder offline: ") + RecorderAgent::noFfmpegText());

    // A recorder that does not answer: the ping says so and the tick ends before the jobs.
    QTcpServer gone;
    QVERIFY(gone.listen(QHostAddress::LocalHost));
    const qint64 closed = gone.serverPort();
    gone.close();
    server.on("GET", "api/videos/dvr", Reply::json(recorder(closed)));
    PlanFfmpeg ff({"ok 2048"});
    Recorder::findFfmpeg = [&ff] { return std::optional<QString>(ff.path); };
    server.clearLog();
    const auto deaf = std::make_shared<RecorderAgent>(s.shell(), QStringLiteral("s1"));
    QVERIFY(await(deaf->tick()).ok());
    QCOMPARE(bodies(server, "POST", "api/videos/ping").first()["error"].str(),
             QStringLiteral("جهاز التسجيل 127.0.0.1 لا يرد على المنفذ ") + QString::number(closed));
    QCOMPARE(deaf->lastStatus(), QStringLiteral("جهاز التسجيل 127.0.0.1 لا يرد"));
    QCOMPARE(deaf->lastError(), std::optional<QString>(deaf->lastStatus()));
    QCOMPARE(server.count("GET", "api/videos/jobs"), 0);
    QCOMPARE(ff.calls().size(), 0);
}

void TestRecorderAgent::aPullCalledOffIsNotReported()
{
    Clock::Pin at(utc("2026-01-15T09:30:00"));
    Signed s;
    QVERIFY(s.start(user({"customers.view"})));
    FakeServer &server = s.server;
    const qint64 port = recorder_.serverPort();
    server.on("GET", "api/videos/dvr", Reply::json(recorder(port)));
    server.on("POST", "api/videos/ping", Reply::json(J(J::Object{})));
    server.on("GET", "api/videos/jobs", Reply::json(jobsReply(port, {job("j1"), job("j2")})));
    server.on("POST", "api/videos/j1/fail", Reply::json(J(J::Object{})));
    // Ended while it connects, ffmpeg leaves no file and exits 0: what a recording that is not
    // there would look like.
    PlanFfmpeg ff({"term 0 Exiting normally, received signal 15."});
    Recorder::findFfmpeg = [&ff] { return std::optional<QString>(ff.path); };

    const auto agent = std::make_shared<RecorderAgent>(s.shell(), QStringLiteral("s1"));
    agent->start(3'600'000);           // its loop waits; the tick below is its work
    auto ticking = agent->tick();
    QTRY_VERIFY(!ff.calls().isEmpty());
    agent->stop();
    QVERIFY(await(std::move(ticking)).ok());

    QCOMPARE(server.count("POST", "api/videos/j1/fail"), 0);
    QCOMPARE(ff.calls().size(), 1);    // the next job waits for a later tick
    QVERIFY(!agent->lastStatus().startsWith(QStringLiteral("pull failed")));
    QVERIFY(QDir(PrivateFiles::folder()).entryList({"teravo-*"}, QDir::Files).isEmpty());
}

void TestRecorderAgent::loopTicksOneAtATime()
{
    Signed s;
    J::Object o = user({"orders.create"}).rawObj();
    o.insert("shopId", J("s1"));
    FakeServer &server = s.server;
    const qint64 port = recorder_.serverPort();
    server.on("GET", "api/videos/dvr", Reply::json(recorder(port)));
    server.on("POST", "api/videos/ping", Reply::json(J(J::Object{})));
    // The first jobs reply comes late: no tick starts while that one runs.
    server.on("GET", "api/videos/jobs", QList<Reply>{Reply::json(jobsReply(port, {})).delayed(2000),
                                                     Reply::json(jobsReply(port, {}))});
    PlanFfmpeg ff({"ok 2048"});
    Recorder::findFfmpeg = [&ff] { return std::optional<QString>(ff.path); };
    Recorder::timing.firstMs = 50;
    Recorder::timing.periodMs = 50;
    QVERIFY(s.start(J(o)));
    const auto agent = Recorder::main();
    QVERIFY(agent);
    // The first tick, waiting for its jobs: another tick asked for meanwhile returns at once.
    QTRY_VERIFY(server.count("GET", "api/videos/jobs") == 1);
    QVERIFY(agent->busy());
    QVERIFY(await(agent->tick()).ok());
    QVERIFY(agent->busy());
    QCOMPARE(server.count("GET", "api/videos/jobs"), 1);
    // Then a tick a period after each tick's end.
    QTRY_VERIFY(server.count("GET", "api/videos/jobs") >= 3);
    QCOMPARE(server.count("GET", "api/videos/dvr"), 1);

    // Stopped: no tick follows.
    agent->stop();
    QTRY_VERIFY(!agent->busy());
    const int stopped = server.count("GET", "api/videos/jobs");
    pastDelay(200);
    QCOMPARE(server.count("GET", "api/videos/jobs"), stopped);
}

void TestRecorderAgent::testOncePrintsOneLine()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view"})));
    s.server.on("GET", "api/videos/dvr", Reply::json(J()));
    // The line goes through the tour's print, where a test (or the tour's own log) collects it.
    QStringList lines;
    Snapshotter::printer = [&lines](const QString &line) { lines.append(line); };
    const bool ran = await(Recorder::testOnce(s.shell(), QStringLiteral("s1"))).ok();
    Snapshotter::printer = nullptr;
    QVERIFY(ran);
    QCOMPARE(lines, QStringList{QStringLiteral("recorder: no recorder configured uploaded=0 error=-")});
    QVERIFY(!Recorder::main());
}

void TestRecorderAgent::reportsTheSaleMoment()
{
    // The moment is taken at the print, to the second, whatever the resolution takes.
    auto pinned = std::make_unique<Clock::Pin>(utc("2026-01-15T09:30:00.750"));
    Signed s;
    J::Object o = user({"customers.view"}).rawObj();
    o.insert("shopId", J("my-shop"));
    QVERIFY(s.start(J(o)));
    FakeServer &server = s.server;
    server.on("POST", "api/videos/sale", Reply::json(J(J::Object{{"id", J("job-1")}})));
    server.on("GET", "api/orders/o 1",
              Reply::json(J(J::Object{{"customerAccountId", J("acc-1")}, {"shopId", J("order-shop")}})).delayed(200));

    server.clearLog();
    Recorder::afterPrint(s.shell(), "receipt", "x");
    Recorder::afterPrint(s.shell(), "order", "o 1");
    pinned.reset();
    Clock::Pin later(utc("2026-01-15T09:31:00"));
    QTRY_COMPARE(server.count("POST", "api/videos/sale"), 1);
    QCOMPARE(server.requests("GET", "api/orders/o 1").first().rawTarget, QByteArray("/api/orders/o%201"));
    const Request sent = server.requests("POST", "api/videos/sale").first();
    QVERIFY(sent.hasHeader("Idempotency-Key"));
    QCOMPARE(sent.json().toJson(), QByteArray(R"({"customerAccountId":"acc-1","shopId":"my-shop","printedAt":"2026-01-15T09:30:00Z","orderId":"o 1"})"));

    // Papers of an invoice from a customer file: the file's customer and the user's shop; not
    // from any other page, nor for an invoice the file does not hold.
    const J file(J::Object{{"id", J("cust-1")},
                           {"invoices", J(J::Array{J(J::Object{{"id", J("inv-1")}, {"shopName", J("محل القبة")}})})}});
    server.on("GET", "api/customers/cust-1", Reply::json(file));
    server.on("GET", "api/aftersale", Reply::json(J(J::Array{})));
    server.clearLog();
    Recorder::afterPrint(s.shell(), "schedule", "inv-1"); // the landing page: nothing
    const auto page = PageModel::make<CustomerFileModel>(s.shell(), QStringLiteral("cust-1"), std::nullopt);
    s.shell()->push(page);
    QTRY_VERIFY(s.shell()->page() == page);
    QTRY_VERIFY(page->file().has_value());
    Recorder::afterPrint(s.shell(), "contract", "inv-2");
    Recorder::afterPrint(s.shell(), "contract", "inv-1");
    QTRY_COMPARE(server.count("POST", "api/videos/sale"), 1);
    pastDelay(100);
    QCOMPARE(server.count("POST", "api/videos/sale"), 1);
    const J report = server.requests("POST", "api/videos/sale").first().json();
    QCOMPARE(report["customerAccountId"].str(), QStringLiteral("cust-1"));
    QCOMPARE(report["shopId"].str(), QStringLiteral("my-shop"));
    QCOMPARE(report["invoiceId"].str(), QStringLiteral("inv-1"));
    QVERIFY(!report.has("orderId"));
}

// The local run's set-up: the admin on a computer that serves the first sample shop; its agent
// serves the job due at start, a printed order makes another, and the clock page answers Digest.
void TestRecorderAgent::sampleServerServesTheAgent()
{
    SampleServer server;
    QCOMPARE(server.loadError(), QString());
    SampleVideos::of(server)->recorderPort = int(recorder_.serverPort());
    QVERIFY(server.listen());
    const QString shop = QStringLiteral("5a0e0c1d-0000-4000-8000-000000000001");
    QTemporaryDir dir;
    Harness h;
    h.defaultsPath = dir.filePath("defaults.ini");
    QFile ini(h.defaultsPath);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\nTeravo.recorderShopId=" + shop.toUtf8() + "\n");
    ini.close();
    PlanFfmpeg ff({"ok 4096"});
    Recorder::findFfmpeg = [&ff] { return std::optional<QString>(ff.path); };
    Recorder::timing.firstMs = 10;
    Recorder::timing.periodMs = 100;
    h.start(server.baseUrl());
    QVERIFY(h.signIn("admin", "admin123"));
    QVERIFY(Recorder::main());
    QCOMPARE(Recorder::main()->shopId, shop);

    const auto uploads = [&server] {
        int n = 0;
        for (const fake::Request &r : server.fake().log())
            n += r.method == "PUT" && r.path.endsWith(QLatin1String("/file"));
        return n;
    };
    QTRY_COMPARE(uploads(), 1);
    QTRY_COMPARE(Recorder::main()->lastStatus().left(9), QStringLiteral("uploaded "));

    // A printed order of that shop makes a job, which the next tick serves.
    QString order;
    for (const J &o : server.data(QStringLiteral("orders"))["orders"].arr()) {
        if (o["shopId"].str() == shop)
            order = o.id();
    }
    QVERIFY(!order.isEmpty());
    Recorder::afterPrint(h.shell(), QStringLiteral("order"), order);
    QTRY_COMPARE(server.fake().count("POST", "api/videos/sale"), 1);
    QTRY_COMPARE(uploads(), 2);

    // The clock page, behind Digest.
    RecorderPull::clockPort = server.port();
    const auto dvr = DvrConfig::from(*await(h.app->api->get("api/videos/dvr?shopId=" + shop)).value);
    QVERIFY(dvr);
    const auto clock = await(RecorderPull::readClock(*dvr));
    QVERIFY(clock.value->has_value());
    QVERIFY(qAbs(clock.value->value().secsTo(QDateTime::currentDateTimeUtc())) < 120);
    RecorderPull::clockPort = 80;

    Recorder::start(nullptr);
    QTRY_VERIFY(server.fake().count("POST", "api/videos/ping") >= 1);
    const auto state = SampleVideos::of(server);
    QCOMPARE(state->files.size(), 2);
    QCOMPARE(state->files.begin()->size(), 4096);
    QCOMPARE(state->shops.value(shop)["dvrStatus"].str(), QStringLiteral("ok"));
}

QTEST_MAIN(TestRecorderAgent)
#include "tst_recorder_agent.moc"
