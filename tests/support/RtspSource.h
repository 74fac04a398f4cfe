#pragma once

// The local RTSP source (rtsp_source.py), started for one test: a live test picture on a free
// port at the paths given, behind the login given. Needs TERAVO_SOURCE_DIR.

#include "RecorderPull.h"
#include "SampleServer.h"
#include "SampleVideos.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTest>

struct RtspSource
{
    QProcess process;
    QByteArray said; // what the source printed before it was ready, for a failure's message
    int port = 0;

    // ffmpeg and the Debian python that runs the source (scripts/setup installs both).
    static bool available()
    {
        return RecorderPull::ffmpegPath() && QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable();
    }

    // True once the source says it is ready, with its port.
    bool start(const QString &paths, const QString &user, const QString &password)
    {
        process.setProgram(QStringLiteral("/usr/bin/python3"));
        process.setArguments({QStringLiteral(TERAVO_SOURCE_DIR "/tests/support/rtsp_source.py"), QStringLiteral("0"),
                              paths, user, password});
        process.start();
        if (!process.waitForStarted())
            return false;
        (void)QTest::qWaitFor([&] {
            said += process.readAllStandardOutput();
            return said.contains('\n') || process.state() == QProcess::NotRunning;
        }, 30'000);
        if (!said.startsWith("ready "))
            return false;
        port = said.mid(6).trimmed().toInt();
        return port > 0;
    }

    // The sample server's recorder, as the local run serves it: the first sample recorder's login
    // at both cameras' paths, and the sample server sending its shops there.
    bool serve(SampleServer &server)
    {
        const J recorder = server.data(QStringLiteral("videos"))["recorders"].arr().first();
        if (!start(QStringLiteral("/Streaming/tracks/101,/Streaming/tracks/201"), recorder["user"].str(),
                   recorder["password"].str()))
            return false;
        SampleVideos::of(server)->recorderPort = port;
        return true;
    }

    ~RtspSource()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        process.waitForFinished(10'000);
    }
};
