// The camera test page's work: test runs that pull their clips on this computer, retries, the
// simulated print with its temporary agent and reload loop, and deleting test clips.
#include "CamTestModel.h"

#include "API.h"
#include "APIError.h"
#include "AppModel.h"
#include "Clock.h"
#include "CustomerFileModel.h"
#include "CustomerSeams.h"
#include "Fmt.h"
#include "PrivateFiles.h"
#include "Recorder.h"
#include "RecorderPull.h"
#include "SaveLock.h"
#include "ShellModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSet>

namespace {

// The dynamic_cast has to come before the general case: an APIError carries its text in `message`,
// and that is what the row shows. Other exceptions give their what(), read as UTF-8.
QString failureOf(const std::exception &e)
{
    if (const auto *api = dynamic_cast<const APIError *>(&e))
        return api->message;
    return QString::fromUtf8(e.what());
}

// Recorder::findFfmpeg is a replaceable hook: when one is set its answer is final, even when it
// finds nothing, and RecorderPull::ffmpegPath() is not asked.
std::optional<QString> ffmpeg()
{
    return Recorder::findFfmpeg ? Recorder::findFfmpeg() : RecorderPull::ffmpegPath();
}

// The quoted T and Z are literal characters in the format, so the time must be converted to UTC
// first or the Z would be untrue. For a zone three hours ahead of UTC, 10:30 becomes "07:30:00Z".
// Fractions of a second are dropped.
QString utcText(const QDateTime &at)
{
    return at.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

// Lowers a count when the task that raised it ends, however it ends.
struct Release
{
    // Runs from the destructor, so an early co_return and an exception are both covered. Do not
    // copy a Release that has an action: each copy would run it again and lower the count twice.
    std::function<void()> action;
    ~Release()
    {
        if (action)
            action();
    }
};

// One text for two uses: the failure reported to the server for each job, and the error shown on
// the page.
const QString noDvr = QStringLiteral("تعذّر الحصول على إعدادات جهاز التسجيل.");

// The reply to a test clip request names what it made: its "jobs" (none for a simulated print,
// whose clip the shop's agent pulls). Anything else is not an answer to the request.
bool madeJobs(const J &reply)
{
    // An empty "jobs" array still passes; a reply that is not an object, or whose "jobs" is
    // missing or of another kind, does not.
    return reply.kind() == J::Kind::Obj && reply["jobs"].kind() == J::Kind::Arr;
}

// How a run's reply shows what it asked for: its jobs, one per camera and time window, by their
// channels and start times, and the shop they were made for. A reply without jobs does not tell.
QList<Write::Shown> jobsShow()
{
    // Builds a reader that lists the distinct values of one job field in order of first
    // appearance. Two cameras over two windows make four jobs; channels 1, 1, 2, 2 are read as 1,
    // 2, which can then be compared with the cameras asked for.
    const auto ofJobs = [](const QString &key) {
        return [key](const J &reply) -> std::optional<J> {
            if (reply["jobs"].arr().isEmpty())
                return std::nullopt;
            QSet<QByteArray> seen;
            J::Array out;
            for (const J &job : reply["jobs"].arr())
                if (!seen.contains(job[key].toJson())) {
                    // Values are told apart by their JSON text, so the same reader serves numeric
                    // channels and text start times.
                    seen.insert(job[key].toJson());
                    out.append(job[key]);
                }
            return J(out);
        };
    };
    Write::Shown cameras{QStringLiteral("cameras")};
    cameras.read = ofJobs(QStringLiteral("channel"));
    // Reduces the request's camera objects to bare channels, the same form that `read` takes from
    // the jobs. The name and enabled flag are left out because the reader does not look at them.
    cameras.shape = [](const J &list) {
        J::Array out;
        for (const J &camera : list.arr())
            out.append(camera["channel"]);
        return J(out);
    };
    Write::Shown windows{QStringLiteral("windows")};
    windows.read = ofJobs(QStringLiteral("startAt"));
    // Compares by start alone: two windows with the same start and different ends look alike here.
    windows.shape = [](const J &list) {
        J::Array out;
        for (const J &window : list.arr())
            out.append(window["startAt"]);
        return J(out);
    };
    Write::Shown place{QStringLiteral("placeId")};
    // The first job speaks for the whole reply, since one run is made for one place. With no jobs,
    // value(0) gives an empty value without a shopId, and the reader answers that it cannot tell.
    place.read = [](const J &reply) -> std::optional<J> {
        const J job = reply["jobs"].arr().value(0);
        if (!job.has(QStringLiteral("shopId")))
            return std::nullopt;
        return job["shopId"];
    };
    return {cameras, windows, place};
}

// Posts a request for test clips through the write's key. The page is one form for its life, so
// the key stays while the last try's outcome is unknown, whatever was changed on it since: the
// server may hold that try.
QCoro::Task<J> makeClips(WriteOnce &write, std::shared_ptr<API> client, J body)
{
    // The lookup tells the write how to recognise a run from its reply, and madeJobs decides
    // whether a reply counts as an answer. The write is taken by reference and must outlive the
    // returned task; the run passes a member of the page.
    WriteOnce::Lookup lookup;
    lookup.shown = jobsShow();
    return write.create(std::move(client), QStringLiteral("api/videos/test"), Body(body), lookup, {}, madeJobs);
}

// What the page says first when a retry after a lost reply carried a changed form and the
// server holds the first try, or nothing tells which.
QString asFirstSent(const WriteOnce &write, const QString &where)
{
    // Both texts end in a space so that callers can put them straight before their own message.
    // With neither state the result is empty and the message stands alone.
    if (write.firstKept())
        return Write::firstSentText(write.noun()) + QLatin1Char(' ');
    if (write.unsureKept())
        return Write::unsureText(write.noun(), QString(), where) + QLatin1Char(' ');
    return {};
}

} // namespace

// Signals just when the page changes between idle and running: going from 0 to 1 emits, from 1 to
// 2 does not. Each hold(1) needs its hold(-1), which the callers leave to a Release.
void CamTestModel::hold(int by)
{
    const bool was = running();
    holds_ += by;
    if (was != running())
        Q_EMIT stateChanged();
}

// An id without a live record is skipped without a signal, so late progress for a dropped row does
// nothing. `change` must not add to or remove from live_, because the iterator found before it is
// written through afterwards.
void CamTestModel::touch(const QString &id, const std::function<void(Live &)> &change)
{
    auto found = live_.find(id);
    if (found == live_.end())
        return;
    Live next = *found;
    change(next);
    *found = next;
    Q_EMIT resultsChanged();
}

// ---- runs ----

void CamTestModel::startRun()
{
    const auto chosen = place();
    if (running() || !chosen)
        return;
    // Raised before the task is handed over, so a second click already finds running() true.
    // runTest lowers it again. The place is captured by value, so the run keeps the one chosen at
    // the click.
    hold(1);
    run([this, p = *chosen] { return runTest(p); });
}

QCoro::Task<> CamTestModel::runTest(Place chosen)
{
    // Takes over the hold that startRun raised, so runTest must not be called without it. Placed
    // first so that the returns below give it back as well.
    Release release{[this] { hold(-1); }};
    const auto client = api();
    if (!client)
        co_return;
    // The product is zero when either side is: three cameras with no window give 3 * 0 = 0 and the
    // run stops here.
    if (checkedCount() * times_.size() == 0) {
        setError(QStringLiteral("اختر كاميرا واحدة ووقتاً واحداً على الأقل."));
        co_return;
    }
    // Decided once, before the first wait. The form can change while the request is out, and the
    // reply must be handled the way the request was sent.
    const bool saved = savedRecorder_ && canUseSaved();
    std::optional<DvrConfig> cfg;
    if (!saved) {
        // typed() has already shown the reason when it gives none, so no second error is set here.
        cfg = typed();
        if (!cfg)
            co_return;
    }
    // Looked for before the post, so that the server is not asked for jobs that this computer has
    // no means to pull.
    const std::optional<QString> ff = ffmpeg();
    if (!ff) {
        setError(QStringLiteral("قارئ الفيديو (ffmpeg) غير موجود بجانب البرنامج على هذا الكمبيوتر. أعد تثبيت البرنامج."));
        co_return;
    }
    J::Array windows;
    for (const TimeRow &r : std::as_const(times_)) {
        // The parsed times are minutes after midnight: 10:30 is 630, which adds 37800 seconds to
        // the row's day. An end at or before the start is refused, so a window cannot run past
        // midnight. One bad row stops the run before anything is posted.
        const auto from = parse(r.from);
        const auto to = parse(r.to);
        if (!from || !to || *to <= *from) {
            setError(QStringLiteral("اكتب الوقت بالشكل 10:30، ووقت النهاية بعد البداية."));
            co_return;
        }
        windows.append(J(J::Object{{QStringLiteral("startAt"), J(utcText(r.day.addSecs(qint64(*from) * 60)))},
                                   {QStringLiteral("endAt"), J(utcText(r.day.addSecs(qint64(*to) * 60)))}}));
    }
    J::Array cams;
    for (const Cam &c : std::as_const(cameras_)) {
        if (c.on)
            cams.append(J(J::Object{{QStringLiteral("channel"), J(c.channel)},
                                    {QStringLiteral("name"), J(c.name)},
                                    {QStringLiteral("enabled"), J(true)}}));
    }
    // Remembered now because the customer can be cleared while clips are pulled, and the closing
    // message must match what was sent.
    const bool withCustomer = customer_.has_value();
    const J body(J::Object{{QStringLiteral("place"), J(placeKind_)},
                           {QStringLiteral("placeId"), J(chosen.id)},
                           {QStringLiteral("savedRecorder"), J(saved)},
                           {QStringLiteral("cameras"), J(cams)},
                           {QStringLiteral("windows"), J(windows)},
                           {QStringLiteral("customerAccountId"), withCustomer ? J(customer_->id()) : J()},
                           {QStringLiteral("invoiceId"), invoiceId.isEmpty() ? J() : J(invoiceId)},
                           {QStringLiteral("audio"), J(true)},
                           {QStringLiteral("quality"), J("480p")}});
    auto posting = makeClips(runWrite_, client, body);
    const J reply = co_await posting;
    // Kept for the closing message, which is shown only after the clips have been dealt with.
    const QString first = asFirstSent(runWrite_, QStringLiteral("مقاطعها في نتائج التجربة."));
    const J::Array jobs = reply["jobs"].arr();
    // With the saved recorder the page has no connection details of its own; they arrive in the
    // reply's "dvr". A typed recorder was already filled in above, so a missing one below can only
    // be the saved one.
    if (saved)
        cfg = DvrConfig::from(reply["dvr"]);
    if (!cfg) {
        // The jobs exist on the server: report each, so that its row shows and can be retried.
        for (const J &job : jobs) {
            auto reporting = client->post(QStringLiteral("api/videos/") + API::seg(job.id()) + QStringLiteral("/fail"),
                                          J(J::Object{{QStringLiteral("error"), J(noDvr)},
                                                      {QStringLiteral("unavailable"), J(false)}}));
            // A report that fails is swallowed so that the remaining jobs still get theirs.
            try {
                co_await reporting;
            } catch (...) {
            }
        }
        // A failed reload is swallowed too, so that the missing recorder settings remain the error
        // the user sees.
        try {
            auto reloading = loadResults();
            co_await reloading;
        } catch (...) {
        }
        setError(noDvr);
        co_return;
    }
    {
        auto reloading = loadResults();
        co_await reloading;
    }
    // Clips are pulled one after another, each finished before the next starts. A recorder that
    // does not answer, a failed pull or a failed upload is recorded inside pullOne, which then
    // returns normally, so the next job still gets its turn.
    for (const J &job : jobs) {
        auto pulling = pullOne(*ff, *cfg, job);
        co_await pulling;
    }
    auto reloading = loadResults();
    co_await reloading;
    toast_ = first + QStringLiteral("انتهت التجربة. المقاطع الجاهزة محفوظة على الخادم")
             + (withCustomer ? QStringLiteral(" وتظهر في ملف العميل بعلامة «تجريبي».") : QStringLiteral("."));
    Q_EMIT stateChanged();
}

// Takes one clip through the five steps: 0 reaching the recorder, 1 asking for the recording, 2
// pulling it, 3 uploading, 4 stored on the server. On failure the current step is marked bad,
// fail() adds the text and reports it, and the method returns.
QCoro::Task<> CamTestModel::pullOne(QString ff, DvrConfig cfg, J job)
{
    const QString id = job.id();
    // A new record replaces one left by an earlier try, which clears its failure text, progress
    // and step marks before a retry.
    Live fresh;
    fresh.steps[0] = QStringLiteral("now");
    fresh.meta = QStringLiteral("يتصل بجهاز التسجيل…");
    live_.insert(id, fresh);
    activeId_ = id;
    Q_EMIT resultsChanged();
    QString file;
    try {
        // If no place for the file can be had, the name stays empty. That is reported further down
        // as a failure of step 1, once the recorder has been reached.
        file = PrivateFiles::place(QStringLiteral("teravo-test-") + RecorderPull::safeName(id) + QStringLiteral(".mp4"));
    } catch (...) {
    }
    // Must come after the file name is settled, since it captures a copy of it. The local file is
    // removed on success as well: it is just a stop on the way to the server.
    Release cleanup{[this, file] {
        if (!file.isEmpty())
            QFile::remove(file);
        activeId_.reset();
    }};
    const QString ok = QStringLiteral("ok");
    const QString bad = QStringLiteral("bad");

    // Asked before ffmpeg is started, so that a computer on the wrong network gets a message
    // naming the host and port.
    auto probing = RecorderPull::canReach(cfg.host, cfg.port);
    if (!co_await probing) {
        touch(id, [&](Live &l) { l.steps[0] = bad; });
        auto failing = fail(id, QStringLiteral("جهاز التسجيل ") + cfg.host + QStringLiteral(" لا يرد على المنفذ ")
                                    + QString::number(cfg.port) + QStringLiteral(". تأكد أن هذا الكمبيوتر على شبكة المحل."),
                            false);
        co_await failing;
        co_return;
    }
    touch(id, [&](Live &l) {
        l.steps[0] = ok;
        l.steps[1] = QStringLiteral("now");
        l.meta = QStringLiteral("يطلب التسجيل من الجهاز…");
    });
    if (file.isEmpty()) {
        touch(id, [&](Live &l) { l.steps[1] = bad; });
        auto failing = fail(id, QStringLiteral("تعذّر حفظ المقطع على هذا الكمبيوتر."), false);
        co_await failing;
        co_return;
    }
    const QDateTime now = Clock::now();
    // A missing or unreadable time falls back to now, the same value for both, so two missing
    // times give a length of zero. Normally 10:30 to 10:35 gives a total of 300 seconds.
    const QDateTime start = Fmt::isoDate(job["startAt"].str()).value_or(now);
    const QDateTime end = Fmt::isoDate(job["endAt"].str()).value_or(now);
    const qint64 total = start.secsTo(end);
    // Progress comes from ffmpeg's reading thread: it reaches the page on the main thread, and
    // only while the page lives.
    const std::weak_ptr<CamTestModel> weak = std::static_pointer_cast<CamTestModel>(shared_from_this());
    // Everything is captured by value, because this runs on another thread and must not reach into
    // the coroutine's locals.
    const auto progress = [weak, id, total](double share) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, id, total, share] {
                // Locked here, on the main thread, and not in the outer function: a reference
                // taken there could be the last one and destroy the page on ffmpeg's thread.
                const auto page = weak.lock();
                if (!page)
                    return;
                page->touch(id, [&](Live &l) {
                    // The first progress report shows that the recorder is sending, so it closes
                    // step 1 and opens step 2. Later reports find step 1 done and leave the steps
                    // alone.
                    if (l.steps[1] != QLatin1String("ok")) {
                        l.steps[1] = QStringLiteral("ok");
                        l.steps[2] = QStringLiteral("now");
                    }
                    l.progress = share;
                    // Turns the share into seconds of recording: 0.5 of 300 is 150, shown as 2:30
                    // / 5:00.
                    const qint64 pulled = qint64(share * double(total));
                    l.meta = QString::asprintf("يُسحب من جهاز التسجيل · %lld:%02lld / %lld:%02lld", pulled / 60,
                                               pulled % 60, total / 60, total % 60);
                });
            },
            Qt::QueuedConnection);
    };
    auto pulling = RecorderPull::pull(ff, cfg, job["channel"].integer(), start, end, job["audio"].boolean(),
                                      job["quality"].str(), file, std::nullopt, progress);
    const RecorderPull::Result r = co_await pulling;
    if (!r.ok) {
        // These kinds mean that no recording was obtained, so the request step is the one marked
        // bad. Other failures count as a break while pulling: step 1 is ok and step 2 is bad.
        const bool early = r.kind == QLatin1String("auth") || r.kind == QLatin1String("notfound")
                           || r.kind == QLatin1String("empty");
        touch(id, [&](Live &l) {
            if (early) {
                l.steps[1] = bad;
            } else {
                l.steps[1] = ok;
                l.steps[2] = bad;
            }
        });
        auto failing = fail(id, r.message, r.gone);
        co_await failing;
        co_return;
    }
    const QString size = CustomerVideosModel::mb(r.bytes);
    touch(id, [&](Live &l) {
        l.steps[1] = ok;
        l.steps[2] = ok;
        l.steps[3] = QStringLiteral("now");
        l.progress = 1;
        l.meta = QStringLiteral("يُرفع إلى الخادم · ") + size;
    });
    // The error text is carried out of the try block because C++ does not allow co_await inside a
    // catch handler, and reporting the failure has to wait.
    std::optional<QString> failure;
    QFile clip(file);
    if (!clip.open(QIODevice::ReadOnly)) {
        failure = clip.errorString();
    } else {
        // The whole clip is read into memory for the upload, so its size counts against this
        // process until the request is over.
        const QByteArray bytes = clip.readAll();
        clip.close();
        const auto client = api();
        try {
            // Thrown into the handler below, so that having no connection takes the same path as
            // an upload that failed.
            if (!client)
                throw APIError(0, QStringLiteral("offline"), QStringLiteral("لا اتصال بالخادم."));
            auto uploading = client->putFile(QStringLiteral("api/videos/") + API::seg(id) + QStringLiteral("/file"),
                                             bytes, QStringLiteral("video/mp4"));
            co_await uploading;
        } catch (const std::exception &e) {
            failure = failureOf(e);
        }
    }
    if (failure) {
        touch(id, [&](Live &l) { l.steps[3] = bad; });
        auto failing = fail(id, QStringLiteral("تعذّر الرفع إلى الخادم: ") + *failure, false);
        co_await failing;
        co_return;
    }
    // Steps 3 and 4 close together: once the upload returns without an error there is nothing
    // further to wait for.
    touch(id, [&](Live &l) {
        l.steps[3] = ok;
        l.steps[4] = ok;
        l.meta = QStringLiteral("محفوظ · ") + size + QStringLiteral(" · ") + job["quality"].str();
    });
}

// The row is changed first, so the failure shows even without a connection. The report to the
// server is best effort and its errors are dropped. Step marks are the caller's job and must be
// set beforehand; `gone` is sent as "unavailable".
QCoro::Task<> CamTestModel::fail(QString id, QString text, bool gone)
{
    touch(id, [&](Live &l) {
        l.meta = QStringLiteral("لم يُسحب");
        l.message = text;
    });
    const auto client = api();
    if (!client)
        co_return;
    try {
        auto reporting = client->post(QStringLiteral("api/videos/") + API::seg(id) + QStringLiteral("/fail"),
                                      J(J::Object{{QStringLiteral("error"), J(text)},
                                                  {QStringLiteral("unavailable"), J(gone)}}));
        co_await reporting;
    } catch (...) {
    }
}

void CamTestModel::retry(const J &row)
{
    const QString id = row.id();
    // Shares its set of busy rows with deleteClip, so a row cannot be retried and deleted at the
    // same time.
    if (rowsBusy_.contains(id))
        return;
    rowsBusy_.insert(id);
    Q_EMIT resultsChanged();
    run([this, row] { return retrying(row); });
}

QCoro::Task<> CamTestModel::retrying(J row)
{
    Release done{[this, id = row.id()] {
        rowsBusy_.remove(id);
        Q_EMIT resultsChanged();
    }};
    const std::optional<QString> ff = ffmpeg();
    if (!ff) {
        setError(QStringLiteral("قارئ الفيديو (ffmpeg) غير موجود على هذا الكمبيوتر."));
        co_return;
    }
    std::optional<DvrConfig> cfg;
    // A recorder typed in the form comes first. If it is incomplete, typed() has set an error and
    // the search goes on with the row's own shop.
    if (!savedRecorder_ || !canUseSaved())
        cfg = typed();
    if (!cfg) {
        // The row's own shop gives the saved recorder, not the shop chosen in the form.
        const QString shopId = row["shopId"].str();
        for (const J &shop : std::as_const(setup_)) {
            if (shop.id() != shopId)
                continue;
            // A shop without a saved recorder host leaves the settings empty and ends in the
            // message below.
            if (!shop["dvrHost"].str().isEmpty()) {
                const auto client = api();
                if (!client)
                    co_return;
                auto asking = client->get(QStringLiteral("api/videos/dvr?shopId=") + API::q(shop.id()));
                const J reply = co_await asking;
                cfg = DvrConfig::from(reply);
            }
            break;
        }
    }
    if (!cfg) {
        // Keeps the more exact message that typed() may already have shown.
        if (!hasError())
            setError(QStringLiteral("اكتب عنوان جهاز التسجيل لإعادة المحاولة."));
        co_return;
    }
    // Raised only when there is something to pull, so looking up the settings does not count as
    // running. Its Release is declared after `done` and therefore runs first: the hold drops
    // before the row is freed.
    hold(1);
    Release release{[this] { hold(-1); }};
    // The result row stands in for a job here, so it needs the same fields: id, channel, startAt,
    // endAt, audio and quality.
    auto pulling = pullOne(*ff, *cfg, row);
    co_await pulling;
    auto reloading = loadResults();
    co_await reloading;
}

// ---- simulated print, reloads, deletes ----

void CamTestModel::simulate()
{
    if (simulating_)
        return;
    // Set before the task starts so that a second press is ignored; the Release inside clears it
    // however the task ends.
    simulating_ = true;
    Q_EMIT stateChanged();
    run([this]() -> QCoro::Task<> {
        Release done{[this] {
            simulating_ = false;
            Q_EMIT stateChanged();
        }};
        auto shop = placeShop();
        // A simulated print is pulled by a shop's agent using that shop's saved recorder, so a
        // warehouse, or a shop without a recorder host, is turned away before anything is posted.
        if (placeKind_ == QLatin1String("warehouse") || !shop || (*shop)["dvrHost"].str().isEmpty()) {
            setError(QStringLiteral("محاكاة الطباعة تحتاج محلاً جهاز تسجيله مضبوط ومحفوظ."));
            co_return;
        }
        const auto client = api();
        if (!client)
            co_return;
        // Names no cameras or windows, unlike a test run: "simulate" asks for the clip of a print
        // happening now.
        const J body(J::Object{{QStringLiteral("place"), J(placeKind_)},
                               {QStringLiteral("placeId"), J(shop->id())},
                               {QStringLiteral("savedRecorder"), J(true)},
                               {QStringLiteral("simulate"), J(true)},
                               {QStringLiteral("customerAccountId"), customer_ ? J(customer_->id()) : J()},
                               {QStringLiteral("invoiceId"), invoiceId.isEmpty() ? J() : J(invoiceId)}});
        // The reply names no clip: a corrected retry (another shop) cannot tell which shop's clip
        // the server made, so no agent pulls one until the page knows.
        auto posting = simulateWrite_.create(client, QStringLiteral("api/videos/test"), Body(body), WriteOnce::Lookup{}, {},
                                             [](const J &) { return true; });
        const J reply = co_await posting;
        // Both tries for the same shop: that shop's clip is made either way.
        const bool shopUnknown = simulateWrite_.unsureKept()
                                 && simulateWrite_.firstSent()["placeId"].str() != body["placeId"].str();
        // Example: shop A was sent, its reply was lost, then the form changed to shop B. The clip
        // may belong to either, so the temporary agent is stopped and only the reload loop runs,
        // which shows the clip in the results whichever shop it is for.
        if (shopUnknown) {
            if (tempAgent_)
                tempAgent_->stop();
            tempAgent_.reset();
            // The text stands alone here, so the space meant for a following message is trimmed
            // off.
            toast_ = asFirstSent(simulateWrite_, QStringLiteral("تجد مقطعها في نتائج التجربة.")).trimmed();
            Q_EMIT stateChanged();
            auto reloading = loadResults();
            co_await reloading;
            startPolling();
            co_return;
        }
        const QString first = asFirstSent(simulateWrite_, QStringLiteral("تجد مقطعها في نتائج التجربة."));
        const QString shopId = shop->id();
        const auto main = Recorder::main();
        // No new agent is needed when this computer's main agent, or the temporary one from an
        // earlier simulation, already serves the shop. Otherwise the old temporary agent is
        // stopped before it is replaced, so the page holds one at most.
        const bool served = (main && main->shopId == shopId) || (tempAgent_ && tempAgent_->shopId == shopId);
        if (!served) {
            if (tempAgent_)
                tempAgent_->stop();
            tempAgent_ = std::make_shared<RecorderAgent>(shell_.data(), shopId);
            tempAgent_->start(Recorder::timing.firstMs);
        }
        // Whole minutes, the rest dropped: 120 + 180 seconds give 5, while 90 + 60 give 2.
        const qint64 minutes = ((*shop)["clipBeforeSeconds"].integer() + (*shop)["clipAfterSeconds"].integer()) / 60;
        toast_ = first + QStringLiteral("حُوكيت طباعة الآن في ") + (*shop)["name"].str() + QStringLiteral(". المقطع (")
                 + QString::number(minutes)
                 + QStringLiteral(" دقائق حول هذه اللحظة) يُسحب بالطريقة العادية بعد انتهاء مدته، ويبقى هذا الكمبيوتر يسحبه ما دامت الصفحة مفتوحة.");
        Q_EMIT stateChanged();
        auto reloading = loadResults();
        co_await reloading;
        startPolling();
    });
}

// Keeps to one loop at a time: a live token means one is already running. The loop gets its own
// copy of the token, so cancelling poll_ later ends exactly that loop.
void CamTestModel::startPolling()
{
    if (polling())
        return;
    poll_ = Cancel::make();
    pollLoop(std::static_pointer_cast<CamTestModel>(shared_from_this()), poll_);
}

// Static and given a weak reference, so the sleep between reloads does not keep a closed page
// alive. The page is held from the lock to the end of that round, reload included.
QCoro::Task<> CamTestModel::pollLoop(std::weak_ptr<CamTestModel> page, Cancel cancel)
{
    while (!cancel.isCancelled()) {
        auto sleeping = pause(pollMs, cancel);
        co_await sleeping;
        // The sleep also ends when cancelled, so the token is checked again before the page is
        // touched.
        if (cancel.isCancelled())
            co_return;
        const auto self = page.lock();
        if (!self)
            co_return;
        // Only while shown: another page in front stops the loop and the temporary agent.
        if (!self->shell_ || self->shell_->page().get() != self.get()) {
            // Also clears poll_, so polling() turns false and a later simulation can start a new
            // loop.
            self->stopBackground();
            co_return;
        }
        // A failed reload is dropped so that a short loss of connection does not end the loop; the
        // next round tries again after pollMs.
        try {
            auto reloading = self->loadResults();
            co_await reloading;
        } catch (...) {
        }
    }
}

// Ends the reload loop and the temporary agent only. Test runs and retries under way are not
// cancelled here, and their holds stay up until they finish.
void CamTestModel::stopBackground()
{
    poll_.cancel();
    poll_ = {};
    if (tempAgent_) {
        tempAgent_->stop();
        tempAgent_.reset();
    }
}

void CamTestModel::leave()
{
    stopBackground();
    if (shell_)
        shell_->back();
}

void CamTestModel::setConfirmDelete(bool on)
{
    if (on == confirmDelete_)
        return;
    confirmDelete_ = on;
    Q_EMIT stateChanged();
}

void CamTestModel::openCustomer(const J &row)
{
    const QString customerId = row["customerAccountId"].str();
    // A test made without a customer has no file to open, so the click does nothing.
    if (row.kind() != J::Kind::Obj || customerId.isEmpty() || !shell_)
        return;
    shell_->open<CustomerFileModel>(customerId, QStringLiteral("videos"));
}

void CamTestModel::deleteClip(const J &row)
{
    const QString id = row.id();
    if (rowsBusy_.contains(id))
        return;
    rowsBusy_.insert(id);
    Q_EMIT resultsChanged();
    run([this, id]() -> QCoro::Task<> {
        // Freed after the reload below, so the row stays busy until the list has been fetched
        // again.
        Release done{[this, id] {
            rowsBusy_.remove(id);
            Q_EMIT resultsChanged();
        }};
        const auto client = api();
        if (!client)
            co_return;
        auto deleting = client->del(QStringLiteral("api/videos/") + API::seg(id));
        co_await deleting;
        auto reloading = loadResults();
        co_await reloading;
    });
}

void CamTestModel::deleteAll()
{
    if (deletingAll_)
        return;
    // The first call just asks for confirmation and a second one deletes; setConfirmDelete(false)
    // takes the question back in between.
    if (!confirmDelete_) {
        confirmDelete_ = true;
        Q_EMIT stateChanged();
        return;
    }
    // Lowered before the request goes out, so another deletion, even after a failed one, has to be
    // confirmed again.
    confirmDelete_ = false;
    deletingAll_ = true;
    Q_EMIT stateChanged();
    run([this]() -> QCoro::Task<> {
        Release done{[this] {
            deletingAll_ = false;
            Q_EMIT stateChanged();
        }};
        const auto client = api();
        if (!client)
            co_return;
        auto deleting = client->del(QStringLiteral("api/videos/test"));
        co_await deleting;
        // Set once the server has answered and before the reload, so the message shows even if the
        // reload fails.
        toast_ = QStringLiteral("حُذفت كل مقاطع التجربة.");
        Q_EMIT stateChanged();
        auto reloading = loadResults();
        co_await reloading;
    });
}
