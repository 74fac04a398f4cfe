#pragma once

#include "Cancel.h"
#include "DvrConfig.h"
#include "JSON.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class API;
class ShellModel;

// The camera agent of a shop's computer: once a minute it asks the server for the shop's clip
// jobs, pulls each clip from the shop's recorder through ffmpeg, uploads it and reports what it
// could not serve; and it keeps the server told whether the recorder answers (the ping). It
// shows nothing: its last status stays in memory.
//
// It holds the shell weakly and its loop holds it weakly; the loop takes it strongly for one tick.
class RecorderAgent final : public std::enable_shared_from_this<RecorderAgent>
{
public:
    RecorderAgent(ShellModel *shell, QString shopId);
    ~RecorderAgent();
    RecorderAgent(const RecorderAgent &) = delete;
    RecorderAgent &operator=(const RecorderAgent &) = delete;

    const QString shopId;

    // Calls off the running loop and starts a new one: the first tick after `delayMs`, each
    // further one a period after the previous tick ended.
    void start(int delayMs);
    // Calls off the loop; a running ffmpeg is ended.
    void stop();
    bool looping() const { return loop_ && !loop_.isCancelled(); }

    // One pass: settings, ping, jobs. A tick while another runs returns at once.
    QCoro::Task<> tick();

    bool busy() const { return busy_; }
    const std::optional<DvrConfig> &dvr() const { return dvr_; }
    const std::optional<QDateTime> &lastPing() const { return lastPing_; }
    const std::optional<QString> &authError() const { return authError_; }
    const std::optional<QString> &lastError() const { return lastError_; }
    int uploaded() const { return uploaded_; }
    const QString &lastStatus() const { return lastStatus_; }

    static QString authText();
    static QString noFfmpegText();

private:
    static QCoro::Task<> loop(std::weak_ptr<RecorderAgent> agent, int delayMs, Cancel cancel);
    QCoro::Task<> work();
    QCoro::Task<> ping(std::optional<QString> ffmpeg);
    QCoro::Task<bool> pull(QString ffmpeg, DvrConfig cfg, J job);
    QCoro::Task<> fail(QString jobId, QString error, bool unavailable);
    // The signed-in shell's current client; none once the shell is gone.
    std::shared_ptr<API> api() const;
    QString shopQuery() const;

    std::weak_ptr<ShellModel> shell_;
    Cancel loop_;
    bool busy_ = false;
    std::optional<DvrConfig> dvr_;
    std::optional<QDateTime> lastPing_;  // none: the distant past
    std::optional<QString> authError_;
    std::optional<QString> lastError_;
    int uploaded_ = 0;
    QString lastStatus_;
};

// The recorder link's entries: the shell starts the agent at sign-in and reports the moment of
// each customer paper printed.
namespace Recorder {

// The running agent, or none.
std::shared_ptr<RecorderAgent> main();

// At every sign-in: stops the running agent, then starts one for the user's shop or the shop
// this computer serves ("Teravo.recorderShopId" in the user defaults), when the user may.
void start(ShellModel *shell);

// One tick of an agent of its own for the shop, then one line through the tour's print.
QCoro::Task<> testOnce(ShellModel *shell, QString shopId);

// The printed kinds that are a sale's customer papers.
const QStringList &customerPapers();

// After a customer paper was printed: tells the server the moment, customer and shop of the
// sale, in the background; nothing is shown, whatever happens.
void afterPrint(ShellModel *shell, const QString &kind, const QString &id);

// The agent's delays and its ffmpeg lookup; tests shorten and replace them.
struct Timing
{
    int firstMs = 20'000;
    int periodMs = 60'000;
    qint64 pingEverySeconds = 300;
};
inline Timing timing;
inline std::function<std::optional<QString>()> findFfmpeg;

} // namespace Recorder
