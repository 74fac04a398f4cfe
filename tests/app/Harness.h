#pragma once

// A root state wired for tests: its settings file in a temporary folder, short update
// intervals, and the browser replaced by a list of the addresses it was asked to open.

#include "API.h"
#include "FakeServer.h"
#include "AppModel.h"
#include "LoginModel.h"
#include "Settings.h"
#include "ShellModel.h"

#include <QList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

struct Harness
{
    QTemporaryDir dir;
    QList<QUrl> opened;
    bool browser = true; // whether a browser takes the addresses opened
    QString defaultsPath; // the computer's user defaults (none unless a test writes one)
    std::unique_ptr<AppModel> app;

    QString settingsPath() const { return dir.filePath(QStringLiteral("settings.json")); }

    // Writes the settings file the root state will load, then makes the root state.
    void start(const AppSettings &saved, QStringList arguments = {}, int intervalMs = 10'800'000, int firstDelayMs = 3'000)
    {
        arguments.prepend(QStringLiteral("teravo"));
        saved.save(arguments, settingsPath());
        AppModel::Options o;
        o.arguments = arguments;
        o.settingsPath = settingsPath();
        o.defaultsPath = defaultsPath;
        o.updateIntervalMs = intervalMs;
        o.firstCheckDelayMs = firstDelayMs;
        o.openUrl = [this](const QUrl &url) {
            opened.append(url);
            return browser;
        };
        app = std::make_unique<AppModel>(o);
    }

    void start(const QString &server, QStringList arguments = {})
    {
        start(AppSettings{server, {}, {}}, std::move(arguments));
    }

    AppSettings savedSettings() const { return AppSettings::load({QStringLiteral("teravo")}, settingsPath()); }

    // Signs in through the sign-in page; true once the shell is up.
    bool signIn(const QString &user, const QString &password)
    {
        LoginModel *login = app->login().get();
        if (!login)
            return false;
        login->setUsername(user);
        login->setPassword(password);
        login->login();
        return QTest::qWaitFor([&] { return app->shell() != nullptr; }, 5000);
    }

    ShellModel *shell() const { return app->shell().get(); }
};

inline J strings(const QStringList &list)
{
    J::Array out;
    for (const QString &s : list)
        out.append(J(s));
    return J(out);
}

inline J user(const QStringList &permissions, const QStringList &soon = {}, const QString &company = QStringLiteral("c1"))
{
    return J(J::Object{{"companyId", J(company)}, {"permissions", strings(permissions)}, {"soon", strings(soon)}});
}


// A root state signed in against a fake server whose sign-in returns `u`.
struct Signed
{
    fake::FakeServer server;
    Harness h;

    bool start(const J &u, QStringList arguments = {}, int reviewCount = 0)
    {
        // A test that needs the address first (for the screenshot mode's TERAVO_SERVER) listens itself.
        if (!server.port() && !server.listen())
            return false;
        server.on("GET", "api/health", fake::Reply::json(J("ok")));
        server.on("GET", "api/auth/companies", fake::Reply::json(J(J::Array{})));
        server.on("POST", "api/auth/login",
                  fake::Reply::json(J(J::Object{{"accessToken", J("a")}, {"refreshToken", J("r")}, {"user", u}})));
        server.on("GET", "api/customers/review/count", fake::Reply::json(J(reviewCount)));
        // The customer list, where a user without the dashboard lands, loads at once.
        server.on("GET", "api/customers", fake::Reply::json(J(J::Object{{"items", J(J::Array{})}, {"total", J(0)}})));
        h.start(AppSettings{server.baseUrl(), {}, {}}, std::move(arguments));
        if (!h.signIn("u", "p"))
            return false;
        // The landing page's first load ends before the test goes on.
        return QTest::qWaitFor([&] { return !h.shell()->page() || !h.shell()->page()->isBusy(); }, 5000);
    }
    ShellModel *shell() const { return h.shell(); }
};

