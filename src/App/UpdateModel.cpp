/*
 * Runs the update dialog's two background jobs, a download and then an install, and turns their
 * outcomes into the stages and texts a view binds to. Both are coroutines started without being
 * awaited, and they reach the model through a QPointer because it can go away while they wait. A
 * download has to succeed first: it fills file_, without which install() does nothing. A cancel
 * token stops the download, a shared atomic flag the unpacking. Fields are set before their signal
 * is emitted, so that a view reading a property again finds the new value.
 */
#include "UpdateModel.h"

#include "Bidi.h"
#include "Fmt.h"

#include <QTimer>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <exception>

namespace {

// 1024 × 1024 bytes, so 1,572,864 bytes come out as 1.5.
constexpr double mebibyte = 1'048'576.0;

QList<ReleaseNote> listed(const UpdateManifest &manifest, bool justUpdated)
{
    if (justUpdated) {
        // What is new in the installed version: its own notes, matched by their exact text.
        QList<ReleaseNote> out;
        // Text equality, not version order: notes for "1.2" do not match an installed "1.2.0", and
        // without a match the list is empty.
        const QString installed = Updater::currentText();
        for (const ReleaseNote &note : manifest.releases) {
            if (note.version == installed)
                out.append(note);
        }
        return out;
    }
    QList<ReleaseNote> out = Updater::newReleases(manifest);
    // With no release counted as newer, the manifest's first one is shown, so the list is empty
    // only when the manifest has no releases.
    if (out.isEmpty() && !manifest.releases.isEmpty())
        out.append(manifest.releases.first());
    return out;
}

} // namespace

// The list is built from this->manifest because the parameter of the same name has already been
// moved from. That relies on manifest being declared before releases in the class, since members
// are initialised in declaration order.
UpdateModel::UpdateModel(QString server, UpdateManifest manifest, bool justUpdated)
    : server(std::move(server)), manifest(std::move(manifest)), releases(listed(this->manifest, justUpdated)),
      stage_(justUpdated ? UpdateStage::Done : UpdateStage::Ready)
{
}

UpdateModel::~UpdateModel()
{
    // An unpack still running for a closed dialog ends at its next entry.
    if (stopInstall_)
        stopInstall_->store(true);
}

QString UpdateModel::subtitle() const
{
    if (stage_ == UpdateStage::Done)
        return QStringLiteral("أنت الآن على الإصدار ") + Updater::currentText();
    return QStringLiteral("الإصدار ") + manifest.version + QStringLiteral(" متاح · لديك الإصدار ") + Updater::currentText();
}

QString UpdateModel::title() const
{
    switch (stage_) {
    case UpdateStage::Done:
        return QStringLiteral("تمّ تحديث البرنامج");
    case UpdateStage::Downloaded:
        return QStringLiteral("التحديث جاهز للتثبيت");
    // Ready, Downloading and Failed share this title.
    default:
        return QStringLiteral("يتوفّر إصدار جديد");
    }
}

QString UpdateModel::stageName() const
{
    switch (stage_) {
    case UpdateStage::Ready:
        return QStringLiteral("ready");
    case UpdateStage::Downloading:
        return QStringLiteral("downloading");
    case UpdateStage::Downloaded:
        return QStringLiteral("downloaded");
    case UpdateStage::Failed:
        return QStringLiteral("failed");
    case UpdateStage::Done:
        return QStringLiteral("done");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new stage is not named here.
    return QString();
}

QVariantList UpdateModel::releaseList() const
{
    QVariantList out;
    for (const ReleaseNote &n : releases)
        out.append(QVariantMap{{QStringLiteral("version"), n.version},
                               {QStringLiteral("chip"), QStringLiteral("الإصدار ") + n.version},
                               {QStringLiteral("date"), Fmt::date(n.date)},
                               {QStringLiteral("notes"), n.notes}});
    return out;
}

QString UpdateModel::sizeText() const
{
    return Bidi::rtl(Bidi::ltr(Fmt::one(double(manifest.size) / mebibyte)) + QStringLiteral(" ميغابايت"));
}

QString UpdateModel::progressShown() const
{
    // reported_ keeps the figures of an earlier download when a new one starts, so the starting
    // text is compared as well; otherwise a second try would open with the first one's numbers.
    if (!reported_ || progressText_ == startingText)
        return progressText_;
    const auto [received, expected] = *reported_;
    return Bidi::rtl(Bidi::ltr(Fmt::whole(progress_) + QLatin1Char('%')) + QStringLiteral("  ·  ")
                     + Bidi::ltr(Fmt::one(double(received) / mebibyte)) + QStringLiteral(" ميغابايت") + QStringLiteral(" من ")
                     + Bidi::ltr(Fmt::one(double(expected) / mebibyte)) + QStringLiteral(" ميغابايت"));
}

QString UpdateModel::dateText() const
{
    return Fmt::date(manifest.date);
}

QString UpdateModel::installTitle() const
{
    return installing_ ? QStringLiteral("جارٍ التثبيت…") : QStringLiteral("تثبيت وإعادة التشغيل");
}

QString UpdateModel::readyText() const
{
    // step_ is empty except while an install is under way, so the general message returns as soon
    // as it is cleared.
    return step_.isEmpty() ? readyMessage : step_;
}

void UpdateModel::setStage(UpdateStage stage)
{
    if (stage_ == stage)
        return;
    stage_ = stage;
    Q_EMIT stageChanged();
}

void UpdateModel::setError(std::optional<QString> error)
{
    if (error_ == error)
        return;
    error_ = std::move(error);
    Q_EMIT errorChanged();
}

void UpdateModel::reportProgress(qint64 received, qint64 expected)
{
    // 5,242,880 of 20,971,520 bytes gives 25. An expected size of zero or less gives 0 instead of
    // a division by zero.
    progress_ = expected >= 1 ? 100.0 * double(received) / double(expected) : 0.0;
    reported_ = std::pair{received, expected};
    progressText_ = Fmt::whole(progress_) + QStringLiteral("%  ·  ") + Fmt::one(double(received) / mebibyte)
                    + QStringLiteral(" ميغابايت") + QStringLiteral(" من ") + Fmt::one(double(expected) / mebibyte)
                    + QStringLiteral(" ميغابايت");
    Q_EMIT progressChanged();
}

void UpdateModel::download()
{
    setError(std::nullopt);
    setStage(UpdateStage::Downloading);
    progress_ = 0;
    progressText_ = startingText;
    Q_EMIT progressChanged();
    // The previous token is replaced, not cancelled: no download is offered while one runs.
    task_ = Cancel::make();
    downloading(weak_from_this().lock(), this, task_);
}

void UpdateModel::stop()
{
    // Only asks for the end: the stage changes later, when downloading() sees the cancellation, so
    // the model still says Downloading for a moment.
    task_.cancel();
}

// `keep` is never read; as a parameter it lives in the coroutine's frame and so owns the model
// until the transfer ends, even if the dialog has dropped it.
QCoro::Task<> UpdateModel::downloading(std::shared_ptr<UpdateModel> keep, QPointer<UpdateModel> self, Cancel cancel)
{
    const QString server = self->server;
    const UpdateManifest manifest = self->manifest;
    // Each report is its own small main-thread step; a late one may still land after the end.
    const Updater::Progress progress = [self](qint64 received, qint64 expected) {
        QTimer::singleShot(0, self.data(), [self, received, expected] {
            if (self)
                self->reportProgress(received, expected);
        });
    };
    QString archive;
    std::optional<QString> failure;
    bool stopped = false;
    try {
        archive = co_await Updater::download(server, manifest, progress, cancel);
    } catch (const Cancelled &) {
        stopped = true;
    } catch (const UpdateError &e) {
        failure = e.message;
    } catch (...) {
        // A transfer broken off by stopping it counts as stopping.
        if (cancel.isCancelled())
            stopped = true;
        else
            failure = downloadMessage;
    }
    // `keep` is empty when no shared_ptr owns the model, so it may be gone after the wait.
    if (!self)
        co_return;
    if (stopped) {
        self->setStage(UpdateStage::Ready);
    } else if (failure) {
        // The message goes in before the stage, so a view reacting to the failed stage already
        // finds it.
        self->setError(failure);
        self->setStage(UpdateStage::Failed);
    } else {
        // Set before the stage is announced, because install() refuses to run without it.
        self->file_ = archive;
        self->setStage(UpdateStage::Downloaded);
    }
    Q_UNUSED(keep);
}

void UpdateModel::install(const std::function<void()> &close)
{
    if (!file_ || installing_)
        return;
    setError(std::nullopt);
    // Checked before anything is marked as installing, so a refusal leaves only a message to show
    // and the downloaded archive stays usable.
    if (!engine.canInstall()) {
        setError(folderMessage);
        return;
    }
    installing_ = true;
    step_ = checkingText;
    Q_EMIT installingChanged();
    // A new flag for each attempt, shared by the model, the pool's job and the coroutine: the
    // destructor can raise it while the others still hold it.
    stopInstall_ = std::make_shared<std::atomic<bool>>(false);
    const QPointer<UpdateModel> self = this;
    // The step's report goes through the application object, which outlives the pool's job;
    // the model may be gone by the time it lands.
    const std::function<void()> checked = [self] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self] {
            // Moves only from checking to unpacking: a report landing after the install has failed
            // finds the mark or the step cleared and changes nothing.
            if (self && self->installing_ && self->step_ == checkingText)
                self->setStep(unpackingText);
        }, Qt::QueuedConnection);
    };
    // What the job throws comes back as it was (QtConcurrent would wrap it).
    std::function<Prepared()> job = [prepare = engine.prepare, archive = *file_, checked, stop = stopInstall_] {
        // The job works on captured copies and never on the model itself, which the main thread
        // may destroy while this runs.
        try {
            return Prepared{prepare(archive, checked, *stop), nullptr};
        } catch (...) {
            return Prepared{QString(), std::current_exception()};
        }
    };
    preparing(self, std::move(job), engine, stopInstall_, close);
}

// Waits for the pool's job, then starts the installer. Both steps feed the same `failure`, so one
// place undoes the installing mark. The engine is a copy, usable whatever happens to the model.
QCoro::Task<> UpdateModel::preparing(QPointer<UpdateModel> self, std::function<Prepared()> job, Engine engine,
                                     std::shared_ptr<std::atomic<bool>> stop, std::function<void()> close)
{
    std::optional<QString> failure;
    QString stage;
    try {
        const Prepared prepared = co_await QtConcurrent::run(std::move(job));
        if (prepared.error)
            std::rethrow_exception(prepared.error);
        stage = prepared.stage;
    } catch (const UpdateError &e) {
        failure = e.message;
    } catch (...) {
        failure = installMessage;
    }
    // The dialog closed meanwhile: nothing is installed, and the stage waits for the next try.
    if (!self || stop->load())
        co_return;
    if (!failure) {
        try {
            engine.start(stage);
        } catch (const UpdateError &e) {
            failure = e.message;
        } catch (...) {
            failure = installMessage;
        }
    }
    if (failure) {
        // The stage stays Downloaded and file_ is kept, so another try needs no new download.
        self->installing_ = false;
        self->step_.clear();
        Q_EMIT self->installingChanged();
        self->setError(failure);
        co_return;
    }
    // installing_ stays true on success, which keeps a second install from starting while the
    // program closes.
    self->step_.clear();
    Q_EMIT self->installingChanged();
    // The close action drops the root state's hold on this model.
    const auto keep = self->weak_from_this().lock();
    close();
    engine.quit();
}

void UpdateModel::setStep(QString step)
{
    // The ready line has no signal of its own; it is read again on installingChanged.
    step_ = std::move(step);
    Q_EMIT installingChanged();
}

void UpdateModel::installAndClose()
{
    // Capturing `this` is enough here: preparing() calls the action only after finding the model
    // alive, and holds it during the call.
    install([this] { Q_EMIT closeRequested(); });
}
