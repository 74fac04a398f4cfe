/*
 * Pulls video clips that the server asks for from a shop's recorder and uploads them, and reports
 * printed customer papers to the server. One agent at a time sits in a process-wide slot; its loop
 * runs a tick, rests, and runs the next. A tick learns the recorder's settings, pings the server
 * when that is due, fetches the jobs and serves them one by one. Failures become status texts or
 * reports to the server and do not leave a tick. Paper reports run apart from the agent, each as a
 * detached task.
 */
#include "Recorder.h"

#include "API.h"
#include "APIError.h"
#include "AppModel.h"
#include "Clock.h"
#include "CustomerFileModel.h"
#include "Fmt.h"
#include "PrivateFiles.h"
#include "RecorderPull.h"
#include "SaveLock.h"
#include "ShellModel.h"
#include "Snapshotter.h"
#include "UserDefaults.h"
#include "Write.h"

#include <QCoreApplication>
#include <QFile>

#include <exception>

namespace {

// Returned by reference, so that `start` can empty and refill the slot. It stays empty until a
// start finds a shop to serve.
std::shared_ptr<RecorderAgent> &running()
{
    static std::shared_ptr<RecorderAgent> agent;
    return agent;
}

QString errorText(const std::exception &e)
{
    if (const auto *api = dynamic_cast<const APIError *>(&e))
        return api->message;
    return QString::fromUtf8(e.what());
}

std::optional<QString> ffmpeg()
{
    return Recorder::findFfmpeg ? Recorder::findFfmpeg() : RecorderPull::ffmpegPath();
}

} // namespace

// --- the agent ---

RecorderAgent::RecorderAgent(ShellModel *shell, QString shopId) : shopId(std::move(shopId))
{
    // `shared_from_this` needs a shell already owned by a shared_ptr. The agent does not keep the
    // shell alive: `api` has to lock it at each use.
    if (shell)
        shell_ = std::static_pointer_cast<ShellModel>(shell->shared_from_this());
}

RecorderAgent::~RecorderAgent() = default;

QString RecorderAgent::authText()
{
    return QStringLiteral("اسم المستخدم أو كلمة مرور جهاز التسجيل خاطئة");
}

QString RecorderAgent::noFfmpegText()
{
    return QStringLiteral("قارئ الفيديو (ffmpeg) غير موجود على كمبيوتر المحل");
}

std::shared_ptr<API> RecorderAgent::api() const
{
    // Looked up afresh by each caller, because the shell may go away during any wait; null means
    // there is no server to talk to.
    const auto shell = shell_.lock();
    return shell && shell->app ? shell->app->api : nullptr;
}

QString RecorderAgent::shopQuery() const
{
    return QStringLiteral("?shopId=") + API::q(shopId);
}

void RecorderAgent::start(int delayMs)
{
    // Each loop carries its own copy of the token, so the old loop stays cancelled when `loop_` is
    // given a new one.
    loop_.cancel();
    loop_ = Cancel::make();
    loop(weak_from_this(), delayMs, loop_);
}

void RecorderAgent::stop()
{
    loop_.cancel();
}

QCoro::Task<> RecorderAgent::loop(std::weak_ptr<RecorderAgent> agent, int delayMs, Cancel cancel)
{
    auto first = pause(delayMs, cancel);
    co_await first;
    while (!cancel.isCancelled()) {
        {
            // Held for one tick only. During the rest nothing here keeps the agent alive, and the
            // next lock ends the loop if it is gone.
            const std::shared_ptr<RecorderAgent> strong = agent.lock();
            if (!strong)
                co_return;
            auto ticking = strong->tick();
            co_await ticking;
        }
        if (cancel.isCancelled())
            break;
        // The rest is counted from the end of a tick, so a long upload delays the next tick
        // instead of overlapping it.
        auto resting = pause(Recorder::timing.periodMs, cancel);
        co_await resting;
    }
}

QCoro::Task<> RecorderAgent::tick()
{
    // Keeps the agent alive through the awaits below, even if `start` empties the slot meanwhile.
    const auto self = shared_from_this();
    if (!api() || busy_)
        co_return;
    busy_ = true;
    // What `work` throws comes out at the `co_await`, inside the try, so `busy_` is cleared after
    // a failure too. Left set, it would turn every later tick away.
    auto working = work();
    try {
        co_await working;
    } catch (...) {
        // Nothing leaves a tick: the next one starts afresh.
    }
    busy_ = false;
}

QCoro::Task<> RecorderAgent::work()
{
    const std::optional<QString> ffmpegAt = ffmpeg();

    // Asked for only while no settings are known; after that, each jobs reply brings them along.
    if (!dvr_) {
        const auto client = api();
        if (!client)
            co_return;
        // Kept optional to tell a failed request, which leaves it empty, from a reply that names
        // no recorder.
        std::optional<J> reply;
        try {
            const QString path = QStringLiteral("api/videos/dvr") + shopQuery();
            auto asking = client->get(path);
            reply = co_await asking;
        } catch (...) {
        }
        if (!reply) {
            lastStatus_ = QStringLiteral("dvr: unavailable");
            co_return;
        }
        dvr_ = DvrConfig::from(*reply);
    }
    if (!dvr_) {
        lastStatus_ = QStringLiteral("no recorder configured");
        co_return;
    }

    const QDateTime now = Clock::now();
    if (!lastPing_ || lastPing_->secsTo(now) > Recorder::timing.pingEverySeconds) {
        // Stamped before the ping is sent, so that a failed ping also waits out the full interval.
        lastPing_ = now;
        auto pinging = ping(ffmpegAt);
        co_await pinging;
    }
    // Tested after the ping, so that the server hears of a missing ffmpeg even though no job can
    // be served without it.
    if (!ffmpegAt || !dvr_)
        co_return;

    // Jobs are not asked for while the recorder is out of reach, so none is marked as failed for
    // that reason here.
    auto probing = RecorderPull::canReach(dvr_->host, dvr_->port);
    const bool answers = co_await probing;
    if (!answers) {
        lastStatus_ = QStringLiteral("جهاز التسجيل ") + dvr_->host + QStringLiteral(" لا يرد");
        lastError_ = lastStatus_;
        co_return;
    }

    const auto client = api();
    if (!client)
        co_return;
    J reply;
    try {
        const QString path = QStringLiteral("api/videos/jobs") + shopQuery();
        auto asking = client->get(path);
        reply = co_await asking;
    } catch (const std::exception &e) {
        lastStatus_ = QStringLiteral("jobs: ") + errorText(e);
        co_return;
    }
    // The settings that came with the jobs replace the known ones, so a changed address or port
    // already applies to this round.
    dvr_ = DvrConfig::from(reply["dvr"]);
    if (!dvr_)
        co_return; // asked for afresh at the next tick
    const J::Array jobs = reply["jobs"].arr();
    if (jobs.isEmpty())
        lastStatus_ = QStringLiteral("no jobs");
    // A copy, so that all jobs of the round use the same settings whatever happens to `dvr_`
    // during the awaits.
    const DvrConfig cfg = *dvr_;
    for (const J &job : jobs) {
        if (loop_.isCancelled())
            break;
        auto serving = pull(*ffmpegAt, cfg, job);
        // False means that going on is pointless: the recorder does not answer, the server
        // connection is gone or the agent was stopped. A job that failed by itself gives true, and
        // the next one gets its turn.
        const bool goOn = co_await serving;
        if (!goOn)
            break;
    }
}

QCoro::Task<> RecorderAgent::ping(std::optional<QString> ffmpegAt)
{
    if (!api() || !dvr_)
        co_return;
    const DvrConfig cfg = *dvr_;
    bool ok = false;
    std::optional<QString> error;
    bool answers = false;
    if (ffmpegAt) {
        auto probing = RecorderPull::canReach(cfg.host, cfg.port);
        answers = co_await probing;
    }
    if (!ffmpegAt) {
        error = noFfmpegText();
    } else if (answers) {
        // An open port says nothing about the password, so a refusal remembered from an earlier
        // pull still makes the ping report a failure. `authError_` must therefore be set or
        // cleared before `ping` is called.
        ok = !authError_;
        error = authError_;
    } else {
        error = QStringLiteral("جهاز التسجيل ") + cfg.host + QStringLiteral(" لا يرد على المنفذ ") + QString::number(cfg.port);
    }
    // Fetched again, since the shell may have gone during the probe.
    if (const auto client = api()) {
        try {
            const Body body{{QStringLiteral("ok"), ok}, {QStringLiteral("error"), error ? Body(*error) : Body(nullptr)}};
            const QString path = QStringLiteral("api/videos/ping") + shopQuery();
            auto sending = client->post(path, body);
            co_await sending;
        } catch (...) {
            // The next ping tells again.
        }
    }
    // Tells the recorder's state, not whether the ping reached the server.
    lastStatus_ = ok ? QStringLiteral("recorder ok") : QStringLiteral("recorder offline: ") + error.value_or(QString());
}

QCoro::Task<> RecorderAgent::fail(QString jobId, QString error, bool unavailable)
{
    const auto client = api();
    if (!client)
        co_return;
    try {
        // `unavailable` carries the pull's `gone` result; failures met before or after the pull
        // itself send false.
        const Body body{{QStringLiteral("error"), error}, {QStringLiteral("unavailable"), unavailable}};
        const QString path = QStringLiteral("api/videos/") + API::seg(jobId) + QStringLiteral("/fail");
        auto sending = client->post(path, body);
        co_await sending;
    } catch (...) {
        // The job stays with the server, which asks again.
    }
}

QCoro::Task<bool> RecorderAgent::pull(QString ffmpegAt, DvrConfig cfg, J job)
{
    if (!api())
        co_return false;
    // A pull called off (the agent stopped) is no answer of the recorder's: nothing is reported,
    // and the job stays with the server.
    const Cancel cancel = loop_;
    const QString id = job.id();
    // Probed again for each job, because the recorder can drop out between two pulls. When it
    // does, this job is reported and the round ends.
    auto probing = RecorderPull::canReach(cfg.host, cfg.port);
    const bool answers = co_await probing;
    if (cancel.isCancelled())
        co_return false;
    if (!answers) {
        lastError_ = QStringLiteral("جهاز التسجيل ") + cfg.host + QStringLiteral(" لا يرد على المنفذ ") + QString::number(cfg.port);
        auto reporting = fail(id, *lastError_, false);
        co_await reporting;
        co_return false;
    }

    QString file;
    try {
        // The job's id passes through `safeName` before it becomes part of a file name. A failure
        // here leaves `file` empty, which the test below reports as this job's failure alone.
        file = PrivateFiles::place(QStringLiteral("teravo-clip-") + RecorderPull::safeName(id) + QStringLiteral(".mp4"));
    } catch (const std::exception &e) {
        lastError_ = QString::fromUtf8(e.what());
    }
    if (file.isEmpty()) {
        auto reporting = fail(id, *lastError_, false);
        co_await reporting;
        co_return true;
    }
    const QDateTime now = Clock::now();
    // Both dates fall back on the same `now`, so two unreadable ones give a span of no length.
    const QDateTime start = Fmt::isoDate(job["startAt"].str()).value_or(now);
    const QDateTime end = Fmt::isoDate(job["endAt"].str()).value_or(now);
    const qint64 channel = job["channel"].integer();
    const bool audio = job["audio"].boolean();
    const QString quality = job["quality"].str();
    auto pulling = RecorderPull::pull(ffmpegAt, cfg, channel, start, end, audio, quality, file, std::nullopt, {}, cancel);
    const RecorderPull::Result r = co_await pulling;
    // Looked at before `r.ok`, so that a pull that was called off is not reported as a failed one.
    // Whatever it had written is removed.
    if (cancel.isCancelled()) {
        QFile::remove(file);
        co_return false;
    }
    if (!r.ok) {
        auto reporting = fail(id, r.message, r.gone);
        co_await reporting;
        lastError_ = r.message;
        lastStatus_ = QStringLiteral("pull failed ") + id + QStringLiteral(": ") + r.kind;
        // Only the first refusal pings at once; later ones find `authError_` set and leave it to
        // the regular ping. `lastPing_` is moved too, so that the interval counts from this extra
        // ping.
        if (r.kind == QLatin1String("auth") && !authError_) {
            authError_ = authText();
            lastPing_ = Clock::now();
            auto pinging = ping(ffmpegAt);
            co_await pinging;
        }
        QFile::remove(file);
        co_return true;
    }

    QFile clip(file);
    if (!clip.open(QIODevice::ReadOnly)) {
        lastError_ = clip.errorString();
        auto reporting = fail(id, *lastError_, false);
        co_await reporting;
        QFile::remove(file);
        co_return true;
    }
    // The whole clip is held in memory and its file removed before the upload starts, so no
    // outcome of the upload leaves it on disk.
    const QByteArray bytes = clip.readAll();
    clip.close();
    QFile::remove(file);

    // The error is carried out of the handler because C++ allows no `co_await` inside a catch
    // block, and reporting it has to wait for the server.
    std::optional<QString> failure;
    if (const auto client = api()) {
        try {
            const QString path = QStringLiteral("api/videos/") + API::seg(id) + QStringLiteral("/file");
            auto uploading = client->putFile(path, bytes, QStringLiteral("video/mp4"));
            co_await uploading;
        } catch (const std::exception &e) {
            failure = errorText(e);
        }
    } else {
        co_return false;
    }
    if (failure) {
        lastError_ = failure;
        auto reporting = fail(id, *failure, false);
        co_await reporting;
        co_return true;
    }
    ++uploaded_;
    lastError_.reset();
    lastStatus_ = QStringLiteral("uploaded ") + id + QStringLiteral(" (") + QString::number(bytes.size()) + QStringLiteral(" bytes)");
    // A finished upload shows that the recorder takes the password again. The error is cleared
    // first, since `ping` reads it, and the server hears at once; the ping's status then replaces
    // the "uploaded" one.
    if (authError_) {
        authError_.reset();
        auto pinging = ping(ffmpegAt);
        co_await pinging;
    }
    co_return true;
}

// --- entries ---

namespace Recorder {

std::shared_ptr<RecorderAgent> main()
{
    return running();
}

void start(ShellModel *shell)
{
    // The old agent goes before anything is checked, so a start for a user without a shop to serve
    // leaves none running.
    if (auto &agent = running()) {
        agent->stop();
        agent.reset();
    }
    if (!shell || !shell->app)
        return;
    const AppModel *app = shell->app;
    const QStringList &args = app->arguments();
    // The local run's clock pages answer on the sample server's port.
    const qsizetype clockAt = args.indexOf(QStringLiteral("--recorder-clock-port"));
    // The port is the argument after the flag. A missing, unreadable or out-of-range value (0 or
    // 65536, say) leaves the clock port as it was.
    if (clockAt >= 0 && clockAt + 1 < args.size()) {
        bool ok = false;
        const int port = args.at(clockAt + 1).toInt(&ok);
        if (ok && port > 0 && port < 65536)
            RecorderPull::clockPort = port;
    }
    if (args.contains(QStringLiteral("--snapshots")) && !qEnvironmentVariableIsSet("RECORDER_TEST"))
        return;

    const QString userShop = shell->user()["shopId"].str();
    const QString computerShop = UserDefaults::recorderShopId(app->defaultsPath());
    const QStringList permissions =
        app->api && app->api->user ? (*app->api->user)["permissions"].strings() : QStringList();
    const bool sells = permissions.contains(QStringLiteral("orders.create"));
    const bool setsUp = permissions.contains(QStringLiteral("shops.setup"));
    // The user's own shop wins, with either permission. The computer's shop counts only for a user
    // who may set up shops: one with just `orders.create` and no shop of their own gets no agent.
    QString shop;
    if (!userShop.isEmpty() && (sells || setsUp))
        shop = userShop;
    else if (setsUp && !computerShop.isEmpty())
        shop = computerShop;
    if (shop.isEmpty())
        return;
    // The slot must own the agent before its loop starts, as the loop holds it only weakly.
    running() = std::make_shared<RecorderAgent>(shell, shop);
    running()->start(timing.firstMs);
    // The program's end calls the loop off, so that no wait outlives the event loop.
    static const bool hooked = [] {
        // The static runs this once, so repeated starts add no second connection. The handler
        // reads the slot when the program quits and so stops whichever agent is there then.
        if (QCoreApplication::instance())
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
                if (running())
                    running()->stop();
            });
        return true;
    }();
    Q_UNUSED(hooked);
}

QCoro::Task<> testOnce(ShellModel *shell, QString shopId)
{
    // This agent is kept out of the slot and has no loop: it does one tick, prints the outcome and
    // is gone. An absent error prints as "-".
    const auto agent = std::make_shared<RecorderAgent>(shell, shopId);
    auto ticking = agent->tick();
    co_await ticking;
    const QString line = QStringLiteral("recorder: ") + agent->lastStatus() + QStringLiteral(" uploaded=")
                       + QString::number(agent->uploaded()) + QStringLiteral(" error=")
                       + agent->lastError().value_or(QStringLiteral("-"));
    Snapshotter::print(line);
}

const QStringList &customerPapers()
{
    static const QStringList kinds{QStringLiteral("invoice"), QStringLiteral("schedule"), QStringLiteral("contract"),
                                   QStringLiteral("order")};
    return kinds;
}

namespace {

using Pair = std::pair<QString, QString>;

// The customer account and the shop of a printed paper; none when they cannot be found.
QCoro::Task<std::optional<Pair>> resolve(std::shared_ptr<ShellModel> shell, std::shared_ptr<API> api, QString kind,
                                         QString id)
{
    const QString userShop = shell->user()["shopId"].str();
    // An order is fetched from the server, which names its customer and shop; the user's own shop,
    // when there is one, takes precedence.
    if (kind == QLatin1String("order")) {
        const QString path = QStringLiteral("api/orders/") + API::seg(id);
        auto asking = api->get(path);
        const J order = co_await asking;
        co_return Pair{order["customerAccountId"].str(), userShop.isEmpty() ? order["shopId"].str() : userShop};
    }
    // For the other kinds `id` must be an invoice in the customer file that the shell shows now;
    // on any other page nothing is found.
    const auto file = std::dynamic_pointer_cast<CustomerFileModel>(shell->page());
    if (!file || !file->file())
        co_return std::nullopt;
    std::optional<J> invoice;
    for (const J &i : (*file->file())["invoices"].arr()) {
        if (i.id() == id) {
            invoice = i;
            break;
        }
    }
    if (!invoice)
        co_return std::nullopt;
    const QString customer = file->customerId;
    if (!userShop.isEmpty())
        co_return Pair{customer, userShop};
    auto asking = api->get(QStringLiteral("api/setup"));
    const J setup = co_await asking;
    // The shop is matched by the name on the invoice against the setup list: the first exact match
    // gives the id, and no match means no report.
    const QString shopName = (*invoice)["shopName"].str();
    for (const J &shop : setup["shops"].arr()) {
        if (shop["name"].str() == shopName)
            co_return Pair{customer, shop.id()};
    }
    co_return std::nullopt;
}

QCoro::Task<> report(std::shared_ptr<ShellModel> shell, QString kind, QString id, QDateTime printedAt)
{
    const std::shared_ptr<API> api = shell->app ? shell->app->api : nullptr;
    if (!api)
        co_return;
    try {
        // Resolved inside the try, so a failed lookup drops the report just as a failed send does.
        auto resolving = resolve(shell, api, kind, id);
        const std::optional<Pair> found = co_await resolving;
        if (!found)
            co_return;
        Body body{{QStringLiteral("customerAccountId"), found->first},
                  {QStringLiteral("shopId"), found->second},
                  {QStringLiteral("printedAt"), printedAt.toUTC().toString(Qt::ISODate)}};
        // Schedules and contracts also go under `invoiceId`, since their id was looked up among
        // the invoices.
        body.set(kind == QLatin1String("order") ? QStringLiteral("orderId") : QStringLiteral("invoiceId"), id);
        WriteOnce once;
        auto sending = once.create(api, QStringLiteral("api/videos/sale"), body, {}, WriteOnce::anyReply);
        co_await sending;
    } catch (...) {
        // The report is dropped: printing is never held up by it.
    }
}

} // namespace

void afterPrint(ShellModel *shell, const QString &kind, const QString &id)
{
    if (!shell || !customerPapers().contains(kind))
        return;
    // The moment of printing, before anything is asked.
    const QDateTime printedAt = Clock::now();
    // Not awaited: the call returns at the task's first wait, and the shared pointer handed over
    // keeps the shell alive until the report is done.
    report(std::static_pointer_cast<ShellModel>(shell->shared_from_this()), kind, id, printedAt);
}

} // namespace Recorder
