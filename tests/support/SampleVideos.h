#pragma once

// The sample shops' video recorders and their clip jobs, shared with the sample server's
// program and the tests that look at what the camera agent did.

#include "JSON.h"
#include "SampleServer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

struct SampleVideos
{
    // The port of the local RTSP source that stands in for every sample recorder; 0 keeps the
    // one in videos.json.
    int recorderPort = 0;
    QList<J> jobs;                                 // every clip job, with its "status"
    QHash<QString, QByteArray> files;              // the uploaded clips by job id
    QHash<QString, J> shops;                       // "dvrStatus", "dvrError", "dvrSeenAt" by shop id
    QHash<QString, J> saved;                       // a shop's record after a camera save, by shop id
    QHash<QString, QString> passwords;             // the recorder passwords the server holds, by shop id
    QList<J> tests;                                // the camera test page's clips, newest first
    QList<J> clips;                                // the customers' clips (sale and test), by "customerAccountId"
    QHash<QString, QStringList> seen;              // the views and downloads logged by clip id
    // The length of each clip a test run makes, from the start of its window; 0 keeps the one
    // in videos.json.
    int testClipSeconds = 0;

    static std::shared_ptr<SampleVideos> of(SampleServer &s)
    {
        return s.shared<SampleVideos>(QStringLiteral("videos"));
    }
};
