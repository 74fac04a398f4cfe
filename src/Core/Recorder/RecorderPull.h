#pragma once

#include "Cancel.h"
#include "DvrConfig.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QAuthenticator;
class QNetworkReply;

namespace PrivateFiles {
class Secret;
}

// The pull engine: ffmpeg found and run, a stretch of a recorder's recording pulled into a
// small MP4 and a still taken from it, the recorder probed (port, clock) and checked step by
// step. Everything here runs on the main thread's event loop; only the reachability test's
// blocking socket calls go to a thread pool of their own.
namespace RecorderPull {

// --- ffmpeg ---

// Where ffmpeg is looked for, in order: the program's own folder, the usual package folders,
// then every entry of PATH (empty ones skipped) followed by "/ffmpeg".
QStringList ffmpegCandidates(const QString &ownFolder, const std::optional<QByteArray> &pathVariable);
// The first candidate that is an executable file for this user.
std::optional<QString> firstExecutable(const QStringList &candidates);
// ffmpeg on this computer, looked up afresh at every call; none when missing.
std::optional<QString> ffmpegPath();

// What a run ends with: ffmpeg's exit status and its error output (or our own text).
struct RunResult
{
    int status = 0;
    QString text;
};

// The text of a run that was ended: by its time-out or by a signal it did not handle.
QString timeoutText();

// Runs ffmpeg with the arguments as given (no shell). Both pipes are drained as data comes;
// `progressUs` gets the microseconds written so far from the "-progress" lines. After `timeout`
// seconds, or when `cancel` fires, the child gets SIGTERM; a child ended that way gives
// (-1, timeoutText()), one that handles the signal and exits gives its own status. A program
// that cannot start gives status 1. The child never outlives the program: it gets SIGTERM when
// the program ends, whichever way (Ending, and the parent-death signal for SIGKILL). Main thread
// only (the parent-death signal follows the thread that started the child). Never throws.
QCoro::Task<RunResult> run(QString ffmpeg, QStringList args, double timeout,
                           std::function<void(qint64)> progressUs = {}, Cancel cancel = {});

// --- clip pull and still ---

struct Result
{
    bool ok = false;
    QString kind;                      // "ok" or a kind of Rtsp::explain
    QString message;
    bool gone = false;
    qint64 bytes = 0;
};

// Whole seconds from start to end, rounded up, at least 1.
qint64 durationSeconds(const QDateTime &start, const QDateTime &end);

// The argument list of a clip pull whose input is the private list file `list` (inputList):
// the recorder's address, with its login, never stands among a child's arguments, which any
// account on the computer can read. The list is read through the concat reader, which may open
// only files and RTSP over TCP.
QStringList ffmpegArguments(const QString &list, qint64 seconds, bool audio, const QString &quality,
                            const QString &output, bool progress);

// The text of the list file that hands ffmpeg the address: one input, read over TCP. Control
// characters are percent-encoded, so that an address can hold no line of the list's own.
QByteArray inputList(const QString &address);

// Pulls a stretch of one channel into `output` (deleted first): H.264 at 10 frames a second,
// 720 lines for "720p", 480 otherwise. `offsetMinutes` replaces the recorder's own correction;
// `progress` gets the share done (0..1). The address goes to ffmpeg in a list file of the
// private folder (a `PrivateFiles::Secret`), removed when ffmpeg ends or, should the program end
// first, by its end. The message never holds the recorder's login. Never throws.
QCoro::Task<Result> pull(QString ffmpeg, DvrConfig cfg, qint64 channel, QDateTime start, QDateTime end,
                         bool audio, QString quality, QString output,
                         std::optional<qint64> offsetMinutes = std::nullopt,
                         std::function<void(double)> progress = {}, Cancel cancel = {});

// One JPEG from one second into the clip; true when it was made.
QCoro::Task<bool> snapshot(QString ffmpeg, QString mp4, QString jpg, Cancel cancel = {});

// --- probes (never fail: false, or no clock) ---

// Whether the host part of `host` takes a TCP connection on `port` (554 for one below 1)
// within 3 s after name resolution. Only the first address is tried; a port above 65535 never
// answers.
QCoro::Task<bool> canReach(QString host, qint64 port);

// The HTTP port of the recorders' clock pages: 80, except in tests and the local run
// ("--recorder-clock-port N").
inline int clockPort = 80;
// How long the clock read may take, its challenges included: 5 s, shorter in tests.
inline int clockTimeoutMs = 5000;

// The recorder's own clock from its HTTP clock page (Hikvision and Dahua), read as GMT+1
// wall-clock time; none for other makes or when it cannot be read within 5 s (`clockTimeoutMs`).
QCoro::Task<std::optional<QDateTime>> readClock(DvrConfig cfg);

// Answers the clock page's login challenge once, with the recorder's user and password, for
// Basic and Digest; a second challenge (a wrong password) goes unanswered.
class Login : public QObject
{
    Q_OBJECT
public:
    Login(QString user, QString password, QObject *parent = nullptr);
    void answer(QNetworkReply *reply, QAuthenticator *authenticator);
    int challenges() const { return challenges_; }

private:
    const QString user_;
    const QString password_;
    int challenges_ = 0;
};

// --- recorder check ---

struct CheckStep
{
    QString title;
    QString state;                     // "skip", "ok", "bad", "warn"
    QString text;
};

struct CheckResult
{
    bool ok = false;
    QList<CheckStep> steps;
    std::optional<QString> snapshotPath;
    // Holds the file at `snapshotPath` (a frame of a shop's camera) as the private folder's
    // secrets are held: it goes when the last copy of the result lets it go, or with the program.
    std::shared_ptr<PrivateFiles::Secret> still;
    std::optional<QDateTime> recorderClock;
    QDateTime pcClock;
    std::optional<qint64> suggestedOffset;
    double took = 0;
    std::optional<QString> error;
};

// The four steps: network, login, a saved recording, timing.
QList<CheckStep> checkSteps();

// Checks a recorder from this computer: network, login, a 10 s piece of `channel` from a
// minute ago (one hour either side when not found), a still of it, and its clock. The still
// is left for the caller, held by the result (`still`) from before ffmpeg writes it; nothing
// else stays behind. Never throws.
QCoro::Task<CheckResult> check(std::optional<QString> ffmpeg, DvrConfig cfg, qint64 channel);

// The timing step's text for a recording found at the configured offset (`clockDifference`
// the recorder's clock less the computer's, in seconds) or only at `suggestedOffset`.
CheckStep timing(std::optional<double> clockDifference, std::optional<qint64> suggestedOffset);

// The name of a temporary file for a server's job id: the id itself when it holds only
// letters, digits, "-" and "_", a fresh UUID otherwise.
QString safeName(const QString &id);

} // namespace RecorderPull
