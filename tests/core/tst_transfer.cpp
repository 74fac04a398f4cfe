// Files: multipart and raw uploads, byte downloads, authorised media addresses and the query
// and path encoders.
#include "API.h"
#include "Await.h"
#include "FakeServer.h"

#include <QtTest>

#include <atomic>

using namespace fake;

// Checks what the API client puts on the wire for files and writes, and how it builds addresses.
// Most tests script a FakeServer, run one call and compare the logged requests byte for byte or by
// count; the encoder tests call the API functions directly. For renewal, signIn() leaves the
// client with a token that onlyNewToken() refuses, so the next call has to refresh and repeat
// itself. The metatype declarations let Reply, Fault and optional strings serve as columns in data
// tables.
Q_DECLARE_METATYPE(fake::Reply)
Q_DECLARE_METATYPE(fake::Fault)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// The user object is left empty on purpose: authorizedRefreshesFirst() relies on it to show that
// another reply did not overwrite the user.
J tokens(const QString &access, const QString &refresh)
{
    return J(J::Object{{"accessToken", J(access)}, {"refreshToken", J(refresh)}, {"user", J(J::Object{})}});
}
// Leaves the client holding "old" and has "new" ready as the refresh reply. A test that wants the
// refresh to fail must replace that handler after this call.
void signIn(FakeServer &server, API &api)
{
    server.on("POST", "api/auth/login", Reply::json(tokens("old", "r1")));
    server.on("POST", "api/auth/refresh", Reply::json(tokens("new", "r2")));
    QVERIFY(await(api.login("u", "p", std::nullopt)).ok());
}
// A client fresh from signIn() is refused once with "old", refreshes, and gets the reply on its
// second try, so one call shows up as two requests. The reply is captured by copy because the
// handler outlives this function.
Handler onlyNewToken(Reply reply)
{
    return [reply](const Request &r) { return r.header("Authorization") == "Bearer new" ? reply : Reply::empty(401); };
}
} // namespace

class TestTransfer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void multipartBodyByteForByte();
    void multipartHeaderNamesCannotBreakOut();
    void multipartRepeatAfterRefreshSendsTheSameBytes();
    void putFile();
    void lostReplyOfAWriteIsNeverSentTwice_data();
    void lostReplyOfAWriteIsNeverSentTwice();
    void repeatedIdempotencyKeyGetsTheFirstResult();
    void getBytes_data();
    void getBytes();
    void getBytesRefreshes();
    void getBytesNeverEndsTheSession();
    void authorizedRefreshesFirst();
    void query_data();
    void query();
    void pathSegment_data();
    void pathSegment();
    void dotSegmentsCannotMoveARequest();
};

void TestTransfer::multipartBodyByteForByte()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("POST", "api/docs", Reply::json(J(J::Object{{"id", J("d1")}})));
    auto api = API::create(server.baseUrl());
    // The length is given because the data starts with a zero byte, and a plain C string would end
    // there. The line break followed by "--" looks like the start of a boundary line and must pass
    // through unchanged.
    const QByteArray bytes("\x00\x01\xff\r\n--x", 8);
    const auto out = await(api->postForm("api/docs", {{"a", "1"}, {"b", "line\r\nbreak {\"json\":1}"}},
                                         {"file", "صورة.jpg", bytes}));
    QVERIFY(out.ok());
    QCOMPARE((*out.value)["id"].str(), QString("d1"));

    const Request r = server.log().at(0);
    const QByteArray type = r.header("Content-Type");
    QVERIFY(type.startsWith("multipart/form-data; boundary=Teravo-"));
    const QByteArray b = type.mid(QByteArray("multipart/form-data; boundary=").size());
    // 7 characters for "Teravo-" and 36 for the UUID with its hyphens.
    QCOMPARE(b.size(), 43);
    QVERIFY(QRegularExpression("^Teravo-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                .match(QString::fromLatin1(b))
                .hasMatch());
    // Fields come in the order given and the file comes last. Field values go out raw, line breaks
    // included, the file name is plain UTF-8, and only the file part has a Content-Type. The last
    // boundary is marked by two more hyphens.
    const QByteArray expected = "--" + b + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
                                + "--" + b + "\r\nContent-Disposition: form-data; name=\"b\"\r\n\r\nline\r\nbreak {\"json\":1}\r\n"
                                + "--" + b + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\""
                                + QString("صورة.jpg").toUtf8() + "\"\r\nContent-Type: application/octet-stream\r\n\r\n"
                                + bytes + "\r\n--" + b + "--\r\n";
    QCOMPARE(r.body, expected);

    // Every upload draws its own boundary.
    QVERIFY(await(api->postForm("api/docs", {}, {"file", "a", "x"})).ok());
    const QByteArray second = server.log().at(1).header("Content-Type");
    QVERIFY(second != type);
    const QByteArray b2 = second.mid(QByteArray("multipart/form-data; boundary=").size());
    // With no fields, the body starts straight at the file part.
    QCOMPARE(server.log().at(1).body,
             "--" + b2 + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a\"\r\n"
                 + "Content-Type: application/octet-stream\r\n\r\nx\r\n--" + b2 + "--\r\n");
}

void TestTransfer::multipartHeaderNamesCannotBreakOut()
{
    // Called directly with the fixed boundary "B", so no server is needed.
    const QByteArray body = API::formBody("B", {{"n\"a\r\nme", "v"}}, {"f", "evil\".exe\r\nX-Injected: 1", "d"});
    QVERIFY(!body.contains("X-Injected: 1\r\n"));
    // A raw quote would end the name early and a raw line break would start a new header line.
    // Each is percent-encoded instead: the quote becomes %22, CR becomes %0D and LF becomes %0A.
    QVERIFY(body.contains("name=\"n%22a%0D%0Ame\""));
    QVERIFY(body.contains("filename=\"evil%22.exe%0D%0AX-Injected: 1\""));
}

void TestTransfer::multipartRepeatAfterRefreshSendsTheSameBytes()
{
    FakeServer server;
    QVERIFY(server.listen());
    auto api = API::create(server.baseUrl());
    signIn(server, *api);
    server.on("POST", "api/docs", onlyNewToken(Reply::json(J(1))));
    QVERIFY(await(api->postForm("api/docs", {{"k", "v"}}, {"file", "f.pdf", "%PDF"})).ok());
    const auto calls = server.requests("POST", "api/docs");
    QCOMPARE(calls.size(), 2);
    // Each upload draws a fresh boundary, so equal bodies show that the repeat sends the body
    // already built and does not build it anew.
    QCOMPARE(calls[0].body, calls[1].body);
    QCOMPARE(calls[0].header("Content-Type"), calls[1].header("Content-Type"));
}

// The file travels as the whole request body under the caller's content type, without any
// multipart wrapping.
void TestTransfer::putFile()
{
    FakeServer server;
    QVERIFY(server.listen());
    auto api = API::create(server.baseUrl());
    signIn(server, *api);
    server.on("PUT", "api/videos/v1/file", onlyNewToken(Reply::empty(204)));
    const QByteArray clip(100'000, '\x42');
    QVERIFY(await(api->putFile("api/videos/v1/file", clip, "video/mp4")).ok());
    const auto calls = server.requests("PUT", "api/videos/v1/file");
    // The first send was refused with the old token and the second came after the refresh. Both
    // must carry the complete clip.
    QCOMPARE(calls.size(), 2);
    for (const auto &c : calls) {
        QCOMPARE(c.header("Content-Type"), QByteArray("video/mp4"));
        QCOMPARE(c.body, clip);
    }
    server.on("PUT", "api/videos/v2/file", Reply::json(J(J::Object{{"message", J("ممتلئ")}}), 507));
    const auto full = await(api->putFile("api/videos/v2/file", clip, "video/mp4"));
    QVERIFY(full.error);
    // For an upload the server's own message reaches the caller, unlike getBytes(), which gives a
    // fixed text.
    QCOMPARE(full.error->message, QString("ممتلئ"));
}

// Qt's HTTP/1.1 channel sends a request again by itself when the connection closes before any
// byte of the reply; for a create that would be a second order the caller never hears of, and
// for any other write a second try the caller never hears of.
void TestTransfer::lostReplyOfAWriteIsNeverSentTwice_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("withBody");
    QTest::addColumn<QString>("code");
    // Whether the handler still runs although the caller never gets a proper reply.
    QTest::addColumn<bool>("stored");
    QTest::newRow("closed before the reply") << Fault::Closed << true << "offline" << true;
    QTest::newRow("closed before the reply, no body") << Fault::Closed << false << "offline" << true;
    // Here the handler never runs, yet the caller sees the same "offline" as when it did: the
    // client can't tell the two apart.
    QTest::newRow("closed before the request was read") << Fault::Closed << true << "offline" << false;
    QTest::newRow("cut mid-body") << Fault::Cut << true << "offline" << true;
    // A reply did arrive but can't be parsed, so the code is "decoding" and not "offline".
    QTest::newRow("not JSON") << Fault::NotJson << true << "decoding" << true;
    QTest::newRow("no reply") << Fault::Hang << true << "timeout" << true;
    // Every write method, not only a create: a replace or a delete sent twice meets its own
    // first try and is refused, though it was done.
    QTest::newRow("PUT, closed before the reply") << Fault::Closed << true << "offline" << true;
    QTest::newRow("PUT, closed before the reply, no body") << Fault::Closed << false << "offline" << true;
    QTest::newRow("DELETE, closed before the reply") << Fault::Closed << false << "offline" << true;
}

void TestTransfer::lostReplyOfAWriteIsNeverSentTwice()
{
    QFETCH(Fault, fault);
    QFETCH(bool, withBody);
    QFETCH(QString, code);
    QFETCH(bool, stored);
    const QString row = QString::fromLatin1(QTest::currentDataTag());
    // The row's name picks the method: names starting with PUT or DELETE select those, and every
    // other name means POST. Renaming a row can therefore change what it tests.
    const QByteArray method = row.startsWith(QLatin1String("PUT")) ? "PUT" : row.startsWith(QLatin1String("DELETE")) ? "DELETE" : "POST";
    FakeServer server;
    QVERIFY(server.listen());
    auto api = API::create(server.baseUrl());
    // Short, so that the row without a reply runs into its timeout quickly.
    api->timeouts.json = 300;
    std::atomic<int> handled = 0;
    server.on(method, "api/orders", [&handled](const Request &) {
        ++handled;
        return Reply::json(J(J::Object{{"id", J("o1")}}));
    });
    // A connection used before, as a real session's is: the case Qt retries.
    server.on("GET", "api/me", Reply::json(J(J::Object{})));
    QVERIFY(await(api->get("api/me")).ok());
    // The fault hits one request only; the later POST to the same address must succeed.
    server.failNext(method, "api/orders", fault, stored);
    const Body body = withBody ? Body{{"a", 1}} : Body();
    // Only the POST with a body sends an Idempotency-Key, which is why the header is checked for
    // that case alone.
    const auto out = method == "PUT"      ? await(api->put("api/orders", body))
                     : method == "DELETE" ? await(api->del("api/orders", body))
                     : withBody           ? await(api->post("api/orders", body, {}, {{"Idempotency-Key", "k1"}}))
                                          : await(api->post("api/orders"));
    QVERIFY(out.error);
    QCOMPARE(out.error->code, code);
    // A second send would have come before a request sent after the reply.
    QVERIFY(await(api->get("api/me")).ok());
    // The request is counted even in the row where the handler never ran, so this holds for both
    // values of stored.
    QCOMPARE(server.count(method, "api/orders"), 1);
    QCOMPARE(handled.load(), stored ? 1 : 0);
    if (withBody && method == "POST")
        QCOMPARE(server.requests("POST", "api/orders").at(0).header("Idempotency-Key"), QByteArray("k1"));
    // The handler for this row answers only the row's own method, so a following POST makes sense
    // for POST rows alone.
    if (method != "POST")
        return;

    // The next POST on the same client goes through as usual.
    const auto again = await(api->post("api/orders", Body{{"a", 1}}));
    QVERIFY(again.ok());
    QCOMPARE((*again.value)["id"].str(), QString("o1"));
}

// Three sends but only two orders: the first creates o1 and loses its reply, the retry with k1 is
// given o1 again, and k2 creates o2.
void TestTransfer::repeatedIdempotencyKeyGetsTheFirstResult()
{
    FakeServer server;
    QVERIFY(server.listen());
    // Makes the server remember results by key; without it the retry would run the handler again
    // and get o2.
    server.honourIdempotencyKeys();
    auto api = API::create(server.baseUrl());
    std::atomic<int> next = 0;
    server.on("POST", "api/orders", [&next](const Request &) {
        // The id counts the handler's runs, so a second run for the same key would show up as a
        // new number.
        return Reply::json(J(J::Object{{"id", J(QString("o%1").arg(++next))}}));
    });
    // The reply is cut after the handler has run, so o1 already exists when the caller sees an
    // error.
    server.failNext("POST", "api/orders", Fault::Cut);
    QVERIFY(await(api->post("api/orders", Body{{"a", 1}}, {}, {{"Idempotency-Key", "k1"}})).error);
    const auto retry = await(api->post("api/orders", Body{{"a", 1}}, {}, {{"Idempotency-Key", "k1"}}));
    QVERIFY(retry.ok());
    QCOMPARE((*retry.value)["id"].str(), QString("o1"));
    const auto other = await(api->post("api/orders", Body{{"a", 1}}, {}, {{"Idempotency-Key", "k2"}}));
    QCOMPARE((*other.value)["id"].str(), QString("o2"));
    QCOMPARE(next.load(), 2);
}

void TestTransfer::getBytes_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::newRow("bytes") << Reply::raw("%PDF-1.4", 200, "application/pdf") << true << QByteArray("%PDF-1.4") << 0;
    // An empty body is a valid result, not a failure.
    QTest::newRow("empty") << Reply::raw("", 200) << true << QByteArray() << 0;
    // The content type is not judged: an HTML page comes back as bytes like anything else.
    QTest::newRow("html stays bytes") << Reply::raw("<p>", 200, "text/html") << true << QByteArray("<p>") << 0;
    QTest::newRow("404") << Reply::json(J(J::Object{{"message", J("x")}}), 404) << false << QByteArray() << 404;
    QTest::newRow("500") << Reply::empty(500) << false << QByteArray() << 500;
}

void TestTransfer::getBytes()
{
    QFETCH(Reply, reply);
    QFETCH(bool, ok);
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/file", reply);
    auto api = API::create(server.baseUrl());
    const auto out = await(api->getBytes("api/file"));
    QCOMPARE(out.ok(), ok);
    // Rows that succeed stop here; their status column is only a filler, as there is no error to
    // compare it with.
    if (ok) {
        QCOMPARE(*out.value, bytes);
        return;
    }
    QCOMPARE(out.error->status, status);
    QCOMPARE(out.error->code, QString("error"));
    // A fixed text takes the place of the server's message: the 404 row sends "x", which must not
    // show up here.
    QCOMPARE(out.error->message, QString("تعذّر فتح الملف."));
}

// A 401 on a download renews the token once and repeats the request, just as for JSON calls.
void TestTransfer::getBytesRefreshes()
{
    FakeServer server;
    QVERIFY(server.listen());
    auto api = API::create(server.baseUrl());
    signIn(server, *api);
    server.on("GET", "api/file", onlyNewToken(Reply::raw("data", 200)));
    const auto out = await(api->getBytes("api/file"));
    QVERIFY(out.ok());
    QCOMPARE(*out.value, QByteArray("data"));
    QCOMPARE(server.count("POST", "api/auth/refresh"), 1);
}

void TestTransfer::getBytesNeverEndsTheSession()
{
    FakeServer server;
    QVERIFY(server.listen());
    auto api = API::create(server.baseUrl());
    signIn(server, *api);
    // Replaces the handler set by signIn(), so the refresh is refused as well and the download
    // can't recover.
    server.on("POST", "api/auth/refresh", Reply::empty(401));
    server.on("GET", "api/file", Reply::empty(401));
    int expired = 0;
    api->onSessionExpired = [&] { ++expired; };
    const auto out = await(api->getBytes("api/file"));
    QVERIFY(out.error);
    QCOMPARE(out.error->status, 401);
    QCOMPARE(out.error->message, QString("تعذّر فتح الملف."));
    // A file that can't be opened is reported to the caller only. The expiry callback stays silent
    // even though both the download and the refresh got a 401.
    QCOMPARE(expired, 0);
}

// authorized() hands out an address and headers and does not fetch the address itself. It asks
// api/me first, so a stale token is renewed before it goes into the header.
void TestTransfer::authorizedRefreshesFirst()
{
    FakeServer server;
    QVERIFY(server.listen());
    auto api = API::create(server.baseUrl());
    signIn(server, *api);
    server.on("GET", "api/me", onlyNewToken(Reply::json(J(J::Object{{"fullName", J("x")}}))));
    const auto out = await(api->authorized("api/videos/v1/stream"));
    QVERIFY(out.ok());
    // The address is the ordinary one; the token goes in the header and not in the URL.
    QCOMPARE(out.value->url, api->url("api/videos/v1/stream"));
    QCOMPARE(out.value->headers.value("Authorization"), QByteArray("Bearer new"));
    QCOMPARE(out.value->headers.size(), 1);
    // Once refused with "old" and once accepted with "new".
    QCOMPARE(server.count("GET", "api/me"), 2);
    QVERIFY(api->user->rawObj().isEmpty()); // the reply of api/me is not the user object

    auto anonymous = API::create(server.baseUrl());
    const auto none = await(anonymous->authorized("api/x"));
    // Without a sign-in there is still a value, just with no headers in it.
    QVERIFY(none.value->headers.isEmpty());
}

void TestTransfer::query_data()
{
    QTest::addColumn<std::optional<QString>>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing") << std::optional<QString>() << "";
    // Blanks are trimmed away first, so this gives the same empty text as no value at all.
    QTest::newRow("blanks only") << std::optional<QString>("   ") << "";
    QTest::newRow("inner blank") << std::optional<QString>("a b") << "a%20b";
    // Left as they are, & and = would split the value into further parameters.
    QTest::newRow("reserved") << std::optional<QString>("x&y=z") << "x%26y%3Dz";
    // Many servers read a bare plus in a query as a blank, so it has to be encoded.
    QTest::newRow("plus") << std::optional<QString>("1+1") << "1%2B1";
    QTest::newRow("unreserved") << std::optional<QString>("-._~") << "-._~";
    QTest::newRow("slash hash percent") << std::optional<QString>("/?#%") << "%2F%3F%23%25";
    // Outer blanks go and the inner one becomes %20, while Arabic letters and digits stay as they
    // are.
    QTest::newRow("arabic kept") << std::optional<QString>(" محمد ٣ ") << "محمد%20٣";
    QTest::newRow("inner tab") << std::optional<QString>("a\tb") << "a%09b";
    // Trimming covers blanks but not line breaks, so the trailing one is kept and encoded.
    QTest::newRow("line break not trimmed") << std::optional<QString>("ab\n") << "ab%0A";
    // This character lies outside the basic plane and takes two UTF-16 units in a QString. They
    // must be encoded together as the four UTF-8 bytes F0 9F 98 80.
    QTest::newRow("emoji as utf-8") << std::optional<QString>("\U0001F600") << "%F0%9F%98%80";
}

void TestTransfer::query()
{
    QFETCH(std::optional<QString>, value);
    QFETCH(QString, expected);
    QCOMPARE(API::q(value), expected);
}

void TestTransfer::pathSegment_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("expected");
    QTest::newRow("uuid unchanged") << "3f2b8c1e-0000-4a4a-9b9b-1234567890ab" << "3f2b8c1e-0000-4a4a-9b9b-1234567890ab";
    // Encoding the slashes is enough to keep this one segment; the dots can stay, since
    // "..%2Fx%2Fy" as a whole is not a dot segment.
    QTest::newRow("slash and dots") << "../x/y" << "..%2Fx%2Fy";
    QTest::newRow("query marks") << "a?b#c" << "a%3Fb%23c";
}

void TestTransfer::pathSegment()
{
    QFETCH(QString, id);
    QFETCH(QString, expected);
    QCOMPARE(API::seg(id), expected);
}

// A segment of "." or ".." would be resolved away and the request would land on another path:
// customers/../delete-all becomes delete-all. url() answers such a path with the bare base
// address.
void TestTransfer::dotSegmentsCannotMoveARequest()
{
    auto api = API::create(QStringLiteral("https://h/srv/"));
    for (const QString id : {"..", "."}) {
        const QUrl u = api->url("api/customers/" + API::seg(id) + "/delete-all");
        QCOMPARE(u, api->baseURL);
    }
    // The percent-encoded spelling means the same as ".." in a URL, so it is caught too.
    QCOMPARE(api->url("api/customers/%2E%2E/delete-all"), api->baseURL);
    // An id that merely looks encoded stays one segment.
    QCOMPARE(api->url("api/customers/" + API::seg("%2E%2E") + "/x").path(), QString("/srv/api/customers/%2E%2E/x"));
    // Dots are refused only as a whole path segment: inside "a.b" and in the query they stay
    // untouched.
    QCOMPARE(api->url("api/customers/a.b/x?q=..").toString(), QString("https://h/srv/api/customers/a.b/x?q=.."));
}

QTEST_GUILESS_MAIN(TestTransfer)
#include "tst_transfer.moc"
