// The sample server: sign-in, tokens, the user object, area routes and the executable.

#include "SampleServer.h"

#include "API.h"
#include "Await.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

// Both ids stand in the sample data, and the tests compare them exactly and in this order:
// api/auth/companies must list Company1 first, and a sign-in by admin without a chosen company
// must land in it.
const QString Company1 = QStringLiteral("6f1c2a3e-0b7d-4c11-9a52-1d0e8b3f7a01");
const QString Company2 = QStringLiteral("6f1c2a3e-0b7d-4c11-9a52-1d0e8b3f7a02");

// Set by the test of doubled routes: the probe area then routes two paths a second time.
bool probeTwice = false;

// A tiny area of the test's own: it shows that registered areas are installed, and it
// exercises requireUser and pattern routes.
void installProbe(SampleServer &s)
{
    // The clashing routes go in ahead of the probe's own. The second pattern names its
    // placeholders {item} and {n} instead of {id} and {note}, so the clash is found only if
    // placeholder names don't count: both read api/test/items/{}/notes/{} in the error.
    if (probeTwice) {
        const auto other = [](const fake::Request &, const SampleServer::Params &) { return fake::Reply::empty(418); };
        s.route("GET", QStringLiteral("api/test/probe"), other);
        s.route("GET", QStringLiteral("api/test/items/{item}/notes/{n}"), other);
        s.route("POST", QStringLiteral("api/test/probe"), other);   // another method: no clash
    }

    // The handler holds the server by reference, so it must not be called once that server is
    // gone. requireUser yields either a refusal, passed on unchanged as the reply (401 or 403 in
    // the tests), or the signed-in user, whose name is the whole reply.
    s.route("GET", QStringLiteral("api/test/probe"), [&s](const fake::Request &r, const SampleServer::Params &) {
        const auto caller = s.requireUser(r, QStringLiteral("orders.approve"));
        if (!caller.ok())
            return *caller.refusal;
        return fake::Reply::json(caller.user["username"]);
    });
    // No requireUser here, so patternRoutes can call it without a token. It echoes both
    // parameters, which shows how the path was split and decoded.
    s.route("GET", QStringLiteral("api/test/items/{id}/notes/{note}"),
            [](const fake::Request &, const SampleServer::Params &p) {
                return fake::Reply::json(J(J::Object{{"id", J(p.value(QStringLiteral("id")))},
                                                     {"note", J(p.value(QStringLiteral("note")))}}));
            });
}

// What a test sees of one reply. A status of 0 means that no HTTP answer came, which no expected
// status equals. The raw bytes are kept beside the parsed body for checks on the whole text, such
// as an empty reply or a password that must not appear.
struct Result
{
    int status = 0;
    QByteArray raw;
    J body;
};

// A blocking HTTP client: each call returns once the reply is complete or the wait has run out. It
// keeps no token between calls, so a test says for each request which session it speaks for.
class Client
{
public:
    explicit Client(QString base) : base_(std::move(base)) {}

    // The one path all requests of this class take. An absent body sends no content type and no
    // bytes, which differs from an empty JSON object. An empty bearer leaves the Authorization
    // header out altogether, which is how tests ask without being signed in.
    Result call(const QByteArray &method, const QString &path, std::optional<J> body = std::nullopt,
                const QString &bearer = {})
    {
        QNetworkRequest request(QUrl(base_ + path));
        if (!bearer.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + bearer.toLatin1());
        QByteArray bytes;
        if (body) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
            bytes = body->toJson();
        }
        // The unique_ptr frees the reply on every way out, the timeout included. Otherwise it
        // would stay with the network manager until that is destroyed.
        std::unique_ptr<QNetworkReply> reply(nam_.sendCustomRequest(request, method, bytes));
        // A reply already finished has sent its signal, and a spy made now would wait the full 5
        // seconds for nothing. Otherwise wait() runs the event loop, without which the request
        // would not move on. On a timeout the default Result goes back, with status 0.
        if (!reply->isFinished()) {
            QSignalSpy spy(reply.get(), &QNetworkReply::finished);
            if (!spy.wait(5000))
                return {};
        }
        Result r;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.raw = reply->readAll();
        // Empty or non-JSON content, such as the body of a 204, becomes a default J instead of an
        // empty optional, so tests can look up members without checking first.
        r.body = J::parse(r.raw).value_or(J());
        return r;
    }

    // companyId goes into the body only when one is given, so that "no company chosen" reaches the
    // server as a missing member and not as an empty id.
    Result login(const QString &username, const QString &password, const QString &company = {})
    {
        J::Object body{{"username", J(username)}, {"password", J(password)}, {"deviceName", J("test")}};
        if (!company.isEmpty())
            body.insert(QStringLiteral("companyId"), J(company));
        return call("POST", QStringLiteral("api/auth/login"), J(body));
    }

    Result refresh(const QString &token)
    {
        return call("POST", QStringLiteral("api/auth/refresh"), J(J::Object{{"refreshToken", J(token)}}));
    }

    Result me(const QString &access) { return call("GET", QStringLiteral("api/me"), std::nullopt, access); }

private:
    QString base_;
    QNetworkAccessManager nam_;
};

// Keeps the order of the rows, so comparing the result with a list checks the order as well as the
// members.
QStringList ids(const J &rows)
{
    QStringList out;
    for (const J &row : rows.arr())
        out << row["id"].str();
    return out;
}

} // namespace

// From here on, servers made in this program run installProbe while they are built. That is why
// probeTwice has to be set before a server is constructed and has no effect on one that already
// exists.
TERAVO_SAMPLE_AREA(probe, installProbe);

// Qt Test runs init() and cleanup() around every test function and every data row, so each starts
// with a new server and client: tokens, lifetimes, spoiled replies and replaced routes of one test
// don't reach the next. A function named with _data fills the table for the test of the same name.
class TestSampleServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void publicRoutes();
    void login_data();
    void login();
    void userObjects();
    void bearerRequired_data();
    void bearerRequired();
    void refreshRotatesTokens();
    void expiredAccessThenRefresh();
    void expiredRefreshToken();
    void logoutRevokes();
    void switchCompany();
    void requireUserChecksPermission_data();
    void requireUserChecksPermission();
    void patternRoutes();
    void spoilEveryLengthensAllButSigningIn();
    void longTextsKeepWhatOpensRecords_data();
    void longTextsKeepWhatOpensRecords();
    void oneLongNameAmongOrdinaryData();
    void routeTakenTwice();
    void afterSaleRequestsNameTheirCustomersInvoices();
    void filesCarryTheirDocumentsReview();
    void agreementsNameTheirShops();
    void createRetriedWithItsKeyStoresOnce();
    void badDataFolder();
    void executable();

private:
    // Declared before client_, so that the client is destroyed first in the default order too, as
    // cleanup() does it.
    std::unique_ptr<SampleServer> server_;
    std::unique_ptr<Client> client_;
};

// An empty loadError() means that the data and the routes were taken without complaint. The
// address is read only after listen() has succeeded, so the client gets the one in use. A failed
// check here keeps the test itself from running.
void TestSampleServer::init()
{
    server_ = std::make_unique<SampleServer>();
    QCOMPARE(server_->loadError(), QString());
    QVERIFY(server_->listen());
    client_ = std::make_unique<Client>(server_->baseUrl());
}

void TestSampleServer::cleanup()
{
    // The client goes first, so its network manager is closed while the server it talks to still
    // exists.
    client_.reset();
    server_.reset();
}

// A create whose reply was lost, tried again with the same idempotency key, gets the draft the
// first try stored.
void TestSampleServer::createRetriedWithItsKeyStoresOnce()
{
    // This test goes through API instead of Client because it has to send a header of its own. The
    // later calls pass no token, so they rely on api carrying the one from this login.
    auto api = API::create(server_->baseUrl());
    QVERIFY(fake::await(api->login(QStringLiteral("admin"), QStringLiteral("admin123"), std::nullopt)).ok());
    // Asks the server anew at each call, so it can be used before and after the creates. A failed
    // read counts as an empty list.
    const auto drafts = [&] { return fake::await(api->get(QStringLiteral("api/orders?status=Draft"))).value.value_or(J()); };
    const qsizetype before = drafts().arr().size();
    const Body body{{"draft", true}, {"customerAccountId", QStringLiteral("c-none")}};
    // Both posts send this same key and the same body; the key is what marks the second as a
    // repeat of the first.
    const API::Headers key{{"Idempotency-Key", "9b2f6a53-4c1e-4d0a-9a57-0c1f3e2d7b11"}};
    // Arms a fault for one request only: the first post fails with an error, and the second goes
    // through normally.
    server_->fake().failNext("POST", QStringLiteral("api/orders"), fake::Fault::Closed);
    QVERIFY(fake::await(api->post(QStringLiteral("api/orders"), body, {}, key)).error);
    const auto retry = fake::await(api->post(QStringLiteral("api/orders"), body, {}, key));
    QVERIFY(retry.ok());
    const J after = drafts();
    // The count shows a double store: with 3 drafts before, 4 is right and 5 would mean that the
    // retry was stored as an order of its own.
    QCOMPARE(after.arr().size(), before + 1);
    // The retry must also name a draft that is really in the list, not just any id.
    QVERIFY(ids(after).contains(retry.value->id()));
}

// A hostile server for every page: each text of every reply 20,000 letters long, its own text
// first, while signing in still answers as it should; a path's own spoil goes first.
void TestSampleServer::spoilEveryLengthensAllButSigningIn()
{
    // Set before signing in, so the login reply has its chance to be spoiled as well; the token
    // check below would then fail.
    server_->spoilEvery(SampleServer::longTexts());
    server_->spoil(QStringLiteral("api/health"), [](const J &) { return J(J::Object{{"own", J("spoil")}}); });
    const Result login = client_->login("admin", "admin123");
    QCOMPARE(login.status, 200);
    const QString token = login.body["accessToken"].str();
    // An access token of 20,000 letters would mean that the sign-in reply was lengthened like the
    // others.
    QVERIFY(!token.isEmpty() && token.size() < 20000);
    const Result me = client_->me(token);
    QCOMPARE(me.status, 200);
    const QString name = me.body["fullName"].str();
    QCOMPARE(name.size(), 20000);
    // U+0645 is the letter used as filler. It must end the name but not begin it, which shows that
    // the name's own text was kept in front. This relies on admin's stored name not starting with
    // that letter.
    QVERIFY(!name.startsWith(QChar(0x0645)) && name.endsWith(QChar(0x0645)));
    // Nested texts too: every row's name of a list.
    const Result list = client_->call("GET", QStringLiteral("api/customers"), std::nullopt, token);
    QCOMPARE(list.status, 200);
    // Without this an empty list would pass, as the loop below would compare nothing.
    QVERIFY(!list.body["items"].arr().isEmpty());
    for (const J &row : list.body["items"].arr())
        QCOMPARE(row["fullName"].str().size(), 20000);
    // The path's own function replaces the whole body, and its text comes back as exactly "spoil",
    // not lengthened to 20,000 letters. So the general spoil is not applied on top of it.
    QCOMPARE(client_->call("GET", QStringLiteral("api/health")).body["own"].str(), QStringLiteral("spoil"));
    // An empty function switches the general spoil off, and the same token then gets the name at
    // its ordinary length.
    server_->spoilEvery({});
    QVERIFY(client_->me(token).body["fullName"].str().size() < 200);
}

// Every text long but what a page opens a record by: the record a list leads to still opens,
// and shows its long texts.
void TestSampleServer::longTextsKeepWhatOpensRecords_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("member");   // of the list's first row, which the page opens by
    QTest::addColumn<QString>("open");     // "%1": the member
    QTest::addColumn<QString>("same");     // a member of the record the same as in the row, "/" for a level down
    QTest::newRow("customer file") << "api/customers" << "id" << "api/customers/%1" << "accountNo";
    QTest::newRow("transfer") << "api/stock/transfers" << "id" << "api/stock/transfers/%1" << "no";
    // This record is opened by its month and not by an id, so the month too has to come through
    // unlengthened.
    QTest::newRow("reconciliation") << "api/deductions/months" << "month" << "api/deductions/month/%1" << "month";
    // "task/no" leads into the review's nested task: its "no" must equal the "no" of the row in
    // the list.
    QTest::newRow("count review") << "api/counts/tasks" << "id" << "api/counts/%1/review" << "task/no";
    // The row is a request but the record opened is its customer, so there is no shared member to
    // compare and the last column stays empty.
    QTest::newRow("after-sale's customer") << "api/aftersale" << "customerAccountId" << "api/customers/%1" << "";
}

void TestSampleServer::longTextsKeepWhatOpensRecords()
{
    QFETCH(QString, list);
    QFETCH(QString, member);
    QFETCH(QString, open);
    QFETCH(QString, same);
    // With 300 letters the long texts are easy to tell from the untouched ones, which must stay
    // below 100.
    server_->spoilEvery(SampleServer::longTexts(300));
    const QString token = client_->login("admin", "admin123").body["accessToken"].str();
    const Result rows = client_->call("GET", list, std::nullopt, token);
    QCOMPARE(rows.status, 200);
    // Some lists come as a bare array, others as an object with the rows under "items"; both are
    // brought to one shape here.
    const J::Array all = rows.body.kind() == J::Kind::Arr ? rows.body.arr() : rows.body["items"].arr();
    QVERIFY(!all.isEmpty());
    const J row = all.first();
    // The member goes into the next path. If it had been lengthened, the server would look for a
    // record under a text it doesn't know.
    QVERIFY(!row[member].str().isEmpty() && row[member].str().size() < 100);
    const Result record = client_->call("GET", open.arg(row[member].str()), std::nullopt, token);
    QCOMPARE(record.status, 200);
    // Walks down the record one level at a time. For "task/no" the value is first body["task"],
    // then its "no", and it is compared with row["no"], the last section of the path. For
    // "accountNo" there is a single step, and both sides use the same name.
    if (!same.isEmpty()) {
        J value = record.body;
        for (const QString &level : same.split(u'/'))
            value = value[level];
        QCOMPARE(value.str(), row[same.section(u'/', -1)].str());
    }
    // The row's other texts are long.
    int texts = 0;
    // Covers the texts directly in the row, leaving out the names that opensRecord() spares. An
    // empty text isn't excused: it too must have become 300 letters long.
    for (auto i = row.rawObj().begin(); i != row.rawObj().end(); ++i) {
        if (i.value().kind() == J::Kind::Str && !SampleServer::opensRecord(i.key())) {
            ++texts;
            QCOMPARE(i.value().str().size(), 300);
        }
    }
    // Guards against a row with no other texts, for which the loop would have checked nothing.
    QVERIFY(texts > 0);
}

// One employee's and one customer's name and a reason of each long, all else as it was: the same
// person long wherever she is named.
void TestSampleServer::oneLongNameAmongOrdinaryData()
{
    // Read before the spoil is set. The third of the four, at index 2, is the customer's name that
    // the long names below must start with.
    const QStringList texts = server_->oneLongNameTexts();
    QCOMPARE(texts.size(), 4);
    server_->spoilEvery(server_->oneLongName(300));
    const QString token = client_->login("admin", "admin123").body["accessToken"].str();
    const Result sales = client_->call("GET", QStringLiteral("api/aftersale"), std::nullopt, token);
    QCOMPARE(sales.status, 200);
    // All three are counted so that the test fails both when nothing was lengthened and when
    // everything was.
    int longNames = 0, longReasons = 0, ordinary = 0;
    for (const J &r : sales.body["items"].arr()) {
        const QString name = r["customerName"].str();
        longReasons += r["reason"].str().size() == 300 ? 1 : 0;
        if (name.size() == 300) {
            ++longNames;
            // The long name is made by repeating the ordinary one with a space between: "A B"
            // becomes "A B A B" and so on, up to 300 letters.
            QVERIFY(name.startsWith(texts.at(2) + QLatin1Char(' ') + texts.at(2)));
            // What opens it is as sent.
            QCOMPARE(client_->call("GET", QStringLiteral("api/customers/") + r["customerAccountId"].str(), std::nullopt, token)
                         .body["fullName"].str().size(), 300);
        } else {
            ++ordinary;
            QVERIFY(name.size() < 100);
        }
    }
    // One long name and one long reason prove that the spoil took hold; two ordinary names prove
    // that it left other customers alone.
    QVERIFY(longNames >= 1 && longReasons >= 1 && ordinary >= 2);
}

void TestSampleServer::publicRoutes()
{
    // Neither call in this test sends a token, as both routes are needed before anyone has signed
    // in.
    QCOMPARE(client_->call("GET", QStringLiteral("api/health")).status, 200);

    const Result companies = client_->call("GET", QStringLiteral("api/auth/companies"));
    QCOMPARE(companies.status, 200);
    QCOMPARE(ids(companies.body), (QStringList{Company1, Company2}));
    for (const J &c : companies.body.arr()) {
        QVERIFY(!c["name"].str().isEmpty());
        QVERIFY(!c["code"].str().isEmpty());
    }
    QCOMPARE(companies.body.arr().at(0)["code"].str(), QStringLiteral("001"));
}

void TestSampleServer::login_data()
{
    // An empty company means that none is sent. Rows with status 200 leave the code empty, and
    // refused rows leave companyId empty, since the test doesn't read those columns then.
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("company");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("companyId");   // of the signed-in user

    QTest::newRow("no company: the first one") << "admin" << "admin123" << QString() << 200 << QString() << Company1;
    QTest::newRow("chosen company") << "admin" << "admin123" << Company2 << 200 << QString() << Company2;
    // The default is the first company the user may enter, not the first one of the server: seller
    // gets Company2 although Company1 is listed before it.
    QTest::newRow("seller's only company") << "seller" << "seller123" << QString() << 200 << QString() << Company2;
    // A wrong password and an unknown name get the same status and code, so the reply doesn't tell
    // whether the account exists.
    QTest::newRow("wrong password") << "admin" << "admin12" << QString() << 401 << "bad_credentials" << QString();
    QTest::newRow("password of another user") << "admin" << "seller123" << QString() << 401 << "bad_credentials" << QString();
    QTest::newRow("unknown user") << "nobody" << "admin123" << QString() << 401 << "bad_credentials" << QString();
    QTest::newRow("name in other case") << "Admin" << "admin123" << QString() << 401 << "bad_credentials" << QString();
    // Here the name and password are right and only the company is refused, hence 403 instead of
    // 401. A company that doesn't exist gets the same answer as one that is closed to the user.
    QTest::newRow("company not allowed") << "seller" << "seller123" << Company1 << 403 << "company_forbidden" << QString();
    QTest::newRow("unknown company") << "admin" << "admin123" << "c9" << 403 << "company_forbidden" << QString();
}

void TestSampleServer::login()
{
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(QString, company);
    QFETCH(int, status);
    QFETCH(QString, code);
    QFETCH(QString, companyId);

    const Result r = client_->login(username, password, company);
    QCOMPARE(r.status, status);
    // The range U+0600 to U+06FF is the Arabic block: a refusal must bring a message in Arabic and
    // no access token. The return keeps refused rows away from the token checks below.
    if (status != 200) {
        QCOMPARE(r.body["code"].str(), code);
        QVERIFY(r.body["message"].str().contains(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]"))));
        QVERIFY(!r.body.has(QStringLiteral("accessToken")));
        return;
    }
    const QString access = r.body["accessToken"].str();
    const QString refresh = r.body["refreshToken"].str();
    QVERIFY(access.size() >= 32);
    QVERIFY(refresh.size() >= 32);
    QVERIFY(access != refresh);
    QCOMPARE(r.body["user"]["username"].str(), username);
    QCOMPARE(r.body["user"]["companyId"].str(), companyId);
    // Searches the bytes of the whole reply, so the password would be found in whichever member it
    // appeared.
    QVERIFY(!r.raw.contains(password.toUtf8()));
    // Sign-in and api/me must describe the user identically, member for member.
    QCOMPARE(client_->me(access).body, r.body["user"]);

    // Another sign-in gets tokens of its own.
    const Result again = client_->login(username, password, company);
    QVERIFY(again.body["accessToken"].str() != access);
}

void TestSampleServer::userObjects()
{
    // Admin is the user without a shop: shopName must be present and null. That is why the loop
    // asks has() for each key instead of looking for a value; it gives the missing key as the
    // failure text.
    const J admin = client_->login("admin", "admin123").body["user"];
    for (const char *key : {"id", "username", "fullName", "role", "roleLabel", "permissions", "soon",
                            "companyId", "companies", "shopId", "shopName", "employeeId"})
        QVERIFY2(admin.has(QString::fromLatin1(key)), key);
    QVERIFY(!admin.has(QStringLiteral("password")));
    QVERIFY(admin["permissions"].strings().contains(QStringLiteral("scope.all_shops")));
    QVERIFY(admin["permissions"].strings().contains(QStringLiteral("dashboard.view")));
    QVERIFY(admin["shopName"].isNull());
    QCOMPARE(ids(admin["companies"]), (QStringList{Company1, Company2}));
    QVERIFY(!admin["fullName"].str().isEmpty());
    QVERIFY(!admin["roleLabel"].str().isEmpty());

    // Seller is the opposite case: one company, a shop, and neither scope.all_shops nor
    // orders.approve. The refusal in requireUserChecksPermission depends on that last one.
    const J seller = client_->login("seller", "seller123").body["user"];
    QCOMPARE(ids(seller["companies"]), QStringList{Company2});
    QVERIFY(!seller["companies"].arr().at(0)["name"].str().isEmpty());
    QVERIFY(!seller["shopId"].str().isEmpty());
    QVERIFY(!seller["shopName"].str().isEmpty());
    QVERIFY(!seller["permissions"].strings().contains(QStringLiteral("scope.all_shops")));
    QVERIFY(!seller["permissions"].strings().contains(QStringLiteral("orders.approve")));
    QVERIFY(seller["soon"].strings().contains(QStringLiteral("price")));

    const J manager = client_->login("manager", "manager123").body["user"];
    QVERIFY(manager["permissions"].strings().contains(QStringLiteral("orders.approve")));
    QVERIFY(!manager["shopName"].str().isEmpty());
}

void TestSampleServer::bearerRequired_data()
{
    // Qt Test calls this function before init(), when no server or token exists yet. The rows
    // therefore hold {token} and {refresh}, which the test replaces after signing in.
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<int>("status");

    QTest::newRow("none") << QByteArray() << 401;
    QTest::newRow("unknown token") << QByteArray("Bearer 0123456789abcdef") << 401;
    QTest::newRow("other scheme") << QByteArray("Basic {token}") << 401;
    // A refresh token is good only for the refresh route; sent as a bearer it must be turned away
    // like an unknown one.
    QTest::newRow("refresh token as bearer") << QByteArray("Bearer {refresh}") << 401;
    QTest::newRow("valid") << QByteArray("Bearer {token}") << 200;
    QTest::newRow("scheme in lower case") << QByteArray("bearer {token}") << 200;
}

void TestSampleServer::bearerRequired()
{
    QFETCH(QByteArray, authorization);
    QFETCH(int, status);

    const J tokens = client_->login("manager", "manager123").body;
    authorization.replace("{token}", tokens["accessToken"].str().toLatin1());
    authorization.replace("{refresh}", tokens["refreshToken"].str().toLatin1());
    // Client::call always writes "Bearer " itself, so the other spellings and schemes of this
    // table need a request built by hand.
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(server_->baseUrl() + QStringLiteral("api/me")));
    if (!authorization.isEmpty())
        request.setRawHeader("Authorization", authorization);
    std::unique_ptr<QNetworkReply> reply(nam.get(request));
    QSignalSpy spy(reply.get(), &QNetworkReply::finished);
    QVERIFY(spy.wait(5000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    const J body = J::parse(reply->readAll()).value_or(J());
    if (status == 401)
        QCOMPARE(body["message"].str(), QStringLiteral("انتهت الجلسة"));
    else
        QCOMPARE(body["username"].str(), QStringLiteral("manager"));
}

void TestSampleServer::refreshRotatesTokens()
{
    // Signed in to Company2, which is not admin's default. A refresh that forgot the session's
    // company would fall back to Company1 and fail the comparison of the users.
    const J first = client_->login("admin", "admin123", Company2).body;
    const Result second = client_->refresh(first["refreshToken"].str());
    QCOMPARE(second.status, 200);
    QVERIFY(second.body["accessToken"].str() != first["accessToken"].str());
    QVERIFY(second.body["refreshToken"].str() != first["refreshToken"].str());
    QCOMPARE(second.body["user"], first["user"]);   // same user, same company

    // The used refresh token is spent; the new one works once in its turn.
    QCOMPARE(client_->refresh(first["refreshToken"].str()).status, 401);
    QCOMPARE(client_->me(second.body["accessToken"].str()).status, 200);
    // An access token already out stays good until it expires.
    QCOMPARE(client_->me(first["accessToken"].str()).status, 200);
    QCOMPARE(client_->refresh(second.body["refreshToken"].str()).status, 200);
    // An empty token and a missing body are answered with 401 like a spent token, not with an
    // error of another kind.
    QCOMPARE(client_->refresh(QString()).status, 401);
    QCOMPARE(client_->call("POST", QStringLiteral("api/auth/refresh")).status, 401);
}

void TestSampleServer::expiredAccessThenRefresh()
{
    // A token takes the lifetime in force when it is issued. So 1 ms applies to this login alone,
    // and 15 minutes is put back before the refresh; otherwise the renewed token would be dead
    // before it is tried. The later change doesn't revive the first token, which has expired after
    // the 10 ms wait.
    server_->setAccessTtl(1ms);
    const J tokens = client_->login("seller", "seller123").body;
    server_->setAccessTtl(15min);
    QTest::qWait(10);
    const Result expired = client_->me(tokens["accessToken"].str());
    QCOMPARE(expired.status, 401);
    QCOMPARE(expired.body["message"].str(), QStringLiteral("انتهت الجلسة"));

    const Result renewed = client_->refresh(tokens["refreshToken"].str());
    QCOMPARE(renewed.status, 200);
    QCOMPARE(client_->me(renewed.body["accessToken"].str()).status, 200);

    // The test hook ends the access tokens at once, without touching the refresh tokens.
    server_->expireAccessTokens();
    QCOMPARE(client_->me(renewed.body["accessToken"].str()).status, 401);
    QCOMPARE(client_->refresh(renewed.body["refreshToken"].str()).status, 200);
}

void TestSampleServer::expiredRefreshToken()
{
    // Only the refresh lifetime is shortened, so the two tokens of one sign-in can be seen to
    // expire independently.
    server_->setRefreshTtl(1ms);
    const J tokens = client_->login("seller", "seller123").body;
    QTest::qWait(10);
    QCOMPARE(client_->refresh(tokens["refreshToken"].str()).status, 401);
    QCOMPARE(client_->me(tokens["accessToken"].str()).status, 200);   // the access token lives on
}

void TestSampleServer::logoutRevokes()
{
    // Refreshing once leaves two access tokens out for one session. The logout is given the newer
    // refresh token only, and both access tokens must still stop working.
    const J tokens = client_->login("admin", "admin123").body;
    const J renewed = client_->refresh(tokens["refreshToken"].str()).body;
    // Sent without a bearer: the refresh token in the body is enough to tell which session ends.
    const Result out = client_->call("POST", QStringLiteral("api/auth/logout"),
                                     J(J::Object{{"refreshToken", renewed["refreshToken"]}}));
    QCOMPARE(out.status, 204);
    QVERIFY(out.raw.isEmpty());
    QCOMPARE(client_->refresh(renewed["refreshToken"].str()).status, 401);
    // Every access token of the session ends with it.
    QCOMPARE(client_->me(renewed["accessToken"].str()).status, 401);
    QCOMPARE(client_->me(tokens["accessToken"].str()).status, 401);

    // Another user's session is not touched; an unknown token is no error.
    const J other = client_->login("seller", "seller123").body;
    QCOMPARE(client_->call("POST", QStringLiteral("api/auth/logout"),
                           J(J::Object{{"refreshToken", J("unknown")}})).status, 204);
    QCOMPARE(client_->me(other["accessToken"].str()).status, 200);
}

void TestSampleServer::switchCompany()
{
    const J tokens = client_->login("admin", "admin123", Company1).body;
    const QString path = QStringLiteral("api/auth/switch-company");
    const auto body = [](const QString &id) { return J(J::Object{{"companyId", J(id)}}); };

    QCOMPARE(client_->call("POST", path, body(Company2)).status, 401);   // no bearer

    // The move answers like a sign-in, with new tokens and a user object. The company belongs to
    // the session, so the client has to change over to the new tokens.
    const Result moved = client_->call("POST", path, body(Company2), tokens["accessToken"].str());
    QCOMPARE(moved.status, 200);
    QCOMPARE(moved.body["user"]["companyId"].str(), Company2);
    QCOMPARE(client_->me(moved.body["accessToken"].str()).body["companyId"].str(), Company2);
    // The old session ended with the move.
    QCOMPARE(client_->me(tokens["accessToken"].str()).status, 401);
    QCOMPARE(client_->refresh(tokens["refreshToken"].str()).status, 401);
    // The new refresh token stays in the new company.
    QCOMPARE(client_->refresh(moved.body["refreshToken"].str()).body["user"]["companyId"].str(), Company2);

    const J seller = client_->login("seller", "seller123").body;
    const Result refused = client_->call("POST", path, body(Company1), seller["accessToken"].str());
    QCOMPARE(refused.status, 403);
    QCOMPARE(refused.body["code"].str(), QStringLiteral("company_forbidden"));
    QVERIFY(!refused.body["message"].str().isEmpty());
    QCOMPARE(client_->me(seller["accessToken"].str()).status, 200);   // a refusal changes nothing
}

void TestSampleServer::requireUserChecksPermission_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<int>("status");

    QTest::newRow("not signed in") << QString() << 401;
    QTest::newRow("seller lacks it") << "seller" << 403;
    QTest::newRow("manager has it") << "manager" << 200;
    QTest::newRow("admin has it") << "admin" << 200;
}

void TestSampleServer::requireUserChecksPermission()
{
    QFETCH(QString, username);
    QFETCH(int, status);

    QString access;
    // Relies on the sample accounts having their name followed by 123 as password, as in
    // "seller123". The row without a name leaves access empty, so no Authorization header is sent.
    if (!username.isEmpty())
        access = client_->login(username, username + QStringLiteral("123")).body["accessToken"].str();
    const Result r = client_->call("GET", QStringLiteral("api/test/probe"), std::nullopt, access);
    QCOMPARE(r.status, status);
    if (status == 200)
        QCOMPARE(r.body.str(), username);
    else if (status == 403)
        QCOMPARE(r.body["message"].str(), QStringLiteral("ليست لديك صلاحية لهذا الإجراء."));
    else
        QCOMPARE(r.body["message"].str(), QStringLiteral("انتهت الجلسة"));
}

void TestSampleServer::patternRoutes()
{
    // The path must be split at its slashes before it is decoded: "a%2Fb%20c" stays one segment
    // and arrives as "a/b c". Decoded first, the %2F would add a segment and the pattern would no
    // longer match.
    const Result hit = client_->call("GET", QStringLiteral("api/test/items/a%2Fb%20c/notes/7"));
    QCOMPARE(hit.status, 200);
    QCOMPARE(hit.body["id"].str(), QStringLiteral("a/b c"));
    QCOMPARE(hit.body["note"].str(), QStringLiteral("7"));
    // A placeholder needs at least one letter, a pattern must match the whole path, and a known
    // path under another method is 404 as well.
    QCOMPARE(client_->call("GET", QStringLiteral("api/test/items//notes/7")).status, 404);
    QCOMPARE(client_->call("GET", QStringLiteral("api/test/items/1/notes")).status, 404);
    QCOMPARE(client_->call("POST", QStringLiteral("api/test/items/1/notes/7")).status, 404);
}

void TestSampleServer::routeTakenTwice()
{
    // The flag is on only while this temporary server is built, and it is cleared before the
    // comparison: a failed QCOMPARE returns at once and would leave it set for the tests that
    // follow.
    probeTwice = true;
    const QString error = SampleServer().loadError();
    probeTwice = false;
    // One line for each clash, in the order of the routes, with the placeholder names blanked to
    // {}. The POST on the same path must not appear.
    QCOMPARE(error.split(QLatin1Char('\n')),
             QStringList({QStringLiteral("GET api/test/probe is routed twice"),
                          QStringLiteral("GET api/test/items/{}/notes/{} is routed twice")}));

    // Once made, a test's own route replaces the area's, a pattern included.
    server_->route("GET", QStringLiteral("api/test/items/{a}/notes/{b}"),
                   [](const fake::Request &, const SampleServer::Params &) { return fake::Reply::empty(418); });
    QCOMPARE(client_->call("GET", QStringLiteral("api/test/items/1/notes/2")).status, 418);
    // Replacing a route after construction is not reported as a clash.
    QCOMPARE(server_->loadError(), QString());
}

// The request form offers the invoices of the customer's file: every seeded request that names
// an invoice finds it there, and a pending return's item is one of its lines.
void TestSampleServer::afterSaleRequestsNameTheirCustomersInvoices()
{
    const QString token = client_->login("admin", "admin123").body["accessToken"].str();
    const Result requests = client_->call("GET", QStringLiteral("api/aftersale"), std::nullopt, token);
    QCOMPARE(requests.status, 200);
    QVERIFY(!requests.body["items"].arr().isEmpty());
    for (const J &r : requests.body["items"].arr()) {
        const QString no = r["invoiceNo"].str();
        // A request need not name an invoice; those without one have nothing to look up.
        if (no.isEmpty())
            continue;
        const Result file = client_->call("GET", QStringLiteral("api/customers/") + r["customerAccountId"].str(),
                                          std::nullopt, token);
        QCOMPARE(file.status, 200);
        std::optional<J> invoice;
        for (const J &inv : file.body["invoices"].arr()) {
            if (inv["no"].str() == no)
                invoice = inv;
        }
        // Fails with the numbers of the request and the invoice, so the wrong sample record can be
        // found. It also guards the uses of *invoice below.
        QVERIFY2(invoice, qPrintable(r["no"].str() + QStringLiteral(" names ") + no));
        QCOMPARE((*invoice)["id"].str(), r["invoiceId"].str());
        // Only a pending request that names an item is held to the invoice's lines.
        if (r["status"].str() == QLatin1String("Pending") && !r["itemName"].str().isEmpty()) {
            QStringList items;
            for (const J &line : (*invoice)["lines"].arr())
                items << line["itemName"].str();
            QVERIFY2(items.contains(r["itemName"].str()), qPrintable(r["no"].str()));
        }
    }
}

// A customer's file and its documents tell one review state: the file's header and the
// documents tab of one customer never disagree.
void TestSampleServer::filesCarryTheirDocumentsReview()
{
    const QString token = client_->login("admin", "admin123").body["accessToken"].str();
    // Asks for up to 100 rows at once, so that the comparison covers more than a few customers;
    // the check for more than 5 rows makes sure of it.
    const Result list = client_->call("GET", QStringLiteral("api/customers?pageSize=100"), std::nullopt, token);
    QCOMPARE(list.status, 200);
    const J::Array rows = list.body["items"].arr();
    QVERIFY(rows.size() > 5);
    int compared = 0;
    for (const J &row : rows) {
        const Result file = client_->call("GET", QStringLiteral("api/customers/") + row.id(), std::nullopt, token);
        const Result docs = client_->call("GET", QStringLiteral("api/customers/") + row.id() + QStringLiteral("/documents"),
                                          std::nullopt, token);
        QCOMPARE(file.status, 200);
        QCOMPARE(docs.status, 200);
        const QString review = docs.body["review"].str();
        // Customers whose documents give no review state are passed over, and the counter then
        // proves that at least one real comparison was made.
        if (review.isEmpty())
            continue;
        ++compared;
        QVERIFY2(file.body["review"].str() == review,
                 qPrintable(row["accountNo"].str() + QStringLiteral(": file ") + file.body["review"].str()
                            + QStringLiteral(", documents ") + review));
    }
    QVERIFY(compared > 0);
}

// An agreement names the shops it holds, one name per shop id, as listed and once saved (a new
// one with one shop, then a change to two).
void TestSampleServer::agreementsNameTheirShops()
{
    const QString token = client_->login("admin", "admin123").body["accessToken"].str();
    QHash<QString, QString> shops;
    const Result shopList = client_->call("GET", QStringLiteral("api/shops"), std::nullopt, token);
    QCOMPARE(shopList.status, 200);
    for (const J &shop : shopList.body.arr())
        shops.insert(shop.id(), shop["name"].str());
    // Builds the names an agreement should show, in the order of its shop ids. An id without a
    // shop becomes "?" and the id, as in "?s9", so it can't pass for a shop with an empty name.
    const auto names = [&](const J &agreement) {
        QStringList out;
        for (const QString &id : agreement["shopIds"].strings())
            out << shops.value(id, QStringLiteral("?") + id);
        return out;
    };
    // Fetches the list anew each time and returns the array by value, so the loops over listed()
    // don't depend on the reply, which is gone by then.
    const auto listed = [&] { return client_->call("GET", QStringLiteral("api/agreements"), std::nullopt, token).body.arr(); };
    for (const J &a : listed())
        QCOMPARE(a["shopNames"].strings(), names(a));

    // QHash has no set order, so "one" and "two" may be any shops, and the expected names are
    // looked up instead of written out. first() needs at least one shop in the list.
    const QString one = shops.keys().first();
    const Result made = client_->call("POST", QStringLiteral("api/agreements"),
                                      J(J::Object{{"name", J("Sonatrach")}, {"payer", J("DRH")}, {"notes", J("")},
                                                  {"isActive", J(true)}, {"shopIds", J(J::Array{J(one)})}}),
                                      token);
    QCOMPARE(made.status, 200);
    // The create answers with the bare id of the new agreement, while the change further down
    // answers with the whole agreement.
    const QString id = made.body.str();
    std::optional<J> saved;
    for (const J &a : listed())
        saved = a.id() == id ? std::optional<J>(a) : saved;
    QVERIFY(saved);
    QCOMPARE((*saved)["shopNames"].strings(), QStringList{shops.value(one)});

    const QString two = shops.keys().last();
    // Starts from the saved agreement, so the change sends its other members back as they were,
    // the old shopNames included. That list holds one name while shopIds now holds two; the reply
    // must show two, so the names have to follow the ids and not the body.
    J::Object change = saved->rawObj();
    change.insert(QStringLiteral("shopIds"), J(J::Array{J(one), J(two)}));
    const Result changed = client_->call("PUT", QStringLiteral("api/agreements/") + id, J(change), token);
    QCOMPARE(changed.status, 200);
    QCOMPARE(changed.body["shopNames"].strings(), (QStringList{shops.value(one), shops.value(two)}));
}

void TestSampleServer::badDataFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // An empty folder must give a load error.
    QVERIFY(!SampleServer(dir.path()).loadError().isEmpty());

    QFile companies(dir.filePath(QStringLiteral("companies.json")));
    QVERIFY(companies.open(QIODevice::WriteOnly));
    companies.write(R"([{"id":"c1","name":"x","code":"001"}])");
    companies.close();
    QFile users(dir.filePath(QStringLiteral("users.json")));
    QVERIFY(users.open(QIODevice::WriteOnly));
    // The user is given no password. The companies file is valid and holds the user's c1, and the
    // error must name users.json.
    users.write(R"([{"id":"u1","username":"nopass","companies":["c1"]}])");
    users.close();
    const QString error = SampleServer(dir.path()).loadError();
    QVERIFY(error.contains(QStringLiteral("users.json")));
}

void TestSampleServer::executable()
{
    // The path comes from the build as a string literal, which QStringLiteral requires.
    const QString program = QStringLiteral(TERAVO_SAMPLE_SERVER_EXE);
    QVERIFY2(QFile::exists(program), "build the teravo-sample-server target");

    QProcess first;
    // Port 0 lets the system pick a free one, so the test can't collide with a server already
    // running. The printed line is the only way to learn which port it was.
    first.start(program, {QStringLiteral("--port"), QStringLiteral("0")});
    QVERIFY(first.waitForStarted());
    QByteArray line;
    // Output may arrive in pieces, so it is gathered until the line break is there.
    QVERIFY(QTest::qWaitFor([&] { line += first.readAllStandardOutput(); return line.contains('\n'); }, 10000));
    QTest::qWait(50);   // anything printed after the line would show below
    line += first.readAllStandardOutput();
    // Anchored at both ends: any other text before or after the address makes the match fail. The
    // digits captured are the port for the client and for the second server.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^listening on http://127\\.0\\.0\\.1:(\\d+)/\\n$")).match(QString::fromUtf8(line));
    QVERIFY2(m.hasMatch(), line.constData());
    const QString port = m.captured(1);

    Client client(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    const Result signedIn = client.login("admin", "admin123");
    QCOMPARE(signedIn.status, 200);
    const QString access = signedIn.body["accessToken"].str();
    QCOMPARE(client.me(access).status, 200);
    // A refused sign-in is made too, so that the check for silence at the end covers both
    // outcomes.
    QCOMPARE(client.login("admin", "wrong").status, 401);

    // A second server cannot take the same port.
    QProcess second;
    second.start(program, {QStringLiteral("--port"), port});
    QVERIFY(second.waitForFinished(10000));
    // A server that can't listen must end by itself with an error code and give its reason on
    // stderr. Nothing may appear on stdout, where an address would be expected.
    QVERIFY(second.exitCode() != 0);
    QVERIFY(second.readAllStandardOutput().isEmpty());
    QVERIFY(!second.readAllStandardError().isEmpty());

    // A lifetime of 0 is refused at the start. If it were accepted, the process would go on
    // serving and waitForFinished would give up after 10 seconds.
    QProcess badTtl;
    badTtl.start(program, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--access-ttl"), QStringLiteral("0")});
    QVERIFY(badTtl.waitForFinished(10000));
    QVERIFY(badTtl.exitCode() != 0);

    first.kill();
    QVERIFY(first.waitForFinished(10000));
    // Earlier output was already moved into line, so this holds only what came after it, during
    // the sign-ins. It is read once the process has ended, so nothing can still follow.
    const QByteArray printed = first.readAllStandardOutput() + first.readAllStandardError();
    QVERIFY2(printed.isEmpty(), printed.constData());   // nothing after the one line
    QVERIFY(!line.contains("admin123"));
    QVERIFY(!line.contains(access.toLatin1()));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSampleServer)
#include "tst_sampleserver.moc"
