// The installer: the script waits for the program, swaps the folders and starts the program again;
// the pid file names only our own installer; and the whole way from the test server to the
// relaunched program.
#include "Await.h"
#include "FakeServer.h"
#include "TarGz.h"
#include "UpdateKit.h"
#include "Updater.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fake;

namespace {

// Printf repeats its format for each argument, so the script writes the label and then one line
// for each argument: label new, started with --updated, leaves "new\n--updated\n", and without
// arguments just "new\n". The redirection truncates, so the record tells of the last start only.
// Label and record path stand inside single quotes in the script and so must not hold one
// themselves.
QByteArray program(const QString &label, const QString &record)
{
    return QStringLiteral("#!/bin/sh\nprintf '%s\\n' '%1' \"$@\" > '%2'\n").arg(label, record).toUtf8();
}

// A release folder: the program and the mark that lists it (and `owned` besides).
void makeProgram(const QString &dir, const QString &label, const QString &record, const QStringList &owned = {})
{
    QDir().mkpath(dir + "/bin");
    writeAll(dir + "/bin/teravo", program(label, record));
    // In Qt's hex flags this is rwx for the owner and the current user, and r-x for group and
    // others. Without the execute bits the relaunch could not run the script.
    QFile::setPermissions(dir + "/bin/teravo", QFileDevice::Permissions(0x7755));
    // The mark holds one relative path a line below its header, folders and the mark itself
    // included. With owned = {"share", "share/old.txt"} the lines after the header are bin,
    // bin/teravo, teravo-release, share, share/old.txt. A file that a test adds without naming it
    // here counts as the user's.
    const QStringList paths = QStringList{"bin", "bin/teravo", "teravo-release"} + owned;
    writeAll(dir + "/teravo-release", "teravo release\n" + paths.join('\n').toUtf8() + '\n');
}

void put(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeAll(path, data);
}

// Gives the bare names of the folders beside the target that are called like it plus ".kept-" and
// a suffix, so a caller has to put the parent folder in front again. The list is empty when
// nothing was set aside.
QStringList kept(const QString &target)
{
    const QFileInfo t(target);
    return QDir(t.absolutePath()).entryList({t.fileName() + ".kept-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// The kernel ends each argument with a NUL byte, and the checks below use these bytes to match
// whole arguments. A zombie reads as empty here.
QByteArray cmdline(qint64 pid)
{
    return readAll(QStringLiteral("/proc/%1/cmdline").arg(pid));
}

// A process the installer waits for, standing in for the running program.
struct Running
{
    QProcess p;
    Running()
    {
        // Five minutes is far longer than the 30 second waits below, so in practice the process
        // ends when end() kills it and not by itself.
        p.start(QStringLiteral("sleep"), {QStringLiteral("300")});
        p.waitForStarted();
    }
    // A failing QVERIFY returns from the test function at once; ending the process here keeps it
    // from outliving such a test.
    ~Running() { end(); }
    qint64 pid() const { return p.processId(); }
    void end()
    {
        // Tests call end() themselves and the destructor calls it again; the second call finds the
        // process not running and does nothing.
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            // This also reaps the child. A killed child that nobody has reaped still holds its
            // pid, so whoever watches that pid could go on seeing a process.
            p.waitForFinished();
        }
    }
};

} // namespace

// The installer runs as a process of its own, so the tests follow it through what it leaves on
// disk: the record written by whichever program is started, install.pid and install.log. What
// happens after the waited-for program ends is therefore polled with QTRY macros. The usual order
// is: make target and stage, start a Running, start the installer, end the Running, wait for the
// record.
class TestUpdateInstall : public QObject
{
    Q_OBJECT

    CacheHome cache;
    // Lives as long as the test object, so folders made by one test or row are still there for the
    // next. That is why tests clear their target before they build it.
    QTemporaryDir work;
    QString record;

    QString pidFile() const { return QDir(Updater::folder()).filePath("install.pid"); }
    QString log() const { return QString::fromUtf8(readAll(QDir(Updater::folder()).filePath("install.log"))); }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row.
    void init()
    {
        cache.clear();
        record = work.filePath("ran.txt");
        // The record's path is the same for all tests, so a record from an earlier row would
        // satisfy the next wait before its installer had done anything.
        QFile::remove(record);
    }

    // The script waits for the program, swaps, and starts the new one with "--updated"; paths
    // with spaces and quotes reach it unchanged.
    void installsAndRelaunches_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "apps/teravo";
        // The apostrophe, the double quotes and the spaces would each break the path if it were
        // pasted unquoted into shell text.
        QTest::newRow("spaces and quotes") << "it's \"my\" apps/Teravo App";
    }

    void installsAndRelaunches()
    {
        QFETCH(QString, folder);
        const QString target = work.filePath(folder);
        QDir(target).removeRecursively();
        makeProgram(target, "old", record);
        const QString stage = QDir(Updater::folder()).filePath("stage");
        makeProgram(stage, "new", record);
        Running app;
        const qint64 appPid = app.pid();

        Updater::startInstaller(stage, target, appPid);
        // The number is read without polling, so startInstaller must have written the file by the
        // time it returns. Missing or unreadable text converts to 0, which the check for more than
        // 1 turns down.
        const qint64 script = readAll(pidFile()).trimmed().toLongLong();
        QVERIFY(script > 1);
        // The length 10 counts the nine characters of /bin/bash and the NUL after them; without it
        // the QByteArray would stop before the NUL. With the closing NUL as well, the first two
        // arguments must match in full, not merely begin alike.
        QVERIFY(cmdline(script).startsWith(QByteArray("/bin/bash\0", 10) + QFile::encodeName(QDir(Updater::folder()).filePath("install.sh")) + '\0'));
        QVERIFY(cmdline(script).contains(QFile::encodeName(target) + '\0'));
        QVERIFY(::getsid(pid_t(script)) != ::getsid(0));   // a session of its own
        QVERIFY(!QFileInfo::exists(record));                 // still waiting for the program

        app.end();
        // The program writes its record as it starts. The checks on .new, .old and the stage
        // follow without polling, so the script must have cleaned these up before the relaunch.
        QTRY_COMPARE_WITH_TIMEOUT(readAll(record), QByteArray("new\n--updated\n"), 30'000);
        QCOMPARE(readAll(target + "/bin/teravo"), program("new", record));
        QVERIFY(!QFileInfo::exists(target + ".new"));
        QVERIFY(!QFileInfo::exists(target + ".old"));
        QVERIFY(!QFileInfo::exists(stage));
        // The pid file may still be there when the record appears, so this one is polled. The log
        // is read only after the file has gone.
        QTRY_VERIFY(!QFileInfo::exists(pidFile()));
        const QStringList lines = log().split('\n', Qt::SkipEmptyParts);
        static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "));
        for (const QString &line : lines)
            QVERIFY2(stamp.match(line).hasMatch(), qPrintable(line));
        // The target is filled in last, so a percent sign and digit in its path would not be taken
        // for a placeholder. On an empty log value(0) gives an empty string and the test fails
        // here, before last() could be called on an empty list.
        QVERIFY(lines.value(0).contains(QStringLiteral("start: pid=%1 app=%2 target=%3").arg(script).arg(appPid).arg(target)));
        QVERIFY(lines.last().endsWith("installed, reopening"));
    }

    // A stage without the program installs nothing and brings the installed program back as it was.
    void failedCopyReopensWithoutUpdated()
    {
        const QString target = work.filePath("apps/failing");
        QDir(target).removeRecursively();
        makeProgram(target, "old", record);
        const QString stage = QDir(Updater::folder()).filePath("stage");
        // The stage exists but holds only an empty share folder, so there is no bin/teravo to
        // copy; the log's "app in archive: none" tells of this.
        QDir().mkpath(stage + "/share");
        Running app;
        Updater::startInstaller(stage, target, app.pid());
        app.end();
        // The label old shows which program came back, and the missing second line shows that it
        // was started without --updated.
        QTRY_COMPARE_WITH_TIMEOUT(readAll(record), QByteArray("old\n"), 30'000);
        QCOMPARE(readAll(target + "/bin/teravo"), program("old", record));
        QVERIFY(!QFileInfo::exists(target + ".new"));
        QTRY_VERIFY(!QFileInfo::exists(pidFile()));
        QVERIFY(log().contains("copy failed (app in archive: none)"));
        QVERIFY(!log().contains("installed, reopening"));
    }

    // install.pid may name any process: only our own waiting installer is stopped.
    void earlierInstaller_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("text") << "abc";
        QTest::newRow("0") << "0";
        QTest::newRow("1") << "1";
        // To kill(), 0 means the caller's own process group and a negative number the group with
        // that id, so -5 would reach group 5. Like 1, the init process, these must be turned down
        // before anything is signalled.
        QTest::newRow("negative") << "-5";
        // The words other and ours are replaced in the test by the pids of live processes; the
        // rows above go into the file as they stand.
        QTest::newRow("an unrelated process") << "other";
        QTest::newRow("our waiting installer") << "ours";
    }

    void earlierInstaller()
    {
        QFETCH(QString, content);
        Running other;
        Running app;
        qint64 named = 0;
        if (content == "ours") {
            const QString stage = QDir(Updater::folder()).filePath("stage");
            makeProgram(stage, "new", record);
            // The app is never ended in this test, so the installer is still waiting when it is
            // stopped and does not get as far as the target, which need not exist.
            Updater::startInstaller(stage, work.filePath("apps/none"), app.pid());
            named = readAll(pidFile()).trimmed().toLongLong();
        } else {
            QVERIFY(writeAll(pidFile(), content == "other" ? QByteArray::number(other.pid()) + "\n" : content.toUtf8()));
        }
        const bool signalled = Updater::stopEarlierInstaller();
        QCOMPARE(signalled, content == "ours");
        // The pid file goes in every row, whether or not something was signalled.
        QVERIFY(!QFileInfo::exists(pidFile()));
        QVERIFY(other.p.state() == QProcess::Running);
        QVERIFY(app.p.state() == QProcess::Running);
        if (named) {
            // Gone (a reaped or a dead process has no command line left).
            QTRY_VERIFY_WITH_TIMEOUT(cmdline(named).isEmpty(), 10'000);
            // A record would mean that the installer had gone on and started a program instead of
            // ending in its wait.
            QVERIFY2(!QFileInfo::exists(record), readAll(record).constData());
        }
    }

    // Only a folder that a release made is replaced, and what the release does not own in it
    // survives: each row a folder as the user left it and what the installer makes of it.
    void keepsWhatTheReleaseDoesNotOwn_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("installed");
        QTest::newRow("the user's files carried over") << "own files" << true;
        QTest::newRow("a path both hold") << "both" << true;
        QTest::newRow("an old folder of another kind in the way") << "old in the way" << false;
        QTest::newRow("a folder without the mark") << "no mark" << false;
        QTest::newRow("a mark that is a link") << "linked mark" << false;
    }

    void keepsWhatTheReleaseDoesNotOwn()
    {
        QFETCH(QString, setup);
        QFETCH(bool, installed);
        // The row's setup word is also the folder's name, so each row has its own target and its
        // own .old and .kept- neighbours.
        const QString target = work.filePath("apps/" + setup);
        QDir(target).removeRecursively();
        makeProgram(target, "old", record, {"share", "share/old.txt"});
        put(target + "/share/old.txt", "old release");
        // This file, the plugin and the empty folder below are not in the mark. They cover three
        // cases: a folder wholly the user's, a user's file inside a folder the release owns, and a
        // folder with no file that would bring it along.
        put(target + "/notes/mine.txt", "mine");
        put(target + "/bin/my-plugin", "plugin");
        QDir().mkpath(target + "/empty-of-mine");
        // The old mark does not list share/readme, so it is the user's, yet the new release brings
        // a file of that name.
        if (setup == "both")
            put(target + "/share/readme", "my readme");
        if (setup == "old in the way")
            put(target + ".old/precious", "precious");
        // The linked row also needs the real mark gone first, since QFile::link does not replace
        // an existing file.
        if (setup == "no mark" || setup == "linked mark")
            QFile::remove(target + "/teravo-release");
        if (setup == "linked mark") {
            put(work.filePath("mark-elsewhere"), "teravo release\n");
            QFile::link(work.filePath("mark-elsewhere"), target + "/teravo-release");
        }
        const QString stage = QDir(Updater::folder()).filePath("stage");
        QDir(stage).removeRecursively();
        makeProgram(stage, "new", record, {"share", "share/readme"});
        put(stage + "/share/readme", "new readme");

        Running app;
        Updater::startInstaller(stage, target, app.pid());
        app.end();
        // A program is started in every row: the new one with --updated after a swap, otherwise
        // the old one without arguments.
        QTRY_COMPARE_WITH_TIMEOUT(readAll(record), QByteArray(installed ? "new\n--updated\n" : "old\n"), 30'000);
        QTRY_VERIFY(!QFileInfo::exists(pidFile()));
        QCOMPARE(readAll(target + "/notes/mine.txt"), QByteArray("mine"));
        QCOMPARE(readAll(target + "/bin/my-plugin"), QByteArray("plugin"));
        QVERIFY(QFileInfo(target + "/empty-of-mine").isDir());
        if (installed) {
            QCOMPARE(readAll(target + "/bin/teravo"), program("new", record));
            QCOMPARE(readAll(target + "/share/readme"), QByteArray("new readme"));
            // It is listed in the old mark and absent from the new release, so it is dropped and
            // not carried over as a user's file.
            QVERIFY(!QFileInfo::exists(target + "/share/old.txt"));    // the old release's own
            QVERIFY(!QFileInfo::exists(target + ".old"));
            QVERIFY(!QFileInfo::exists(target + ".new"));
            if (setup == "both") {
                QCOMPARE(kept(target).size(), 1);
                // The set-aside file keeps its relative path: apps/both/share/readme ends up as
                // share/readme in the kept folder next to apps/both.
                QCOMPARE(readAll(target + "/../" + kept(target).value(0) + "/share/readme"), QByteArray("my readme"));
            } else {
                QCOMPARE(kept(target), QStringList());
            }
        } else {
            QCOMPARE(readAll(target + "/bin/teravo"), program("old", record));
            QCOMPARE(readAll(target + "/share/old.txt"), QByteArray("old release"));
            QVERIFY(!log().contains("installed, reopening"));
            if (setup == "old in the way")
                QCOMPARE(readAll(target + ".old/precious"), QByteArray("precious"));
        }

        // The program itself refuses such a folder before it unpacks anything.
        if (setup == "no mark" || setup == "linked mark") {
            // The archive is properly signed, so the refusal can come only from the target folder.
            const KeyPair publisher = KeyPair::make();
            const QByteArray archive = tarGz({TarEntry::folder("bin"), TarEntry::file("bin/teravo", "x", 0755), releaseMark()});
            const QString path = QDir(Updater::folder()).filePath("a.tar.gz");
            QVERIFY(writeAll(path, archive) && writeAll(path + ".sig", publisher.sign(archive)));
            // The run above left its script here; with it removed, the check at the end shows that
            // the refused install wrote none.
            QFile::remove(QDir(Updater::folder()).filePath("install.sh"));
            try {
                Updater::install(Updater::InstallPlan{path, target, 1, publisher.publicKey});
                QFAIL("the install went ahead");
            } catch (const UpdateError &e) {
                QCOMPARE(e.message, Updater::foreignFolderMessage);
            }
            QVERIFY(!QFileInfo::exists(QDir(Updater::folder()).filePath("stage")));
            QVERIFY(!QFileInfo::exists(QDir(Updater::folder()).filePath("install.sh")));
        }
    }

    // The archive is read once: an unsigned one renamed over it between the check and the
    // unpack (as another process of the account could) is never what is unpacked.
    void unpacksWhatItChecked()
    {
        const KeyPair publisher = KeyPair::make();
        const QByteArray signedArchive =
            tarGz({TarEntry::folder("bin"), TarEntry::file("bin/teravo", "signed", 0755), releaseMark()});
        const QByteArray unsignedArchive =
            tarGz({TarEntry::folder("bin"), TarEntry::file("bin/teravo", "not signed", 0755), releaseMark()});
        const QString path = QDir(Updater::folder()).filePath("a.tar.gz");
        const QString other = QDir(Updater::folder()).filePath("other.tar.gz");
        QVERIFY(writeAll(path, signedArchive) && writeAll(path + ".sig", publisher.sign(signedArchive)));
        QVERIFY(writeAll(other, unsignedArchive));
        const QString target = work.filePath("apps/swapped");
        QDir(target).removeRecursively();
        makeProgram(target, "old", record);

        bool swapped = false;
        // The callback runs inside prepare, after the check and before the unpack. Rename puts the
        // other file under the archive's name in one step and leaves the data already read as it
        // was; the flag proves that the callback ran and the rename worked.
        const QString stage = Updater::prepare(Updater::InstallPlan{path, target, 1, publisher.publicKey}, [&] {
            swapped = ::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0;
        });
        QVERIFY(swapped);
        QCOMPARE(readAll(path), unsignedArchive);
        QCOMPARE(readAll(stage + "/bin/teravo"), QByteArray("signed"));

        // Asked to stop, it leaves no stage.
        QVERIFY(writeAll(path, signedArchive));
        // The flag is set before prepare starts, and the signed archive is back beside its
        // signature, so only the request to stop can end the call. The stage of the first call
        // must be gone afterwards too.
        const std::atomic<bool> stop{true};
        QVERIFY_THROWS_EXCEPTION(Cancelled, Updater::prepare(Updater::InstallPlan{path, target, 1, publisher.publicKey}, {}, &stop));
        QVERIFY(!QFileInfo::exists(stage));
    }

    // A fifo at the archive's name, its signature's or the installer's pid file is refused at
    // once: nothing waits for a writer that never comes (the dialog's stop could not end such a
    // wait, nor the program quit, and the install starts on the window's thread).
    void fifoIsRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("at");
        QTest::newRow("the archive") << "archive";
        QTest::newRow("its signature") << "signature";
        QTest::newRow("the installer's pid file") << "pid";
    }

    void fifoIsRefusedAtOnce()
    {
        QFETCH(QString, at);
        const KeyPair publisher = KeyPair::make();
        const QByteArray archive = tarGz({TarEntry::folder("bin"), TarEntry::file("bin/teravo", "new", 0755), releaseMark()});
        const QString path = QDir(Updater::folder()).filePath("fifo.tar.gz");
        const QString fifo = at == "pid" ? pidFile() : at == "signature" ? path + ".sig" : path;
        QFile::remove(path);
        QFile::remove(path + ".sig");
        // Of archive and signature, the one that is not the fifo is a regular file with matching
        // content, so the refusal can come only from the fifo.
        if (at != "archive")
            QVERIFY(writeAll(path, archive));
        if (at != "signature")
            QVERIFY(writeAll(path + ".sig", publisher.sign(archive)));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString target = work.filePath("apps/fifo");
        QDir(target).removeRecursively();
        makeProgram(target, "old", record);

        // Written on the worker thread and polled on this one, hence atomic. The failure text
        // needs no lock because it is read only after waitForFinished().
        std::atomic<bool> ended{false};
        QString failure;
        // The call runs on a pool thread so that a blocking open() cannot hang the test itself.
        // The lambda holds references to locals, so no check that may return early stands between
        // here and waitForFinished().
        auto preparing = QtConcurrent::run([&] {
            try {
                if (at == "pid") {
                    failure = Updater::stopEarlierInstaller() ? QStringLiteral("signalled") : QString();
                } else {
                    Updater::prepare(Updater::InstallPlan{path, target, 1, publisher.publicKey});
                    failure = QStringLiteral("unpacked");
                }
            } catch (const UpdateError &e) {
                failure = e.message;
            } catch (...) {
                failure = QStringLiteral("another failure");
            }
            ended = true;
        });
        const bool atOnce = QTest::qWaitFor([&] { return ended.load(); }, 5000);
        if (!atOnce) {
            // Let the waiting open() go, so that the test can end and tell.
            const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            // With O_NONBLOCK the open fails at once if nobody is reading. If a reader was
            // blocked, opening lets it go on and closing gives it end of file.
            if (writer >= 0)
                ::close(writer);
        }
        preparing.waitForFinished();
        // Noted before the clean-up below removes the fifo, since the pid row must tell whether
        // stopEarlierInstaller() had already done so.
        const bool fifoLeft = QFileInfo::exists(fifo);
        QFile::remove(fifo);
        QVERIFY2(atOnce, "waited on the fifo");
        if (at == "pid") {
            // Nothing to stop, and the name is free for the next installer's number.
            QCOMPARE(failure, QString());
            QVERIFY(!fifoLeft);
        } else {
            QCOMPARE(failure, Updater::signatureMessage);
        }
    }

    void canInstall()
    {
        const QString target = work.filePath("apps/writable");
        QDir().mkpath(target);
        QVERIFY(Updater::canInstall(target));
        QVERIFY(!Updater::canInstall(work.filePath("apps/missing")));
        QVERIFY(writeAll(work.filePath("apps/file"), "x"));
        QVERIFY(!Updater::canInstall(work.filePath("apps/file")));
        // Folders that hold more than the program are never swapped out.
        QVERIFY(!Updater::canInstall("/usr"));
        // The trailing slash must not make a shared folder look like a different one.
        QVERIFY(!Updater::canInstall("/usr/local/"));
        QVERIFY(!Updater::canInstall("/"));
        QVERIFY(!Updater::canInstall(QDir::homePath()));
    }

    // From the test server to the relaunched program: manifest, archive, signature, check,
    // unpack, installer, swap and restart.
    void roundTrip()
    {
        const KeyPair publisher = KeyPair::make();
        // The archived program is a working script with the same record path, so its start after
        // the swap can be seen just as with a hand-made stage.
        const QByteArray archive = tarGz({TarEntry::folder("bin"), TarEntry::file("bin/teravo", program("new", record), 0755),
                                          TarEntry::file("share/readme", "v9"), releaseMark()});
        const QString file = QStringLiteral("dl/teravo-9.0.0-linux.tar.gz");
        const UpdateManifest m = manifestFor(file, archive);
        FakeServer server;
        QVERIFY(server.listen());
        server.on("GET", QStringLiteral(TERAVO_UPDATE_MANIFEST),
                  Reply::raw(QStringLiteral(R"({"version":"9.0.0","date":"2026-12-01","file":"%1","size":%2,"sha256":"%3","releases":[]})")
                                 .arg(file).arg(m.size).arg(m.sha256).toUtf8(), 200, "application/json"));
        server.on("GET", file, Reply::raw(archive));
        server.on("GET", file + ".sig", Reply::raw(publisher.sign(archive)));

        const auto fetched = await(Updater::fetch(server.baseUrl()));
        // There are two layers: the fetch succeeded, and it offers a release. The double
        // dereference below needs both.
        QVERIFY(fetched.ok() && fetched.value->has_value());
        const auto downloaded = await(Updater::download(server.baseUrl(), **fetched.value, [](qint64, qint64) {}));
        QVERIFY2(downloaded.ok(), qPrintable(downloaded.other));

        const QString target = work.filePath("Teravo install");
        QDir(target).removeRecursively();
        makeProgram(target, "old", record);
        Running app;
        // Install returns while the app is still running; the swap waits for app.end().
        Updater::install(Updater::InstallPlan{*downloaded.value, target, app.pid(), publisher.publicKey});
        app.end();
        QTRY_COMPARE_WITH_TIMEOUT(readAll(record), QByteArray("new\n--updated\n"), 30'000);
        QCOMPARE(readAll(target + "/share/readme"), QByteArray("v9"));
        QVERIFY(log().contains("installed, reopening"));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestUpdateInstall)
#include "tst_update_install.moc"
