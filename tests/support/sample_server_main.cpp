// teravo-sample-server [--port N] [--data DIR] [--access-ttl S] [--recorder-port N]
//                      [--no-recorder-password SHOP_ID] [--close-watch-cases]
//
// The sample server on 127.0.0.1 for running the program locally. It prints one line with its
// address and serves until it is killed. It prints no request, password or token.

#include "SampleServer.h"
#include "SampleVideos.h"
#include "SampleWatch.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

// Turns the command line into a configured SampleServer and runs it in Qt's event loop. Options
// are checked one after another, and the first bad value ends the program through this function,
// with a message on stderr and exit code 1. The server is loaded first, then changed through its
// own setters and the state shared with the videos and watch areas. Listening comes last, so no
// request is answered before every option has taken effect.
int fail(const QString &message)
{
    std::fprintf(stderr, "teravo-sample-server: %s\n", qUtf8Printable(message));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("teravo-sample-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The Teravo sample server on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("Port to listen on (0: any free port)."), QStringLiteral("N"),
        QStringLiteral("8765"));
    const QCommandLineOption dataOption(QStringLiteral("data"),
        QStringLiteral("Folder of the sample data files."), QStringLiteral("DIR"),
        SampleServer::defaultDataDir());
    // It has no default value here, so isSet tells whether the server's own lifetime is to be
    // changed at all.
    const QCommandLineOption ttlOption(QStringLiteral("access-ttl"),
        QStringLiteral("Lifetime of access tokens in seconds (default 900)."), QStringLiteral("S"));
    const QCommandLineOption recorderOption(QStringLiteral("recorder-port"),
        QStringLiteral("Port of the local RTSP source that stands in for the shops' recorders."), QStringLiteral("N"));
    // Starting points the tour's flows need on a fresh server besides the usual one.
    const QCommandLineOption noPasswordOption(QStringLiteral("no-recorder-password"),
        QStringLiteral("The shop's recorder starts without a stored password."), QStringLiteral("SHOP_ID"));
    const QCommandLineOption closedCasesOption(QStringLiteral("close-watch-cases"),
        QStringLiteral("Every price-watch follow-up case starts closed."));
    // A hostile server to look at by hand: every text of every reply but signing in that long.
    const QCommandLineOption longTextsOption(QStringLiteral("long-texts"),
        QStringLiteral("Every text of every reply but those under api/auth/ made N letters long, ids, numbers and "
                       "codes that open records aside."), QStringLiteral("N"));
    // Ordinary data but for one long name among them, as a real name with titles can be.
    const QCommandLineOption oneLongNameOption(QStringLiteral("one-long-name"),
        QStringLiteral("One employee's name, one customer's name and a reason of each made N letters long."),
        QStringLiteral("N"));
    parser.addOptions({portOption, dataOption, ttlOption, recorderOption, noPasswordOption, closedCasesOption, longTextsOption,
                       oneLongNameOption});
    // Handles --help and unknown options itself by ending the program, so the code below sees only
    // options that parsed.
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // The range has to be checked before the cast to quint16 further down, where 65537 would wrap
    // to 1. Text and negative numbers already fail in toUInt.
    if (!ok || port > 65535)
        return fail(QStringLiteral("--port needs a number from 0 to 65535"));

    SampleServer server(parser.value(dataOption));
    // The constructor reports trouble with the data through loadError, so this must come before
    // anything uses the server.
    if (!server.loadError().isEmpty())
        return fail(server.loadError());

    if (parser.isSet(ttlOption)) {
        const qint64 seconds = parser.value(ttlOption).toLongLong(&ok);
        if (!ok || seconds <= 0)
            return fail(QStringLiteral("--access-ttl needs a number of seconds above 0"));
        server.setAccessTtl(std::chrono::seconds(seconds));
    }

    if (parser.isSet(recorderOption)) {
        const uint recorderPort = parser.value(recorderOption).toUInt(&ok);
        // Unlike --port, 0 is refused here, since a recorderPort of 0 means keeping the one in
        // videos.json.
        if (!ok || recorderPort == 0 || recorderPort > 65535)
            return fail(QStringLiteral("--recorder-port needs a number from 1 to 65535"));
        SampleVideos::of(server)->recorderPort = int(recorderPort);
    }

    // The option may be given several times, once for each shop. A shop id that holds no password
    // is passed over silently.
    for (const QString &shop : parser.values(noPasswordOption))
        SampleVideos::of(server)->passwords.remove(shop);
    // Works on the files the watch area has already put into the shared state, so it needs the
    // server made above.
    if (parser.isSet(closedCasesOption))
        SampleWatch::closeOpenCases(server);
    if (parser.isSet(longTextsOption)) {
        const int letters = parser.value(longTextsOption).toInt(&ok);
        if (!ok || letters <= 0 || letters > 1000000)
            return fail(QStringLiteral("--long-texts needs a number of letters from 1 to 1000000"));
        server.spoilEvery(SampleServer::longTexts(letters));
    }
    if (parser.isSet(oneLongNameOption)) {
        // Both options set how replies are spoiled, so only one may be given. The long texts are
        // already set by now, but the program ends before it listens.
        if (parser.isSet(longTextsOption))
            return fail(QStringLiteral("--one-long-name and --long-texts exclude each other"));
        const int letters = parser.value(oneLongNameOption).toInt(&ok);
        if (!ok || letters <= 0 || letters > 1000000)
            return fail(QStringLiteral("--one-long-name needs a number of letters from 1 to 1000000"));
        server.spoilEvery(server.oneLongName(letters));
    }

    // Port 0 lets the system pick a free one; the message on failure shows the port that was asked
    // for.
    if (!server.listen(quint16(port)))
        return fail(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port));

    // Uses the server's own address instead of the option's value, so with --port 0 the reader
    // learns the port really taken.
    std::printf("listening on %s\n", qUtf8Printable(server.baseUrl()));
    // Output to a pipe is buffered and exec does not return while the server runs, so without the
    // flush a script waiting for this line might not get it.
    std::fflush(stdout);
    return app.exec();
}
