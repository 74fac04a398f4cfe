#pragma once

#include "DvrConfig.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

// Recorder time, the recorders' playback addresses and what ffmpeg's failures mean.
//
// Recorders keep local wall-clock time in one fixed zone, GMT+01:00 without summer time; a
// recorder whose clock is set otherwise carries a correction in minutes.
namespace Rtsp {

// GMT+01:00, no daylight saving; made once, shared by every thread.
const QTimeZone &recorderZone();

// The moment plus `offsetMinutes`, written in recorder time with a date pattern ("yyyyMMdd'T'HHmmss").
// Latin digits; the computer's own zone plays no part. An offset past DvrConfig::maxOffsetMinutes
// is held at it.
QString local(const QDateTime &date, const QString &pattern, qint64 offsetMinutes = 0);

// The choices of a recorder's clock correction, in minutes with their labels, in the order the
// pages offer them.
struct OffsetChoice
{
    qint64 minutes;
    QString label;
};
const QList<OffsetChoice> &offsets();

// A user name or password as it goes into an address: everything but ASCII letters, digits
// and "-._~" percent-encoded, byte by byte of its UTF-8 form.
QString encode(const QString &text);

// The RTSP playback address of a stretch of one channel's recording.
QString url(const DvrConfig &cfg, qint64 channel, const QDateTime &start, const QDateTime &end,
            qint64 offsetMinutes);

// A text with the recorder's login taken out where it stands as a login: the user-info of any
// address ("rtsp://****@host…"), and the user and password written as "user:password@", raw or
// encoded. Other words are left as they are, whatever letters the password shares with them.
QString mask(const QString &text, const DvrConfig &cfg);

// What a failed ffmpeg run means, for the staff: a kind the code acts on ("timeout", "auth",
// "notfound", "refused", "unreachable", "empty", "other"), an Arabic message, and whether the
// recorder has no recording for the stretch.
struct Explanation
{
    QString kind;
    QString message;
    bool gone = false;
};
Explanation explain(const QString &text, int status);
// The same for the text of a pull from `cfg`: judged on the text as ffmpeg wrote it, the quote
// of the kind "other" masked (`mask`).
Explanation explain(const QString &text, int status, const DvrConfig &cfg);

} // namespace Rtsp
