#include "UpdateModel.h"

#include "Bidi.h"
#include "Fmt.h"

#include <QTimer>
#include <QVariantMap>

namespace {

constexpr double mebibyte = 1'048'576.0;

QList<ReleaseNote> listed(const UpdateManifest &manifest, bool justUpdated)
{
    if (justUpdated) {
        // What is new in the installed version: its own notes, matched by their exact text.
        QList<ReleaseNote> out;
        const QString installed = Updater::currentText();
        for (const ReleaseNote &note : manifest.releases) {
            if (note.version == installed)
                out.append(note);
        }
        return out;
    }
    QList<ReleaseNote> out = Updater::newReleases(manifest);
    if (out.isEmpty() && !manifest.releases.isEmpty())
        out.append(manifest.releases.first());
    return out;
}

} // namespace

UpdateModel::UpdateModel(QString server, UpdateManifest manifest, bool justUpdated)
    : server(std::move(server)), manifest(std::move(manifest)), releases(listed(this->manifest, justUpdated)),
      stage_(justUpdated ? UpdateStage::Done : UpdateStage::Ready)
{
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
    task_.cancel();
}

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
    if (!self)
        co_return;
    if (stopped) {
        self->setStage(UpdateStage::Ready);
    } else if (failure) {
        self->setError(failure);
        self->setStage(UpdateStage::Failed);
    } else {
        self->file_ = archive;
        self->setStage(UpdateStage::Downloaded);
    }
    Q_UNUSED(keep);
}

void UpdateModel::install(const std::function<void()> &close)
{
    if (!file_ || installing_)
        return;
    // The close action drops the root state's hold on this model.
    const auto keep = weak_from_this().lock();
    setError(std::nullopt);
    if (!engine.canInstall()) {
        setError(folderMessage);
        return;
    }
    try {
        engine.install(*file_);
    } catch (const UpdateError &e) {
        setError(e.message);
        return;
    } catch (...) {
        setError(installMessage);
        return;
    }
    installing_ = true;
    Q_EMIT installingChanged();
    const auto quit = engine.quit;
    close();
    quit();
}

void UpdateModel::installAndClose()
{
    install([this] { Q_EMIT closeRequested(); });
}
