// The update dialog's model: what it lists and says at each stage, the download over real HTTP
// (progress, stop, failures) and the install's guards and order.
#include "Bidi.h"
#include "FakeServer.h"
#include "UpdateKit.h"
#include "UpdateModel.h"

#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <utility>

using namespace fake;

namespace {

ReleaseNote note(const QString &version)
{
    return ReleaseNote{version, QStringLiteral("2026-11-0") + QString::number(version.size() % 9), {QStringLiteral("سطر")}};
}

UpdateManifest withNotes(const QStringList &versions)
{
    UpdateManifest m;
    m.version = QStringLiteral("1.3.0");
    m.date = QStringLiteral("2026-12-01");
    m.file = QStringLiteral("dl/teravo.tar.gz");
    m.size = 31'457'280;
    m.sha256 = QStringLiteral("00");
    for (const QString &v : versions)
        m.releases.append(note(v));
    return m;
}

QStringList versionsOf(const QList<ReleaseNote> &notes)
{
    QStringList out;
    for (const ReleaseNote &n : notes)
        out.append(n.version);
    return out;
}

} // namespace

Q_DECLARE_METATYPE(fake::Reply)

class TestUpdateModel : public QObject
{
    Q_OBJECT

    CacheHome cache;
    const QString installed = Updater::currentText();

private Q_SLOTS:
    void init() { cache.clear(); }

    void creation_data()
    {
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<bool>("justUpdated");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        // The installed version is the build's (1.0.0 here).
        const QString offer = QStringLiteral("الإصدار 1.3.0 متاح · لديك الإصدار ") + installed;
        QTest::newRow("only the newer notes") << QStringList{"1.3.0", installed, "0.9.0"} << false << QStringList{"1.3.0"}
                                              << "ready" << "يتوفّر إصدار جديد" << offer;
        QTest::newRow("none newer: the first") << QStringList{"0.9.0", "0.8.0"} << false << QStringList{"0.9.0"}
                                               << "ready" << "يتوفّر إصدار جديد" << offer;
        QTest::newRow("no notes") << QStringList{} << false << QStringList{} << "ready" << "يتوفّر إصدار جديد" << offer;
        QTest::newRow("after an update: the exact version only")
            << QStringList{"1.3.0", installed, installed + ".0", "1"} << true << QStringList{installed} << "done"
            << "تمّ تحديث البرنامج" << QStringLiteral("أنت الآن على الإصدار ") + installed;
    }

    void creation()
    {
        QFETCH(QStringList, notes);
        QFETCH(bool, justUpdated);
        QFETCH(QStringList, listed);
        QFETCH(QString, stage);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        const auto m = std::make_shared<UpdateModel>("http://127.0.0.1:1/", withNotes(notes), justUpdated);
        QCOMPARE(versionsOf(m->releases), listed);
        QCOMPARE(m->stageName(), stage);
        QCOMPARE(m->title(), title);
        QCOMPARE(m->subtitle(), subtitle);
        QCOMPARE(m->progress(), 0.0);
        QCOMPARE(m->progressText(), QString());
        QVERIFY(!m->error() && !m->file() && !m->installing() && !m->task());
        QCOMPARE(Bidi::bare(m->sizeText()), QStringLiteral("30.0 ميغابايت"));
        QCOMPARE(m->dateText(), QStringLiteral("01/12/2026"));
        QCOMPARE(m->releaseList().value(0).toMap().value("chip").toString(), listed.isEmpty() ? QString() : "الإصدار " + listed.value(0));
        QVERIFY(m->id != UpdateModel("", withNotes({}), false).id);
    }

    void progressLine_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("line");
        QTest::newRow("1 of 8") << qint64(1) << qint64(8) << 12.5 << "12%  ·  0.0 ميغابايت من 0.0 ميغابايت";
        QTest::newRow("nothing expected") << qint64(5) << qint64(0) << 0.0 << "0%  ·  0.0 ميغابايت من 0.0 ميغابايت";
        QTest::newRow("12 of 30 MiB") << qint64(12'582'912) << qint64(31'457'280) << 40.0 << "40%  ·  12.0 ميغابايت من 30.0 ميغابايت";
        QTest::newRow("more than expected") << qint64(3) << qint64(2) << 150.0 << "150%  ·  0.0 ميغابايت من 0.0 ميغابايت";
    }

    void progressLine()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, expected);
        QFETCH(double, progress);
        QFETCH(QString, line);
        UpdateModel m("", withNotes({}), false);
        m.reportProgress(received, expected);
        QCOMPARE(m.progress(), progress);
        QCOMPARE(m.progressText(), line);
        // Shown with its figures isolated, the same words.
        QCOMPARE(Bidi::bare(m.progressShown()), line);
        QVERIFY(m.progressShown().startsWith(Bidi::RLM));
    }

    void unreadableDate()
    {
        UpdateManifest bad = withNotes({});
        bad.date = QStringLiteral("soon");
        QCOMPARE(UpdateModel("", bad, false).dateText(), QStringLiteral("—"));
    }

    // Each row: the archive's reply and where the download ends.
    void download_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<bool>("spoilt");       // the manifest's digest does not match
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("error");
        const QByteArray body(300'000, 'u');
        QTest::newRow("the archive") << Reply::raw(body) << false << "downloaded" << "";
        QTest::newRow("a spoilt archive") << Reply::raw(body) << true << "failed" << Updater::digestMessage;
        QTest::newRow("a lost connection") << Reply::closed() << false << "failed" << UpdateModel::downloadMessage;
        QTest::newRow("not found") << Reply::raw("no", 404) << false << "failed" << UpdateModel::downloadMessage;
        QTest::newRow("a reply broken off") << Reply::raw(body).cutShort() << false << "failed" << UpdateModel::downloadMessage;
        Reply stalled = Reply::raw(body.first(100'000));
        stalled.headers = {{"Content-Length", "300000"}};
        QTest::newRow("a transfer that stalls") << stalled << false << "failed" << UpdateModel::downloadMessage;
    }

    void download()
    {
        QFETCH(Reply, reply);
        QFETCH(bool, spoilt);
        QFETCH(QString, stage);
        QFETCH(QString, error);
        // A stalled transfer ends after this long without a byte.
        const int idle = std::exchange(Updater::idleTimeoutMs, 500);
        const auto restore = qScopeGuard([idle] { Updater::idleTimeoutMs = idle; });
        FakeServer server;
        QVERIFY(server.listen());
        const QByteArray body(300'000, 'u');
        UpdateManifest man = manifestFor("dl/teravo.tar.gz", body);
        if (spoilt)
            man.sha256 = sha256("other");
        server.on("GET", man.file, reply);
        const auto m = std::make_shared<UpdateModel>(server.baseUrl(), man, false);
        QStringList stages;
        connect(m.get(), &UpdateModel::stageChanged, this, [&] { stages.append(m->stageName()); });
        m->download();
        QCOMPARE(m->stageName(), QStringLiteral("downloading"));
        QCOMPARE(m->progressText(), UpdateModel::startingText);
        QTRY_COMPARE_WITH_TIMEOUT(m->stageName(), stage, 20'000);
        QCOMPARE(stages, (QStringList{"downloading", stage}));
        QCOMPARE(m->errorText(), error);
        QCOMPARE(m->file().has_value(), stage == "downloaded");
        if (stage == "downloaded") {
            QCOMPARE(m->title(), QStringLiteral("التحديث جاهز للتثبيت"));
            QTRY_COMPARE(m->progress(), 100.0);
            QCOMPARE(m->progressText(), QStringLiteral("100%  ·  0.3 ميغابايت من 0.3 ميغابايت"));
        }
    }

    // An archive already on disk with the right digest: one report of 100 % and no request but
    // the signature's.
    void reusedArchive()
    {
        FakeServer server;
        QVERIFY(server.listen());
        const QByteArray body(1000, 'r');
        const UpdateManifest man = manifestFor("dl/teravo.tar.gz", body);
        QVERIFY(writeAll(QDir(Updater::folder()).filePath("teravo.tar.gz"), body));
        QVERIFY(writeAll(QDir(Updater::folder()).filePath("teravo.tar.gz.sig"), "s"));
        const auto m = std::make_shared<UpdateModel>(server.baseUrl(), man, false);
        m->download();
        QTRY_COMPARE(m->stageName(), QStringLiteral("downloaded"));
        QTRY_COMPARE(m->progress(), 100.0);
        QCOMPARE(server.log().size(), 1);
        QCOMPARE(server.log().value(0).path, QStringLiteral("dl/teravo.tar.gz.sig"));
    }

    // Stopping goes back to ready without a message; a new download starts from the beginning.
    void stop()
    {
        FakeServer server;
        QVERIFY(server.listen());
        const UpdateManifest man = manifestFor("dl/teravo.tar.gz", QByteArray(600'000, 's'));
        Reply slow;
        slow.headers = {{"Content-Length", "600000"}};
        slow.body = QByteArray(300'000, 's');   // half of it, then nothing more
        server.on("GET", man.file, QList<Reply>{slow, Reply::hang()});
        const auto m = std::make_shared<UpdateModel>(server.baseUrl(), man, false);
        m->download();
        QTRY_VERIFY_WITH_TIMEOUT(m->progress() > 0, 20'000);     // the first chunk arrived
        const QString last = m->progressText();
        QVERIFY(last.startsWith(QStringLiteral("44%")));
        m->stop();
        QTRY_COMPARE(m->stageName(), QStringLiteral("ready"));
        QVERIFY(!m->error());
        QCOMPARE(m->progressText(), last);
        m->download();
        QCOMPARE(m->progress(), 0.0);
        QCOMPARE(m->progressText(), UpdateModel::startingText);
        m->stop();
        QTRY_COMPARE(m->stageName(), QStringLiteral("ready"));
        QVERIFY(!m->error());
    }

    // The model's hold lasts while its download runs, even with the dialog closed.
    void downloadKeepsModel()
    {
        FakeServer server;
        QVERIFY(server.listen());
        const QByteArray body(10, 'k');
        const UpdateManifest man = manifestFor("dl/teravo.tar.gz", body);
        server.on("GET", man.file, Reply::raw(body).delayed(200));
        auto m = std::make_shared<UpdateModel>(server.baseUrl(), man, false);
        const std::weak_ptr<UpdateModel> weak = m;
        m->download();
        m.reset();
        QVERIFY(!weak.expired());
        QTRY_VERIFY_WITH_TIMEOUT(weak.expired(), 20'000);
        QCOMPARE(server.count("GET", man.file), 1);
    }

    void install_data()
    {
        QTest::addColumn<bool>("downloaded");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("throws");     // "", "update", "other" (the unpack) or "start" (the installer)
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("before any download") << false << true << "" << "" << QStringList{};
        QTest::newRow("a folder that cannot be written") << true << false << "" << UpdateModel::folderMessage << QStringList{};
        QTest::newRow("a refused signature") << true << true << "update" << Updater::signatureMessage << QStringList{"prepare"};
        QTest::newRow("any other failure") << true << true << "other" << UpdateModel::installMessage << QStringList{"prepare"};
        QTest::newRow("an installer that did not start")
            << true << true << "start" << Updater::notStartedMessage << QStringList{"prepare", "start"};
        QTest::newRow("installed") << true << true << "" << "" << QStringList{"prepare", "start", "close installing", "quit"};
    }

    void install()
    {
        QFETCH(bool, downloaded);
        QFETCH(bool, writable);
        QFETCH(QString, throws);
        QFETCH(QString, error);
        QFETCH(QStringList, steps);
        FakeServer server;
        QVERIFY(server.listen());
        const QByteArray body(10, 'i');
        const UpdateManifest man = manifestFor("dl/teravo.tar.gz", body);
        server.on("GET", man.file, Reply::raw(body));
        const auto m = std::make_shared<UpdateModel>(server.baseUrl(), man, false);
        if (downloaded) {
            m->download();
            QTRY_COMPARE(m->stageName(), QStringLiteral("downloaded"));
        }
        QStringList seen;
        std::atomic<int> prepared{0};
        // The pool's job waits until the mark has been read: one that ends at once (a refused
        // signature) could otherwise be done before the window's thread awaits it.
        QSemaphore gate;
        const auto open = qScopeGuard([&gate] { gate.release(1); });
        m->engine.canInstall = [writable] { return writable; };
        // On the thread pool: it touches nothing of the test's but the counter.
        m->engine.prepare = [&prepared, &gate, throws](const QString &archive, const std::function<void()> &checked,
                                                       const std::atomic<bool> &) {
            gate.acquire();
            ++prepared;
            if (throws == "update")
                throw UpdateError(Updater::signatureMessage);
            if (throws == "other")
                throw std::runtime_error("disk full");
            checked();
            return archive + ".stage";
        };
        QString started;
        m->engine.start = [&seen, &started, throws](const QString &stage) {
            started = stage;
            seen.append("start");
            if (throws == "start")
                throw UpdateError(Updater::notStartedMessage);
        };
        m->engine.quit = [&seen] { seen.append("quit"); };
        const auto close = [&seen, &m] { seen.append(m->installing() ? "close installing" : "close"); };
        m->install(close);
        // The unpack runs on the pool; the window's thread meanwhile shows the mark.
        if (!steps.isEmpty()) {
            QVERIFY(m->installing());
            QCOMPARE(m->installTitle(), QStringLiteral("جارٍ التثبيت…"));
            gate.release();
            QTRY_VERIFY(!m->installing() || seen.contains("quit"));
        }
        // What the pool ran first, then what the window's thread did.
        const auto all = [&] { return QStringList(prepared.load(), QStringLiteral("prepare")) + seen; };
        QCOMPARE(all(), steps);
        if (steps.contains("start"))
            QCOMPARE(started, *m->file() + ".stage");
        QCOMPARE(m->errorText(), error);
        QCOMPARE(m->installing(), steps.contains("quit"));
        QCOMPARE(m->stageName(), downloaded ? QStringLiteral("downloaded") : QStringLiteral("ready"));
        if (m->installing()) {
            QCOMPARE(m->installTitle(), QStringLiteral("جارٍ التثبيت…"));
            m->install(close);              // a second call changes nothing
            QTest::qWait(50);
            QCOMPARE(all(), steps);
        } else {
            QCOMPARE(m->installTitle(), QStringLiteral("تثبيت وإعادة التشغيل"));
            QCOMPARE(m->readyText(), UpdateModel::readyMessage);
        }
    }

    // The unpack holds the pool's thread as long as it takes, never the window's: the dialog
    // tells its step, refuses a second press, and a dialog closed meanwhile installs nothing.
    void installRunsOffTheWindowsThread_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("waited for") << false;
        QTest::newRow("the dialog closed meanwhile") << true;
    }

    void installRunsOffTheWindowsThread()
    {
        QFETCH(bool, closed);
        FakeServer server;
        QVERIFY(server.listen());
        const QByteArray body(10, 'i');
        const UpdateManifest man = manifestFor("dl/teravo.tar.gz", body);
        server.on("GET", man.file, Reply::raw(body));
        auto m = std::make_shared<UpdateModel>(server.baseUrl(), man, false);
        m->download();
        QTRY_COMPARE(m->stageName(), QStringLiteral("downloaded"));

        struct Gate
        {
            QSemaphore checked, go, done;
            std::atomic<bool> stopSeen{false};
            std::atomic<int> prepares{0};
        };
        const auto gate = std::make_shared<Gate>();
        QStringList seen;
        m->engine.canInstall = [] { return true; };
        m->engine.prepare = [gate](const QString &archive, const std::function<void()> &checked, const std::atomic<bool> &stop) {
            ++gate->prepares;
            checked();
            gate->checked.release();
            // Held here until the test lets it go: a long unpack.
            const bool let = gate->go.tryAcquire(1, 60'000);
            gate->stopSeen = stop.load();
            gate->done.release();
            if (!let)
                throw std::runtime_error("never let go");
            return archive + ".stage";
        };
        m->engine.start = [&seen](const QString &) { seen.append("start"); };
        m->engine.quit = [&seen] { seen.append("quit"); };
        QPointer<UpdateModel> watched = m.get();
        m->install([&seen] { seen.append("close"); });
        QVERIFY(m->installing());
        QCOMPARE(m->readyText(), UpdateModel::checkingText);
        // The event loop turns while the pool's thread is held.
        QVERIFY(gate->checked.tryAcquire(1, 20'000));
        QTRY_COMPARE(m->readyText(), UpdateModel::unpackingText);
        bool ticked = false;
        QTimer::singleShot(0, [&ticked] { ticked = true; });
        QTRY_VERIFY(ticked);
        m->install([&seen] { seen.append("close again"); });
        QCOMPARE(gate->prepares.load(), 1);
        QVERIFY(seen.isEmpty());

        if (closed) {
            m.reset();
            QVERIFY(!watched);
        }
        gate->go.release();
        QVERIFY(gate->done.tryAcquire(1, 20'000));
        QCOMPARE(gate->stopSeen.load(), closed);
        if (closed) {
            // Nothing lands on the model that went: no installer, no close, no quit.
            QTest::qWait(100);
            QCOMPARE(seen, QStringList());
        } else {
            QTRY_COMPARE(seen, (QStringList{"start", "close", "quit"}));
            QCOMPARE(m->readyText(), UpdateModel::readyMessage);
            QVERIFY(m->installing());
        }
    }
};

QTEST_GUILESS_MAIN(TestUpdateModel)
#include "tst_updatemodel.moc"
