/*
 * Runs the screenshot tour from the command line to its closing output line, and holds the text,
 * list and environment helpers the tours share. startIfRequested reads the switches and starts
 * run, which signs in, waits for the shell, asks choose for one tour and awaits it. The arguments
 * give the folder, the user and the shot filter, while environment variables pick the tour. A tour
 * that runs to its end is followed by "flow done" or "snapshots done", which tells a reader of the
 * output that no more shots will come.
 */
#include "Snapshotter.h"

#include "API.h"
#include "AppModel.h"
#include "JSON.h"
#include "LoginModel.h"
#include "ShellModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QQuickWindow>
#include <QTextBoundaryFinder>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Snapshotter {

namespace {

// The value after the first `name`; nothing when the switch is absent or the last argument.
std::optional<QString> valueOf(const QStringList &arguments, const QString &name)
{
    const qsizetype at = arguments.indexOf(name);
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(at + 1);
}

void quitRule(const AppModel *app)
{
    // Queued, so the calling task can finish and return to the event loop before the program
    // quits.
    if (app && app->arguments().contains(QStringLiteral("--quit")))
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace

std::optional<Start> readArguments(const QStringList &arguments, const QString &defaultUser)
{
    const auto out = valueOf(arguments, QStringLiteral("--snapshots"));
    if (!out)
        return std::nullopt;
    Start start{*out, valueOf(arguments, QStringLiteral("--user")).value_or(defaultUser), std::nullopt};
    // "--only" as the last argument has no value: no filter, as without the switch.
    if (const auto only = valueOf(arguments, QStringLiteral("--only"))) {
        QSet<QString> names;
        // Empty pieces are dropped: "a,,b" gives a and b. A value of commas alone leaves an empty
        // set, which is still a filter and matches no shot, unlike an absent one.
        for (const QString &piece : only->split(QLatin1Char(',')))
            if (!piece.isEmpty())
                names.insert(piece);
        start.only = names;
    }
    return start;
}

QString defaultUser()
{
    return QStringLiteral(TERAVO_TOUR_USER);
}

void print(const QString &line)
{
    if (printer) {
        printer(line);
        return;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

QString real(double value)
{
    char buffer[64];
    // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
    const auto done = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, done.ptr - buffer);
    // 3.0 comes out as "3" and becomes "3.0". 100000 comes out as "1e+05", which is shorter than
    // its plain digits, and stays so; infinities and NaN get no suffix either.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString firstWord(const QString &text)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.first();
}

QString quotedList(const QStringList &texts)
{
    QStringList quoted;
    for (const QString &text : texts) {
        QString t;
        for (const QChar c : text) {
            if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
                t += QLatin1Char('\\') + c;
            else if (c == QLatin1Char('\n'))
                t += QStringLiteral("\\n");
            else if (c == QLatin1Char('\r'))
                t += QStringLiteral("\\r");
            else if (c == QLatin1Char('\t'))
                t += QStringLiteral("\\t");
            else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                t += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                t += c;
        }
        quoted.append(QLatin1Char('"') + t + QLatin1Char('"'));
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

qsizetype graphemes(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder starts at 0 and returns -1 past the end, so each step closes one cluster: "e"
    // with a combining accent counts 1, an empty text 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

std::optional<QString> setting(const QProcessEnvironment &env, const QString &name)
{
    // Asked first because value() alone returns an empty text for both an unset and an empty
    // variable.
    if (!env.contains(name))
        return std::nullopt;
    return env.value(name);
}

std::optional<J> firstPositive(const QList<J> &rows, const QString &member)
{
    for (const J &row : rows) {
        // The kind is tested first, so a row that is not an object is passed over before its
        // member is read.
        if (row.kind() == J::Kind::Obj && row[member].num() > 0)
            return row;
    }
    return std::nullopt;
}

const QList<Flow> &flows()
{
    // Built on the first call and kept until exit, so references to its entries stay valid while a
    // flow is suspended.
    static const QList<Flow> table{
        {QStringLiteral("notes12"), &flowNotes12},
        {QStringLiteral("paging"), &flowPaging},
        {QStringLiteral("camtest"), &flowCamTest},
        {QStringLiteral("videos"), &flowVideos},
        {QStringLiteral("counts"), &flowCounts},
        {QStringLiteral("performance"), &flowPerformance},
        {QStringLiteral("deductions"), &flowDeductions},
        {QStringLiteral("requests"), &flowRequests},
        {QStringLiteral("watch"), &flowWatch},
        {QStringLiteral("shops"), &flowShops},
        {QStringLiteral("searchmap"), &flowSearchMap},
    };
    return table;
}

Choice choose(const QProcessEnvironment &env, const QList<Flow> &table)
{
    if (env.contains(QStringLiteral("FLOW"))) {
        const QString name = env.value(QStringLiteral("FLOW"));
        for (const Flow &flow : table) {
            if (flow.name == name)
                return {Tour::Flow, name, {}};
        }
        // An empty or misspelt "FLOW" also ends here, so it is reported and does not fall through
        // to another tour.
        return {Tour::UnknownFlow, name, {}};
    }
    if (env.contains(QStringLiteral("STATEMENT_FLOW")))
        return {Tour::Statement, {}, {}};
    const QString docs = env.value(QStringLiteral("DOCS_CUSTOMER"));
    if (!docs.isEmpty())
        return {Tour::Docs, {}, docs};
    return {};
}

void startIfRequested(AppModel *app)
{
    if (!app)
        return;
    const auto start = readArguments(app->arguments(), defaultUser());
    if (!start)
        return;
    // Every line reaches a pipe or a file as soon as it ends.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Made absolute once, so every later save goes to the same folder whatever the working
    // directory.
    const QString out = QFileInfo(start->out).absoluteFilePath();
    QDir().mkpath(out);
    holdActivity();
    if (QQuickWindow *window = tourWindow()) {
        window->raise();
        window->requestActivate();
    }
    // Nothing waits for the tour or stops it: it ends by itself.
    run(QPointer<AppModel>(app), out, start->user, start->only);
}

// The parameters are taken by value because the task outlives its caller's variables. The app is a
// QPointer and is tested again after the sign-in wait, since it may be destroyed while the task is
// suspended.
QCoro::Task<> run(QPointer<AppModel> app, QString out, QString user, Only only)
{
    if (QQuickWindow *window = tourWindow())
        resize(window, QSize(1440, 900), true);
    if (!app || !app->login())
        co_return;
    // Held by its own pointer, so the error text can still be read after the sign-in wait even if
    // the app has let the login model go.
    const std::shared_ptr<LoginModel> login = app->login();
    // The wait reports nothing, so after 15 s the tour goes on even with an empty company list.
    auto waiting1 = wait(15, [login] { return !login->companies().isEmpty(); });
    co_await waiting1;
    login->setUsername(user);
    auto shooting1 = shot(QStringLiteral("d1-login"), out, only);
    co_await shooting1;
    // Typed, never printed.
    login->setPassword(qEnvironmentVariable("TERAVO_PASSWORD"));
    login->login();
    auto waiting2 = wait(15, [app] { return app && app->shell(); });
    co_await waiting2;
    if (!app)
        co_return;
    const std::shared_ptr<ShellModel> shell = app->shell();
    // The app is still there but has no shell: sign-in was refused or did not finish within the
    // wait.
    if (!shell) {
        print(QStringLiteral("login failed: ") + login->errorText());
        co_return;
    }
    // Set before any tour starts, so that the pages a tour opens are already covered by it.
    if (shell->app && shell->app->api)
        shell->app->api->revealAll = true;

    const Choice choice = choose(QProcessEnvironment::systemEnvironment(), flows());
    switch (choice.tour) {
    case Tour::Flow:
        // The choice carries only the name, so the entry is looked up again to get its function.
        for (const Flow &flow : flows()) {
            if (flow.name == choice.flow) {
                auto running1 = flow.run(shell, out);
                co_await running1;
                break;
            }
        }
        print(QStringLiteral("flow done"));
        break;
    case Tour::UnknownFlow:
        print(QStringLiteral("unknown flow ") + choice.flow);
        // Printed here too, so a script waiting for this line also sees the end after a wrong
        // name.
        print(QStringLiteral("flow done"));
        break;
    case Tour::Statement: {
        auto statementFlow1 = statementFlow(shell, out, only);
        co_await statementFlow1;
        print(QStringLiteral("snapshots done"));
        break;
    }
    case Tour::Docs: {
        auto docsTour1 = docsTour(shell, out, only, choice.docsCustomer);
        co_await docsTour1;
        print(QStringLiteral("snapshots done"));
        break;
    }
    case Tour::Main: {
        auto mainTour1 = mainTour(shell, out, only);
        co_await mainTour1;
        print(QStringLiteral("snapshots done"));
        break;
    }
    }
    // If the app was destroyed during the tour, the pointer is null here and no quit is posted.
    quitRule(app);
}

} // namespace Snapshotter
