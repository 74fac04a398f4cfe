#pragma once

#include "Settings.h"
#include "Updater.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class API;
class LoginModel;
class PageModel;
class QTimer;
class ShellModel;
class UpdateModel;

// The root state: settings, the one server client, the sign-in page or the shell, and the
// update checks. Exactly one of login and shell is set after each step.
class AppModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *login READ loginObject NOTIFY loginChanged)
    Q_PROPERTY(QObject *shell READ shellObject NOTIFY shellChanged)
    Q_PROPERTY(QString serverUrl READ serverUrl NOTIFY settingsChanged)
    Q_PROPERTY(bool hasUpdate READ hasUpdate NOTIFY availableUpdateChanged)
    Q_PROPERTY(QString updateLabel READ updateLabel NOTIFY availableUpdateChanged)
    Q_PROPERTY(QObject *updateDialog READ updateDialogObject NOTIFY updateDialogChanged)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(bool closing READ closing NOTIFY closingChanged)

public:
    // What the root state takes from its surroundings; tests replace all of it.
    struct Options
    {
        QStringList arguments;
        QString settingsPath;
        // The per-computer user defaults (the shop whose recorder this computer serves); read only.
        QString defaultsPath;
        int updateIntervalMs = 10'800'000;
        int firstCheckDelayMs = 3'000;
        // How long closing the window waits for the page's save before it asks instead.
        int closeWaitMs = 5'000;
        // Opens an address in the default browser; false when nothing could open it.
        std::function<bool(const QUrl &)> openUrl;
        // The sign-in page's first load waits for `windowShown()`: the network's set-up (the
        // TLS library, the certificates) then never holds up the window's first frame.
        bool loadAfterFirstFrame = false;
    };
    // The process's arguments, the settings file, the real intervals and the system browser.
    static Options defaults();

    explicit AppModel(Options options = defaults(), QObject *parent = nullptr);
    ~AppModel() override;

    AppSettings settings;
    std::shared_ptr<API> api;

    const std::shared_ptr<LoginModel> &login() const { return login_; }
    const std::shared_ptr<ShellModel> &shell() const { return shell_; }
    QObject *loginObject() const;
    QObject *shellObject() const;
    QString serverUrl() const { return settings.serverUrl; }
    const QStringList &arguments() const { return options_.arguments; }
    const QString &defaultsPath() const { return options_.defaultsPath; }
    QString version() const { return Updater::currentText(); }

    // Called by the sign-in page after a successful sign-in.
    void signedIn();
    // Called by the shell once its sign-out request returned.
    void signedOut(ShellModel *shell);
    // Stores the address and replaces the client.
    void useServer(const QString &url);
    void saveSettings();
    bool openUrl(const QUrl &url) const;

    // --- updates ---
    const std::optional<UpdateManifest> &availableUpdate() const { return availableUpdate_; }
    bool hasUpdate() const { return availableUpdate_.has_value(); }
    const std::shared_ptr<UpdateModel> &updateDialog() const { return updateDialog_; }
    QObject *updateDialogObject() const;
    QString updateLabel() const;

    // The window has drawn its first frame; loads held for it start.
    void windowShown();
    // Whether loads still wait for the window's first frame.
    bool holdsLoads() const { return options_.loadAfterFirstFrame && !shown_; }

    // The first call starts the repeating check and the first check (or what is new after an
    // update); later calls do nothing.
    Q_INVOKABLE void startUpdates();
    QCoro::Task<> checkForUpdates(bool manual);
    // The menu command: a manual check. It waits until its alert is closed: the command does
    // nothing while a manual check runs or its alert is open.
    Q_INVOKABLE void checkForUpdatesNow();
    // The window closed the alert last shown.
    Q_INVOKABLE void alertClosed();
    Q_INVOKABLE void showUpdate();
    QCoro::Task<> showWhatsNew();
    // True while a dialog nobody asked for waits for the sign-in.
    bool dialogWaiting() const { return bool(heldOffer_); }
    Q_INVOKABLE void closeUpdateDialog();
    // Shows a dialog made elsewhere (the screenshot tour's sample update).
    void openUpdateDialog(std::shared_ptr<UpdateModel> dialog) { setUpdateDialog(std::move(dialog)); }

    static QString sessionExpiredText();

    // --- closing the window ---
    // Asked by the window before it closes: true when it may close now. Otherwise the page's
    // unsaved edits are being saved (`closing` is on meanwhile); `closeReady` follows once they
    // are, and the leave prompt asks when they cannot be.
    Q_INVOKABLE bool mayClose();
    bool closing() const { return closing_; }

Q_SIGNALS:
    void loginChanged();
    void shellChanged();
    void settingsChanged();
    void availableUpdateChanged();
    void updateDialogChanged();
    // A modal alert with one confirming button; the view answers it.
    void alert(const QString &title, const QString &text);
    void closingChanged();
    // The window may close now; it closes itself.
    void closeReady();
    // A page's save that the close waits for has ended.
    void closeKept(bool saved);
    void firstFrameShown();

private:
    static QCoro::Task<> checking(QPointer<AppModel> self, bool manual);
    static QCoro::Task<> whatsNew(QPointer<AppModel> self, bool asked);
    void expireSession();
    void setClosing(bool closing);
    void allowClose();
    static QCoro::Task<> closeWork(QPointer<AppModel> self, std::shared_ptr<ShellModel> shell);
    static QCoro::Task<> keepForClose(QPointer<AppModel> self, std::shared_ptr<PageModel> page);
    void setLogin(std::shared_ptr<LoginModel> login);
    void setShell(std::shared_ptr<ShellModel> shell);
    void setAvailableUpdate(std::optional<UpdateManifest> manifest);
    void setUpdateDialog(std::shared_ptr<UpdateModel> dialog);
    // The dialog of an update found by the periodic check.
    void offerUpdate();
    // Shows a dialog nobody asked for (an offer, what is new): at once in the shell, held until the
    // sign-in otherwise.
    void present(std::shared_ptr<UpdateModel> dialog);

    Options options_;
    std::shared_ptr<LoginModel> login_;
    std::shared_ptr<ShellModel> shell_;
    std::optional<UpdateManifest> availableUpdate_;
    std::shared_ptr<UpdateModel> updateDialog_;
    std::shared_ptr<UpdateModel> heldOffer_;
    std::optional<QString> announced_;
    bool manualCheck_ = false;   // a manual check runs or its alert is open
    QTimer *timer_ = nullptr;
    bool closing_ = false;
    bool shown_ = false;
    bool closeAllowed_ = false;
    std::optional<bool> closeKeptResult_;
};
