// The update manifest: how its address is made, which replies count, and version order.
#include "Await.h"
#include "Clock.h"
#include "FakeServer.h"
#include "Updater.h"

#include <QtTest>

using namespace fake;

namespace {

const QString ManifestPath = QStringLiteral(TERAVO_UPDATE_MANIFEST);

QByteArray manifest(const QString &file = QStringLiteral("dl/T.dmg"))
{
    return QStringLiteral(R"({"version":"1.3.0","date":"2026-12-01","file":"%1","size":1234,
        "sha256":"ab","releases":[{"version":"1.3.0","date":"2026-12-01","notes":["a","b"]},
        {"version":"1.0.0","date":"2026-11-01","notes":[]}],"extra":1})").arg(file).toUtf8();
}

} // namespace

Q_DECLARE_METATYPE(fake::Reply)

class TestUpdater : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void joinsAddressAndPath_data();
    void joinsAddressAndPath();
    void fetchAsksWithoutTokenOrCache();
    void fetchGivesNothingForUnusableReplies_data();
    void fetchGivesNothingForUnusableReplies();
    void fetchGivesNothingWhenUnreachable();
    void comparesVersions_data();
    void comparesVersions();
    void newReleasesKeepManifestOrder();
};

void TestUpdater::joinsAddressAndPath_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("three slashes") << "https://h.example///" << "dl/m.json" << "https://h.example/dl/m.json";
    QTest::newRow("none") << "https://h.example/base" << "dl/m.json" << "https://h.example/base/dl/m.json";
    QTest::newRow("path with a slash doubles") << "https://h.example/" << "/dl" << "https://h.example//dl";
    QTest::newRow("not an address") << "h .example" << "dl" << "";
}

void TestUpdater::joinsAddressAndPath()
{
    QFETCH(QString, server);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const auto url = Updater::url(server, path);
    QCOMPARE(url ? url->toString() : QString(), expected);
}

void TestUpdater::fetchAsksWithoutTokenOrCache()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", ManifestPath, Reply::raw(manifest(), 200, "application/json"));
    Clock::Pin pin(QDateTime::fromSecsSinceEpoch(1'765'000'000));
    const auto out = await(Updater::fetch(server.baseUrl() + "//"));
    QVERIFY(out.ok());
    QVERIFY(out.value->has_value());
    const UpdateManifest m = **out.value;
    QCOMPARE(m.version, QStringLiteral("1.3.0"));
    QCOMPARE(m.size, 1234);
    QCOMPARE(m.releases.size(), 2);
    QCOMPARE(m.releases[0].notes, (QStringList{"a", "b"}));

    const Request r = server.requests("GET", ManifestPath).value(0);
    QCOMPARE(r.query.queryItemValue("t"), QStringLiteral("1765000000"));
    QVERIFY(!r.hasHeader("Authorization"));
    QVERIFY(!r.hasHeader("X-Client"));
}

void TestUpdater::fetchGivesNothingForUnusableReplies_data()
{
    QTest::addColumn<fake::Reply>("reply");
    QTest::newRow("empty file") << Reply::raw(manifest(""), 200, "application/json");
    QTest::newRow("204") << Reply::empty(204);
    QTest::newRow("404") << Reply::raw(manifest(), 404, "application/json");
    QTest::newRow("500") << Reply::raw(manifest(), 500, "application/json");
    QTest::newRow("not json") << Reply::raw("<html>", 200, "text/html");
    QTest::newRow("no releases") << Reply::raw(R"({"version":"1","date":"d","file":"f","size":1,"sha256":"s"})", 200, "application/json");
    QTest::newRow("size as text") << Reply::raw(R"({"version":"1","date":"d","file":"f","size":"1","sha256":"s","releases":[]})", 200, "application/json");
    QTest::newRow("size not whole") << Reply::raw(R"({"version":"1","date":"d","file":"f","size":1.5,"sha256":"s","releases":[]})", 200, "application/json");
    QTest::newRow("note without notes") << Reply::raw(R"({"version":"1","date":"d","file":"f","size":1,"sha256":"s","releases":[{"version":"1","date":"d"}]})", 200, "application/json");
    // A manifest is a few kilobytes; a body past 1 MiB is not read, announced or streamed.
    QTest::newRow("past 1 MiB") << Reply::raw(manifest() + QByteArray(1'100'000, ' '), 200, "application/json");
    Reply streamed;
    const QByteArray padded = manifest() + QByteArray(1'100'000, ' ');
    streamed.headers = {{"Transfer-Encoding", "chunked"}, {"Content-Type", "application/json"}};
    streamed.body = QByteArray::number(padded.size(), 16) + "\r\n" + padded + "\r\n0\r\n\r\n";
    QTest::newRow("past 1 MiB, no length announced") << streamed;
    QTest::newRow("null version") << Reply::raw(R"({"version":null,"date":"d","file":"f","size":1,"sha256":"s","releases":[]})", 200, "application/json");
}

void TestUpdater::fetchGivesNothingForUnusableReplies()
{
    QFETCH(fake::Reply, reply);
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", ManifestPath, reply);
    const auto out = await(Updater::fetch(server.baseUrl()));
    QVERIFY(out.ok());
    QVERIFY(!out.value->has_value());
}

void TestUpdater::fetchGivesNothingWhenUnreachable()
{
    quint16 port = 0;
    {
        FakeServer gone;
        QVERIFY(gone.listen());
        port = gone.port();
    }
    const auto out = await(Updater::fetch(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    QVERIFY(out.ok());
    QVERIFY(!out.value->has_value());
}

void TestUpdater::comparesVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    QTest::newRow("padding") << "1.2" << "1.2.0" << 0;
    QTest::newRow("numeric not text") << "1.10" << "1.9" << 1;
    QTest::newRow("2 < 10") << "2" << "10" << -1;
    QTest::newRow("longer") << "1.2.3" << "1.2" << 1;
    QTest::newRow("1.0.0 = 1") << "1.0.0" << "1" << 0;
    QTest::newRow("letters count 0") << "1.a" << "1.0" << 0;
    QTest::newRow("suffix counts 0") << "1.2-beta" << "1.2" << -1;
    QTest::newRow("a2") << "a2" << "1" << -1;
    QTest::newRow("empty pieces dropped") << "1..2" << "1.2" << 0;
    QTest::newRow("empty text") << "" << "0" << 0;
    QTest::newRow("negative") << "-1" << "0" << -1;
    QTest::newRow("plus sign") << "+2" << "2" << 0;
    QTest::newRow("space counts 0") << "1.2 " << "1.2" << -1;
    QTest::newRow("line break counts 0") << "1.2\n" << "1.2" << -1;
    QTest::newRow("out of range counts 0") << "99999999999999999999" << "0" << 0;
}

void TestUpdater::comparesVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    const auto order = Updater::compare(a, b);
    const int got = order < 0 ? -1 : order > 0 ? 1 : 0;
    QCOMPARE(got, expected);
}

void TestUpdater::newReleasesKeepManifestOrder()
{
    // The installed version is the build's, 1.0.0 here.
    QCOMPARE(Updater::currentText(), QStringLiteral(TERAVO_VERSION));
    UpdateManifest m;
    m.releases = {{"0.9.0", "d", {}}, {"1.1.0", "d", {}}, {"1.0.0", "d", {}}, {"1.2.0", "d", {}}};
    const QList<ReleaseNote> fresh = Updater::newReleases(m);
    QCOMPARE(fresh.size(), 2);
    QCOMPARE(fresh[0].version, QStringLiteral("1.1.0"));
    QCOMPARE(fresh[1].version, QStringLiteral("1.2.0"));
}

QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_updater.moc"
