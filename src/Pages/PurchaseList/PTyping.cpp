#include "PTyping.h"

#include "SaveLock.h"

#include <cmath>

void PTyping::run(bool now, Action action)
{
    cancel();
    if (owner_.isCancelled())
        return;
    wait_ = std::make_shared<Wait>();
    if (owner_) {
        // The wait's own token follows the owner's, so the one timer wakes on either.
        QObject::connect(owner_.signal(), &CancelSignal::cancelled, wait_->cancel.signal(),
                         [wait = std::weak_ptr<Wait>(wait_)] {
                             if (const auto w = wait.lock())
                                 w->cancel.cancel();
                         });
    }
    waitThenRun(wait_, now ? 0 : int(std::lround(ms * scale)), std::move(action));
}

void PTyping::cancel()
{
    if (wait_) {
        wait_->waiting = false;
        wait_->cancel.cancel();
    }
    wait_.reset();
}

bool PTyping::pending() const
{
    return wait_ && wait_->waiting;
}

QCoro::Task<> PTyping::waitThenRun(std::shared_ptr<Wait> wait, int ms, Action action)
{
    try {
        auto sleeping = pause(ms, wait->cancel);
        co_await sleeping;
    } catch (...) {
        co_return;
    }
    wait->waiting = false;
    if (wait->cancel.isCancelled())
        co_return;
    runAction(std::move(action));
}

QCoro::Task<> PTyping::runAction(Action action)
{
    try {
        auto work = action();
        co_await work;
    } catch (...) {
        // A detached task lets nothing escape; the actions report their own failures.
    }
}
