// The root state and the sign-in page against the sample server (and the fake server where a
// reply must be scripted): sign-in and its errors, remembered choices, the server row, session
// expiry and sign-out, and the update checks with short intervals.
#include "Harness.h"
#include "Bidi.h"

#include "Await.h"
#include "FakeServer.h"
#include "SampleServer.h"
#include "UpdateModel.h"

#include <QtTest>

using namespace fake;

namespace {

const QString Company1 = QStringLiteral("6f1c2a3e-0b7d-4c11-9a52-1d0e8b3f7a01");
const QString Company2 = QStringLiteral("6f1c2a3e-0b7d-4c11-9a52-1d0e8b3f7a02");
const QString ManifestPath = QStringLiteral(TERAVO_UPDATE_MANIFEST);

J tokens(J user = J(J::Object{{"companyId", J("c1")}, {"permissions", J(J::Array{J("customers.view")})}}))
{
    return J(J::Object{{"accessToken", J("a")}, {"refreshToken", J("r")}, {"user", user}});
}

Reply manifest(const QString &version, const QString &noteVersion = QStringLiteral("0.1"))
{
    return Reply::json(J::parse(QStringLiteral(R"({"version":"%1","date":"2026-12-01","file":"dl/T.dmg","size":1,
        "sha256":"ab","releases":[{"version":"%2","date":"2026-12-01","notes":["n"]}]})").arg(version, noteVersion).toUtf8()).value());
}

struct Alert
{
    QString title;
    QString text;
};

} // namespace

class TestAppModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsSignedOutAndLoadsCompanies();
    void theProgramLoadsAfterItsFirstFrame();
    void choosesTheCompany_data();
    void choosesTheCompany();
    void signInSavesTheChoices_data();
    void signInSavesTheChoices();
    void signInErrors_data();
    void signInErrors();
    void withoutCompaniesSignInSendsNone();
    void savesWhatItSignedInWith();
    void twoSignInsMakeOneShell();
    void serverHost_data();
    void serverHost();
    void serverLineIsolatesTheHost_data();
    void serverLineIsolatesTheHost();
    void applyServerTrimsSavesAndReloads();
    void overlappingLoadsKeepTheNewest();
    void sessionExpiryMakesOneSignInPage();
    void signOutMakesAPageWithoutMessage();
    void updateChecks();
    void manualCheckAlerts();
    void manualCheckWaitsForItsAlert();
    void whatsNewAfterAnUpdate_data();
    void whatsNewAfterAnUpdate();
};

void TestAppModel::startsSignedOutAndLoadsCompanies()
{
    SampleServer server;
    QVERIFY(server.listen());
    Harness h;
    h.start(server.baseUrl());
    QVERIFY(h.app->login());
    QVERIFY(!h.app->shell());
    LoginModel *login = h.app->login().get();
    QTRY_VERIFY(login->connected());
    QTRY_COMPARE(login->companies().size(), 2);
    QCOMPARE(login->selectedCompany(), Company1);
    QVERIFY(!login->isBusy());
}

// The program's first sign-in load waits for the window's first frame; a sign-in page made
// after it (a session that ended) loads at once.
void TestAppModel::theProgramLoadsAfterItsFirstFrame()
{
    SampleServer server;
    QVERIFY(server.listen());
    Harness h;
    AppSettings{server.baseUrl(), {}, {}}.save({QStringLiteral("teravo")}, h.settingsPath());
    AppModel::Options o;
    o.arguments = {QStringLiteral("teravo")};
    o.settingsPath = h.settingsPath();
    o.loadAfterFirstFrame = true;
    AppModel app(o);
    QVERIFY(app.holdsLoads());
    QTest::qWait(200);
    QCOMPARE(server.fake().count("GET", "api/health"), 0);
    QCOMPARE(app.login()->companies().size(), 0);

    app.windowShown();
    QVERIFY(!app.holdsLoads());
    QTRY_COMPARE(app.login()->companies().size(), 2);
    QCOMPARE(server.fake().count("GET", "api/health"), 1);
    app.windowShown();   // a second showing loads nothing more
    QTest::qWait(100);
    QCOMPARE(server.fake().count("GET", "api/health"), 1);
}

void TestAppModel::choosesTheCompany_data()
{
    QTest::addColumn<std::optional<QString>>("saved");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("first run: the first") << std::optional<QString>() << Company1;
    QTest::newRow("saved one wherever it stands") << std::optional<QString>(Company2) << Company2;
    QTest::newRow("saved one no longer offered") << std::optional<QString>("gone") << Company1;
}

void TestAppModel::choosesTheCompany()
{
    QFETCH(std::optional<QString>, saved);
    QFETCH(QString, chosen);
    SampleServer server;
    QVERIFY(server.listen());
    Harness h;
    h.start(AppSettings{server.baseUrl(), QStringLiteral("manager"), saved});
    QCOMPARE(h.app->login()->username(), QStringLiteral("manager"));
    QTRY_COMPARE(h.app->login()->selectedCompanyText(), chosen);
}

void TestAppModel::signInSavesTheChoices_data()
{
    QTest::addColumn<bool>("remember");
    QTest::newRow("remembered") << true;
    QTest::newRow("not remembered") << false;
}

void TestAppModel::signInSavesTheChoices()
{
    QFETCH(bool, remember);
    SampleServer server;
    QVERIFY(server.listen());
    Harness h;
    h.start(AppSettings{server.baseUrl(), QStringLiteral("old"), std::nullopt});
    LoginModel *login = h.app->login().get();
    QTRY_COMPARE(login->companies().size(), 2);
    login->setSelectedCompanyText(Company2);
    login->setRemember(remember);
    QVERIFY(h.signIn(QStringLiteral("  admin\t"), QStringLiteral("admin123")));
    QVERIFY(!h.app->login());
    QCOMPARE(h.shell()->currentCompany(), Company2);

    const AppSettings saved = h.savedSettings();
    QCOMPARE(saved.lastUsername, remember ? std::optional<QString>("admin") : std::nullopt);
    QCOMPARE(saved.lastCompanyId, std::optional<QString>(Company2));
    QCOMPARE(h.app->settings, saved);
}

void TestAppModel::signInErrors_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("error");
    const QString missing = LoginModel::missingFieldsText();
    QTest::newRow("name of spaces") << "   " << "admin123" << false << missing;
    QTest::newRow("empty password") << "admin" << "" << false << missing;
    QTest::newRow("password of spaces is sent as typed") << "admin" << "  " << true
                                                         << "اسم المستخدم أو كلمة المرور غير صحيحة.";
    QTest::newRow("wrong password") << "admin" << "nope" << true << "اسم المستخدم أو كلمة المرور غير صحيحة.";
}

void TestAppModel::signInErrors()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, sent);
    QFETCH(QString, error);
    SampleServer server;
    QVERIFY(server.listen());
    Harness h;
    h.start(server.baseUrl());
    LoginModel *login = h.app->login().get();
    login->setUsername(user);
    login->setPassword(password);
    login->login();
    QTRY_VERIFY(!login->isBusy());
    QCOMPARE(login->errorText(), error);
    const auto posts = server.fake().requests("POST", "api/auth/login");
    QCOMPARE(posts.size(), sent ? 1 : 0);
    if (sent)
        QCOMPARE(posts[0].json()["password"].str(), password);
    QVERIFY(!h.app->shell());
    QCOMPARE(h.savedSettings().lastUsername, std::nullopt);
}

void TestAppModel::withoutCompaniesSignInSendsNone()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/health", Reply::json(J("ok")));
    server.on("GET", "api/auth/companies", Reply::json(J(J::Array{})));
    server.on("POST", "api/auth/login", Reply::json(tokens()));
    Harness h;
    h.start(server.baseUrl());
    QTRY_VERIFY(h.app->login()->connected());
    QVERIFY(!h.app->login()->selectedCompany());
    QVERIFY(h.signIn("u", "p"));
    QVERIFY(!server.requests("POST", "api/auth/login")[0].json().has("companyId"));
}

// A company load ending while the sign-in waits moves the choice; the sign-in went out with the
// first one, and that is the one to remember, as the user name and the tick were when sent.
void TestAppModel::savesWhatItSignedInWith()
{
    FakeServer server;
    QVERIFY(server.listen());
    const J one(J::Object{{"id", J(Company1)}});
    const J two(J::Object{{"id", J(Company2)}});
    server.on("GET", "api/health", Reply::json(J("ok")));
    server.on("GET", "api/auth/companies", Reply::json(J(J::Array{one, two})));
    server.on("POST", "api/auth/login", Reply::json(tokens()).delayed(150));
    Harness h;
    h.start(server.baseUrl());
    LoginModel *login = h.app->login().get();
    QTRY_COMPARE(login->selectedCompany(), std::optional<QString>(Company1));
    login->setUsername("u");
    login->setPassword("p");
    login->login();
    QTRY_COMPARE(server.count("POST", "api/auth/login"), 1);
    login->setSelectedCompanyText(Company2);
    login->setRemember(false);
    QTRY_VERIFY(h.app->shell());
    QCOMPARE(server.requests("POST", "api/auth/login")[0].json()["companyId"].str(), Company1);
    const AppSettings saved = h.savedSettings();
    QCOMPARE(saved.lastCompanyId, std::optional<QString>(Company1));
    QCOMPARE(saved.lastUsername, std::optional<QString>("u"));
}

void TestAppModel::twoSignInsMakeOneShell()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/health", Reply::json(J("ok")));
    server.on("GET", "api/auth/companies", Reply::json(J(J::Array{})));
    server.on("POST", "api/auth/login", Reply::json(tokens()).delayed(50));
    Harness h;
    h.start(server.baseUrl());
    int shells = 0;
    connect(h.app.get(), &AppModel::shellChanged, this, [&] { ++shells; });
    LoginModel *login = h.app->login().get();
    login->setUsername("u");
    login->setPassword("p");
    login->login();
    login->login();
    QTRY_COMPARE(server.count("POST", "api/auth/login"), 2);
    QTRY_VERIFY(h.app->shell());
    fake::pastDelay(50);   // the second sign-in's reply has come too
    QCOMPARE(shells, 1);
    QVERIFY(!h.app->login());
}

void TestAppModel::serverHost_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("host");
    QTest::newRow("with port") << "https://srv.example:8443/api" << "srv.example:8443";
    QTest::newRow("without port") << "https://srv.example/" << "srv.example";
    QTest::newRow("bare name as typed") << "srv.example" << "srv.example";
}

void TestAppModel::serverHost()
{
    QFETCH(QString, typed);
    QFETCH(QString, host);
    Harness h;
    h.start(QStringLiteral("http://127.0.0.1:9/"));
    h.app->login()->setServerUrl(typed);
    QCOMPARE(h.app->login()->serverHost(), host);
}

// The host stands in the Arabic line as one left-to-right block: an address typed with a
// trailing "//" (or one that does not parse) keeps its slashes at its own end, where the bidi
// algorithm would otherwise move them to the start of the line.
void TestAppModel::serverLineIsolatesTheHost_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("slashes after a bad port") << "http://127.0.0.1:99999//" << "http://127.0.0.1:99999//";
    QTest::newRow("slashes after the port") << "http://127.0.0.1:8765//" << "127.0.0.1:8765";
    QTest::newRow("bare name with a dot") << "srv.example." << "srv.example.";
}

void TestAppModel::serverLineIsolatesTheHost()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Harness h;
    h.start(QStringLiteral("http://127.0.0.1:9/"));
    h.app->login()->setServerUrl(typed);
    QCOMPARE(h.app->login()->serverLine(), Bidi::RLM + QStringLiteral("الخادم · ") + Bidi::LRI + shown + Bidi::PDI);
}

void TestAppModel::applyServerTrimsSavesAndReloads()
{
    SampleServer server;
    QVERIFY(server.listen());
    Harness h;
    h.start(QStringLiteral("http://127.0.0.1:9/"));
    LoginModel *login = h.app->login().get();
    const QString typed = QStringLiteral(" \t") + server.baseUrl() + QStringLiteral("  ");
    login->setShowServer(true);
    login->setServerUrl(typed);
    login->applyServer();
    QCOMPARE(h.savedSettings().serverUrl, server.baseUrl());
    QCOMPARE(login->serverUrl(), typed);
    QVERIFY(!login->showServer());
    QTRY_COMPARE(login->companies().size(), 2);
    QVERIFY(login->connected());
    QVERIFY(h.signIn("admin", "admin123"));
}

void TestAppModel::overlappingLoadsKeepTheNewest()
{
    // The old server answers last; its list must not replace the new server's.
    FakeServer slow;
    QVERIFY(slow.listen());
    slow.on("GET", "api/health", Reply::json(J("ok")).delayed(300));
    slow.on("GET", "api/auth/companies", Reply::json(J(J::Array{J(J::Object{{"id", J("old")}})})));
    FakeServer fresh;
    QVERIFY(fresh.listen());
    fresh.on("GET", "api/health", Reply::json(J("ok")));
    fresh.on("GET", "api/auth/companies", Reply::json(J(J::Array{J(J::Object{{"id", J("new")}})})));
    Harness h;
    h.start(slow.baseUrl());
    LoginModel *login = h.app->login().get();
    login->setServerUrl(fresh.baseUrl());
    login->applyServer();
    QTRY_COMPARE(login->selectedCompanyText(), QStringLiteral("new"));
    QTRY_COMPARE(slow.count("GET", "api/health"), 1);
    fake::pastDelay(300);   // the old server's answer is due
    QCOMPARE(login->selectedCompanyText(), QStringLiteral("new"));
    QCOMPARE(slow.count("GET", "api/auth/companies"), 0);
}

void TestAppModel::sessionExpiryMakesOneSignInPage()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/health", Reply::json(J("ok")));
    server.on("GET", "api/auth/companies", Reply::json(J(J::Array{})));
    server.on("POST", "api/auth/login", Reply::json(tokens()));
    server.on("POST", "api/auth/refresh", Reply::json(J(J::Object{}), 401));
    server.on("GET", "api/x", Reply::json(J(J::Object{}), 401));
    Harness h;
    h.start(server.baseUrl());
    QVERIFY(h.signIn("u", "p"));
    const std::weak_ptr<ShellModel> shell = h.app->shell();

    int logins = 0;
    connect(h.app.get(), &AppModel::loginChanged, this, [&] { ++logins; });
    // Three requests of the shell meet the refused session at once.
    for (int i = 0; i < 3; ++i)
        h.shell()->page()->run([api = h.app->api] { return [](std::shared_ptr<API> a) -> QCoro::Task<> {
            auto t = a->get(QStringLiteral("api/x"));
            co_await t;
        }(api); });
    QTRY_VERIFY(h.app->login());
    QVERIFY(!h.app->shell());
    QTRY_VERIFY(shell.expired());   // its work, the three refusals included, has ended
    QCOMPARE(logins, 1);
    LoginModel *login = h.app->login().get();
    QCOMPARE(login->errorText(), AppModel::sessionExpiredText());
    // The new page loads the companies while the message stays.
    QTRY_VERIFY(login->connected());
    QCOMPARE(login->errorText(), AppModel::sessionExpiredText());
    // The next attempt clears it.
    login->setUsername("u");
    login->setPassword("");
    login->login();
    QCOMPARE(login->errorText(), LoginModel::missingFieldsText());
}

void TestAppModel::signOutMakesAPageWithoutMessage()
{
    SampleServer server;
    QVERIFY(server.listen());
    Harness h;
    h.start(server.baseUrl());
    QVERIFY(h.signIn("admin", "admin123"));
    h.shell()->signOut();
    QVERIFY(h.app->shell());    // stays until the server answered
    QTRY_VERIFY(h.app->login());
    QVERIFY(!h.app->shell());
    QVERIFY(!h.app->login()->hasError());
    QCOMPARE(server.fake().count("POST", "api/auth/logout"), 1);
    QVERIFY(!h.app->api->signedIn());
    // The expiry action left behind does nothing now.
    h.app->api->onSessionExpired();
    QVERIFY(!h.app->login()->hasError());
}

void TestAppModel::updateChecks()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", "api/health", Reply::json(J("ok")));
    server.on("GET", "api/auth/companies", Reply::json(J(J::Array{})));
    server.on("POST", "api/auth/login", Reply::json(tokens()));
    server.on("GET", ManifestPath, manifest("9.0.0"));
    Harness h;
    h.start(AppSettings{server.baseUrl(), {}, {}}, {}, 300, 50);
    h.app->startUpdates();
    h.app->startUpdates();   // a second showing of the window starts nothing more
    // Found while the sign-in page shows, the offer waits for the user to sign in: it would
    // take the keys of the password being typed.
    QTRY_VERIFY(h.app->hasUpdate());
    QVERIFY(!h.app->updateDialog());
    QVERIFY(h.signIn("u", "p"));
    QVERIFY(h.app->updateDialog());
    QCOMPARE(server.count("GET", ManifestPath), 1);
    QCOMPARE(h.app->updateLabel(), QStringLiteral("تحديث متاح · 9.0.0"));
    QCOMPARE(h.app->updateDialog()->stage(), UpdateStage::Ready);
    h.app->closeUpdateDialog();

    // The next tick finds the same version and does not reopen the dialog.
    QTRY_COMPARE(server.count("GET", ManifestPath), 3);   // the second tick's answer was applied
    QVERIFY(!h.app->updateDialog());
    QVERIFY(h.app->hasUpdate());
    h.app->showUpdate();     // the top-bar notice still opens it
    QVERIFY(h.app->updateDialog());
    h.app->closeUpdateDialog();

    // A still newer version is announced by the next tick.
    server.on("GET", ManifestPath, manifest("9.1.0"));
    QTRY_VERIFY(h.app->updateDialog());
    QCOMPARE(h.app->availableUpdate()->version, QStringLiteral("9.1.0"));
    h.app->closeUpdateDialog();

    // A manual check opens the announced version again, but never over an open dialog.
    QVERIFY(await(h.app->checkForUpdates(true)).ok());
    QVERIFY(h.app->updateDialog());
    const auto open = h.app->updateDialog();
    QVERIFY(await(h.app->checkForUpdates(true)).ok());
    QCOMPARE(h.app->updateDialog(), open);
}

void TestAppModel::manualCheckAlerts()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", ManifestPath, manifest("9.0.0"));
    Harness h;
    h.start(server.baseUrl());
    QList<Alert> alerts;
    connect(h.app.get(), &AppModel::alert, this, [&](const QString &t, const QString &x) { alerts.append({t, x}); });
    QVERIFY(await(h.app->checkForUpdates(false)).ok());
    QVERIFY(h.app->hasUpdate());
    h.app->closeUpdateDialog();

    // The same version as installed: up to date, and the notice goes.
    server.on("GET", ManifestPath, manifest(Updater::currentText()));
    QVERIFY(await(h.app->checkForUpdates(true)).ok());
    QVERIFY(!h.app->hasUpdate());
    QCOMPARE(h.app->updateLabel(), QString());
    QCOMPARE(alerts.size(), 1);
    QCOMPARE(alerts[0].title, QStringLiteral("البرنامج محدَّث"));
    QCOMPARE(alerts[0].text, QStringLiteral("أنت على أحدث إصدار (") + Updater::currentText() + QStringLiteral(")."));

    // A failed check clears the known update and does not claim the program is up to date.
    server.on("GET", ManifestPath, manifest("9.0.0"));
    QVERIFY(await(h.app->checkForUpdates(false)).ok());
    h.app->closeUpdateDialog();
    QVERIFY(h.app->hasUpdate());
    server.on("GET", ManifestPath, Reply::empty(500));
    QVERIFY(await(h.app->checkForUpdates(true)).ok());
    QVERIFY(!h.app->hasUpdate());
    QCOMPARE(alerts.size(), 2);
    QCOMPARE(alerts[1].title, QStringLiteral("تعذّر التحقق من التحديثات"));
    QVERIFY(!h.app->updateDialog());

    // Automatic checks never alert.
    QVERIFY(await(h.app->checkForUpdates(false)).ok());
    QCOMPARE(alerts.size(), 2);
}

// The menu's check waits for its alert: a second command while the alert is open shows no
// second alert; once it is closed the command checks again.
void TestAppModel::manualCheckWaitsForItsAlert()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", ManifestPath, manifest(Updater::currentText()));
    Harness h;
    h.start(server.baseUrl());
    int alerts = 0;
    connect(h.app.get(), &AppModel::alert, this, [&] { ++alerts; });
    const auto fetches = [&] { return server.requests("GET", ManifestPath).size(); };
    const auto before = fetches();
    h.app->checkForUpdatesNow();
    h.app->checkForUpdatesNow();
    QTRY_COMPARE(alerts, 1);
    h.app->checkForUpdatesNow();   // refused at once while the alert is open
    QCOMPARE(alerts, 1);
    h.app->alertClosed();
    h.app->checkForUpdatesNow();
    QTRY_COMPARE(alerts, 2);
    QCOMPARE(fetches(), before + 2);
}

void TestAppModel::whatsNewAfterAnUpdate_data()
{
    QTest::addColumn<QString>("noteVersion");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("shown");
    QTest::newRow("notes for the installed version") << Updater::currentText() << 200 << true;
    QTest::newRow("no notes for it") << "0.1" << 200 << false;
    QTest::newRow("manifest unreachable") << Updater::currentText() << 500 << false;
}

void TestAppModel::whatsNewAfterAnUpdate()
{
    QFETCH(QString, noteVersion);
    QFETCH(int, status);
    QFETCH(bool, shown);
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", ManifestPath, status == 200 ? manifest("9.0.0", noteVersion) : Reply::empty(status));
    server.on("GET", "api/health", Reply::json(J("ok")));
    server.on("GET", "api/auth/companies", Reply::json(J(J::Array{})));
    server.on("POST", "api/auth/login", Reply::json(tokens()));
    Harness h;
    h.start(AppSettings{server.baseUrl(), {}, {}}, {QStringLiteral("--updated")}, 10'000, 30);
    h.app->startUpdates();
    QTRY_COMPARE(server.count("GET", ManifestPath), 1);
    // Found on the sign-in page, it waits for the user to sign in, as an update offer does: it
    // would take the keys of the password being typed.
    if (shown)
        QTRY_VERIFY(h.app->dialogWaiting());
    else
        QTest::qWait(50);
    QCOMPARE(h.app->dialogWaiting(), shown);
    QVERIFY(!h.app->updateDialog());
    QVERIFY(h.signIn("u", "p"));
    QCOMPARE(bool(h.app->updateDialog()), shown);
    QVERIFY(!h.app->dialogWaiting());
    if (shown) {
        QCOMPARE(h.app->updateDialog()->stage(), UpdateStage::Done);
        QCOMPARE(h.app->updateDialog()->releases.size(), 1);
    }
    // What is new is not an update check.
    QVERIFY(!h.app->hasUpdate());
}

QTEST_GUILESS_MAIN(TestAppModel)
#include "tst_appmodel.moc"
