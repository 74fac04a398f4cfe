// Session operations: health check, sign-in, company switch, sign-out and features coming soon,
// against scripted replies and against the sample server.
#include "API.h"
#include "Await.h"
#include "FakeServer.h"
#include "SampleServer.h"

#include <QtTest>

using namespace fake;

namespace {
// Drives the API client through its session calls and checks three sides of each: the outcome that
// await hands back, the state left in the client, and the requests the server logged. Replies are
// scripted with server.on before the call that needs them. Sign-in, token refresh and company
// switch share one reply shape, an access token, a refresh token and a user object, which the
// helpers here build. The last test walks the main path against SampleServer, with no scripted
// replies.
J tokens(const QString &access, const QString &refresh, J user)
{
    return J(J::Object{{"accessToken", J(access)}, {"refreshToken", J(refresh)}, {"user", user}});
}
// The keys end up as a plain string array inside the user object, so {"price", "print"} gives
// {"soon":["price","print"]}. isSoon() is tested on a client that signed in with this user.
J userWithSoon(QStringList soon)
{
    J::Array a;
    for (const auto &s : soon)
        a.append(J(s));
    return J(J::Object{{"soon", J(a)}});
}
} // namespace

class TestSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ping_data();
    void ping();
    void loginBody();
    void loginRefusedLeavesTheClientAsItWas();
    void switchCompanyRefreshesAnExpiredToken();
    void logout();
    void isSoon_data();
    void isSoon();
    void againstTheSampleServer();
};

void TestSession::ping_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("expected");
    QTest::newRow("200") << 200 << 0 << true;
    // A success status is not enough: 204 must still count as unhealthy.
    QTest::newRow("204") << 204 << 0 << false;
    QTest::newRow("500") << 500 << 0 << false;
    QTest::newRow("slow but in time") << 200 << 100 << true;
    QTest::newRow("too slow") << 200 << 1000 << false;
}

void TestSession::ping()
{
    QFETCH(int, status);
    QFETCH(int, delayMs);
    QFETCH(bool, expected);
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/health", Reply::empty(status).delayed(delayMs));
    auto api = API::create(server.baseUrl());
    // Has to stay between the two delayed rows. Below 100 ms the slow but healthy row would fail,
    // and above 1000 ms the late reply would count as healthy.
    api->timeouts.health = 400;
    // The value is read in the failing rows too, so ping() must deliver false as a value and not
    // just as an error.
    QCOMPARE(*await(api->ping()).value, expected);
    QVERIFY(!server.log().at(0).hasHeader("Authorization"));
}

void TestSession::loginBody()
{
    FakeServer server;
    QVERIFY(server.listen());
    const J user(J::Object{{"fullName", J("سليم")}});
    server.on("POST", "api/auth/login", Reply::json(tokens("a", "r", user)));
    auto api = API::create(server.baseUrl());

    const auto out = await(api->login("salim", "p@ss", std::nullopt));
    QVERIFY(out.ok());
    // The outcome carries only the user object, not the whole reply with its tokens, and the
    // client keeps the same object in user.
    QCOMPARE(*out.value, user);
    QCOMPARE(*api->user, user);
    J body = server.log().at(0).json();
    // The count is what proves companyId was left out: username, password and deviceName make
    // three.
    QCOMPARE(body.rawObj().size(), 3);
    QCOMPARE(body["username"].str(), QString("salim"));
    QCOMPARE(body["password"].str(), QString("p@ss"));
    QVERIFY(!body["deviceName"].str().isEmpty());
    QVERIFY(!server.log().at(0).hasHeader("Authorization"));

    // An optional holding a null QString still has a value, so unlike std::nullopt it adds a
    // fourth key. The key must arrive as an empty JSON string, not as null.
    QVERIFY(await(api->login("salim", "p@ss", QString())).ok());
    body = server.log().at(1).json();
    QCOMPARE(body.rawObj().size(), 4);
    QCOMPARE(body["companyId"].kind(), J::Kind::Str);
    QCOMPARE(body["companyId"].str(), QString());
}

// A 401 from the login call means a wrong password, not an expired token. It must therefore start
// no refresh, fire no expiry callback and leave the earlier sign-in in place.
void TestSession::loginRefusedLeavesTheClientAsItWas()
{
    FakeServer server;
    QVERIFY(server.listen());
    const J user(J::Object{{"fullName", J("A")}});
    // The list is served in order: the first login gets the tokens, the second the 401.
    server.on("POST", "api/auth/login",
              QList<Reply>{Reply::json(tokens("a", "r", user)),
                           Reply::json(J(J::Object{{"message", J("كلمة المرور خاطئة")}}), 401)});
    auto api = API::create(server.baseUrl());
    int expired = 0;
    api->onSessionExpired = [&] { ++expired; };
    QVERIFY(await(api->login("u", "p", std::nullopt)).ok());
    const auto out = await(api->login("u", "bad", std::nullopt));
    QVERIFY(out.error);
    QCOMPARE(out.error->status, 401);
    QCOMPARE(out.error->message, QString("كلمة المرور خاطئة"));
    QCOMPARE(expired, 0);
    QCOMPARE(*api->user, user);
    QVERIFY(api->signedIn());
    QCOMPARE(server.count("POST", "api/auth/refresh"), 0);
}

// Tokens move from a1 to a3: the switch sent with a1 is refused, the refresh brings a2, the
// repeated switch is accepted and its reply brings a3.
void TestSession::switchCompanyRefreshesAnExpiredToken()
{
    FakeServer server;
    QVERIFY(server.listen());
    const J second(J::Object{{"companyId", J("c2")}});
    server.on("POST", "api/auth/login", Reply::json(tokens("a1", "r1", J(J::Object{{"companyId", J("c1")}}))));
    // This reply still names company c1, so finding c2 in the client afterwards shows that the
    // switch's reply was stored last.
    server.on("POST", "api/auth/refresh", Reply::json(tokens("a2", "r2", J(J::Object{{"companyId", J("c1")}}))));
    server.on("POST", "api/auth/switch-company", [second](const Request &r) {
        if (r.header("Authorization") != "Bearer a2")
            return Reply::empty(401);
        return Reply::json(tokens("a3", "r3", second));
    });
    // Accepts a3 alone; a client still holding a1 or a2 would get a 401 here.
    server.on("GET", "api/me", [](const Request &r) {
        return r.header("Authorization") == "Bearer a3" ? Reply::json(J(1)) : Reply::empty(401);
    });
    auto api = API::create(server.baseUrl());
    QVERIFY(await(api->login("u", "p", std::nullopt)).ok());
    const auto out = await(api->switchCompany("c2"));
    QVERIFY(out.ok());
    QCOMPARE(*out.value, second);
    QCOMPARE(*api->user, second);
    QCOMPARE(server.count("POST", "api/auth/refresh"), 1);
    const auto sw = server.requests("POST", "api/auth/switch-company");
    // One send refused with a1 and one accepted with a2. The repeat is at index 1 and must still
    // carry the chosen company.
    QCOMPARE(sw.size(), 2);
    QCOMPARE(sw[1].json()["companyId"].str(), QString("c2"));
    // The client now holds the switch's tokens.
    QVERIFY(await(api->get("api/me")).ok());
}

void TestSession::logout()
{
    FakeServer server;
    QVERIFY(server.listen());
    auto api = API::create(server.baseUrl());
    // Not signed in: nothing is sent.
    QVERIFY(await(api->logout()).ok());
    QCOMPARE(server.log().size(), 0);

    server.on("POST", "api/auth/login", Reply::json(tokens("a", "r", J(J::Object{}))));
    // Even a 500 must not keep the user signed in: logout() reports success and drops the user all
    // the same.
    server.on("POST", "api/auth/logout", Reply::json(J(J::Object{{"message", J("x")}}), 500));
    QVERIFY(await(api->login("u", "p", std::nullopt)).ok());
    QVERIFY(await(api->logout()).ok());
    const auto out = server.requests("POST", "api/auth/logout");
    QCOMPARE(out.size(), 1);
    // The session to end is named by the refresh token in the body, and the access token is not
    // sent at all.
    QCOMPARE(out[0].json()["refreshToken"].str(), QString("r"));
    QVERIFY(!out[0].hasHeader("Authorization"));
    QVERIFY(!api->signedIn());
    QVERIFY(!api->user);

    // Unreachable server: still signed out.
    auto gone = API::create(QStringLiteral("http://127.0.0.1:1/"));
    QVERIFY(await(gone->logout()).ok());
    QVERIFY(!gone->signedIn());
}

void TestSession::isSoon_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("revealAll");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("expected");
    QTest::newRow("marked") << true << false << "price" << true;
    QTest::newRow("not marked") << true << false << "cust" << false;
    // revealAll clears the mark from a key the user's list contains.
    QTest::newRow("revealed") << true << true << "price" << false;
    // The exception: print stays marked even under revealAll.
    QTest::newRow("print stays soon") << true << true << "print" << true;
    // Without a signed-in user there is no list to look in, so the answer is false.
    QTest::newRow("before sign-in") << false << false << "price" << false;
}

void TestSession::isSoon()
{
    QFETCH(bool, signedIn);
    QFETCH(bool, revealAll);
    QFETCH(QString, key);
    QFETCH(bool, expected);
    FakeServer server;
    QVERIFY(server.listen());
    server.on("POST", "api/auth/login", Reply::json(tokens("a", "r", userWithSoon({"price", "print"}))));
    auto api = API::create(server.baseUrl());
    if (signedIn)
        QVERIFY(await(api->login("u", "p", std::nullopt)).ok());
    api->revealAll = revealAll;
    // Asked without await: the answer comes from what the client already holds, not from a
    // request.
    QCOMPARE(api->isSoon(key), expected);
}

void TestSession::againstTheSampleServer()
{
    SampleServer sample;
    QVERIFY(sample.listen());
    auto api = API::create(sample.baseUrl());
    QVERIFY(*await(api->ping()).value);
    // Fetched before any sign-in, because the login below needs a company id from this list.
    const auto companies = await(api->get("api/auth/companies"));
    QVERIFY(companies.ok());
    QVERIFY(!companies.value->arr().isEmpty());

    const auto bad = await(api->login("admin", "wrong", std::nullopt));
    QVERIFY(bad.error);
    QCOMPARE(bad.error->status, 401);
    QVERIFY(!bad.error->message.isEmpty());

    const QString company = companies.value->arr().at(0)["id"].str();
    const auto user = await(api->login("admin", "admin123", company));
    QVERIFY(user.ok());
    QCOMPARE((*user.value)["companyId"].str(), company);
    QVERIFY(!(*user.value)["permissions"].strings().isEmpty());

    // An expired access token is renewed on the way.
    sample.expireAccessTokens();
    const auto me = await(api->get("api/me"));
    QVERIFY(me.ok());
    QCOMPARE((*me.value)["fullName"], (*user.value)["fullName"]);

    QVERIFY(await(api->logout()).ok());
    // After signing out there is no session left to renew, so the 401 comes back as the outcome.
    const auto after = await(api->get("api/me"));
    QVERIFY(after.error);
    QCOMPARE(after.error->status, 401);
}

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
