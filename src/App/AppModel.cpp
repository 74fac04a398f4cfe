/*
 * Switches the application between the sign-in page and the shell, and runs two asynchronous jobs
 * beside that: saving edits before the window closes, and looking for updates. The page, dialog
 * and update setters signal only on a real change, and the view follows those signals. The
 * coroutines here are static and hold the model through a QPointer, which they test after a wait,
 * because the model may be destroyed while they are suspended. Dialogs that open unasked are
 * parked until a shell exists.
 */
#include "AppModel.h"

#include "API.h"
#include "LeaveGuard.h"
#include "LoginModel.h"
#include "ShellModel.h"

#include "UpdateModel.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <chrono>

AppModel::Options AppModel::defaults()
{
    Options o;
    o.arguments = QCoreApplication::arguments();
    o.settingsPath = AppSettings::filePath();
    o.defaultsPath = UserDefaults::filePath();
    o.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return o;
}

AppModel::AppModel(Options options, QObject *parent) : QObject(parent), options_(std::move(options))
{
    // The order matters: the client needs the loaded address, and the sign-in page reads both the
    // settings and the client.
    settings = AppSettings::load(options_.arguments, options_.settingsPath);
    api = API::create(settings.serverUrl);
    setLogin(LoginModel::create(this));
}

AppModel::~AppModel() = default;

QString AppModel::sessionExpiredText()
{
    return QStringLiteral("انتهت الجلسة. سجّل الدخول من جديد.");
}

QObject *AppModel::loginObject() const
{
    return login_.get();
}

QObject *AppModel::shellObject() const
{
    return shell_.get();
}

QObject *AppModel::updateDialogObject() const
{
    return updateDialog_.get();
}

void AppModel::setLogin(std::shared_ptr<LoginModel> login)
{
    if (login_ == login)
        return;
    // The replaced page lives until this function returns, so handlers of loginChanged that still
    // touch it find a valid object while the getter already gives the new one.
    const auto old = std::exchange(login_, std::move(login));
    Q_EMIT loginChanged();
}

void AppModel::setShell(std::shared_ptr<ShellModel> shell)
{
    if (shell_ == shell)
        return;
    const auto old = std::exchange(shell_, std::move(shell));
    Q_EMIT shellChanged();
    // An offer held back while the user signed in shows now.
    if (shell_ && heldOffer_ && !updateDialog_)
        setUpdateDialog(std::exchange(heldOffer_, nullptr));
}

void AppModel::saveSettings()
{
    // serverUrl is a property notified by settingsChanged, so the view learns of a new address
    // through this call.
    settings.save(options_.arguments, options_.settingsPath);
    Q_EMIT settingsChanged();
}

bool AppModel::openUrl(const QUrl &url) const
{
    // An empty function would throw when called; here it counts as "could not open".
    return options_.openUrl && options_.openUrl(url);
}

void AppModel::signedIn()
{
    // Running requests can keep the client alive longer than this model, so the callback must not
    // hold a plain this. It belongs to the current client; one made by useServer gets its own at
    // the next sign-in.
    const QPointer<AppModel> self(this);
    api->onSessionExpired = [self] {
        if (self)
            self->expireSession();
    };
    // The shell is in place before the sign-in page goes, so handlers of loginChanged never find
    // both empty.
    setShell(ShellModel::create(this));
    setLogin(nullptr);
}

void AppModel::expireSession()
{
    // Every request that met the refused session runs this; only the first finds a shell.
    if (!shell_)
        return;
    // Edits the page could not save are lost with the session: the sign-in page names them.
    QString text = sessionExpiredText();
    // The note has to be read before the shell is dropped below. The cast gives null for a page
    // that guards no draft.
    if (const auto *guard = dynamic_cast<const LeaveGuard *>(shell_->page().get())) {
        const QString note = guard->unsavedNote();
        if (!note.isEmpty())
            text += QLatin1Char('\n') + note;
    }
    setShell(nullptr);
    auto next = LoginModel::create(this);
    // The error is set before the page is published, so the view's first look at it already
    // includes the message.
    next->setError(text);
    setLogin(std::move(next));
}

bool AppModel::mayClose()
{
    // Set by allowClose: the window asks again when it closes itself after closeReady, and this
    // lets it through.
    if (closeAllowed_)
        return true;
    // Further close attempts during a running save are refused without starting a second save.
    if (closing_)
        return false;
    const auto *guard = shell_ ? dynamic_cast<const LeaveGuard *>(shell_->page().get()) : nullptr;
    if (!guard || guard->unsavedNote().isEmpty())
        return true;
    // Must come before closeWork, which runs at once up to its first wait. If the save finishes
    // immediately, closing is switched off inside that call, and setting it afterwards would leave
    // it on.
    setClosing(true);
    closeWork(this, shell_);
    return false;
}

void AppModel::setClosing(bool closing)
{
    if (closing_ == closing)
        return;
    closing_ = closing;
    Q_EMIT closingChanged();
}

void AppModel::allowClose()
{
    // Must precede closeReady, whose handler may close the window and so call mayClose again
    // before the emit returns.
    closeAllowed_ = true;
    setClosing(false);
    Q_EMIT closeReady();
}

QCoro::Task<> AppModel::keepForClose(QPointer<AppModel> self, std::shared_ptr<PageModel> page)
{
    bool saved = false;
    try {
        // The cast cannot be null: mayClose tested the same page, and nothing was awaited since.
        // An exception from the save leaves saved false.
        auto keeping = dynamic_cast<LeaveGuard *>(page.get())->keep();
        saved = co_await keeping;
    } catch (...) {
    }
    if (!self)
        co_return;
    // Stored as well as signalled, because a save that ends without waiting emits before closeWork
    // listens.
    self->closeKeptResult_ = saved;
    Q_EMIT self->closeKept(saved);
}

QCoro::Task<> AppModel::closeWork(QPointer<AppModel> self, std::shared_ptr<ShellModel> shell)
{
    const std::shared_ptr<PageModel> page = shell->page();
    // The save runs on its own: the wait below may end first, and the save must not be cut off.
    self->closeKeptResult_.reset();
    keepForClose(self, page);
    // Already filled when the save ended without suspending; waiting for the signal then would
    // only run into the timeout.
    std::optional<bool> saved = self->closeKeptResult_;
    if (!saved) {
        // Gives an empty optional on timeout. With the default 5000 ms, a save needing 7 seconds
        // leaves saved empty after 5, and the prompt is asked while the save goes on.
        auto kept = qCoro(self.data(), &AppModel::closeKept, std::chrono::milliseconds(self->options_.closeWaitMs));
        saved = co_await kept;
    }
    if (!self)
        co_return;
    if (saved && *saved) {
        self->allowClose();
        co_return;
    }
    // Reached by both a failed save and a timeout. If the shell or its page was replaced during
    // the wait, the prompt would ask about a page that is gone, so closing is allowed instead.
    self->setClosing(false);
    // Not saved in time: the leave prompt asks, and its keep or discard closes the window.
    if (self->shell_ != shell || shell->page() != page) {
        self->allowClose();
        co_return;
    }
    shell->askBeforeClosing([self] {
        if (self)
            self->allowClose();
    });
}

// Comparing the shell also covers a user who has signed in again meanwhile: a late answer for the
// old shell leaves the new one alone.
void AppModel::signedOut(ShellModel *shell)
{
    // A session expiry during the sign-out request has already shown the sign-in page.
    if (!shell_ || shell_.get() != shell)
        return;
    setShell(nullptr);
    setLogin(LoginModel::create(this));
}

void AppModel::useServer(const QString &url)
{
    settings.serverUrl = url;
    saveSettings();
    // Work that copied the old shared pointer finishes against the old server; later readers of
    // api get the new client.
    api = API::create(url);
}

// --- updates ---

void AppModel::setAvailableUpdate(std::optional<UpdateManifest> manifest)
{
    if (availableUpdate_ == manifest)
        return;
    availableUpdate_ = std::move(manifest);
    Q_EMIT availableUpdateChanged();
}

void AppModel::setUpdateDialog(std::shared_ptr<UpdateModel> dialog)
{
    if (updateDialog_ == dialog)
        return;
    updateDialog_ = std::move(dialog);
    Q_EMIT updateDialogChanged();
}

QString AppModel::updateLabel() const
{
    return availableUpdate_ ? QStringLiteral("تحديث متاح · ") + availableUpdate_->version : QString();
}

void AppModel::windowShown()
{
    if (shown_)
        return;
    // Set before the signal, so holdsLoads is already false for its handlers.
    shown_ = true;
    Q_EMIT firstFrameShown();
}

void AppModel::startUpdates()
{
    // The timer doubles as the "already started" mark.
    if (timer_)
        return;
    timer_ = new QTimer(this);
    timer_->setInterval(options_.updateIntervalMs);
    connect(timer_, &QTimer::timeout, this, [this] { checking(this, false); });
    timer_->start();

    const bool updated = options_.arguments.contains(QStringLiteral("--updated"));
    // After an update, the notes take the place of the first check, so the first real check comes
    // with the timer, three hours in by default.
    QTimer::singleShot(options_.firstCheckDelayMs, this, [this, updated] {
        if (updated)
            whatsNew(this, false);
        else
            checking(this, false);
    });
}

QCoro::Task<> AppModel::checkForUpdates(bool manual)
{
    return checking(this, manual);
}

void AppModel::checkForUpdatesNow()
{
    if (manualCheck_)
        return;
    // Cleared by alertClosed, or by checking when it finds an update and thus raises no alert.
    manualCheck_ = true;
    checking(this, true);
}

void AppModel::alertClosed()
{
    manualCheck_ = false;
}

QCoro::Task<> AppModel::checking(QPointer<AppModel> self, bool manual)
{
    if (!self)
        co_return;
    // Copied, since the address may change during the fetch.
    const QString server = self->settings.serverUrl;
    auto fetching = Updater::fetch(server);
    const std::optional<UpdateManifest> fetched = co_await fetching;
    if (!self)
        co_return;

    std::optional<UpdateManifest> newer;
    // Only a strictly higher version counts: with 2.0.0 installed, 2.1.0 is an update and 2.0.0 is
    // not. A failed fetch also leaves newer empty, which withdraws an update found earlier.
    if (fetched && Updater::compare(fetched->version, Updater::currentText()) == std::strong_ordering::greater)
        newer = fetched;
    self->setAvailableUpdate(newer);

    if (newer) {
        // A periodic check offers each version once in a row: after 2.1.0 was offered, the next
        // tick finding 2.1.0 stays quiet, while 2.2.0 is offered. A manual check shows it
        // regardless.
        if (self->announced_ == newer->version && !manual)
            co_return;
        self->announced_ = newer->version;
        if (manual)
            self->showUpdate();
        else
            self->offerUpdate();
        if (manual)
            self->manualCheck_ = false;   // no alert to wait for
        co_return;
    }
    if (!manual)
        co_return;
    if (!fetched) {
        // Not reaching the server is not being up to date.
        Q_EMIT self->alert(QStringLiteral("تعذّر التحقق من التحديثات"),
                           QStringLiteral("تعذّر الوصول إلى خادم التحديثات. تحقق من الاتصال ثم أعد المحاولة."));
        co_return;
    }
    Q_EMIT self->alert(QStringLiteral("البرنامج محدَّث"),
                       QStringLiteral("أنت على أحدث إصدار (") + Updater::currentText() + QStringLiteral(")."));
}

void AppModel::showUpdate()
{
    if (!availableUpdate_ || updateDialog_)
        return;
    // Otherwise the parked offer would open again at the next sign-in, after the user has already
    // seen this dialog.
    heldOffer_.reset();
    setUpdateDialog(std::make_shared<UpdateModel>(settings.serverUrl, *availableUpdate_, false));
}

void AppModel::offerUpdate()
{
    if (!availableUpdate_ || updateDialog_)
        return;
    present(std::make_shared<UpdateModel>(settings.serverUrl, *availableUpdate_, false));
}

void AppModel::present(std::shared_ptr<UpdateModel> dialog)
{
    // Nobody asked for it: over the sign-in page it would take the keys of a user typing the
    // password (and their Return would start the download), so it waits for the shell.
    if (!shell_) {
        // A newer unasked dialog replaces one still waiting.
        heldOffer_ = std::move(dialog);
        return;
    }
    setUpdateDialog(std::move(dialog));
}

QCoro::Task<> AppModel::showWhatsNew()
{
    return whatsNew(this, true);
}

QCoro::Task<> AppModel::whatsNew(QPointer<AppModel> self, bool asked)
{
    if (!self)
        co_return;
    const QString server = self->settings.serverUrl;
    auto fetching = Updater::fetch(server);
    const std::optional<UpdateManifest> fetched = co_await fetching;
    if (!self || !fetched)
        co_return;
    const QString installed = Updater::currentText();
    // Notes are shown only if the manifest lists the installed version itself. The open dialog is
    // checked after the fetch because one may have appeared meanwhile.
    const bool hasNotes = std::any_of(fetched->releases.cbegin(), fetched->releases.cend(),
                                      [&](const ReleaseNote &n) { return n.version == installed; });
    if (!hasNotes || self->updateDialog_)
        co_return;
    auto dialog = std::make_shared<UpdateModel>(server, *fetched, true);
    // A dialog the user asked for opens even without a shell; the unasked one may have to wait.
    if (asked)
        self->setUpdateDialog(std::move(dialog));
    else
        self->present(std::move(dialog));
}

void AppModel::closeUpdateDialog()
{
    setUpdateDialog(nullptr);
}
