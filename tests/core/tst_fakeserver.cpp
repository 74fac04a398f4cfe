// The test server itself, through Qt's HTTP client and through raw sockets.

#include "FakeServer.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpSocket>

#include <atomic>
#include <QTest>

#include <memory>
#include <optional>

using fake::FakeServer;
using fake::Reply;
using fake::Request;

// Lets a fake::Reply travel inside a QVariant, which addColumn<Reply> and QFETCH(Reply, reply)
// need for the replies test. The macro specialises a template, so it has to stay at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(fake::Reply)

namespace {

using Headers = QList<std::pair<QByteArray, QByteArray>>;

// The target is glued straight onto the base URL, so callers pass "api/a" without a leading slash.
// The caller deletes the returned reply, and it must do so before the manager goes, since the
// manager is the reply's parent. That is why the tests declare the manager first and the
// unique_ptr after it.
QNetworkReply *send(QNetworkAccessManager &nam, const FakeServer &server, const QByteArray &method,
                    const QByteArray &target, const QByteArray &body = {}, const Headers &headers = {},
                    int timeoutMs = 0)
{
    // Parsing as encoded text keeps escapes such as %20 and %26 as written, so a test decides
    // exactly which bytes go into the request line.
    QNetworkRequest request(QUrl::fromEncoded(server.baseUrl().toUtf8() + target, QUrl::StrictMode));
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // With 0 the request gets no transfer time-out of its own, and only the wait in finish()
    // limits the test.
    if (timeoutMs > 0)
        request.setTransferTimeout(timeoutMs);
    return nam.sendCustomRequest(request, method, body);
}

// Returns true once the reply has ended in whatever way, errors and aborts included, so callers
// check the status or error themselves. The wait runs the event loop, so other pending replies of
// the test move on as well.
bool finish(QNetworkReply *reply, int timeoutMs = 5000)
{
    // A reply that ended during an earlier wait has already emitted finished(); a spy made now
    // would miss it and run into the time-out.
    if (reply->isFinished())
        return true;
    QSignalSpy spy(reply, &QNetworkReply::finished);
    return spy.wait(timeoutMs);
}

int statusOf(QNetworkReply *reply)
{
    // When no status line was received the attribute is an invalid QVariant, which toInt() turns
    // into 0. The hang test relies on that value.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// One HTTP reply read off a raw socket.
struct RawReply
{
    int status = 0;
    // Status line and headers without the blank line that ends them, so the last header has no
    // CRLF after it. Tests therefore search for "\r\nContent-Length: 11" with the CRLF in front
    // only.
    QByteArray head;
    QByteArray body;
};

// Takes the next complete reply from the socket (blocking, with a time-out); the bytes after
// it stay in `buffer`.
std::optional<RawReply> takeReply(QTcpSocket &socket, QByteArray &buffer)
{
    // The buffer is examined before the socket is read. Two replies that came in one read are thus
    // handed out by two calls, the second without waiting for bytes that may never come.
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end >= 0) {
            RawReply r;
            r.head = buffer.left(end);
            // "HTTP/1.1 " takes nine characters, so the three digits of the status start at index
            // 9.
            r.status = r.head.mid(9, 3).toInt();
            // A head without Content-Length counts as having no body, so an interim 100 reply is
            // complete at its blank line. Chunked replies, or ones that end with the connection,
            // are not understood here.
            qsizetype length = 0;
            // Splitting at '\n' leaves a '\r' at the end of the lines, which trimmed() removes
            // before the number is read. The 15 skipped below is the length of "content-length:".
            for (const QByteArray &line : r.head.split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            // The 4 is the blank-line separator. For "HTTP/1.1 200 OK\r\nContent-Length:
            // 3\r\n\r\nabc" the head ends at 34, so 34 + 4 + 3 = 41 bytes must be there; with
            // fewer, the loop goes on reading.
            if (buffer.size() >= end + 4 + length) {
                r.body = buffer.mid(end + 4, length);
                buffer.remove(0, end + 4 + length);
                return r;
            }
        }
        // The 5 seconds apply to each wait, not to the whole reply. A closed connection also ends
        // the wait, so a truncated reply gives nullopt and its bytes stay in the buffer. This wait
        // does not run the thread's event loop, so the server has to make progress without it.
        if (!socket.waitForReadyRead(5000))
            return std::nullopt;
        buffer += socket.readAll();
    }
}

bool connectRaw(QTcpSocket &socket, const FakeServer &server)
{
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    return socket.waitForConnected(5000);
}

} // namespace

// Each test builds its own FakeServer, so routes, log and connections never carry over from one to
// the next. A slot named with _data fills the table for the slot of the same name, which then runs
// once per row.
class TestFakeServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routing_data();
    void routing();
    void queryIsVisible();
    void fallbackTakesUnrouted();
    void replies_data();
    void replies();
    void scriptedSequence();
    void delayDoesNotBlockOthers();
    void neverAnswersUntilClientGivesUp();
    void gateHoldsUntilOpened();
    void bodiesAreLoggedExactly_data();
    void bodiesAreLoggedExactly();
    void concurrentRequestsInArrivalOrder();
    void keepAliveReusesConnection();
    void rawHeadersAsSent();
    void chunkedBodyAfterContinue();
    void pipelinedRequestsAnsweredInOrder();
    void faultsOnTheWire();
    void malformedRequestIsRefused();
    void shutdownWithOpenConnections();
};

// The target is the encoded form that is sent, the path the decoded form the log should show.
// Values in a row must follow the order and the exact types of the columns.
void TestFakeServer::routing_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("path");

    QTest::newRow("get") << QByteArray("GET") << QByteArray("api/a") << 200 << QByteArray("A") << "api/a";
    QTest::newRow("post same path") << QByteArray("POST") << QByteArray("api/a") << 201 << QByteArray("B") << "api/a";
    // A known path with an unrouted method gives 404, the same as an unknown path.
    QTest::newRow("method unrouted") << QByteArray("PUT") << QByteArray("api/a") << 404 << QByteArray() << "api/a";
    QTest::newRow("path unrouted") << QByteArray("GET") << QByteArray("api/none") << 404 << QByteArray() << "api/none";
    // %20 is a space and %D8%B4 the UTF-8 bytes of ش, so the route registered with decoded text
    // has to match.
    QTest::newRow("encoded path") << QByteArray("GET") << QByteArray("api/a%20b/%D8%B4") << 200
                                  << QByteArray("C") << QStringLiteral("api/a b/ش");
    // Two routes are registered for this method and path; the later one must win.
    QTest::newRow("replaced route") << QByteArray("DELETE") << QByteArray("api/r") << 200 << QByteArray("new") << "api/r";
}

void TestFakeServer::routing()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, path);

    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/a", Reply::raw("A"));
    server.on("POST", "api/a", Reply::raw("B", 201));
    server.on("GET", QStringLiteral("api/a b/ش"), Reply::raw("C"));
    server.on("DELETE", "api/r", Reply::raw("old"));
    server.on("DELETE", "api/r", Reply::raw("new"));
    // Nothing has been sent yet, so this wait has to run out and report false. It also shows that
    // a true result further down really stems from the request.
    QVERIFY(!server.waitForRequests(1, 20));

    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> reply(send(nam, server, method, target));
    QVERIFY(finish(reply.get()));
    QCOMPARE(statusOf(reply.get()), status);
    QCOMPARE(reply->readAll(), body);

    QVERIFY(server.waitForRequests(1));
    const Request r = server.log().at(0);
    QCOMPARE(r.method, method);
    QCOMPARE(r.path, path);
    // The raw target keeps its escapes: the encoded row logs "/api/a%20b/%D8%B4" here, while path
    // holds "api/a b/ش".
    QCOMPARE(r.rawTarget, "/" + target);
    // Counting uses the decoded path and includes requests that were answered with 404.
    QCOMPARE(server.count(method, path), 1);
}

void TestFakeServer::queryIsVisible()
{
    FakeServer server;
    QVERIFY(server.listen());
    // The values are decoded only after the query has been split, so the %26 in x stays part of
    // its value as '&' instead of starting a new item. The repeated y keeps both values in order,
    // giving "a b&c|ش,2".
    server.on("GET", "api/q", [](const Request &r) {
        return Reply::raw(r.query.queryItemValue(QStringLiteral("x"), QUrl::FullyDecoded).toUtf8() + '|'
                          + r.query.allQueryItemValues(QStringLiteral("y"), QUrl::FullyDecoded).join(',').toUtf8());
    });
    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> reply(send(nam, server, "GET", "api/q?x=a%20b%26c&y=%D8%B4&y=2"));
    QVERIFY(finish(reply.get()));
    QCOMPARE(statusOf(reply.get()), 200);
    QCOMPARE(QString::fromUtf8(reply->readAll()), QStringLiteral("a b&c|ش,2"));
    // The path leaves the query out, which is why the route "api/q" matches whatever the
    // parameters are.
    QCOMPARE(server.log().at(0).path, QStringLiteral("api/q"));
    QCOMPARE(server.log().at(0).rawTarget, QByteArray("/api/q?x=a%20b%26c&y=%D8%B4&y=2"));
}

void TestFakeServer::fallbackTakesUnrouted()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/known", Reply::raw("known"));
    // The status 418 tells the fallback's answer apart from the 404 that an unrouted request gets
    // without one.
    server.fallback([](const Request &r) { return Reply::raw(r.path.toUtf8(), 418); });
    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> known(send(nam, server, "GET", "api/known"));
    std::unique_ptr<QNetworkReply> other(send(nam, server, "GET", "api/other/1"));
    QVERIFY(finish(known.get()));
    QVERIFY(finish(other.get()));
    QCOMPARE(known->readAll(), QByteArray("known"));
    QCOMPARE(statusOf(other.get()), 418);
    QCOMPARE(other->readAll(), QByteArray("api/other/1"));
}

void TestFakeServer::replies_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");

    // A bare number is a complete JSON document, so the body is just "5" with no object around it.
    QTest::newRow("bare json number") << Reply::json(J(5)) << 200 << QByteArray("OK")
                                      << QByteArray("application/json") << QByteArray("5");
    QTest::newRow("json object") << Reply::json(J(J::Object{{"message", J("لا")}}), 403)
                                 << 403 << QByteArray("Forbidden") << QByteArray("application/json")
                                 << QStringLiteral("{\"message\":\"لا\"}").toUtf8();
    QTest::newRow("empty 200") << Reply::empty(200) << 200 << QByteArray("OK") << QByteArray() << QByteArray();
    QTest::newRow("204") << Reply::empty() << 204 << QByteArray("No Content") << QByteArray() << QByteArray();
    QTest::newRow("html error") << Reply::raw("<html>down</html>", 502, "text/html") << 502
                                << QByteArray("Bad Gateway") << QByteArray("text/html") << QByteArray("<html>down</html>");
    // An empty content type means that no Content-Type header is sent, and a status as unusual as
    // 299 still gets the phrase "OK".
    QTest::newRow("unusual status") << Reply::raw("x", 299, {}) << 299 << QByteArray("OK") << QByteArray() << QByteArray("x");
}

void TestFakeServer::replies()
{
    QFETCH(Reply, reply);
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);

    FakeServer server;
    QVERIFY(server.listen());
    // Added before the route is registered, so that each row also shows an extra header arriving
    // beside the ones the server writes.
    reply.headers.emplaceBack("X-Thing", "t1");
    server.on("GET", "api/x", reply);
    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> r(send(nam, server, "GET", "api/x"));
    QVERIFY(finish(r.get()));
    QCOMPARE(statusOf(r.get()), status);
    QCOMPARE(r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray(), reason);
    QCOMPARE(r->rawHeader("Content-Type"), contentType);
    QCOMPARE(r->rawHeader("X-Thing"), QByteArray("t1"));
    QCOMPARE(r->readAll(), body);
    // HTTP does not allow Content-Length in a 204 reply, so that row is left out of the check.
    if (status != 204)
        QCOMPARE(r->rawHeader("Content-Length"), QByteArray::number(body.size()));
}

void TestFakeServer::scriptedSequence()
{
    FakeServer server;
    QVERIFY(server.listen());
    // Each request takes the next reply and the last one repeats: four requests against three
    // replies give 401, "one", "two", "two".
    server.on("GET", "api/s", QList<Reply>{Reply::empty(401), Reply::raw("one"), Reply::raw("two")});
    QNetworkAccessManager nam;
    const QList<std::pair<int, QByteArray>> expected = {
        {401, {}}, {200, "one"}, {200, "two"}, {200, "two"}};
    // Each request finishes before the next is sent; overlapping ones could take the replies in
    // another order.
    for (const auto &[status, body] : expected) {
        std::unique_ptr<QNetworkReply> r(send(nam, server, "GET", "api/s"));
        QVERIFY(finish(r.get()));
        QCOMPARE(statusOf(r.get()), status);
        QCOMPARE(r->readAll(), body);
    }
    QCOMPARE(server.count("GET", "api/s"), 4);
}

void TestFakeServer::delayDoesNotBlockOthers()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/slow", Reply::raw("slow").delayed(300));
    server.on("GET", "api/fast", Reply::raw("fast"));
    QNetworkAccessManager nam;
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QNetworkReply> slow(send(nam, server, "GET", "api/slow"));
    // Makes sure the slow request has reached the server before the fast one is sent. Otherwise
    // the fast one might simply have come first and the test would show nothing.
    QVERIFY(server.waitForRequests(1));
    std::unique_ptr<QNetworkReply> fast(send(nam, server, "GET", "api/fast"));
    QVERIFY(finish(fast.get()));
    QVERIFY(!slow->isFinished());
    QVERIFY(finish(slow.get()));
    // The clock started before the request was sent, so the full 300 ms should show. The bound
    // sits 20 ms lower to leave room for timer imprecision.
    QVERIFY2(clock.elapsed() >= 280, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(slow->readAll(), QByteArray("slow"));
    QCOMPARE(fast->readAll(), QByteArray("fast"));
}

// Replies held at a gate come when the test opens it, not before, each on its connection (which
// then serves its next request); one whose client gave up is forgotten; later ones pass at once.
void TestFakeServer::gateHoldsUntilOpened()
{
    FakeServer server;
    QVERIFY(server.listen());
    // Shared ownership lets the test keep a handle on the gate, to count and open it, after the
    // reply has been given to the server.
    auto gate = std::make_shared<fake::Gate>();
    server.on("GET", "api/held", Reply::raw("held").heldBy(gate));
    server.on("GET", "api/free", Reply::raw("free"));
    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> first(send(nam, server, "GET", "api/held"));
    std::unique_ptr<QNetworkReply> second(send(nam, server, "GET", "api/held"));
    std::unique_ptr<QNetworkReply> dropped(send(nam, server, "GET", "api/held"));
    QVERIFY(server.waitForRequests(3));
    // A request being logged does not mean its reply is at the gate yet, so the count is polled
    // instead of read once.
    QTRY_COMPARE(gate->held(), 3);
    dropped->abort();
    // The server learns of the abort only when the connection drops, so this count needs polling
    // too.
    QTRY_COMPARE(gate->held(), 2);
    // The held ones wait whatever else the server answers meanwhile.
    std::unique_ptr<QNetworkReply> free(send(nam, server, "GET", "api/free"));
    // Waiting here runs the event loop, which gives a reply that slipped past the gate the chance
    // to arrive before the next check.
    QVERIFY(finish(free.get()));
    QVERIFY(!first->isFinished() && !second->isFinished());
    gate->open();
    QVERIFY(finish(first.get()) && finish(second.get()));
    QCOMPARE(first->readAll(), QByteArray("held"));
    QCOMPARE(second->readAll(), QByteArray("held"));
    QCOMPARE(gate->held(), 0);
    // The same connection (kept alive) serves the next request; an open gate holds nothing.
    std::unique_ptr<QNetworkReply> later(send(nam, server, "GET", "api/held"));
    QVERIFY(finish(later.get()));
    QCOMPARE(later->readAll(), QByteArray("held"));
}

void TestFakeServer::neverAnswersUntilClientGivesUp()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/hang", Reply::hang());
    QNetworkAccessManager nam;
    // The 200 ms transfer time-out is what ends this request; Qt reports it as
    // OperationCanceledError. finish() allows 5 seconds, so the client gives up well before the
    // test does.
    std::unique_ptr<QNetworkReply> r(send(nam, server, "GET", "api/hang", {}, {}, 200));
    QVERIFY(finish(r.get()));
    QCOMPARE(r->error(), QNetworkReply::OperationCanceledError);
    QCOMPARE(statusOf(r.get()), 0);
    QCOMPARE(server.count("GET", "api/hang"), 1);
}

void TestFakeServer::bodiesAreLoggedExactly_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");

    // Holds 0, CR and LF among the 256 values, so handling the body as text or as a C string would
    // change it.
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte.append(char(i));
    // 3 MiB + 7 is 3145735 bytes, too much for a single read and not a round multiple of usual
    // buffer sizes.
    QByteArray large(3 * 1024 * 1024 + 7, Qt::Uninitialized);
    for (char &c : large)
        c = char(QRandomGenerator::global()->bounded(256));
    // The part headers and the file bytes both contain CRLF, so the body can only be delimited by
    // its declared length, not by its content.
    const QByteArray multipart =
        "--b0undary\r\n"
        "Content-Disposition: form-data; name=\"kind\"\r\n\r\n"
        "\xD8\xA8\xD8\xB7\xD8\xA7\xD9\x82\xD8\xA9\r\n"
        "--b0undary\r\n"
        "Content-Disposition: form-data; name=\"file\"; filename=\"scan.jpg\"\r\n"
        "Content-Type: image/jpeg\r\n\r\n"
        + everyByte + "\r\n--b0undary--\r\n";

    QTest::newRow("every byte value") << QByteArray("application/octet-stream") << everyByte;
    QTest::newRow("multipart") << QByteArray("multipart/form-data; boundary=b0undary") << multipart;
    QTest::newRow("large") << QByteArray("video/mp4") << large;
    QTest::newRow("json") << QByteArray("application/json") << QByteArray("{\"a\":1}");
}

void TestFakeServer::bodiesAreLoggedExactly()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);

    FakeServer server;
    QVERIFY(server.listen());
    server.on("POST", "api/up", Reply::empty());
    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> r(send(nam, server, "POST", "api/up", body, {{"Content-Type", contentType}}));
    QVERIFY(finish(r.get(), 20000));
    QCOMPARE(statusOf(r.get()), 204);
    const Request logged = server.log().at(0);
    // Sent as "Content-Type" and asked for in lower case, since header lookup ignores case.
    QCOMPARE(logged.header("content-type"), contentType);
    QVERIFY(logged.body == body);   // QCOMPARE would print megabytes on failure
    QCOMPARE(logged.body.size(), body.size());
}

void TestFakeServer::concurrentRequestsInArrivalOrder()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/first", Reply::raw("1").delayed(400));
    server.on("GET", "api/second", Reply::raw("2"));
    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> first(send(nam, server, "GET", "api/first"));
    // Fixes the arrival order that the log is compared with; without it the two requests could
    // reach the server either way round.
    QVERIFY(server.waitForRequests(1));
    std::unique_ptr<QNetworkReply> second(send(nam, server, "GET", "api/second"));
    QVERIFY(finish(second.get()));
    QVERIFY(!first->isFinished());
    QVERIFY(finish(first.get()));

    const QList<Request> log = server.log();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log.at(0).path, QStringLiteral("api/first"));
    QCOMPARE(log.at(1).path, QStringLiteral("api/second"));
    // The first connection is still waiting for its delayed reply, so the client has to open
    // another for the second request.
    QVERIFY(log.at(0).connection != log.at(1).connection);

    // A burst on parallel connections: each request logged once and answered by its own handler.
    server.clearLog();
    // The 50 ms delay makes the requests overlap. Qt opens at most six connections to one host, so
    // the twelve also exercise reuse of a connection within the burst.
    server.fallback([](const Request &r) { return Reply::raw(r.path.toUtf8()).delayed(50); });
    std::vector<std::unique_ptr<QNetworkReply>> burst;
    for (int i = 0; i < 12; ++i)
        burst.emplace_back(send(nam, server, "GET", "api/n/" + QByteArray::number(i)));
    // The replies may finish in any order; finish() returns at once for those that ended during an
    // earlier wait.
    for (int i = 0; i < 12; ++i) {
        QVERIFY(finish(burst[i].get()));
        QCOMPARE(burst[i]->readAll(), "api/n/" + QByteArray::number(i));
    }
    QCOMPARE(server.log().size(), 12);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(server.count("GET", QStringLiteral("api/n/%1").arg(i)), 1);
}

void TestFakeServer::keepAliveReusesConnection()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/k", Reply::json(J(1)));
    server.on("POST", "api/k", Reply::empty());
    QNetworkAccessManager nam;
    // Each reply is finished and destroyed before the next request, so the connection is idle and
    // can be used again. The POST in the middle, with a one-byte body and a 204 reply, checks that
    // neither leaves stray bytes that would upset the following GET.
    for (const QByteArray method : {"GET", "POST", "GET"}) {
        std::unique_ptr<QNetworkReply> r(send(nam, server, method, "api/k", method == "POST" ? "x" : ""));
        QVERIFY(finish(r.get()));
        QCOMPARE(r->error(), QNetworkReply::NoError);
    }
    const QList<Request> log = server.log();
    QCOMPARE(log.size(), 3);
    QCOMPARE(log.at(1).connection, log.at(0).connection);
    QCOMPARE(log.at(2).connection, log.at(0).connection);
}

void TestFakeServer::rawHeadersAsSent()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/h", Reply::raw("ok"));
    QTcpSocket socket;
    QVERIFY(connectRaw(socket, server));
    // Written by hand because Qt's client could change the case, spacing or repetition of headers.
    socket.write("GET /api/h HTTP/1.1\r\nHost: x\r\nX-First: 1\r\nx-SECOND:   two  \r\n"
                 "X-First: again\r\n\r\n");
    QByteArray buffer;
    const auto reply = takeReply(socket, buffer);
    QVERIFY(reply);
    QVERIFY(reply->head.startsWith("HTTP/1.1 200 OK\r\n"));
    QCOMPARE(reply->body, QByteArray("ok"));

    const Request r = server.log().at(0);
    // Order, spelling and duplicates are kept, and only the spaces around a value are removed: "
    // two  " becomes "two".
    const QList<std::pair<QByteArray, QByteArray>> expected = {
        {"Host", "x"}, {"X-First", "1"}, {"x-SECOND", "two"}, {"X-First", "again"}};
    QCOMPARE(r.headers, expected);
    QCOMPARE(r.header("X-SECOND"), QByteArray("two"));
    // Of a repeated header the lookup gives the first value, here "1" and not "again".
    QCOMPARE(r.header("x-first"), QByteArray("1"));
    QVERIFY(!r.hasHeader("Content-Type"));
    QVERIFY(r.body.isEmpty());
}

void TestFakeServer::chunkedBodyAfterContinue()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("POST", "api/c", [](const Request &r) { return Reply::raw(r.body, 201); });
    QTcpSocket socket;
    QVERIFY(connectRaw(socket, server));
    socket.write("POST /api/c HTTP/1.1\r\nHost: x\r\ntransfer-encoding: chunked\r\n"
                 "Expect: 100-continue\r\n\r\n");
    QByteArray buffer;
    // Only the head has been sent so far. The server must answer 100 before it sees a body, as a
    // client using Expect waits for that.
    const auto interim = takeReply(socket, buffer);
    QVERIFY(interim);
    QCOMPARE(interim->status, 100);
    // A request enters the log only once its body is complete.
    QVERIFY(server.log().isEmpty());

    socket.write("5\r\nhel\r\n\r\n");   // a chunk may hold CRLF
    socket.flush();
    QTest::qWait(20);                    // the rest arrives later: the server must wait for it
    // The second chunk is six bytes, "lo", a zero byte and "wor", with an extension after its
    // size. The zero-length chunk ends the body, and the trailer after it must not become part of
    // it: 5 + 6 = 11 bytes.
    socket.write(QByteArray("6;ext=1\r\nlo") + '\0' + "wor\r\n0\r\nTrailer: t\r\n\r\n");
    const auto reply = takeReply(socket, buffer);
    QVERIFY(reply);
    QCOMPARE(reply->status, 201);
    QVERIFY(reply->head.contains("\r\nContent-Length: 11"));
    // The length is given because the zero byte would otherwise end the string after "lo".
    const QByteArray expected("hel\r\nlo\0wor", 11);
    QCOMPARE(reply->body, expected);
    QCOMPARE(server.log().at(0).body, expected);
}

void TestFakeServer::pipelinedRequestsAnsweredInOrder()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/1", Reply::raw("one").delayed(100));
    server.on("POST", "api/2", [](const Request &r) { return Reply::raw(r.body); });
    QTcpSocket socket;
    QVERIFY(connectRaw(socket, server));
    // Both requests go out in one write. The second could be answered at once while the first is
    // delayed by 100 ms, yet replies on one connection must keep the order of the requests. Only
    // the second asks for the connection to close, so the first must leave it open.
    socket.write("GET /api/1 HTTP/1.1\r\nHost: x\r\n\r\n"
                 "POST /api/2 HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc");
    QByteArray buffer;
    const auto one = takeReply(socket, buffer);
    const auto two = takeReply(socket, buffer);
    QVERIFY(one && two);
    QCOMPARE(one->body, QByteArray("one"));
    QCOMPARE(two->body, QByteArray("abc"));
    QVERIFY(two->head.contains("\r\nConnection: close"));
    // The state is tested first because waitForDisconnected() returns false on a socket that is
    // already disconnected.
    QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(5000));
}

// What each fault puts on the wire, and that it hits the next matching request only.
void TestFakeServer::faultsOnTheWire()
{
    FakeServer server;
    QVERIFY(server.listen());
    // Atomic because the handler may run on a different thread from the test that reads the count.
    std::atomic<int> handled = 0;
    server.on("POST", "api/w", [&handled](const Request &) {
        ++handled;
        return Reply::raw("0123456789");
    });
    const QByteArray request = "POST /api/w HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    // Sets up one fault, sends one request and returns all the bytes that came back. With `stored`
    // true the handler still runs before the fault strikes; with false it is not called, which the
    // counter shows.
    const auto exchange = [&](fake::Fault fault, bool stored) {
        server.failNext("POST", "api/w", fault, stored);
        QTcpSocket socket;
        // The text keeps a failed connection from passing as the empty answer expected for Closed
        // and Hang.
        if (!connectRaw(socket, server))
            return QByteArray("no connection");
        socket.write(request);
        QByteArray all;
        // The request asks for close, so the loop normally ends when the server disconnects. A
        // hung request never gets that far, so it waits just 200 ms.
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(fault == fake::Fault::Hang ? 200 : 3000))
            all += socket.readAll();
        // Picks up bytes that arrived together with the disconnect, after which the loop no longer
        // reads.
        all += socket.readAll();
        return all;
    };
    QCOMPARE(exchange(fake::Fault::Closed, true), QByteArray());
    QCOMPARE(handled.load(), 1);
    QCOMPARE(exchange(fake::Fault::Closed, false), QByteArray());
    QCOMPARE(handled.load(), 1);
    const QByteArray cut = exchange(fake::Fault::Cut, true);
    // The head still promises ten bytes, but only the first five, "01234", follow before the
    // connection ends.
    QVERIFY(cut.contains("Content-Length: 10\r\n"));
    QVERIFY(cut.endsWith("\r\n\r\n01234"));
    QCOMPARE(exchange(fake::Fault::Hang, true), QByteArray());
    const QByteArray notJson = exchange(fake::Fault::NotJson, true);
    QVERIFY(notJson.startsWith("HTTP/1.1 200 "));
    // The status says success, so a client notices this fault only by parsing the body.
    QVERIFY(!J::parse(notJson.mid(notJson.indexOf("\r\n\r\n") + 4)));
    // One call from the first Closed, none from the second, then one each from Cut, Hang and
    // NotJson.
    QCOMPARE(handled.load(), 4);
    // The fault is spent: the next request gets its reply.
    QTcpSocket socket;
    QVERIFY(connectRaw(socket, server));
    socket.write(request);
    QByteArray buffer;
    const auto reply = takeReply(socket, buffer);
    QVERIFY(reply);
    QCOMPARE(reply->body, QByteArray("0123456789"));
}

void TestFakeServer::malformedRequestIsRefused()
{
    FakeServer server;
    QVERIFY(server.listen());
    QTcpSocket socket;
    QVERIFY(connectRaw(socket, server));
    // A negative length leaves no way to tell where the request ends, so the server answers 400,
    // closes the connection and logs nothing.
    socket.write("POST /api/x HTTP/1.1\r\nContent-Length: -4\r\n\r\n");
    QByteArray buffer;
    const auto reply = takeReply(socket, buffer);
    QVERIFY(reply);
    QCOMPARE(reply->status, 400);
    QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(5000));
    QVERIFY(server.log().isEmpty());
}

void TestFakeServer::shutdownWithOpenConnections()
{
    // The manager and both replies are declared outside the block so that they outlive the server
    // and can see how its end reaches the client.
    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> held;
    std::unique_ptr<QNetworkReply> delayed;
    {
        FakeServer server;
        QVERIFY(server.listen());
        server.on("GET", "api/hang", Reply::hang());
        server.on("GET", "api/later", Reply::raw("x").delayed(10000));
        server.on("GET", "api/idle", Reply::raw("idle"));
        std::unique_ptr<QNetworkReply> idle(send(nam, server, "GET", "api/idle"));
        QVERIFY(finish(idle.get()));   // leaves an idle keep-alive connection behind
        held.reset(send(nam, server, "GET", "api/hang"));
        delayed.reset(send(nam, server, "GET", "api/later"));
        // Counts the idle request too. Waiting for all three ensures that the server is destroyed
        // while the hanging and the delayed requests are in its hands, not still on their way.
        QVERIFY(server.waitForRequests(3));
    }
    // finish() gives up after 5 seconds, less than the 10 second delay, so the end of these
    // replies can only come from the shutdown dropping their connections.
    QVERIFY(finish(held.get()));
    QVERIFY(finish(delayed.get()));
    QVERIFY(held->error() != QNetworkReply::NoError);
    QVERIFY(delayed->error() != QNetworkReply::NoError);
}

// Runs the tests under a QCoreApplication, which provides the event loop that networking needs
// without requiring a display. The moc include below is needed because the Q_OBJECT class is
// declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestFakeServer)
#include "tst_fakeserver.moc"
