#pragma once

// A signed-in program against a fresh sample server for the tour's flows, with the lines they
// print collected. No window is shown, so their shots save nothing.

#include "../app/Harness.h"
#include "Await.h"
#include "SampleServer.h"
#include "Snapshotter.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

struct TourEnv
{
    SampleServer server;
    Harness h;
    QTemporaryDir out;
    QStringList lines;

    bool start()
    {
        if (!server.loadError().isEmpty() || !server.listen())
            return false;
        h.start(server.baseUrl());
        if (!h.signIn(QStringLiteral("admin"), QStringLiteral("admin123")))
            return false;
        Snapshotter::printer = [this](const QString &line) { lines.append(line); };
        return QTest::qWaitFor([&] { return h.shell()->page() && !h.shell()->page()->isBusy(); }, 5000);
    }
    ~TourEnv() { Snapshotter::printer = nullptr; }

    std::shared_ptr<ShellModel> shell() const { return h.app->shell(); }
    J get(const QString &path) { return fake::await(h.app->api->get(path), 5000).value.value_or(J()); }
    bool run(QCoro::Task<> flow, int ms = 240000) { return fake::await(std::move(flow), ms).ok(); }
};

// Lines matched in order against patterns; every line must be matched by the next pattern.
inline void expectLines(const QStringList &lines, const QStringList &patterns)
{
    QVERIFY2(lines.size() == patterns.size(), qPrintable(lines.join(QLatin1Char('\n'))));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpression re(QLatin1Char('^') + patterns.at(i) + QLatin1Char('$'));
        QVERIFY2(re.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i) + QStringLiteral("  !~  ") + patterns.at(i)));
    }
}
