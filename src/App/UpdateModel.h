#pragma once

#include "Cancel.h"
#include "Updater.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

enum class UpdateStage { Ready, Downloading, Downloaded, Failed, Done };

// The update dialog's state: offers a newer version, downloads it with visible progress and hands
// it to the installer; after an update it shows what is new in the installed version. The root
// state makes one per opening and drops it when the dialog closes; a running download holds it
// until the download ends.
class UpdateModel : public QObject, public std::enable_shared_from_this<UpdateModel>
{
    Q_OBJECT
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(QString stage READ stageName NOTIFY stageChanged)
    Q_PROPERTY(QString title READ title NOTIFY stageChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY stageChanged)
    Q_PROPERTY(QVariantList releases READ releaseList CONSTANT)
    Q_PROPERTY(QString sizeText READ sizeText CONSTANT)
    Q_PROPERTY(QString dateText READ dateText CONSTANT)
    Q_PROPERTY(double progress READ progressValue NOTIFY progressChanged)
    Q_PROPERTY(QString progressText READ progressLine NOTIFY progressChanged)
    Q_PROPERTY(QString progressShown READ progressShown NOTIFY progressChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(bool installing READ isInstalling NOTIFY installingChanged)
    Q_PROPERTY(QString installTitle READ installTitle NOTIFY installingChanged)
    Q_PROPERTY(QString readyText READ readyText NOTIFY installingChanged)

public:
    static inline const QString startingText = QStringLiteral("جارٍ بدء التنزيل…");
    static inline const QString downloadMessage =
        QStringLiteral("تعذّر تنزيل التحديث. تأكّد من الاتصال بالإنترنت ثم أعد المحاولة.");
    // The program's folder here is wherever it was unpacked; the message says what to do there.
    static inline const QString folderMessage = QStringLiteral(
        "لا يمكن استبدال البرنامج في مكانه الحالي. انقله إلى مجلد تملك صلاحية الكتابة فيه ثم أعد المحاولة.");
    static inline const QString installMessage = QStringLiteral("لم يبدأ التثبيت. أعد المحاولة.");
    static inline const QString readyMessage =
        QStringLiteral("نُزّل التحديث. سيُغلق البرنامج لثوانٍ ثم يُفتح من جديد بالإصدار الجديد.");
    // The install's steps before the program closes, as the ready line shows them.
    static inline const QString checkingText = QStringLiteral("جارٍ التحقق من توقيع التحديث…");
    static inline const QString unpackingText = QStringLiteral("جارٍ فكّ التحديث وتجهيزه للتثبيت…");

    UpdateModel(QString server, UpdateManifest manifest, bool justUpdated);
    ~UpdateModel() override;

    const QUuid id = QUuid::createUuid();
    const QString server;
    const UpdateManifest manifest;
    const QList<ReleaseNote> releases;

    UpdateStage stage() const { return stage_; }
    double progress() const { return progress_; }
    const QString &progressText() const { return progressText_; }
    const std::optional<QString> &error() const { return error_; }
    bool installing() const { return installing_; }
    // The running or last download's token; cancelling it stops the download.
    const Cancel &task() const { return task_; }
    const std::optional<QString> &file() const { return file_; }

    QString subtitle() const;
    QString title() const;

    // Starts a download (from ready or failed).
    Q_INVOKABLE void download();
    // Stops the running download, if any; the stage goes back to ready once it ends.
    Q_INVOKABLE void stop();
    // Installs the downloaded archive: marks itself installing, checks and unpacks it off the
    // window's thread (the ready line telling the step), then starts the installer, calls `close`
    // once and quits the program for the installer. A failure shows its message and ends the
    // installing mark; a model dropped meanwhile (the dialog closed) starts nothing. Does
    // nothing before a download or while installing.
    void install(const std::function<void()> &close);
    // The same for the view: its close action is the `closeRequested` signal.
    Q_INVOKABLE void installAndClose();

    // One progress report, on the main thread.
    void reportProgress(qint64 received, qint64 expected);

    // The engine's install steps; tests replace them. `prepare` runs on the thread pool (it
    // calls `checked` once the signature holds and ends early once `stop` is true) and gives the
    // stage; the others run on the main thread.
    struct Engine
    {
        using Prepare = std::function<QString(const QString &archive, const std::function<void()> &checked,
                                              const std::atomic<bool> &stop)>;
        std::function<bool()> canInstall = [] { return Updater::canInstall(); };
        Prepare prepare = [](const QString &archive, const std::function<void()> &checked, const std::atomic<bool> &stop) {
            return Updater::prepare(plan(archive), checked, &stop);
        };
        std::function<void(const QString &)> start = [](const QString &stage) {
            Updater::start(plan(QString()), stage);
        };
        std::function<void()> quit = [] { Updater::quitForInstall(); };

        static Updater::InstallPlan plan(const QString &archive)
        {
            return Updater::InstallPlan{archive, Updater::target(), QCoreApplication::applicationPid(), Updater::publicKey()};
        }
    };
    Engine engine;

    QString idText() const { return id.toString(QUuid::WithoutBraces); }
    QString stageName() const;
    QVariantList releaseList() const;
    QString sizeText() const;
    QString dateText() const;
    double progressValue() const { return progress_; }
    QString progressLine() const { return progressText_; }
    // The progress line as shown: its figures isolated, read right to left.
    QString progressShown() const;
    QString errorText() const { return error_.value_or(QString()); }
    bool isInstalling() const { return installing_; }
    QString installTitle() const;
    QString readyText() const;

Q_SIGNALS:
    void stageChanged();
    void progressChanged();
    void errorChanged();
    void installingChanged();
    void closeRequested();

private:
    static QCoro::Task<> downloading(std::shared_ptr<UpdateModel> keep, QPointer<UpdateModel> self, Cancel cancel);
    // The install's part on the pool: the stage, or what it threw.
    struct Prepared
    {
        QString stage;
        std::exception_ptr error;
    };
    static QCoro::Task<> preparing(QPointer<UpdateModel> self, std::function<Prepared()> job, Engine engine,
                                   std::shared_ptr<std::atomic<bool>> stop, std::function<void()> close);
    void setStep(QString step);
    void setStage(UpdateStage stage);
    void setError(std::optional<QString> error);

    UpdateStage stage_ = UpdateStage::Ready;
    double progress_ = 0;
    QString progressText_;
    std::optional<std::pair<qint64, qint64>> reported_;
    std::optional<QString> error_;
    bool installing_ = false;
    QString step_;                                  // the install's step while it runs
    std::shared_ptr<std::atomic<bool>> stopInstall_;
    Cancel task_;
    std::optional<QString> file_;
};
