#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class LeaveGuard;
class PageModel;
class ShellModel;

// The keep-or-discard prompt for a page whose draft must not be dropped silently.
class LeavePromptModel : public QObject, public std::enable_shared_from_this<LeavePromptModel>
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QString note READ note CONSTANT)

public:
    // `guardPage` must adopt LeaveGuard; the prompt keeps it alive.
    LeavePromptModel(ShellModel *shell, std::shared_ptr<PageModel> guardPage, std::function<void()> go);

    static QString keepFailedText();

    const QPointer<ShellModel> shell;
    const std::shared_ptr<PageModel> guardPage;
    const std::function<void()> go;

    // The prompt's line under its title: that the draft was saved, unless the page holds edits
    // the server lacks, which it names.
    QString note() const;

    bool busy() const { return busy_; }
    const std::optional<QString> &error() const { return error_; }
    QString errorText() const { return error_.value_or(QString()); }
    bool hasError() const { return error_.has_value(); }

    // Keep the draft, then go on; a failed keep leaves the prompt open with the error.
    Q_INVOKABLE void keep();
    // Discard the draft, then go on.
    Q_INVOKABLE void discard();
    // Stay on the page: close the prompt and run nothing. Ignored while busy.
    Q_INVOKABLE void stay();

Q_SIGNALS:
    void busyChanged();
    void errorChanged();

private:
    static QCoro::Task<> keeping(std::shared_ptr<LeavePromptModel> self);
    static QCoro::Task<> discarding(std::shared_ptr<LeavePromptModel> self);
    LeaveGuard *guard() const;
    void setBusy(bool busy);
    void setError(std::optional<QString> error);
    // Closes this prompt and runs its action, unless a newer prompt took its place meanwhile.
    void finish();

    bool busy_ = false;
    std::optional<QString> error_;
};
