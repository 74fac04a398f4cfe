// The clip relay against other local processes: idle connections are capped and closed while
// the player is still served, and nothing but a well-formed Range goes up with the bearer.
#include "../app/Harness.h"
#include "ClipRelay.h"

#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

const QString clipPath = QStringLiteral("api/videos/a/stream");
const QByteArray clip(1000, 'c');

// A clip route that answers any range with the first ten bytes, so that only the request counts.
fake::Reply clipReply(const fake::Request &r)
{
    if (r.header("Range").isEmpty())
        return fake::Reply::raw(clip, 200, "video/mp4");
    fake::Reply part = fake::Reply::raw(clip.first(10), 206, "video/mp4");
    part.headers.append(std::pair<QByteArray, QByteArray>("Content-Range", "bytes 0-9/1000"));
    return part;
}

// One request sent as raw bytes; the status of the relay's answer (0 when none came).
int ask(quint16 port, const QByteArray &head)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(fake::patient(5000)))
        return 0;
    socket.write(head);
    QByteArray answer;
    const bool ended = QTest::qWaitFor([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState || answer.contains("\r\n\r\n");
    }, fake::patient(10'000));
    return ended && answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
}

int connected(const std::vector<std::unique_ptr<QTcpSocket>> &sockets)
{
    return int(std::count_if(sockets.begin(), sockets.end(), [](const auto &s) { return s->state() == QAbstractSocket::ConnectedState; }));
}

} // namespace

class TestClipRelay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void idleConnections();
    void rangeHeader_data();
    void rangeHeader();
    void upstreamRedirects_data();
    void upstreamRedirects();
};

// Two hundred connections that never ask: the relay keeps at most its share open, the player
// still gets its clip, and connections that ask nothing are closed after a while.
void TestClipRelay::idleConnections()
{
    Signed s;
    QVERIFY(s.start(user({"videos.view"})));
    s.server.on("GET", clipPath, fake::Handler(clipReply));
    ClipRelay relay(s.shell()->app->api);
    const QUrl served = relay.serve(QUrl(s.server.baseUrl() + clipPath), {{"Authorization", "Bearer a"}});
    QVERIFY(served.isValid());

    // One after another, each taken by the relay before the next (a burst would only wait in
    // the system's queue).
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 200; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, served.port());
        QVERIFY(idle.back()->waitForConnected(fake::patient(5000)));
    }
    // The relay has let go of all but its share.
    QTRY_VERIFY_WITH_TIMEOUT(connected(idle) <= ClipRelay::maxConnections, fake::patient(20'000));
    QVERIFY(relay.connections() <= ClipRelay::maxConnections);

    QNetworkAccessManager nam;
    QNetworkRequest request(served);
    request.setRawHeader("Range", "bytes=0-9");
    std::unique_ptr<QNetworkReply> reply(nam.get(request));
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), fake::patient(10'000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 206);
    QCOMPARE(reply->readAll(), clip.first(10));
    QVERIFY(relay.connections() <= ClipRelay::maxConnections);

    // A relay whose connections must ask soon closes those that do not.
    const int before = std::exchange(ClipRelay::headTimeoutMs, 200);
    const auto restore = qScopeGuard([before] { ClipRelay::headTimeoutMs = before; });
    ClipRelay quick(s.shell()->app->api);
    const QUrl quickly = quick.serve(QUrl(s.server.baseUrl() + clipPath), {{"Authorization", "Bearer a"}});
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    for (int i = 0; i < 5; ++i) {
        silent.push_back(std::make_unique<QTcpSocket>());
        silent.back()->connectToHost(QHostAddress::LocalHost, quickly.port());
    }
    QTRY_COMPARE_WITH_TIMEOUT(quick.connections(), 0, fake::patient(10'000));
    QTRY_COMPARE_WITH_TIMEOUT(connected(silent), 0, fake::patient(10'000));
}

// Each row a Range line as some local process sends it: what the relay answers and the Range
// the server receives (none when nothing was asked).
void TestClipRelay::rangeHeader_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("upstream");   // "-": no request went up
    QTest::newRow("one range") << QByteArray("Range: bytes=0-99\r\n") << 206 << QByteArray("bytes=0-99");
    QTest::newRow("to the end") << QByteArray("range:bytes=5-\r\n") << 206 << QByteArray("bytes=5-");
    QTest::newRow("the last bytes") << QByteArray("Range: bytes=-100\r\n") << 206 << QByteArray("bytes=-100");
    QTest::newRow("two ranges") << QByteArray("Range: bytes=0-1, 5-9\r\n") << 206 << QByteArray("bytes=0-1, 5-9");
    QTest::newRow("none") << QByteArray() << 200 << QByteArray();
    QTest::newRow("a folded line after it") << QByteArray("Range: bytes=0-9\r\n X-Injected: 1\r\n") << 206 << QByteArray("bytes=0-9");
    QTest::newRow("a bare CR and a header") << QByteArray("Range: bytes=0-\rX-Injected: 1\r\n") << 400 << QByteArray("-");
    QTest::newRow("a bare CR at the end") << QByteArray("Range: bytes=0-9\r\r\n") << 400 << QByteArray("-");
    QTest::newRow("a NUL") << QByteArray("Range: bytes=0-9\0x\r\n", 20) << 400 << QByteArray("-");
    QTest::newRow("another unit") << QByteArray("Range: items=0-9\r\n") << 400 << QByteArray("-");
    QTest::newRow("no number") << QByteArray("Range: bytes=-\r\n") << 400 << QByteArray("-");
    QTest::newRow("words after it") << QByteArray("Range: bytes=0-9 please\r\n") << 400 << QByteArray("-");
    QTest::newRow("given twice") << QByteArray("Range: bytes=0-1\r\nRange: bytes=2-3\r\n") << 400 << QByteArray("-");
}

void TestClipRelay::rangeHeader()
{
    QFETCH(QByteArray, lines);
    QFETCH(int, status);
    QFETCH(QByteArray, upstream);
    Signed s;
    QVERIFY(s.start(user({"videos.view"})));
    s.server.on("GET", clipPath, fake::Handler(clipReply));
    ClipRelay relay(s.shell()->app->api);
    const QUrl served = relay.serve(QUrl(s.server.baseUrl() + clipPath), {{"Authorization", "Bearer a"}});
    QCOMPARE(ask(served.port(), "GET " + served.path().toLatin1() + " HTTP/1.1\r\nHost: x\r\n" + lines + "\r\n"), status);

    const QList<fake::Request> up = s.server.requests("GET", clipPath);
    if (upstream == "-") {
        QCOMPARE(up.size(), 0);
        return;
    }
    QCOMPARE(up.size(), 1);
    QCOMPARE(up[0].header("Range"), upstream);
    QCOMPARE(up[0].header("Authorization"), QByteArray("Bearer a"));
    // No line of the player's becomes a header of the request that carries the bearer.
    for (const auto &[name, value] : up[0].headers) {
        QVERIFY2(name.compare("X-Injected", Qt::CaseInsensitive) != 0, value.constData());
        QVERIFY2(!value.contains('\r') && !value.contains('\n'), value.constData());
    }
}

// The clip moved by the server: followed on the server itself; elsewhere the bearer never
// follows, and the player is told at once.
void TestClipRelay::upstreamRedirects_data()
{
    QTest::addColumn<bool>("elsewhere");
    QTest::newRow("on the server") << false;
    QTest::newRow("to another port") << true;
}

void TestClipRelay::upstreamRedirects()
{
    QFETCH(bool, elsewhere);
    Signed s;
    QVERIFY(s.start(user({"videos.view"})));
    fake::FakeServer other;
    QVERIFY(other.listen());
    const QString movedPath = QStringLiteral("api/videos/a/moved");
    other.on("GET", movedPath, fake::Handler(clipReply));
    s.server.on("GET", movedPath, fake::Handler(clipReply));
    fake::Reply moved = fake::Reply::empty(302);
    moved.headers = {{"Location", ((elsewhere ? other.baseUrl() : s.server.baseUrl()) + movedPath).toUtf8()}};
    s.server.on("GET", clipPath, moved);
    ClipRelay relay(s.shell()->app->api);
    const QUrl served = relay.serve(QUrl(s.server.baseUrl() + clipPath), {{"Authorization", "Bearer a"}});
    QCOMPARE(ask(served.port(), "GET " + served.path().toLatin1() + " HTTP/1.1\r\nHost: x\r\nRange: bytes=0-9\r\n\r\n"),
             elsewhere ? 502 : 206);
    QCOMPARE(other.log().size(), 0);
}

QTEST_MAIN(TestClipRelay)
#include "tst_cliprelay.moc"
