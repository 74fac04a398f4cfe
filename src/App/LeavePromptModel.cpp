/*
 * Resolves a page's unsaved draft by saving or discarding it, then runs the action that was held
 * back. Both paths mark the prompt busy, await the page's guard and end in finish, except that a
 * failed save shows an error and keeps the prompt open. The coroutines own the prompt through a
 * shared pointer, so it must itself be held by one.
 */
#include "LeavePromptModel.h"

#include "LeaveGuard.h"
#include "PageModel.h"
#include "ShellModel.h"

LeavePromptModel::LeavePromptModel(ShellModel *shell, std::shared_ptr<PageModel> guardPage, std::function<void()> go)
    : shell(shell), guardPage(std::move(guardPage)), go(std::move(go))
{
}

QString LeavePromptModel::keepFailedText()
{
    return QStringLiteral("تعذّر حفظ المسودة. تحقق من الاتصال ثم أعد المحاولة، أو تجاهل الطلب.");
}

QString LeavePromptModel::note() const
{
    const LeaveGuard *g = guard();
    const QString unsaved = g ? g->unsavedNote() : QString();
    if (unsaved.isEmpty())
        return QStringLiteral("حُفظ تلقائياً كمسودة. هل تريد إبقاءه في المسودات لإكماله لاحقاً، أم تجاهله وحذفه؟");
    return unsaved + QStringLiteral(" هل تريد حفظه كمسودة لإكماله لاحقاً، أم تجاهله وحذفه؟");
}

LeaveGuard *LeavePromptModel::guard() const
{
    // Non-null by the constructor's precondition, which the two coroutines rely on without a test.
    return dynamic_cast<LeaveGuard *>(guardPage.get());
}

void LeavePromptModel::setBusy(bool busy)
{
    if (busy_ == busy)
        return;
    busy_ = busy;
    Q_EMIT busyChanged();
}

void LeavePromptModel::setError(std::optional<QString> error)
{
    if (error_ == error)
        return;
    error_ = std::move(error);
    Q_EMIT errorChanged();
}

void LeavePromptModel::keep()
{
    if (busy_)
        return;
    setBusy(true);
    setError(std::nullopt);
    // The shared pointer keeps the prompt alive through the wait, even if the shell drops it.
    keeping(shared_from_this());
}

void LeavePromptModel::discard()
{
    if (busy_)
        return;
    setBusy(true);
    discarding(shared_from_this());
}

void LeavePromptModel::stay()
{
    if (busy_ || !shell || shell->leavePrompt().get() != this)
        return;
    shell->closeLeavePrompt();
}

void LeavePromptModel::finish()
{
    if (!shell || shell->leavePrompt().get() != this)
        return;
    // Closing may release the shell's reference to this prompt; without this one, go could be
    // destroyed before it is called.
    const auto keepAlive = shared_from_this();
    shell->closeLeavePrompt();
    go();
}

QCoro::Task<> LeavePromptModel::keeping(std::shared_ptr<LeavePromptModel> self)
{
    bool saved = false;
    try {
        auto work = self->guard()->keep();
        saved = co_await work;
    } catch (...) {
        saved = false;
    }
    self->setBusy(false);
    if (saved)
        self->finish();
    else
        self->setError(keepFailedText());
}

QCoro::Task<> LeavePromptModel::discarding(std::shared_ptr<LeavePromptModel> self)
{
    try {
        auto work = self->guard()->discard();
        co_await work;
    } catch (...) {
        // Discarding reports nothing; the switch goes on regardless.
    }
    // Reached after success and failure alike, unlike keeping.
    self->setBusy(false);
    self->finish();
}
