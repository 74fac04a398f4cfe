// The recorder link's engine: recorder settings and time, playback addresses, ffmpeg's
// arguments, its run (fake ffmpeg scripts), the explanation of failures, masking of the login,
// the probes against the fake server and a listening socket, the recorder check's branches, and
// one real pull from a local RTSP source.
#include "Await.h"
#include "PlanFfmpeg.h"
#include "Clock.h"
#include "DvrConfig.h"
#include "FakeServer.h"
#include "HttpAuth.h"
#include "PrivateFiles.h"
#include "RecorderPull.h"
#include "RtspSource.h"
#include "Rtsp.h"
#include "UserDefaults.h"

#include <QProcess>
#include <QTcpServer>

#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace fake;

namespace {

const QString Hik = QStringLiteral("hikvision");

// A moment in UTC.
QDateTime utc(const char *text)
{
    QDateTime at = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    at.setTimeSpec(Qt::UTC);
    return at;
}

DvrConfig config(const QString &brand, const QString &host, qint64 port = 554, const QString &user = {},
                 const QString &password = {}, qint64 offset = 0)
{
    DvrConfig c;
    c.brand = brand;
    c.host = host;
    c.port = port;
    c.user = user;
    c.password = password;
    c.timeOffsetMinutes = offset;
    return c;
}

// An executable script in `dir` with the given bash body.
QString script(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("#!/bin/bash\n" + body);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}


// A TCP port that takes connections, for the reachability test of the check.
struct Listening
{
    QTcpServer server;
    Listening() { server.listen(QHostAddress::LocalHost); }
    qint64 port() const { return server.serverPort(); }
};

// What another account can read of this process's children but `except`: their command lines,
// and their environments (readable by the same account only, but kept clean all the same).
QList<QByteArray> childrenSeen(qint64 except)
{
    QList<QByteArray> out;
    const QByteArray self = QByteArray::number(qint64(QCoreApplication::applicationPid()));
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.isEmpty() || !pid.at(0).isDigit() || pid.toLongLong() == except)
            continue;
        QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // "pid (name) state ppid ...": the name may hold spaces, so read after its last ")".
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2 || fields.at(1) != self)
            continue;
        for (const char *part : {"/cmdline", "/environ"}) {
            QFile f(QStringLiteral("/proc/") + pid + QLatin1String(part));
            if (f.open(QIODevice::ReadOnly))
                out.append(f.readAll().replace('\0', ' '));
        }
    }
    return out;
}

// The processes whose command line names `script` (a stand-in ffmpeg run by bash).
QList<qint64> processesRunning(const QString &script)
{
    QList<qint64> out;
    const QByteArray name = QFile::encodeName(script);
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.isEmpty() || !pid.at(0).isDigit())
            continue;
        QFile f(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (f.open(QIODevice::ReadOnly) && f.readAll().split('\0').contains(name))
            out.append(pid.toLongLong());
    }
    return out;
}

// A port where nothing listens.
qint64 closedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort(); // closed when `s` goes
}

// This program again, as a program of its own that pulls a clip and ends during the pull:
// "quit" (the event loop quits, the pull is called off as the agent does it, main returns),
// "exit" (exit() with the pull waiting) or "signal" (it waits for one). It prints
// "listed <path of the list file>" once ffmpeg runs.
int pullThenEnd(const QByteArray &ending)
{
    const PrivateFiles::Pin pin(qEnvironmentVariable("PULL_ROOT"));
    const Cancel cancel = Cancel::make();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [cancel] { cancel.cancel(); });
    bool listed = false;
    const auto running = [&ending, &listed](double) {
        if (std::exchange(listed, true))
            return;
        const QDir folder(PrivateFiles::folder());
        const QStringList lists = folder.entryList({QStringLiteral("*.ffconcat")}, QDir::Files);
        std::printf("listed %s\n", qPrintable(lists.isEmpty() ? QString() : folder.filePath(lists.first())));
        std::fflush(stdout);
        if (ending == "quit")
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        else if (ending == "exit")
            QTimer::singleShot(0, [] { std::exit(0); });
    };
    const QDateTime start = utc("2026-01-15T09:30:00");
    auto pulling = RecorderPull::pull(qEnvironmentVariable("PULL_FFMPEG"), config(Hik, "127.0.0.1", 1, "admin", "s3cr@t"),
                                      1, start, start.addSecs(10), false, "480p",
                                      QDir(qEnvironmentVariable("PULL_ROOT")).filePath("clip.mp4"), std::nullopt, running,
                                      cancel);
    return QCoreApplication::exec();
}

// The same for the recorder check: it prints "file <path>" once the check's file of the kind
// `extension` ("mp4", the clip ffmpeg writes, or "jpg", the still taken from it) is there.
int checkThenEnd(const QByteArray &ending, const QString &extension)
{
    const PrivateFiles::Pin pin(qEnvironmentVariable("PULL_ROOT"));
    QTcpServer recorder;
    if (!recorder.listen(QHostAddress::LocalHost))
        return 2;
    RecorderPull::clockPort = recorder.serverPort(); // a clock that never answers
    RecorderPull::clockTimeoutMs = 600'000;           // and the check waits for it, the still made
    const QDir folder(PrivateFiles::folder());
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        const QStringList files = folder.entryList({QStringLiteral("teravo-check-*.") + extension}, QDir::Files);
        if (files.isEmpty())
            return;
        look.stop();
        std::printf("file %s\n", qPrintable(folder.filePath(files.first())));
        std::fflush(stdout);
        if (ending == "quit")
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        else if (ending == "exit")
            QTimer::singleShot(0, [] { std::exit(0); });
    });
    look.start(20);
    auto checking = RecorderPull::check(qEnvironmentVariable("PULL_FFMPEG"),
                                        config(Hik, "127.0.0.1", recorder.serverPort(), "admin", "pw"), 1);
    return QCoreApplication::exec();
}

} // namespace

Q_DECLARE_METATYPE(DvrConfig)

class TestRecorder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readsSettings_data();
    void readsSettings();
    void recorderTime();
    void urls_data();
    void urls();
    void ffmpegArguments();
    void explains_data();
    void explains();
    void masksTheLogin_data();
    void masksTheLogin();
    void quotesTheLastCharacters();
    void findsFfmpeg();
    void readsTheUserDefaults();
    void safeFileNames();
    void privateFolderCannotBeTaken();

    void runReportsProgressAndErrors();
    void runKeepsTheEndOfLongOutput();
    void runEndsAtItsTimeout();
    void runCancelSendsSigterm();
    void runCannotStart();
    void pullJudgesTheFile();
    void pullMasksTheLoginInItsMessage();
    void snapshotNeedsStatusZero();
    void listGoesWithTheProgram_data();
    void listGoesWithTheProgram();
    void checkClipGoesWithTheProgram_data();
    void checkClipGoesWithTheProgram();

    void canReach();
    void readsTheClock();
    void slowClockPage();
    void checkBranches();
    void checkTiming_data();
    void checkTiming();

    void realPullFromAnRtspSource();

private:
    QTemporaryDir private_;
    std::unique_ptr<PrivateFiles::Pin> pin_;
};

void TestRecorder::initTestCase()
{
    pin_ = std::make_unique<PrivateFiles::Pin>(private_.path());
}

void TestRecorder::readsSettings_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("some");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<qint64>("port");
    QTest::addColumn<qint64>("offset");
    QTest::newRow("host only") << QByteArray(R"({"host":"10.0.0.5"})") << true << "" << qint64(554) << qint64(0);
    QTest::newRow("port 0") << QByteArray(R"({"host":"h","port":0})") << true << "" << qint64(554) << qint64(0);
    QTest::newRow("port not a number") << QByteArray(R"({"host":"h","port":"x"})") << true << "" << qint64(554) << qint64(0);
    QTest::newRow("port null") << QByteArray(R"({"host":"h","port":null})") << true << "" << qint64(554) << qint64(0);
    QTest::newRow("port as text") << QByteArray(R"({"host":"h","port":"555"})") << true << "" << qint64(555) << qint64(0);
    QTest::newRow("port negative") << QByteArray(R"({"host":"h","port":-5,"brand":"dahua"})") << true << "dahua"
                                   << qint64(-5) << qint64(0);
    QTest::newRow("offset as text") << QByteArray(R"({"host":"h","timeOffsetMinutes":"-60"})") << true << ""
                                    << qint64(554) << qint64(-60);
    QTest::newRow("host of spaces") << QByteArray(R"({"host":"  "})") << true << "" << qint64(554) << qint64(0);
    QTest::newRow("no host") << QByteArray(R"({"brand":"hikvision","port":554})") << false << "" << qint64(0) << qint64(0);
    QTest::newRow("host null") << QByteArray(R"({"host":null})") << false << "" << qint64(0) << qint64(0);
    QTest::newRow("host empty") << QByteArray(R"({"host":""})") << false << "" << qint64(0) << qint64(0);
    QTest::newRow("host an array") << QByteArray(R"({"host":["h"]})") << false << "" << qint64(0) << qint64(0);
    QTest::newRow("null") << QByteArray("null") << false << "" << qint64(0) << qint64(0);
    // Values no recorder can have are refused, not carried into an address or a time.
    QTest::newRow("port 1e300") << QByteArray(R"({"host":"h","port":1e300})") << false << "" << qint64(0) << qint64(0);
    QTest::newRow("port past the highest") << QByteArray(R"({"host":"h","port":"9223372036854775807"})") << false << ""
                                           << qint64(0) << qint64(0);
    QTest::newRow("port 65536") << QByteArray(R"({"host":"h","port":65536})") << false << "" << qint64(0) << qint64(0);
    QTest::newRow("port 65535") << QByteArray(R"({"host":"h","port":65535})") << true << "" << qint64(65535) << qint64(0);
    QTest::newRow("port -1e300, read as 554") << QByteArray(R"({"host":"h","port":-1e300})") << true << ""
                                              << std::numeric_limits<qint64>::min() << qint64(0);
    QTest::newRow("offset 1e300") << QByteArray(R"({"host":"h","timeOffsetMinutes":1e300})") << false << "" << qint64(0)
                                  << qint64(0);
    QTest::newRow("offset -1e300") << QByteArray(R"({"host":"h","timeOffsetMinutes":-1e300})") << false << ""
                                   << qint64(0) << qint64(0);
    QTest::newRow("offset of a clock reset to 1970") << QByteArray(R"({"host":"h","timeOffsetMinutes":29000000})")
                                                     << true << "" << qint64(554) << qint64(29'000'000);
    QTest::newRow("an array") << QByteArray(R"([{"host":"h"}])") << false << "" << qint64(0) << qint64(0);
}

void TestRecorder::readsSettings()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, some);
    const auto c = DvrConfig::from(*J::parse(json));
    QCOMPARE(c.has_value(), some);
    if (!c)
        return;
    QFETCH(QString, brand);
    QFETCH(qint64, port);
    QFETCH(qint64, offset);
    QCOMPARE(c->brand, brand);
    QCOMPARE(c->port, port);
    QCOMPARE(c->timeOffsetMinutes, offset);
    QCOMPARE(c->user, QString());
    QCOMPARE(c->password, QString());
}

// Run under two zones (see the CMake file): the computer's zone plays no part.
void TestRecorder::recorderTime()
{
    const QString p = QStringLiteral("yyyyMMdd'T'HHmmss");
    QCOMPARE(Rtsp::local(utc("2026-01-15T09:30:00"), p), QStringLiteral("20260115T103000"));
    QCOMPARE(Rtsp::local(utc("2026-01-15T09:30:00"), p, -60), QStringLiteral("20260115T093000"));
    QCOMPARE(Rtsp::local(utc("2026-01-15T23:30:00"), p), QStringLiteral("20260116T003000"));
    // Summer and winter alike, and no hour skipped where other zones change their clocks.
    QCOMPARE(Rtsp::local(utc("2026-07-15T09:30:00"), p), QStringLiteral("20260715T103000"));
    QCOMPARE(Rtsp::local(utc("2026-03-29T01:30:00"), p), QStringLiteral("20260329T023000"));
    QCOMPARE(Rtsp::local(utc("2026-10-25T01:30:00"), p), QStringLiteral("20261025T023000"));
    QCOMPARE(Rtsp::local(utc("2026-01-15T09:30:00"), p, 90), QStringLiteral("20260115T120000"));
    QCOMPARE(Rtsp::local(utc("2026-01-15T09:30:00"), QStringLiteral("yyyy_MM_dd_HH_mm_ss")),
             QStringLiteral("2026_01_15_10_30_00"));
    // The same moment given in the computer's zone.
    QCOMPARE(Rtsp::local(utc("2026-01-15T09:30:00").toLocalTime(), p), QStringLiteral("20260115T103000"));
    QCOMPARE(Rtsp::recorderZone().offsetFromUtc(QDateTime::currentDateTimeUtc()), 3600);
    // Offsets no recorder has are held at the limit, without overflowing into another time.
    const qint64 most = std::numeric_limits<qint64>::max();
    const QString far = Rtsp::local(utc("2026-01-15T09:30:00"), p, DvrConfig::maxOffsetMinutes);
    QCOMPARE(Rtsp::local(utc("2026-01-15T09:30:00"), p, most), far);
    QVERIFY2(far.startsWith(QStringLiteral("2126")), qPrintable(far));
    QCOMPARE(Rtsp::local(utc("2026-01-15T09:30:00"), p, std::numeric_limits<qint64>::min()),
             Rtsp::local(utc("2026-01-15T09:30:00"), p, -DvrConfig::maxOffsetMinutes));
}

void TestRecorder::urls_data()
{
    QTest::addColumn<DvrConfig>("cfg");
    QTest::addColumn<qint64>("channel");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QString>("url");
    const QString s = QStringLiteral("20260115T103000");
    const QString e = QStringLiteral("20260115T103100");
    QTest::newRow("hikvision, port 0") << config(Hik, "H", 0) << qint64(2) << qint64(0)
                                       << "rtsp://H:554/Streaming/tracks/201?starttime=" + s + "Z&endtime=" + e + "Z";
    QTest::newRow("HikVision, two-digit channel, port -1") << config("HikVision", "H", -1) << qint64(12) << qint64(0)
        << "rtsp://H:554/Streaming/tracks/1201?starttime=" + s + "Z&endtime=" + e + "Z";
    QTest::newRow("hikvision, offset -60") << config(Hik, "H", 555) << qint64(1) << qint64(-60)
        << QStringLiteral("rtsp://H:555/Streaming/tracks/101?starttime=20260115T093000Z&endtime=20260115T093100Z");
    QTest::newRow("DAHUA") << config("DAHUA", "H", 0) << qint64(2) << qint64(0)
        << QStringLiteral("rtsp://H:554/cam/playback?channel=2&subtype=0&starttime=2026_01_15_10_30_00&endtime=2026_01_15_10_31_00");
    QTest::newRow("template") << config("rtsp", "H/rec?c={ch}&s={start}&e={end}", 0) << qint64(2) << qint64(0)
                              << "rtsp://H:554/rec?c=2&s=" + s + "&e=" + e;
    QTest::newRow("empty brand, no path") << config("", "H", 8554) << qint64(2) << qint64(0)
                                          << QStringLiteral("rtsp://H:8554");
    QTest::newRow("credentials encoded") << config(Hik, "H", 554, "ad min", "p@ss:w/rd") << qint64(1) << qint64(0)
        << "rtsp://ad%20min:p%40ss%3Aw%2Frd@H:554/Streaming/tracks/101?starttime=" + s + "Z&endtime=" + e + "Z";
    QTest::newRow("password without a user") << config(Hik, "H", 554, "", "secret") << qint64(1) << qint64(0)
        << "rtsp://H:554/Streaming/tracks/101?starttime=" + s + "Z&endtime=" + e + "Z";
    QTest::newRow("non-ASCII password") << config("dahua", "H", 554, "u", "é") << qint64(1) << qint64(0)
        << QStringLiteral("rtsp://u:%C3%A9@H:554/cam/playback?channel=1&subtype=0&starttime=2026_01_15_10_30_00&endtime=2026_01_15_10_31_00");
}

void TestRecorder::urls()
{
    QFETCH(DvrConfig, cfg);
    QFETCH(qint64, channel);
    QFETCH(qint64, offset);
    QFETCH(QString, url);
    QCOMPARE(Rtsp::url(cfg, channel, utc("2026-01-15T09:30:00"), utc("2026-01-15T09:31:00"), offset), url);
}

void TestRecorder::ffmpegArguments()
{
    const QStringList plain = RecorderPull::ffmpegArguments("/p/l.ffconcat", 60, false, "480p", "/t/o.mp4", false);
    QCOMPARE(plain, (QStringList{"-hide_banner", "-loglevel", "error", "-y", "-f", "concat", "-safe", "0",
                                 "-protocol_whitelist", "file,rtsp,tcp", "-i", "/p/l.ffconcat", "-t", "60", "-vf",
                                 "scale=-2:480", "-r", "10", "-c:v", "libx264", "-preset", "veryfast", "-crf", "30",
                                 "-an", "-movflags", "+faststart", "/t/o.mp4"}));
    const QStringList full = RecorderPull::ffmpegArguments("/p/l.ffconcat", 5, true, "720p", "/t/o.mp4", true);
    QCOMPARE(full, (QStringList{"-hide_banner", "-loglevel", "error", "-y", "-nostats", "-progress", "pipe:1", "-f",
                                "concat", "-safe", "0", "-protocol_whitelist", "file,rtsp,tcp", "-i", "/p/l.ffconcat",
                                "-t", "5", "-vf", "scale=-2:720", "-r", "10", "-c:v", "libx264", "-preset", "veryfast",
                                "-crf", "28", "-c:a", "aac", "-b:a", "48k", "-ac", "1", "-movflags", "+faststart",
                                "/t/o.mp4"}));
    QCOMPARE(RecorderPull::ffmpegArguments("u", 1, false, "720P", "o", false).at(15), QStringLiteral("scale=-2:480"));

    // The list that hands ffmpeg the address: TCP, one input, no line an address could add.
    QCOMPARE(RecorderPull::inputList("rtsp://u:p%40ss@h:554/Streaming/tracks/101?starttime=1Z"),
             QByteArray("ffconcat version 1.0\nfile 'rtsp://u:p%40ss@h:554/Streaming/tracks/101?starttime=1Z'\n"
                        "option rtsp_transport tcp\n"));
    QCOMPARE(RecorderPull::inputList("rtsp://h:554/a'b\nfile '/etc/passwd'\r"),
             QByteArray("ffconcat version 1.0\nfile 'rtsp://h:554/a'\\''b%0Afile '\\''/etc/passwd'\\''%0D'\n"
                        "option rtsp_transport tcp\n"));

    const QDateTime t = utc("2026-01-15T09:30:00");
    QCOMPARE(RecorderPull::durationSeconds(t, t), qint64(1));
    QCOMPARE(RecorderPull::durationSeconds(t, t.addSecs(-5)), qint64(1));
    QCOMPARE(RecorderPull::durationSeconds(t, t.addMSecs(59'200)), qint64(60));
    QCOMPARE(RecorderPull::durationSeconds(t, t.addSecs(100)), qint64(100));
}

void TestRecorder::explains_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("gone");
    QTest::newRow("status -1, empty") << "" << -1 << "timeout" << false;
    QTest::newRow("status -1 wins") << "Connection refused" << -1 << "timeout" << false;
    QTest::newRow("our time-out text") << RecorderPull::timeoutText() << 1 << "timeout" << false;
    QTest::newRow("401") << "method DESCRIBE failed: 401 Unauthorized" << 1 << "auth" << false;
    QTest::newRow("401 before refused") << "401 ... Connection refused" << 1 << "auth" << false;
    QTest::newRow("RTSP reply 401") << "RTSP/1.0 401\n" << 1 << "auth" << false;
    // A code is a number of its own: not a playback time, a Hik track, a port or a log prefix.
    QTest::newRow("401 inside a date") << "at 20260401T140100z: Server returned 404 Not Found" << 1 << "notfound" << true;
    QTest::newRow("track 401") << "rtsp://h:554/Streaming/tracks/401?starttime=x: 404 Not Found" << 1 << "notfound"
                               << true;
    QTest::newRow("port and prefix") << "[rtsp @ 0x55d401a0] rtsp://h:4010/a: Server returned 404 Not Found" << 1
                                     << "notfound" << true;
    QTest::newRow("port 401, no reply code") << "rtsp://10.0.0.2:401/a: Invalid data found" << 1 << "empty" << true;
    QTest::newRow("404") << "404 Not Found" << 1 << "notfound" << true;
    QTest::newRow("454") << "454 Session Not Found" << 1 << "notfound" << true;
    QTest::newRow("REFUSED") << "CONNECTION REFUSED" << 1 << "refused" << false;
    QTest::newRow("timed out") << "Connection timed out" << 1 << "unreachable" << false;
    QTest::newRow("unreachable") << "Network is unreachable" << 1 << "unreachable" << false;
    QTest::newRow("invalid data") << "Invalid data found when processing input" << 1 << "empty" << true;
    QTest::newRow("nothing") << " \n " << 1 << "other" << false;
}

void TestRecorder::explains()
{
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(QString, kind);
    QFETCH(bool, gone);
    const Rtsp::Explanation e = Rtsp::explain(text, status);
    QCOMPARE(e.kind, kind);
    QCOMPARE(e.gone, gone);
    QVERIFY(!e.message.isEmpty());

    if (kind == QLatin1String("other") && text.trimmed().isEmpty())
        QCOMPARE(e.message, QStringLiteral("تعذّر السحب (رمز ffmpeg 1)."));
}

void TestRecorder::masksTheLogin_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    QTest::addColumn<QString>("kind");
    const QString tail = QStringLiteral(":554/Streaming/tracks/101?starttime=20260115T103000Z");
    // Short passwords are letters of ordinary words: only the login itself is masked, and the
    // failure is judged on ffmpeg's own words.
    QTest::newRow("'on', refused") << "admin" << "on" << "rtsp://admin:on@10.0.0.9" + tail + ": Connection refused"
                                   << "rtsp://****@10.0.0.9" + tail + ": Connection refused" << "refused";
    QTest::newRow("'on', refused on its own") << "admin" << "on" << "Connection refused" << "Connection refused"
                                              << "refused";
    QTest::newRow("'on', timed out") << "admin" << "on" << "Connection to tcp://10.0.0.9:554 failed: Connection timed out"
                                     << "Connection to tcp://10.0.0.9:554 failed: Connection timed out" << "unreachable";
    QTest::newRow("'e', not found") << "u" << "e" << "rtsp://u:e@h" + tail + ": Server returned 404 Not Found"
                                    << "rtsp://****@h" + tail + ": Server returned 404 Not Found" << "notfound";
    QTest::newRow("'e', no stream") << "u" << "e" << "Invalid data found when processing input"
                                    << "Invalid data found when processing input" << "empty";
    QTest::newRow("'e', other") << "u" << "e" << "Immediate exit requested at rtsp://u:e@h:554/x"
                                << "Immediate exit requested at rtsp://****@h:554/x" << "other";
    // A login as it goes into the address (encoded) and as typed (raw), with and without a
    // scheme; the user name goes with it.
    QTest::newRow("encoded") << "ad min" << "p@ss:1" << "rtsp://ad%20min:p%40ss%3A1@10.0.0.9" + tail + ": I/O error"
                             << "rtsp://****@10.0.0.9" + tail + ": I/O error" << "other";
    QTest::newRow("raw, to the last @") << "admin" << "p@ss:1" << "rtsp://admin:p@ss:1@10.0.0.9/x: I/O error"
                                        << "rtsp://****@10.0.0.9/x: I/O error" << "other";
    QTest::newRow("without a scheme") << "ad min" << "p @ss" << "opening ad min:p @ss@h and ad%20min:p%20%40ss@h"
                                      << "opening ****@h and ****@h" << "other";
    QTest::newRow("user only") << "u" << "" << "rtsp://u@h:1/x: I/O error" << "rtsp://****@h:1/x: I/O error"
                               << "other";
    QTest::newRow("an @ in the path stays") << "" << "" << "rtsp://h:1/a@b: I/O error" << "rtsp://h:1/a@b: I/O error"
                                            << "other";
}

void TestRecorder::masksTheLogin()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QFETCH(QString, kind);
    const DvrConfig c = config(Hik, "h", 554, user, password);
    QCOMPARE(Rtsp::mask(text, c), masked);
    const Rtsp::Explanation e = Rtsp::explain(text, 1, c);
    QCOMPARE(e.kind, kind);
    if (kind == QLatin1String("other") && text.trimmed().isEmpty())
        QCOMPARE(e.message, QStringLiteral("تعذّر السحب: ") + masked);
}

void TestRecorder::quotesTheLastCharacters()
{
    // The kind "other" quotes the last 200 characters, the whole text when it is that long.
    const QString long500 = QString(300, QLatin1Char('a')) + QString(200, QLatin1Char('b'));
    QCOMPARE(Rtsp::explain(long500, 1).message, QStringLiteral("تعذّر السحب: ") + QString(200, QLatin1Char('b')));
    const QString exact = QString(200, QLatin1Char('c'));
    QCOMPARE(Rtsp::explain(exact, 1).message, QStringLiteral("تعذّر السحب: ") + exact);
}

void TestRecorder::findsFfmpeg()
{
    const QStringList list = RecorderPull::ffmpegCandidates("/app", QByteArray("/a::/b/"));
    QCOMPARE(list, (QStringList{"/app/ffmpeg", "/opt/homebrew/bin/ffmpeg", "/usr/local/bin/ffmpeg", "/a/ffmpeg",
                                "/b//ffmpeg"}));
    QCOMPARE(RecorderPull::ffmpegCandidates({}, std::nullopt).size(), 2);

    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("own"));
    QDir().mkpath(dir.filePath("other"));
    const QString other = script(dir, "other/ffmpeg", "exit 0\n");
    QFile plain(dir.filePath("own/ffmpeg"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A file that is not executable is passed over; an executable one is taken first.
    QCOMPARE(RecorderPull::firstExecutable({dir.filePath("own/ffmpeg"), other}), std::optional<QString>(other));
    plain.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(RecorderPull::firstExecutable({dir.filePath("own/ffmpeg"), other}),
             std::optional<QString>(dir.filePath("own/ffmpeg")));
    QCOMPARE(RecorderPull::firstExecutable({dir.filePath("none"), dir.path()}), std::nullopt);
}

void TestRecorder::readsTheUserDefaults()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.ini");
    QCOMPARE(UserDefaults::recorderShopId(path), QString());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[General]\nTeravo.recorderShopId=5a0e0c1d-0000-4000-8000-000000000001\n");
    f.close();
    QCOMPARE(UserDefaults::recorderShopId(path), QStringLiteral("5a0e0c1d-0000-4000-8000-000000000001"));
    QCOMPARE(UserDefaults::recorderShopId({}), QString());
    QVERIFY(UserDefaults::filePath().endsWith(QStringLiteral("/com.teravo.desktop/defaults.ini")));
}

void TestRecorder::safeFileNames()
{
    QCOMPARE(RecorderPull::safeName("job-12_a"), QStringLiteral("job-12_a"));
    for (const QString &id : {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral(".."), QString(),
                             QStringLiteral("a b")}) {
        const QString name = RecorderPull::safeName(id);
        QVERIFY2(!QUuid::fromString(name).isNull(), qPrintable(id));
    }
}

void TestRecorder::privateFolderCannotBeTaken()
{
    const QString name = QStringLiteral("Teravo-Docs-") + QString::number(::getuid());
    const auto closed = [](const QString &dir) {
        return (QFileInfo(dir).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                                | QFile::WriteOther | QFile::ExeOther)) == 0;
    };
    // Another account made the usual name first, open to all (as root the test can be that
    // account), or put a link there: this run goes on in a fresh folder of its own.
    struct Case
    {
        const char *name;
        bool asRoot;
    };
    for (const Case &k : {Case{"a link to an open folder", false}, Case{"another user's open folder", true}}) {
        if (k.asRoot && ::getuid() != 0)
            continue;
        QTemporaryDir root;
        const PrivateFiles::Pin pin(root.path());
        const QString usual = QDir(root.path()).filePath(name);
        const QString elsewhere = QDir(root.path()).filePath(QStringLiteral("open"));
        QVERIFY(QDir().mkpath(elsewhere));
        QFile::setPermissions(elsewhere, QFile::Permissions(0x7777));
        if (k.asRoot) {
            QVERIFY(QDir().rename(elsewhere, usual));
            QVERIFY2(::chown(QFile::encodeName(usual).constData(), 65534, 65534) == 0, k.name);
        } else {
            QVERIFY(QFile::link(elsewhere, usual));
        }
        const QString clip = PrivateFiles::place(QStringLiteral("teravo-clip-j1.mp4"));
        const QString folder = PrivateFiles::folder();
        QVERIFY2(folder != usual && folder.startsWith(usual + QLatin1Char('-')), qPrintable(folder));
        QCOMPARE(QFileInfo(clip).absolutePath(), folder);
        QCOMPARE(QFileInfo(folder).ownerId(), ::getuid());
        QVERIFY2(closed(folder), k.name);
        const QString written = PrivateFiles::write("%PDF", QStringLiteral("pdf"));
        QCOMPARE(QFileInfo(written).absolutePath(), folder);
        PrivateFiles::removeWritten();
        QVERIFY2(!QFileInfo::exists(folder), k.name);
        QVERIFY(QDir(k.asRoot ? usual : elsewhere).isEmpty());
    }

    // Unpinned, the user's runtime folder holds it when it is a private folder of this user's;
    // one open to others is passed over.
    pin_.reset();
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QCOMPARE(PrivateFiles::folder(), QDir(runtime.path()).filePath(QStringLiteral("Teravo-Docs")));
    QFile::setPermissions(runtime.path(), QFile::Permissions(0x7777));
    QCOMPARE(PrivateFiles::folder().startsWith(runtime.path()), false);
    if (before.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", before);
    pin_ = std::make_unique<PrivateFiles::Pin>(private_.path());
}

// --- the runner ---

void TestRecorder::runReportsProgressAndErrors()
{
    QTemporaryDir dir;
    // Progress lines of all kinds, one split across two writes, a last one without a line feed.
    const QString ffmpeg = script(dir, "ffmpeg",
        "printf 'frame=1\\nout_time_us=N/A\\nout_time_ms=0\\nout_time_us=\\nout_time_ms=-199902\\nprogress=continue\\nnoequals\\n'\n"
        "printf 'out_time_us=150'; sleep 0.2; printf '0000\\nout_time_ms=1500000\\nout_time=00:00:01.5\\n'\n"
        "printf 'out_time_us=9999'\n"
        "printf 'bad\\xffbytes\\n' >&2\n"
        "exit 3\n");
    QList<qint64> seen;
    const auto r = await(RecorderPull::run(ffmpeg, {}, 30, [&seen](qint64 us) { seen.append(us); }));
    QVERIFY(r.ok());
    QCOMPARE(r.value->status, 3);
    QCOMPARE(r.value->text, QString()); // not UTF-8: no text
    QCOMPARE(seen, (QList<qint64>{1'500'000, 1'500'000}));

    const QString quiet = script(dir, "quiet", "exit 0\n");
    const auto q = await(RecorderPull::run(quiet, {}, 30));
    QCOMPARE(q.value->status, 0);
    QCOMPARE(q.value->text, QString());

    // The arguments reach the child one by one, untouched; the error text comes whole.
    const QString echo = script(dir, "echo", "printf '%s|' \"$@\" >&2; exit 1\n");
    const auto e = await(RecorderPull::run(echo, {"a b", "$HOME", "x;y", "ü"}, 30));
    QCOMPARE(e.value->status, 1);
    QCOMPARE(e.value->text, QStringLiteral("a b|$HOME|x;y|ü|"));
}

void TestRecorder::runKeepsTheEndOfLongOutput()
{
    QTemporaryDir dir;
    // Two megabytes of a recorder's repeated answer in two-byte letters, then the verdict; and
    // a progress line of a megabyte that never ends before the real ones.
    const QString ffmpeg = script(dir, "ffmpeg",
        "for i in $(seq 1 20000); do printf 'ééééééééééééééééééééééééééééééééééééééééééééééééé\n' >&2; done\n"
        "printf 'Connection refused\n' >&2\n"
        "head -c 1048576 /dev/zero | tr '\\0' 'x'\n"
        "printf '\nout_time_us=2000000\n'\n"
        "exit 1\n");
    QList<qint64> seen;
    const auto r = await(RecorderPull::run(ffmpeg, {}, 60, [&seen](qint64 us) { seen.append(us); }));
    QVERIFY(r.ok());
    QCOMPARE(r.value->status, 1);
    QVERIFY2(r.value->text.endsWith(QStringLiteral("é\nConnection refused\n")), qPrintable(r.value->text.right(80)));
    QVERIFY(r.value->text.toUtf8().size() <= 64 * 1024);
    QCOMPARE(seen, QList<qint64>{2'000'000});
}

void TestRecorder::runEndsAtItsTimeout()
{
    QTemporaryDir dir;
    // A child that handles SIGTERM and exits with its own status still ran out of time.
    const QString handles = script(dir, "handles", "sleep 30 & trap 'kill $!; echo bye >&2; exit 7' TERM\nwait\n");
    const QString dies = script(dir, "dies", "exec sleep 30\n");
    for (const QString &ffmpeg : {handles, dies}) {
        QElapsedTimer t;
        t.start();
        const auto r = await(RecorderPull::run(ffmpeg, {}, 0.5));
        QVERIFY(r.ok());
        QCOMPARE(r.value->status, -1);
        QCOMPARE(r.value->text, RecorderPull::timeoutText());
        QVERIFY(t.elapsed() < 20'000);
    }
}

void TestRecorder::runCancelSendsSigterm()
{
    QTemporaryDir dir;
    const QString handles = script(dir, "handles", "sleep 30 & trap 'kill $!; echo bye >&2; exit 7' TERM\necho started > \"$1\"\nwait\n");
    const QString dies = script(dir, "dies", "echo started > \"$1\"\nexec sleep 30\n");
    const QString mark = dir.filePath("mark");

    // Handled: its own status and text.
    Cancel c1 = Cancel::make();
    auto t1 = RecorderPull::run(handles, {mark}, 100, {}, c1);
    QTRY_VERIFY(QFile::exists(mark));
    c1.cancel();
    const auto r1 = await(std::move(t1));
    QCOMPARE(r1.value->status, 7);
    QCOMPARE(r1.value->text, QStringLiteral("bye\n"));

    // Not handled: ended as by a time-out.
    QFile::remove(mark);
    Cancel c2 = Cancel::make();
    auto t2 = RecorderPull::run(dies, {mark}, 100, {}, c2);
    QTRY_VERIFY(QFile::exists(mark));
    c2.cancel();
    const auto r2 = await(std::move(t2));
    QCOMPARE(r2.value->status, -1);
    QCOMPARE(r2.value->text, RecorderPull::timeoutText());

    // Called off before the child existed: it is ended once it starts, not at its time-out.
    Cancel c3 = Cancel::make();
    c3.cancel();
    QElapsedTimer t;
    t.start();
    const auto r3 = await(RecorderPull::run(dies, {dir.filePath("mark3")}, 100, {}, c3));
    QCOMPARE(r3.value->status, -1);
    QVERIFY(t.elapsed() < 20'000);
}

void TestRecorder::runCannotStart()
{
    const auto r = await(RecorderPull::run("/nonexistent/ffmpeg", {}, 5));
    QVERIFY(r.ok());
    QCOMPARE(r.value->status, 1);
    QVERIFY2(r.value->text.startsWith(QStringLiteral("تعذّر تشغيل ffmpeg: ")), qPrintable(r.value->text));
}

// --- pull and still ---

void TestRecorder::pullJudgesTheFile()
{
    QTemporaryDir out;
    const QString file = out.filePath("clip.mp4");
    const DvrConfig c = config(Hik, "127.0.0.1", 1);
    const QDateTime start = utc("2026-01-15T09:30:00");
    struct Case
    {
        const char *plan;
        bool ok;
        const char *kind;
        bool gone;
    };
    const QList<Case> cases{
        {"ok 1024", true, "ok", false},
        {"ok 1023", false, "empty", true},
        {"err 0 some warning", false, "empty", true},
        {"err 1 404 Not Found", false, "notfound", true},
        {"err 1 @URL@: Connection refused", false, "refused", false},
        {"err 1 weird", false, "other", false},
    };
    for (const Case &k : cases) {
        PlanFfmpeg ff({QString::fromLatin1(k.plan)});
        // An older file never passes for this pull's.
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, 'x'));
        old.close();
        QList<double> shares;
        const auto r = await(RecorderPull::pull(ff.path, c, 1, start, start.addSecs(10), false, "480p", file,
                                                std::nullopt, [&shares](double s) { shares.append(s); }));
        QVERIFY(r.ok());
        QCOMPARE(r.value->ok, k.ok);
        QCOMPARE(r.value->kind, QString::fromLatin1(k.kind));
        QCOMPARE(r.value->gone, k.gone);
        QCOMPARE(r.value->bytes, k.ok ? qint64(1024) : qint64(0));
        QCOMPARE(r.value->message.isEmpty(), k.ok);
        QCOMPARE(ff.calls().size(), 1);
        QVERIFY(ff.calls().first().contains(QStringLiteral("-progress pipe:1")));
    }

    // Progress past the pull's length is a share of 1; the warnings of a good file do not count.
    QTemporaryDir dir;
    const QString progress = script(dir, "ffmpeg",
        "printf 'out_time_us=5000000\\nout_time_us=15000000\\n'\n"
        "head -c 2000 /dev/zero > \"${@: -1}\"\n"
        "echo '[h264 @ 0x1] non-existing PPS 0 referenced' >&2\n");
    QList<double> shares;
    const auto r = await(RecorderPull::pull(progress, c, 1, start, start.addSecs(10), false, "480p", file, std::nullopt,
                                            [&shares](double s) { shares.append(s); }));
    QVERIFY(r.value->ok);
    QCOMPARE(r.value->message, QString());
    QCOMPARE(shares, (QList<double>{0.5, 1.0}));
}

void TestRecorder::pullMasksTheLoginInItsMessage()
{
    QTemporaryDir out;
    const DvrConfig c = config(Hik, "127.0.0.1", 1, "admin", "s3cr@t");
    // ffmpeg's words as its concat reader writes them: a line naming the address, then the
    // list's path with the failure.
    QTemporaryDir dir;
    const QString ffmpeg = script(dir, "ffmpeg",
        "for a; do [ \"$p\" = -i ] && list=\"$a\"; p=\"$a\"; done\n"
        "url=$(sed -n \"s/^file '\\(.*\\)'$/\\1/p\" \"$list\")\n"
        "printf \"[concat @ 0x55d0] Impossible to open '%s'\\n%s: Input/output error\\n\" \"$url\" \"$list\" >&2\n"
        "echo \"$*\" > \"$(dirname \"$0\")/args\"; exit 1\n");
    const QDateTime start = utc("2026-01-15T09:30:00");
    const auto r = await(RecorderPull::pull(ffmpeg, c, 1, start, start.addSecs(10), false, "480p",
                                            out.filePath("c.mp4"), qint64(60)));
    QCOMPARE(r.value->kind, QStringLiteral("other"));
    // Read as a direct pull's text: the address, masked, with ffmpeg's failure.
    QCOMPARE(r.value->message, QStringLiteral("تعذّر السحب: rtsp://****@127.0.0.1:1/Streaming/tracks/101?"
                                              "starttime=20260115T113000Z&endtime=20260115T113010Z: Input/output error"));
    // The explicit offset replaced the recorder's own (one hour later); the list is gone.
    QFile args(dir.filePath("args"));
    QVERIFY(args.open(QIODevice::ReadOnly));
    const QString list = QString::fromUtf8(args.readAll()).section(QStringLiteral(" -i "), 1).section(QLatin1Char(' '), 0, 0);
    QVERIFY2(list.startsWith(PrivateFiles::folder()) && list.endsWith(QStringLiteral(".ffconcat")), qPrintable(list));
    QVERIFY(!QFileInfo::exists(list));
}

void TestRecorder::listGoesWithTheProgram_data()
{
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<int>("signal");
    QTest::newRow("quit") << QByteArray("quit") << 0;
    QTest::newRow("exit") << QByteArray("exit") << 0;
    QTest::newRow("SIGTERM") << QByteArray("signal") << int(SIGTERM);
    QTest::newRow("SIGINT") << QByteArray("signal") << int(SIGINT);
    QTest::newRow("SIGHUP") << QByteArray("signal") << int(SIGHUP);
    // Every signal whose default ends the program gets the same end.
    QTest::newRow("SIGQUIT") << QByteArray("signal") << int(SIGQUIT);
    QTest::newRow("SIGUSR1") << QByteArray("signal") << int(SIGUSR1);
    QTest::newRow("SIGUSR2") << QByteArray("signal") << int(SIGUSR2);
    QTest::newRow("SIGALRM") << QByteArray("signal") << int(SIGALRM);
    QTest::newRow("SIGPIPE") << QByteArray("signal") << int(SIGPIPE);
    QTest::newRow("SIGRTMIN") << QByteArray("signal") << int(SIGRTMIN);
    // Nothing of the program runs: the list stays, but ffmpeg still ends with it.
    QTest::newRow("SIGKILL") << QByteArray("signal") << int(SIGKILL);
}

void TestRecorder::listGoesWithTheProgram()
{
    // The list file holds the recorder's login: it goes with the program, whichever way the
    // program ends while ffmpeg still reads the recorder.
    QFETCH(QByteArray, ending);
    QFETCH(int, signal);
    PlanFfmpeg ffmpeg({QStringLiteral("prog 1000000 2048")});
    QTemporaryDir root;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULL_THEN_END"), QString::fromLatin1(ending));
    env.insert(QStringLiteral("PULL_ROOT"), root.path());
    env.insert(QStringLiteral("PULL_FFMPEG"), ffmpeg.path);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QByteArray said;
    QVERIFY(QTest::qWaitFor([&] {
        said += child.readAllStandardOutput();
        return said.contains('\n') || child.state() == QProcess::NotRunning;
    }));
    QVERIFY2(said.startsWith("listed /"), (said + child.readAllStandardError()).constData());
    const QString list = QString::fromLocal8Bit(said.mid(7).trimmed());
    if (signal) {
        QFile secret(list);
        QVERIFY(secret.open(QIODevice::ReadOnly));
        QVERIFY(secret.readAll().contains("admin:s3cr%40t@"));
        QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
    }
    QVERIFY(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }));
    QCOMPARE(child.exitStatus(), signal ? QProcess::CrashExit : QProcess::NormalExit);
    if (signal)
        QCOMPARE(child.exitCode(), signal);    // ended by the signal itself, as before
    if (signal != SIGKILL)
        QVERIFY2(!QFileInfo::exists(list), qPrintable(list));
    // The stand-in ffmpeg, held until told to go on, ends with the program all the same.
    const auto stillRunning = [&ffmpeg] { return processesRunning(ffmpeg.path); };
    const bool ended = QTest::qWaitFor([&] { return stillRunning().isEmpty(); });
    const QList<qint64> left = stillRunning();
    for (const qint64 pid : left)
        ::kill(pid_t(pid), SIGKILL);
    QVERIFY2(ended, qPrintable(QStringLiteral("ffmpeg outlived the program: %1 running").arg(left.size())));
}

void TestRecorder::checkClipGoesWithTheProgram_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QStringList>("plan");
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<int>("signal");
    // The clip while ffmpeg writes it; the still once made, while the check waits for the clock.
    const QList<std::tuple<const char *, QString, QStringList>> files{
        {"clip", QStringLiteral("mp4"), {QStringLiteral("opens 1000000 2048")}},
        {"still", QStringLiteral("jpg"), {QStringLiteral("ok 2000"), QStringLiteral("ok 10")}}};
    for (const auto &[name, extension, plan] : files) {
        const auto row = [&](const char *ending) -> QTestData & { return QTest::addRow("%s, %s", name, ending) << extension << plan; };
        row("quit") << QByteArray("quit") << 0;
        row("exit") << QByteArray("exit") << 0;
        row("SIGTERM") << QByteArray("signal") << int(SIGTERM);
        row("SIGINT") << QByteArray("signal") << int(SIGINT);
        row("SIGHUP") << QByteArray("signal") << int(SIGHUP);
    }
}

// The connection check's clip and its still (a frame of a shop's camera) go with the program,
// as the pull's list does, whichever way the program ends while the check holds them.
void TestRecorder::checkClipGoesWithTheProgram()
{
    QFETCH(QString, extension);
    QFETCH(QStringList, plan);
    QFETCH(QByteArray, ending);
    QFETCH(int, signal);
    PlanFfmpeg ffmpeg(plan);
    QTemporaryDir root;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CHECK_THEN_END"), QString::fromLatin1(ending));
    env.insert(QStringLiteral("CHECK_FILE"), extension);
    env.insert(QStringLiteral("PULL_ROOT"), root.path());
    env.insert(QStringLiteral("PULL_FFMPEG"), ffmpeg.path);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QByteArray said;
    QVERIFY(QTest::qWaitFor([&] {
        said += child.readAllStandardOutput();
        return said.contains('\n') || child.state() == QProcess::NotRunning;
    }));
    QVERIFY2(said.startsWith("file /"), (said + child.readAllStandardError()).constData());
    const QString file = QString::fromLocal8Bit(said.mid(5).trimmed());
    if (signal)
        QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
    QVERIFY(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }));
    QCOMPARE(child.exitStatus(), signal ? QProcess::CrashExit : QProcess::NormalExit);
    const bool ended = QTest::qWaitFor([&ffmpeg] { return processesRunning(ffmpeg.path).isEmpty(); });
    for (const qint64 pid : processesRunning(ffmpeg.path))
        ::kill(pid_t(pid), SIGKILL);
    QVERIFY(ended);
    QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
}

void TestRecorder::snapshotNeedsStatusZero()
{
    QTemporaryDir dir;
    const QString jpg = dir.filePath("s.jpg");
    const QString writesAndFails = script(dir, "bad", "head -c 10 /dev/zero > \"${@: -1}\"; exit 1\n");
    QCOMPARE(*await(RecorderPull::snapshot(writesAndFails, "in.mp4", jpg)).value, false);
    QFile::remove(jpg);
    const QString good = script(dir, "good", "[ \"$5 $6 $7\" = '-ss 1 -i' ] && head -c 10 /dev/zero > \"${@: -1}\"\n");
    QCOMPARE(*await(RecorderPull::snapshot(good, "in.mp4", jpg)).value, true);
    const QString writesNothing = script(dir, "none", "exit 0\n");
    QFile::remove(jpg);
    QCOMPARE(*await(RecorderPull::snapshot(writesNothing, "in.mp4", jpg)).value, false);
}

// --- probes ---

void TestRecorder::canReach()
{
    Listening open;
    QVERIFY(*await(RecorderPull::canReach("127.0.0.1", open.port())).value);
    QVERIFY(*await(RecorderPull::canReach("127.0.0.1/rec?c={ch}", open.port())).value);
    QVERIFY(!*await(RecorderPull::canReach("127.0.0.1", closedPort())).value);
    QVERIFY(!*await(RecorderPull::canReach("no-such-host.invalid", open.port())).value);
    // A port past the highest is no port: not the open one it would wrap round to.
    QVERIFY(!*await(RecorderPull::canReach("127.0.0.1", 65536 + open.port())).value);
}

void TestRecorder::readsTheClock()
{
    FakeServer server;
    QVERIFY(server.listen());
    RecorderPull::clockPort = server.port();
    const Reply page = Reply::raw("<Time><localTime>2026-01-15T10:30:05+03:00</localTime>"
                                  "<other>2026-01-15 11:00:00</other></Time>",
                                  200, "application/xml");
    const QDateTime expected = utc("2026-01-15T09:30:05");

    for (const auto scheme : {Login::Digest, Login::Basic}) {
        server.on("GET", "ISAPI/System/time", behindLogin(scheme, "admin", "p@ss", page));
        server.clearLog();
        const auto clock = await(RecorderPull::readClock(config("HikVision", "127.0.0.1/x", 554, "admin", "p@ss")));
        QVERIFY(clock.ok());
        QVERIFY(clock.value->has_value());
        QCOMPARE(clock.value->value().toUTC(), expected);

        // A wrong password: the second challenge goes unanswered, quickly.
        server.clearLog();
        QElapsedTimer t;
        t.start();
        const auto wrong = await(RecorderPull::readClock(config(Hik, "127.0.0.1", 554, "admin", "nope")));
        QVERIFY(!wrong.value->has_value());
        QCOMPARE(server.count("GET", "ISAPI/System/time"), 2);
        QVERIFY(t.elapsed() < 5000);
    }

    // Dahua's page, a date written with a space.
    server.on("GET", "cgi-bin/global.cgi", Reply::raw("result=2026-01-15 10:30:05\r\n", 200, "text/plain"));
    const auto dahua = await(RecorderPull::readClock(config("dahua", "127.0.0.1")));
    QCOMPARE(dahua.value->value().toUTC(), expected);
    QCOMPARE(server.requests("GET", "cgi-bin/global.cgi").first().query.queryItemValue("action"),
             QStringLiteral("getCurrentTime"));

    // Other statuses, no date, other makes (nothing sent).
    server.on("GET", "ISAPI/System/time", Reply::raw("<Time/>", 404, "application/xml"));
    QVERIFY(!await(RecorderPull::readClock(config(Hik, "127.0.0.1"))).value->has_value());
    server.on("GET", "ISAPI/System/time", Reply::raw("<Time>soon</Time>", 200, "application/xml"));
    QVERIFY(!await(RecorderPull::readClock(config(Hik, "127.0.0.1"))).value->has_value());
    server.clearLog();
    QVERIFY(!await(RecorderPull::readClock(config("rtsp", "127.0.0.1"))).value->has_value());
    QVERIFY(!await(RecorderPull::readClock(config("", "127.0.0.1"))).value->has_value());
    QCOMPARE(server.log().size(), 0);
    RecorderPull::clockPort = 80;
}

// A clock page that never answers ends at the read's time-out, inside the reply's own abort:
// its client goes only after the abort has returned.
void TestRecorder::slowClockPage()
{
    FakeServer server;
    QVERIFY(server.listen());
    const int port = std::exchange(RecorderPull::clockPort, server.port());
    const int timeout = std::exchange(RecorderPull::clockTimeoutMs, 200);
    const auto restore = qScopeGuard([port, timeout] {
        RecorderPull::clockPort = port;
        RecorderPull::clockTimeoutMs = timeout;
    });
    server.on("GET", "ISAPI/System/time", Reply::hang());
    const auto clock = await(RecorderPull::readClock(config("hikvision", "127.0.0.1")));
    QVERIFY(clock.ok());
    QVERIFY(!clock.value->has_value());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// --- the check ---

void TestRecorder::checkBranches()
{
    Clock::Pin at(utc("2026-01-15T09:30:00"));
    Listening open;
    FakeServer clockServer;
    QVERIFY(clockServer.listen());
    RecorderPull::clockPort = clockServer.port();
    // The recorder's clock 1 s ahead of the computer's.
    clockServer.on("GET", "ISAPI/System/time", Reply::raw("<localTime>2026-01-15T10:30:01</localTime>", 200, "text/xml"));

    const QString folder = PrivateFiles::folder();
    const auto leftovers = [folder] {
        return QDir(folder).entryList({QStringLiteral("teravo-check-*.mp4")}, QDir::Files);
    };
    const auto states = [](const RecorderPull::CheckResult &r) {
        QStringList s;
        for (const auto &step : r.steps)
            s << step.state;
        return s.join(QLatin1Char(' '));
    };
    const DvrConfig cfg = config(Hik, "127.0.0.1", open.port(), "admin", "pw");

    // No ffmpeg: nothing probed.
    {
        const auto r = *await(RecorderPull::check(std::nullopt, cfg, 1)).value;
        QCOMPARE(states(r), QStringLiteral("bad skip skip skip"));
        QCOMPARE(r.error, std::optional<QString>(QStringLiteral("قارئ الفيديو غير موجود على هذا الكمبيوتر")));
        QCOMPARE(r.steps[1].text, QString());
    }
    // Not reachable; port 0 shown and tested as 554, the host without its template.
    {
        PlanFfmpeg ff({"ok 2000"});
        const qint64 closed = closedPort();
        const auto r = *await(RecorderPull::check(ff.path, config("rtsp", "127.0.0.1/x?{ch}", closed), 1)).value;
        QCOMPARE(states(r), QStringLiteral("bad skip skip skip"));
        QCOMPARE(*r.error, QStringLiteral("جهاز التسجيل 127.0.0.1 لا يرد على المنفذ ") + QString::number(closed));
        QVERIFY(ff.calls().isEmpty());
    }
    struct Case
    {
        const char *name;
        QStringList plan;
        const char *states;
        bool ok;
        std::optional<qint64> suggested;
        int pulls;                     // ffmpeg calls for pulls (the still not counted)
        bool still;
        const char *timing;            // the start of the timing text
    };
    const QList<Case> cases{
        {"found", {"ok 2000", "ok 10"}, "ok ok ok ok", true, std::nullopt, 1, true, "ساعة الجهاز مطابقة"},
        {"found, still fails", {"ok 2000", "err 1 x"}, "ok ok ok ok", true, std::nullopt, 1, false, "ساعة الجهاز مطابقة"},
        {"auth", {"err 1 401 Unauthorized"}, "ok bad skip skip", false, std::nullopt, 1, false, ""},
        {"unreachable", {"err 1 Connection timed out"}, "ok ok bad skip", false, std::nullopt, 1, false, ""},
        {"an hour back", {"err 1 404 Not Found", "ok 2000", "ok 10"}, "ok ok ok warn", true, qint64(-60), 2, true,
         "التسجيل ظهر بفرق \u22121 ساعة"},
        {"an hour on", {"err 1 404 Not Found", "err 1 401 Unauthorized", "ok 2000", "ok 10"}, "ok ok ok warn", true,
         qint64(60), 3, true, "التسجيل ظهر بفرق +1 ساعة"},
        {"nowhere", {"err 1 404 Not Found", "err 1 401 Unauthorized", "err 0 "}, "ok ok bad skip", false,
         std::nullopt, 3, false, ""},
    };
    for (const Case &k : cases) {
        PlanFfmpeg ff(k.plan);
        const auto out = await(RecorderPull::check(ff.path, cfg, 1));
        QVERIFY2(out.ok(), k.name);
        const auto &r = *out.value;
        QCOMPARE(r.steps.size(), 4);
        QCOMPARE(r.steps[3].title, QStringLiteral("التوقيت"));
        QVERIFY2(states(r) == QLatin1String(k.states), qPrintable(QString::fromLatin1(k.name) + ": " + states(r)));
        QCOMPARE(r.ok, k.ok);
        QCOMPARE(r.error.has_value(), !k.ok);
        QCOMPARE(r.suggestedOffset, k.suggested);
        QCOMPARE(r.snapshotPath.has_value(), k.still);
        QCOMPARE(r.recorderClock.has_value(), k.ok);
        const QStringList calls = ff.calls();
        QCOMPARE(calls.size(), k.pulls + (r.ok ? 1 : 0));
        QVERIFY2(*k.timing ? r.steps[3].text.startsWith(QString::fromUtf8(k.timing)) : r.steps[3].text.isEmpty(), qPrintable(QString::fromLatin1(k.name) + ": " + r.steps[3].text));
        QVERIFY2(leftovers().isEmpty(), k.name);
        // A 10 s piece ending 70 s ago, at 480 lines and without sound.
        QVERIFY(calls.first().contains(QStringLiteral("starttime=20260115T102840Z&endtime=20260115T102850Z")));
        QVERIFY(calls.first().contains(QStringLiteral("-an")));
        QVERIFY(calls.first().contains(QStringLiteral("scale=-2:480")));
        if (k.still)
            QFile::remove(*r.snapshotPath);
    }
    const QString auth = QStringLiteral("اسم المستخدم أو كلمة مرور جهاز التسجيل خاطئة");
    {
        PlanFfmpeg ff({"err 1 401 Unauthorized"});
        const auto r = *await(RecorderPull::check(ff.path, cfg, 1)).value;
        QCOMPARE(*r.error, auth);
        QVERIFY(r.steps[1].text.startsWith(auth));
    }
    RecorderPull::clockPort = 80;
}

void TestRecorder::checkTiming_data()
{
    QTest::addColumn<double>("difference");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("text");
    const QString same = QStringLiteral("ساعة الجهاز مطابقة · لا حاجة لفرق التوقيت");
    QTest::newRow("1.4 s") << 1.4 << "ok" << same;
    QTest::newRow("-1.4 s") << -1.4 << "ok" << same;
    QTest::newRow("1.6 s") << 1.6 << "ok" << QStringLiteral("فرق 2 ثوانٍ فقط · لا حاجة لفرق التوقيت");
    QTest::newRow("90 s behind") << -90.0 << "ok" << QStringLiteral("فرق 90 ثوانٍ فقط · لا حاجة لفرق التوقيت");
    QTest::newRow("119.6 s") << 119.6 << "ok" << QStringLiteral("فرق 120 ثوانٍ فقط · لا حاجة لفرق التوقيت");
    QTest::newRow("120 s") << 120.0 << "warn"
                           << QStringLiteral("ساعة الجهاز تختلف عن ساعة الكمبيوتر بـ2 دقيقة. صحّح ساعة الجهاز (المنطقة GMT+1، ويُفضّل تفعيل NTP).");
    QTest::newRow("150 s") << 150.0 << "warn"
                           << QStringLiteral("ساعة الجهاز تختلف عن ساعة الكمبيوتر بـ3 دقيقة. صحّح ساعة الجهاز (المنطقة GMT+1، ويُفضّل تفعيل NTP).");
}

void TestRecorder::checkTiming()
{
    QFETCH(double, difference);
    QFETCH(QString, state);
    QFETCH(QString, text);
    const RecorderPull::CheckStep s = RecorderPull::timing(difference, std::nullopt);
    QCOMPARE(s.state, state);
    QCOMPARE(s.text, text);

    // Found only at a shifted offset: the shift, with a sign only when there is one, and
    // minutes when it is not whole hours.
    const auto shifted = [](qint64 offset) { return RecorderPull::timing(std::nullopt, offset).text; };
    const QString tail = QStringLiteral(". اختر هذا الفرق في «فرق توقيت الجهاز» ثم احفظ.");
    QCOMPARE(shifted(-60), QStringLiteral("التسجيل ظهر بفرق \u22121 ساعة") + tail);
    QCOMPARE(shifted(120), QStringLiteral("التسجيل ظهر بفرق +2 ساعة") + tail);
    QCOMPARE(shifted(0), QStringLiteral("التسجيل ظهر بفرق 0 ساعة") + tail);
    QCOMPARE(shifted(-30), QStringLiteral("التسجيل ظهر بفرق \u221230 دقيقة") + tail);
    QCOMPARE(shifted(90), QStringLiteral("التسجيل ظهر بفرق +1 ساعة و30 دقيقة") + tail);
    QCOMPARE(RecorderPull::timing(std::nullopt, std::nullopt).text,
             QStringLiteral("التسجيل في وقته. قارن الساعة في الصورة بساعة الكمبيوتر للتأكد."));
}

// --- a real recorder stand-in ---

void TestRecorder::realPullFromAnRtspSource()
{
    const auto ffmpeg = RecorderPull::ffmpegPath();
    if (!RtspSource::available())
        QSKIP("ffmpeg or the Debian python is missing (scripts/setup installs them)");
    RtspSource source;
    QVERIFY2(source.start(QStringLiteral("/Streaming/tracks/101,/cam/playback"), QStringLiteral("admin"),
                          QStringLiteral("p@ss:1")),
             source.said.constData());
    const qint64 port = source.port;

    QTemporaryDir dir;
    const QString mp4 = dir.filePath("clip.mp4");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const DvrConfig good = config(Hik, "127.0.0.1", port, "admin", "p@ss:1");
    QList<double> shares;
    auto pulling = RecorderPull::pull(*ffmpeg, good, 1, now.addSecs(-2), now, false, "480p", mp4, std::nullopt,
                                      [&shares](double s) { shares.append(s); });
    // While ffmpeg runs, nothing another account can read of it holds the login; the address
    // waits in a list file only this account can read.
    bool ran = false;
    QStringList leaks;
    QFile::Permissions listMode;
    const bool ended = QTest::qWaitFor([&] {
        const QList<QByteArray> seen = childrenSeen(source.process.processId());
        for (const QByteArray &text : seen) {
            ran = ran || text.contains("-protocol_whitelist");
            if (text.contains("p@ss") || text.contains("p%40ss") || text.contains("admin"))
                leaks.append(QString::fromUtf8(text));
        }
        const QStringList lists = QDir(PrivateFiles::folder()).entryList({QStringLiteral("*.ffconcat")}, QDir::Files);
        if (!lists.isEmpty())
            listMode = QFileInfo(QDir(PrivateFiles::folder()).filePath(lists.first())).permissions();
        return ran && seen.isEmpty();
    }, 120'000);
    QVERIFY(ran && ended);
    QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join(QLatin1Char('\n'))));
    QCOMPARE(listMode & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    const auto r = await(std::move(pulling), 120'000);
    QVERIFY(r.ok());
    QVERIFY(QDir(PrivateFiles::folder()).entryList({QStringLiteral("*.ffconcat")}, QDir::Files).isEmpty());
    QVERIFY2(r.value->ok, qPrintable(r.value->message));
    QVERIFY(r.value->bytes >= 1024);
    QVERIFY(!shares.isEmpty());
    QVERIFY(shares.last() <= 1.0);
    const QString jpg = dir.filePath("still.jpg");
    QVERIFY(*await(RecorderPull::snapshot(*ffmpeg, mp4, jpg), 60'000).value);
    QFile still(jpg);
    QVERIFY(still.open(QIODevice::ReadOnly));
    QVERIFY(still.read(2) == QByteArray("\xff\xd8")); // a JPEG

    const auto wrong = await(RecorderPull::pull(*ffmpeg, config(Hik, "127.0.0.1", port, "admin", "nope"), 1, now.addSecs(-1),
                                                now, false, "480p", mp4),
                             60'000);
    QCOMPARE(wrong.value->kind, QStringLiteral("auth"));
    const auto missing = await(RecorderPull::pull(*ffmpeg, config("rtsp", "127.0.0.1/nothing", port, "admin", "p@ss:1"), 1,
                                                  now.addSecs(-1), now, false, "480p", mp4),
                               60'000);
    QCOMPARE(missing.value->kind, QStringLiteral("notfound"));
    QVERIFY(missing.value->gone);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("PULL_THEN_END"))
        return pullThenEnd(qgetenv("PULL_THEN_END"));
    if (qEnvironmentVariableIsSet("CHECK_THEN_END"))
        return checkThenEnd(qgetenv("CHECK_THEN_END"), qEnvironmentVariable("CHECK_FILE"));
    TestRecorder test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_recorder.moc"
