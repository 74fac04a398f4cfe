// The settings file: tolerant reading, atomic writing, and the screenshot mode that must leave
// the user's file alone.
#include "Settings.h"

#include <QtTest>

#include <sys/stat.h>

// Runs AppSettings load and save on real files below a temporary folder that is replaced before
// each test function and each data row, so no case sees another's file. Both calls take the
// argument list and a path. With plain arguments the file decides, and one that can't be used as a
// whole gives the default server with no user and no company. With --snapshots the server comes
// from the environment and the file is neither read nor written.
class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void reads_data();
    void reads();
    void readsOnlyASmallRegularFile_data();
    void readsOnlyASmallRegularFile();
    void writesWhatItReads();
    void screenshotModeReadsTheEnvironmentAndWritesNothing();
    void fileLivesInTheApplicationDataFolder();

private:
    // The folders between the temporary directory and the file don't exist at first; write() or
    // the test has to make them.
    QString path() const { return dir_->filePath("app/com.teravo.desktop/settings.json"); }
    // The folder is made first because QFile creates no parents. Opening write-only empties an
    // older file, and f closes at the end of the scope, so the bytes are on disk before a test
    // calls load().
    void write(const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Replacing the pointer destroys the old QTemporaryDir, which removes its folder with
    // everything in it.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestSettings::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    // A value set outside, or left by the screenshot test, would otherwise carry over into the
    // next case.
    qunsetenv("TERAVO_SERVER");
}

void TestSettings::reads_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("company");
    const QString def = AppSettings::defaultServer();
    // A null QByteArray means that no file is written, unlike the "empty" row, which writes one of
    // zero bytes.
    QTest::newRow("no file") << QByteArray() << def << "" << "";
    QTest::newRow("server only") << QByteArray(R"({"serverUrl":"https://s/"})") << "https://s/" << "" << "";
    // The blanks around the address come back untouched: load() does not trim. The unknown key x
    // is ignored.
    QTest::newRow("all three and extra keys")
        << QByteArray(R"({"lastUsername":"ali","serverUrl":" https://s ","lastCompanyId":"c1","x":1})")
        << " https://s " << "ali" << "c1";
    QTest::newRow("nulls are absent") << QByteArray(R"({"serverUrl":"https://s/","lastUsername":null})")
                                      << "https://s/" << "" << "";
    // One value of the wrong type rejects the whole file, so even the valid serverUrl gives way to
    // the default. A null, as in the row above, doesn't do that.
    QTest::newRow("company is a number") << QByteArray(R"({"serverUrl":"https://s/","lastCompanyId":5})") << def
                                         << "" << "";
    // serverUrl is required: without it the valid user name is dropped as well.
    QTest::newRow("server missing") << QByteArray(R"({"lastUsername":"ali"})") << def << "" << "";
    QTest::newRow("not json") << QByteArray("serverUrl=https://s/") << def << "" << "";
    QTest::newRow("empty") << QByteArray("") << def << "" << "";
    QTest::newRow("an array") << QByteArray("[]") << def << "" << "";
}

void TestSettings::reads()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, server);
    QFETCH(QString, user);
    QFETCH(QString, company);
    // Must be isNull and not isEmpty, or the row with an empty file would turn into a second "no
    // file" row.
    if (!file.isNull())
        write(file);
    const AppSettings s = AppSettings::load({"teravo"}, path());
    QCOMPARE(s.serverUrl, server);
    QCOMPARE(s.lastUsername.value_or(QString()), user);
    // Tells an absent name from one that is present but empty, which value_or above would blur.
    QCOMPARE(s.lastUsername.has_value(), !user.isEmpty());
    QCOMPARE(s.lastCompanyId.value_or(QString()), company);
}

// What stands at the settings path decides nothing but whether the file is read: a device, a
// pipe or an oversized file gives the defaults, at once and without reading it all.
void TestSettings::readsOnlyASmallRegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("read");
    QTest::newRow("a file at the bound") << "full" << true;
    QTest::newRow("a link to a small file") << "link" << true;
    QTest::newRow("a byte past the bound") << "over" << false;
    QTest::newRow("a link to /dev/zero") << "zero" << false;
    QTest::newRow("a pipe nobody writes") << "fifo" << false;
    QTest::newRow("a folder") << "folder" << false;
}

void TestSettings::readsOnlyASmallRegularFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, read);
    const QByteArray json = R"({"serverUrl":"https://s/","lastUsername":"ali"})";
    // Spaces after the object keep it valid JSON of the given size.
    const auto padded = [&json](qsizetype size) { return json + QByteArray(size - json.size(), ' '); };
    // The link, pipe and folder cases don't go through write(), so the parent folder has to be
    // made here.
    QDir().mkpath(QFileInfo(path()).absolutePath());
    const QByteArray where = QFile::encodeName(path());
    if (kind == "full") {
        // The bound is inclusive: a file of exactly maxFileBytes is still read.
        write(padded(AppSettings::maxFileBytes));
    } else if (kind == "over") {
        // Still valid JSON, so size alone can be the reason for refusing it.
        write(padded(AppSettings::maxFileBytes + 1));
    } else if (kind == "link") {
        QFile small(dir_->filePath("elsewhere.json"));
        QVERIFY(small.open(QIODevice::WriteOnly) && small.write(json) == json.size());
        // Closing flushes the buffered bytes; before that, load() could find the file empty
        // through the link.
        small.close();
        QVERIFY(QFile::link(small.fileName(), path()));
    } else if (kind == "zero") {
        // /dev/zero never reaches an end, so reading until end of file would not return.
        QVERIFY(QFile::link("/dev/zero", path()));
    } else if (kind == "fifo") {
        // Opening a pipe for reading normally blocks until someone opens it for writing, which
        // nobody does here.
        QCOMPARE(::mkfifo(where.constData(), 0600), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(path()));
    }
    const AppSettings s = AppSettings::load({"teravo"}, path());
    if (read)
        QCOMPARE(s, (AppSettings{"https://s/", QString("ali"), {}}));
    else
        QCOMPARE(s, (AppSettings{AppSettings::defaultServer(), {}, {}}));
}

void TestSettings::writesWhatItReads()
{
    write(R"({"serverUrl":"https://old/","lastUsername":"ali","extra":true})");
    AppSettings s = AppSettings::load({"teravo"}, path());
    s.lastUsername.reset();
    s.lastCompanyId = "c2";
    s.save({"teravo"}, path());

    QFile f(path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(!bytes.contains('\n'));         // compact
    QVERIFY(!bytes.contains("lastUsername")); // absent, not null
    QVERIFY(!bytes.contains("extra"));        // dropped at the next save
    // A full round trip: the reset name comes back absent and the new company comes back as c2.
    QCOMPARE(AppSettings::load({"teravo"}, path()), s);
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files), QStringList{"settings.json"});
}

void TestSettings::screenshotModeReadsTheEnvironmentAndWritesNothing()
{
    write(R"({"serverUrl":"https://mine/","lastUsername":"ali"})");
    const QStringList args{"teravo", "--snapshots", "/tmp/shots"};

    AppSettings s = AppSettings::load(args, path());
    QCOMPARE(s, (AppSettings{AppSettings::defaultServer(), {}, {}}));
    qputenv("TERAVO_SERVER", "http://127.0.0.1:9/");
    QCOMPARE(AppSettings::load(args, path()).serverUrl, QString("http://127.0.0.1:9/"));
    // A variable that is set but empty still counts as set: the server becomes an empty string,
    // not the default.
    qputenv("TERAVO_SERVER", "");
    QCOMPARE(AppSettings::load(args, path()).serverUrl, QString(""));

    s.serverUrl = "http://127.0.0.1:9/";
    // With these arguments save() must leave the file alone, which the plain load below confirms
    // by finding the old address.
    s.save(args, path());
    QCOMPARE(AppSettings::load({"teravo"}, path()).serverUrl, QString("https://mine/"));
}

void TestSettings::fileLivesInTheApplicationDataFolder()
{
    // Test mode points QStandardPaths at a separate location, away from the user's real data
    // folder. It holds for the whole process, so it is switched off again at the end.
    QStandardPaths::setTestModeEnabled(true);
    const QString p = AppSettings::filePath();
    QVERIFY(p.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    QVERIFY(p.endsWith("/com.teravo.desktop/settings.json"));
    QStandardPaths::setTestModeEnabled(false);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
