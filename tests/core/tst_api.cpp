// The request pipeline: addresses, headers, bodies, the shared token refresh and the error
// mapping, all over real HTTP to the fake server.
#include "API.h"
#include "Await.h"
#include "FakeServer.h"

#include <QtTest>

#include <cmath>

using namespace fake;

Q_DECLARE_METATYPE(Body)
Q_DECLARE_METATYPE(fake::Reply)

namespace {

J tokens(const QString &access, const QString &refresh, J user = J(J::Object{{"fullName", J("U")}}))
{
    return J(J::Object{{"accessToken", J(access)}, {"refreshToken", J(refresh)}, {"user", user}});
}

// Signs the client in against the fake server with the given tokens.
void signIn(FakeServer &server, API &api, const QString &access, const QString &refresh)
{
    server.on("POST", "api/auth/login", Reply::json(tokens(access, refresh)));
    QVERIFY(await(api.login("u", "p", std::nullopt)).ok());
}

} // namespace

class TestAPI : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalisesBaseAddress_data();
    void normalisesBaseAddress();
    void resolvesPaths_data();
    void resolvesPaths();
    void cleansBodies_data();
    void cleansBodies();
    void sendsTheRightHeaders();
    void refusesNonFiniteNumbersBeforeSending();
    void mapsReplies_data();
    void mapsReplies();
    void withoutTokensA401EndsTheSession();
    void refreshesOnceAndRepeats();
    void repeatRefusedEndsTheSessionOnce();
    void concurrent401sShareOneRefresh();
    void refreshWithoutTokensClearsThem();
    void signOutDuringRefreshLeavesNoTokens();
    void aNewSessionDoesNotJoinTheOldRefresh();
    void eachRequestKindHasItsOwnTimeout();
    void timeoutAndOfflineAreToldApart();
    void refusesRepliesPastTheLimit_data();
    void refusesRepliesPastTheLimit();
    void keepsLongTextsWhole();
    void aBodyThatCannotBeUnpackedIsAFailure_data();
    void aBodyThatCannotBeUnpackedIsAFailure();
    void callerCancelIsNotOffline();
    void refusesSecretsOverPlainHttp();
    void requestKeepsItsClientAlive();
    void lastRequestEndsInsideItsAbort_data();
    void lastRequestEndsInsideItsAbort();
};

void TestAPI::normalisesBaseAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString def = QStringLiteral(TERAVO_DEFAULT_SERVER);
    QTest::newRow("blanks and two slashes") << "  https://h.example/base//  " << "https://h.example/base/";
    QTest::newRow("no trailing slash") << "https://h.example" << "https://h.example/";
    QTest::newRow("tabs and no-break spaces") << "\t\u00a0http://127.0.0.1:8080\u00a0" << "http://127.0.0.1:8080/";
    QTest::newRow("not an address") << "not a url" << def;
    QTest::newRow("empty") << "" << def;
    QTest::newRow("line break kept, so invalid") << "https://h.example/\n" << def;
}

void TestAPI::normalisesBaseAddress()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(API::create(text)->baseURL.toString(), expected);
}

void TestAPI::resolvesPaths_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "https://h/" << "api/me" << "https://h/api/me";
    QTest::newRow("base with a path") << "https://h/srv" << "api/me" << "https://h/srv/api/me";
    QTest::newRow("query kept") << "https://h/" << "api/customers?pageSize=5&q=a%20b"
                                << "https://h/api/customers?pageSize=5&q=a%20b";
    QTest::newRow("blank encoded") << "https://h/" << "api/x y" << "https://h/api/x%20y";
    QTest::newRow("arabic as utf-8") << "https://h/" << "api/c?q=\u0639"
                                     << "https://h/api/c?q=%D8%B9";
    QTest::newRow("another host is refused") << "https://h/" << "//evil.example/x" << "https://h/";
    QTest::newRow("another scheme is refused") << "https://h/" << "http://evil.example/x" << "https://h/";
}

void TestAPI::resolvesPaths()
{
    QFETCH(QString, base);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(API::create(base)->url(path).toString(QUrl::FullyEncoded), expected);
}

void TestAPI::cleansBodies_data()
{
    QTest::addColumn<Body>("body");
    QTest::addColumn<QByteArray>("json");
    const std::optional<QString> none;
    const std::optional<int> five = 5;
    QTest::newRow("absent member left out") << Body{{"a", 1}, {"b", none}} << QByteArray(R"({"a":1})");
    QTest::newRow("null kept") << Body{{"a", nullptr}} << QByteArray(R"({"a":null})");
    QTest::newRow("absent in a list is null") << Body{{"l", Body::array({1, none})}} << QByteArray(R"({"l":[1,null]})");
    QTest::newRow("optional holding a value")
        << Body{{"o", five}, {"n", Body{{"x", five}, {"y", none}}}, {"l", Body::array({five})}}
        << QByteArray(R"({"l":[5],"n":{"x":5},"o":5})");
    QTest::newRow("texts and flags") << Body{{"s", "ع"}, {"t", true}, {"f", false}}
                                     << QByteArray(R"({"f":false,"s":"ع","t":true})");
    QTest::newRow("empty object") << Body::object() << QByteArray("{}");
}

void TestAPI::cleansBodies()
{
    QFETCH(Body, body);
    QFETCH(QByteArray, json);
    FakeServer server;
    QVERIFY(server.listen());
    server.on("POST", "api/x", Reply::empty());
    auto api = API::create(server.baseUrl());
    QVERIFY(await(api->post("api/x", body)).ok());
    // Member order is free: compare as JSON values.
    QCOMPARE(server.log().at(0).json(), *J::parse(json));
}

void TestAPI::sendsTheRightHeaders()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/a", Reply::empty());
    server.on("POST", "api/a", Reply::empty());
    auto api = API::create(server.baseUrl());
    QVERIFY(await(api->get("api/a")).ok());
    QVERIFY(await(api->post("api/a")).ok());
    QVERIFY(await(api->post("api/a", Body::object())).ok());
    const auto log = server.log();
    QCOMPARE(log.size(), 3);
    for (const auto &r : log) {
        QCOMPARE(r.header("X-Client"), QByteArray("macos/" TERAVO_VERSION));
        QCOMPARE(r.header("Accept"), QByteArray("application/json"));
        QVERIFY(!r.hasHeader("Authorization"));
    }
    QVERIFY(!log[0].hasHeader("Content-Type"));
    QVERIFY(!log[1].hasHeader("Content-Type"));
    QVERIFY(log[1].body.isEmpty());
    QCOMPARE(log[2].header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(log[2].body, QByteArray("{}"));
}

void TestAPI::refusesNonFiniteNumbersBeforeSending()
{
    FakeServer server;
    QVERIFY(server.listen());
    auto api = API::create(server.baseUrl());
    const auto out = await(api->post("api/x", Body{{"amount", std::nan("")}}));
    QVERIFY(!out.ok());
    QVERIFY(!out.error);
    QVERIFY(!out.other.isEmpty());
    QCOMPARE(server.log().size(), 0);
}

void TestAPI::mapsReplies_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<J>("value");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    const QString generic = QStringLiteral("حدث خطأ غير متوقع.");
    QTest::newRow("204") << Reply::empty(204) << true << J() << 0 << "" << "";
    QTest::newRow("200 empty") << Reply::raw("", 200) << true << J() << 0 << "" << "";
    QTest::newRow("bare number") << Reply::raw("5", 200, "application/json") << true << J(5) << 0 << "" << "";
    QTest::newRow("bare text") << Reply::raw("\"x\"", 200, "application/json") << true << J("x") << 0 << "" << "";
    QTest::newRow("html is decoding") << Reply::raw("<html></html>", 200, "text/html") << false << J() << 200
                                      << "decoding" << "استجابة غير متوقعة من الخادم.";
    QTest::newRow("403 empty") << Reply::empty(403) << false << J() << 403 << "error"
                               << "ليست لديك صلاحية لهذا الإجراء.";
    QTest::newRow("500 message and code")
        << Reply::json(J(J::Object{{"message", J("x")}, {"code", J("E1")}}), 500) << false << J() << 500 << "E1"
        << "x";
    QTest::newRow("400 empty message") << Reply::json(J(J::Object{{"message", J("")}}), 400) << false << J() << 400
                                       << "error" << generic;
    QTest::newRow("422 numeric code") << Reply::json(J(J::Object{{"code", J(7)}}), 422) << false << J() << 422 << "7"
                                      << generic;
    QTest::newRow("404 html") << Reply::raw("<h1>no</h1>", 404, "text/html") << false << J() << 404 << "error"
                              << generic;
    QTest::newRow("403 with message") << Reply::json(J(J::Object{{"message", J("ممنوع")}}), 403) << false << J()
                                      << 403 << "error" << "ممنوع";
    // A number past the double's range is no amount: the reply is unexpected, never a zero.
    QTest::newRow("largest double is kept") << Reply::raw("{\"total\":1.7e308}", 200, "application/json") << true
                                            << J(J::Object{{"total", J(1.7e308)}}) << 0 << "" << "";
    QTest::newRow("1e400 is decoding") << Reply::raw("{\"total\":1e400}", 200, "application/json") << false << J()
                                       << 200 << "decoding" << "استجابة غير متوقعة من الخادم.";
    QTest::newRow("-1e400 deep in a list is decoding")
        << Reply::raw("{\"items\":[{\"balance\":1},{\"balance\":-1e400}]}", 200, "application/json") << false << J()
        << 200 << "decoding" << "استجابة غير متوقعة من الخادم.";
}

void TestAPI::mapsReplies()
{
    QFETCH(Reply, reply);
    QFETCH(bool, ok);
    QFETCH(J, value);
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/x", reply);
    auto api = API::create(server.baseUrl());
    const auto out = await(api->get("api/x"));
    QCOMPARE(out.ok(), ok);
    if (ok) {
        QCOMPARE(*out.value, value);
        return;
    }
    QFETCH(int, status);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QVERIFY(out.error);
    QCOMPARE(out.error->status, status);
    QCOMPARE(out.error->code, code);
    QCOMPARE(out.error->message, message);
}

void TestAPI::withoutTokensA401EndsTheSession()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/x", Reply::empty(401));
    auto api = API::create(server.baseUrl());
    int expired = 0;
    api->onSessionExpired = [&] { ++expired; };
    const auto out = await(api->get("api/x"));
    QVERIFY(out.error);
    QCOMPARE(out.error->status, 401);
    QCOMPARE(expired, 1);
    QCOMPARE(server.count("POST", "api/auth/refresh"), 0);
    QVERIFY(!server.log().at(0).hasHeader("Authorization"));
}

void TestAPI::refreshesOnceAndRepeats()
{
    FakeServer server;
    QVERIFY(server.listen());
    auto api = API::create(server.baseUrl());
    signIn(server, *api, "old", "r1");
    server.on("GET", "api/x", [](const Request &r) {
        return r.header("Authorization") == "Bearer new" ? Reply::json(J(J::Object{{"ok", J(true)}}))
                                                         : Reply::empty(401);
    });
    server.on("POST", "api/auth/refresh", Reply::json(tokens("new", "r2")));
    int expired = 0;
    api->onSessionExpired = [&] { ++expired; };

    const auto out = await(api->get("api/x"));
    QVERIFY(out.ok());
    QCOMPARE((*out.value)["ok"].boolean(), true);
    QCOMPARE(expired, 0);
    const auto refresh = server.requests("POST", "api/auth/refresh");
    QCOMPARE(refresh.size(), 1);
    QCOMPARE(refresh[0].json()["refreshToken"].str(), QString("r1"));
    QVERIFY(!refresh[0].hasHeader("Authorization"));
    const auto calls = server.requests("GET", "api/x");
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].header("Authorization"), QByteArray("Bearer old"));
    QCOMPARE(calls[1].header("Authorization"), QByteArray("Bearer new"));
}

void TestAPI::repeatRefusedEndsTheSessionOnce()
{
    FakeServer server;
    QVERIFY(server.listen());
    auto api = API::create(server.baseUrl());
    signIn(server, *api, "a", "r");
    server.on("POST", "api/x", Reply::json(J(J::Object{{"message", J("لا")}}), 401));
    server.on("POST", "api/auth/refresh", Reply::json(tokens("b", "r2")));
    int expired = 0;
    api->onSessionExpired = [&] { ++expired; };
    const auto out = await(api->post("api/x", Body{{"k", 1}}));
    QVERIFY(out.error);
    QCOMPARE(out.error->status, 401);
    QCOMPARE(out.error->message, QString("لا"));
    QCOMPARE(expired, 1);
    QCOMPARE(server.count("POST", "api/auth/refresh"), 1);
    const auto calls = server.requests("POST", "api/x");
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].body, calls[1].body); // the repeat sends the same bytes
    QVERIFY(api->signedIn());              // the client keeps its tokens after the action
}

void TestAPI::concurrent401sShareOneRefresh()
{
    FakeServer server;
    QVERIFY(server.listen());
    auto api = API::create(server.baseUrl());
    signIn(server, *api, "old", "r1");
    for (const char *p : {"api/a", "api/b", "api/c"}) {
        server.on("GET", p, [](const Request &r) {
            return r.header("Authorization") == "Bearer new" ? Reply::json(J(1)) : Reply::empty(401);
        });
    }
    server.on("POST", "api/auth/refresh", Reply::json(tokens("new", "r2")).delayed(150));

    auto a = api->get("api/a");
    auto b = api->get("api/b");
    auto c = api->get("api/c");
    QVERIFY(await(std::move(a)).ok());
    QVERIFY(await(std::move(b)).ok());
    QVERIFY(await(std::move(c)).ok());
    QCOMPARE(server.count("POST", "api/auth/refresh"), 1);
    for (const char *p : {"api/a", "api/b", "api/c"})
        QCOMPARE(server.count("GET", p), 2);
}

void TestAPI::refreshWithoutTokensClearsThem()
{
    FakeServer server;
    QVERIFY(server.listen());
    auto api = API::create(server.baseUrl());
    signIn(server, *api, "a", "r");
    server.on("GET", "api/x", QList<Reply>{Reply::empty(401), Reply::json(J(2))});
    server.on("POST", "api/auth/refresh", Reply::json(J(J::Object{})));
    const auto out = await(api->get("api/x"));
    QVERIFY(out.ok());
    QCOMPARE(*out.value, J(2));
    QVERIFY(!server.requests("GET", "api/x").at(1).hasHeader("Authorization"));
    QVERIFY(!api->signedIn());
    QVERIFY(api->user.has_value());
    QVERIFY(api->user->isNull());
}

void TestAPI::signOutDuringRefreshLeavesNoTokens()
{
    FakeServer server;
    QVERIFY(server.listen());
    auto api = API::create(server.baseUrl());
    signIn(server, *api, "a", "r");
    server.on("GET", "api/x", Reply::empty(401));
    server.on("POST", "api/auth/refresh", Reply::json(tokens("b", "r2")).delayed(300));
    server.on("POST", "api/auth/logout", Reply::empty(204));
    auto pending = api->get("api/x");
    QVERIFY(server.waitForRequests(3)); // login, the 401, the refresh
    QVERIFY(await(api->logout()).ok());
    const auto out = await(std::move(pending));
    QVERIFY(out.error);
    QCOMPARE(out.error->status, 401);
    QVERIFY(!api->signedIn());
    QVERIFY(!api->user.has_value());
    QCOMPARE(server.count("GET", "api/x"), 1); // no repeat with the late tokens
}

void TestAPI::aNewSessionDoesNotJoinTheOldRefresh()
{
    FakeServer server;
    QVERIFY(server.listen());
    auto api = API::create(server.baseUrl());
    server.on("POST", "api/auth/login", QList<Reply>{Reply::json(tokens("a1", "r1")), Reply::json(tokens("a2", "r2"))});
    server.on("POST", "api/auth/refresh", Reply::json(tokens("late", "late")).delayed(400));
    server.on("POST", "api/auth/logout", Reply::empty(204));
    server.on("GET", "api/x", [](const Request &r) {
        return r.header("Authorization") == "Bearer a2" ? Reply::json(J(1)) : Reply::empty(401);
    });
    int expired = 0;
    api->onSessionExpired = [&] { ++expired; };
    QVERIFY(await(api->login("u", "p", std::nullopt)).ok());
    auto old = api->get("api/x");
    QVERIFY(server.waitForRequests(3)); // login, the 401, the refresh
    QVERIFY(await(api->logout()).ok());
    QVERIFY(await(api->login("u", "p", std::nullopt)).ok());

    // The new session's request goes with the new token and never waits for the old refresh.
    const auto fresh = await(api->get("api/x"));
    QVERIFY(fresh.ok());
    const auto stale = await(std::move(old));
    QVERIFY(stale.error);
    QCOMPARE(stale.error->status, 401);
    QCOMPARE(expired, 0);
    QVERIFY(api->signedIn());
    QCOMPARE(server.requests("GET", "api/x").last().header("Authorization"), QByteArray("Bearer a2"));
}

void TestAPI::eachRequestKindHasItsOwnTimeout()
{
    FakeServer server;
    QVERIFY(server.listen());
    const Reply slow = Reply::empty(200).delayed(300);
    server.on("GET", "api/x", slow);
    server.on("PUT", "api/clip", slow);
    server.on("GET", "api/health", slow);
    auto api = API::create(server.baseUrl());
    api->timeouts.json = 100;
    api->timeouts.upload = 3000;
    api->timeouts.health = 3000;
    QCOMPARE(await(api->get("api/x")).error->code, QString("timeout"));
    QVERIFY(await(api->putFile("api/clip", "x", "video/mp4")).ok());
    QVERIFY(*await(api->ping()).value);
}

void TestAPI::timeoutAndOfflineAreToldApart()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/slow", Reply::hang());
    auto api = API::create(server.baseUrl());
    api->timeouts.json = 200;
    const auto slow = await(api->get("api/slow"));
    QVERIFY(slow.error);
    QCOMPARE(slow.error->code, QString("timeout"));
    QCOMPARE(slow.error->status, 0);
    QCOMPARE(slow.error->message, QString("الخادم لا يستجيب. حاول مجدداً."));

    // Nobody listens on a port the server just gave up.
    quint16 port;
    {
        FakeServer gone;
        QVERIFY(gone.listen());
        port = gone.port();
    }
    auto dead = API::create(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    const auto off = await(dead->get("api/x"));
    QVERIFY(off.error);
    QCOMPARE(off.error->code, QString("offline"));
    QCOMPARE(off.error->status, 0);
    QCOMPARE(off.error->message, QString("تعذّر الاتصال بالخادم. تحقق من الإنترنت."));
}

// A reply past the limit is refused whole: by its Content-Length before the body, or as soon
// as that much has arrived when it has none. Each reply that is cut off here would otherwise
// wait for the rest until the (long) time-out.
void TestAPI::refusesRepliesPastTheLimit_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("file");
    QTest::addColumn<bool>("ok");
    constexpr qint64 limit = 64 * 1024;
    const QByteArray within = "\"" + QByteArray(limit - 2, 'a') + "\"";
    const QByteArray past = "\"" + QByteArray(limit - 1, 'a') + "\"";
    // A chunk past the limit, then nothing more: the stream never ends.
    const QByteArray chunk = QByteArray::number(past.size(), 16) + "\r\n" + past + "\r\n";
    const auto streamed = [](QByteArray body, int status = 200) {
        Reply r = Reply::raw(std::move(body), status, "application/json");
        r.headers.emplaceBack("Transfer-Encoding", "chunked");
        return r;
    };
    Reply promised = Reply::raw("[", 200, "application/json");
    promised.headers.emplaceBack("Content-Length", QByteArray::number(20LL << 30));

    QTest::newRow("at the limit") << Reply::raw(within, 200, "application/json") << false << true;
    QTest::newRow("one byte past") << Reply::raw(past, 200, "application/json") << false << false;
    QTest::newRow("Content-Length past, body never sent") << promised << false << false;
    QTest::newRow("streamed past, never ending") << streamed(chunk) << false << false;
    QTest::newRow("error reply streamed past") << streamed(chunk, 500) << false << false;
    QTest::newRow("file within its own limit") << Reply::raw(past, 200) << true << true;
    QTest::newRow("file past its limit") << Reply::raw(past + past + past + past, 200) << true << false;
}

void TestAPI::refusesRepliesPastTheLimit()
{
    QFETCH(Reply, reply);
    QFETCH(bool, file);
    QFETCH(bool, ok);
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/big", reply);
    auto api = API::create(server.baseUrl());
    api->limits.json = 64 * 1024;
    api->limits.file = 4 * 64 * 1024;
    // Broken off at once, well before the time-out would end it (both stretched under valgrind).
    api->timeouts.json = fake::patient(5000);
    QElapsedTimer clock;
    clock.start();
    std::optional<APIError> error;
    if (file) {
        const auto out = await(api->getBytes("api/big"));
        QCOMPARE(out.ok(), ok);
        error = out.error;
    } else {
        const auto out = await(api->get("api/big"));
        QCOMPARE(out.ok(), ok);
        error = out.error;
    }
    QVERIFY(clock.elapsed() < fake::patient(3000));
    if (ok)
        return;
    QVERIFY(error);
    QCOMPARE(error->code, QString("tooLarge"));
    QCOMPARE(error->message, QString("ردّ الخادم أكبر من الحدّ المسموح."));
    QCOMPARE(error->status, reply.status);
    QVERIFY(api->reachable());
}

// Texts come as the server sent them, however long: a reply's texts and its error message, and
// the tokens of a sign-in, a refresh and a company switch. Screens bound what they lay out.
void TestAPI::keepsLongTextsWhole()
{
    FakeServer server;
    QVERIFY(server.listen());
    auto api = API::create(server.baseUrl());
    const QString huge(5 << 20, QChar(0x0645));   // 10 MB as sent
    const QString longToken(6000, QLatin1Char('t'));
    signIn(server, *api, longToken, longToken + "r");
    server.on("GET", "api/x", Reply::json(J(J::Object{{"fullName", J(huge)}, {"id", J("c1")}})));
    server.on("GET", "api/bad", Reply::json(J(J::Object{{"message", J(huge)}}), 409));
    server.on("GET", "api/auth", [&](const Request &r) {
        return r.header("Authorization") == "Bearer " + longToken.toUtf8() ? Reply::json(J(true)) : Reply::empty(401);
    });

    const auto out = await(api->get("api/x"));
    QVERIFY(out.ok());
    const QString name = (*out.value)["fullName"].str();
    QVERIFY(name == huge);
    QCOMPARE((*out.value)["id"].str(), QString("c1"));
    const auto bad = await(api->get("api/bad"));
    QVERIFY(bad.error);
    QVERIFY(bad.error->message == huge);

    QVERIFY(await(api->get("api/auth")).ok());
    server.on("POST", "api/auth/switch-company", Reply::json(tokens(longToken + "s", "r3")));
    QVERIFY(await(api->switchCompany("k2")).ok());
    server.on("GET", "api/auth", [&](const Request &r) {
        return r.header("Authorization") == "Bearer " + longToken.toUtf8() + "s" ? Reply::json(J(true)) : Reply::empty(401);
    });
    QVERIFY(await(api->get("api/auth")).ok());
    server.on("POST", "api/auth/refresh", Reply::json(tokens(longToken + "n", "r4")));
    server.on("GET", "api/auth", [&](const Request &r) {
        return r.header("Authorization") == "Bearer " + longToken.toUtf8() + "n" ? Reply::json(J(true)) : Reply::empty(401);
    });
    QVERIFY(await(api->get("api/auth")).ok());   // a 401, the refresh, then the new token
    QCOMPARE(server.requests("POST", "api/auth/refresh").size(), 1);
}

void TestAPI::aBodyThatCannotBeUnpackedIsAFailure_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("file");
    QTest::addColumn<QByteArray>("expected"); // the body taken; empty: a "decoding" failure
    // 2 MB of a report, its gzip stream spoilt a little way in: Qt unpacks the start, then
    // ends with "Decompression failed" and status 200.
    QByteArray report;
    for (int i = 0; report.size() < 2'000'000; ++i)
        report += "{\"row\":" + QByteArray::number(i * 7919 % 100003) + "},";
    QByteArray spoilt = Reply::gzip(report);
    for (qsizetype i = spoilt.size() / 3; i < spoilt.size() / 3 + 64; ++i)
        spoilt[i] = char(i * 31);
    const auto gzipStream = [](QByteArray bytes, QByteArray type) {
        Reply r = Reply::raw(std::move(bytes), 200, std::move(type));
        r.headers.emplaceBack("Content-Encoding", "gzip");
        return r;
    };
    // Spoilt right after its header: nothing at all comes out.
    QByteArray early = Reply::gzip("[1,2,3]");
    early.replace(10, early.size() - 10, QByteArray(40, '\xff'));
    // 24 MiB of blanks packed into some 24 KB: past the ratio Qt's guard allows, within our limit.
    const Reply bomb = Reply::raw(QByteArray(24 << 20, ' '), 200, "application/json").gzipped();

    QTest::newRow("json gzipped") << Reply::json(J(J::Array{J(1), J(2)})).gzipped() << false << QByteArray("[1,2]");
    QTest::newRow("file gzipped") << Reply::raw(report, 200).gzipped() << true << report;
    QTest::newRow("json spoilt from the start") << gzipStream(early, "application/json") << false << QByteArray();
    QTest::newRow("json spoilt halfway") << gzipStream(spoilt, "application/json") << false << QByteArray();
    QTest::newRow("file spoilt halfway") << gzipStream(spoilt, "text/csv") << true << QByteArray();
    QTest::newRow("json bomb") << bomb << false << QByteArray();
    QTest::newRow("file bomb") << bomb << true << QByteArray();
}

// What arrived of a body that failed to unpack is never taken as the body: a JSON request, a
// form or a file download (a month report, an export saved to disk) fails with "decoding".
void TestAPI::aBodyThatCannotBeUnpackedIsAFailure()
{
    QFETCH(Reply, reply);
    QFETCH(bool, file);
    QFETCH(QByteArray, expected);
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/report", reply);
    auto api = API::create(server.baseUrl());
    std::optional<APIError> error;
    if (file) {
        const auto out = await(api->getBytes("api/report"));
        if (out.ok())
            QCOMPARE(*out.value, expected);
        error = out.error;
    } else {
        const auto out = await(api->get("api/report"));
        if (out.ok())
            QCOMPARE(out.value->toJson(), expected);
        error = out.error;
    }
    QCOMPARE(!error, !expected.isEmpty());
    if (!error)
        return;
    QCOMPARE(error->code, QString("decoding"));
    QCOMPARE(error->status, 200);
    QCOMPARE(error->message, QString("استجابة غير متوقعة من الخادم."));
    QVERIFY(api->reachable());
}

void TestAPI::callerCancelIsNotOffline()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/slow", Reply::hang());
    auto api = API::create(server.baseUrl());
    const Cancel cancel = Cancel::make();
    auto task = api->get("api/slow", cancel);
    QVERIFY(server.waitForRequests(1));
    cancel.cancel();
    const auto out = await(std::move(task));
    QVERIFY(out.cancelled);
    QVERIFY(!out.error);

    // Called off before it starts: nothing is sent.
    const auto early = await(api->get("api/slow", cancel));
    QVERIFY(early.cancelled);
    QCOMPARE(server.log().size(), 1);
}

void TestAPI::refusesSecretsOverPlainHttp()
{
    // Nothing listens there: the refusal must come before any connection.
    auto api = API::create(QStringLiteral("http://teravo.invalid/"));
    const auto out = await(api->login("u", "secret", std::nullopt));
    QVERIFY(out.error);
    QCOMPARE(out.error->code, QString("insecure"));
    QCOMPARE(out.error->message, QString("عنوان الخادم غير آمن. استعمل عنواناً يبدأ بـ https."));

    // Loopback is allowed in plain http.
    FakeServer server;
    QVERIFY(server.listen());
    auto local = API::create(QStringLiteral("http://localhost:%1/").arg(server.port()));
    server.on("POST", "api/auth/login", Reply::json(tokens("a", "r")));
    QVERIFY(await(local->login("u", "p", std::nullopt)).ok());
}

void TestAPI::requestKeepsItsClientAlive()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/x", Reply::json(J(3)).delayed(100));
    auto api = API::create(server.baseUrl());
    std::weak_ptr<API> weak = api;
    auto task = api->get("api/x");
    api.reset();
    QVERIFY(!weak.expired());
    const auto out = await(std::move(task));
    QVERIFY(out.ok());
    QCOMPARE(*out.value, J(3));
    QTRY_VERIFY(weak.expired());
}

// A request that ends inside its reply's abort (a time-out, a cancel, a body past the limit) and
// holds the last hold on its client: the client goes, and its network with it, only after the
// abort has returned.
void TestAPI::lastRequestEndsInsideItsAbort_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("code");     // empty: cancelled
    QTest::newRow("timed out") << Reply::hang() << false << "timeout";
    QTest::newRow("called off") << Reply::hang() << true << "";
    QTest::newRow("past the limit") << Reply::raw(QByteArray(256 * 1024, ' '), 200, "application/json") << false
                                    << "tooLarge";
}

void TestAPI::lastRequestEndsInsideItsAbort()
{
    QFETCH(Reply, reply);
    QFETCH(bool, cancel);
    QFETCH(QString, code);
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/x", reply);
    auto api = API::create(server.baseUrl());
    api->timeouts.json = cancel ? 60'000 : 200;
    api->limits.json = 64 * 1024;
    std::weak_ptr<API> weak = api;
    const Cancel token = Cancel::make();
    auto task = api->get("api/x", token);
    api.reset();
    if (cancel) {
        QVERIFY(server.waitForRequests(1));
        token.cancel();
    }
    const auto out = await(std::move(task));
    QCOMPARE(out.cancelled, code.isEmpty());
    if (!code.isEmpty()) {
        QVERIFY(out.error);
        QCOMPARE(out.error->code, code);
    }
    QVERIFY(weak.expired());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_GUILESS_MAIN(TestAPI)
#include "tst_api.moc"
