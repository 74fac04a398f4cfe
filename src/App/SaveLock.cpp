/*
 * Queues coroutines that want the same lock, and lets a coroutine sleep until a timer fires or its
 * token is called off. A waiter suspends in `waiters` while `held` is true; `unlock()` hands it
 * the lock without clearing `held`, so no newcomer can slip in before it resumes. `close()` wakes
 * the rest, and `gone` makes their `await_resume()` throw.
 */
#include "SaveLock.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

bool SaveLock::Awaiter::await_ready() const noexcept
{
    if (state->held)
        return false;
    state->held = true;
    return true;
}

void SaveLock::Awaiter::await_suspend(std::coroutine_handle<> h)
{
    state->waiters.append(h);
}

void SaveLock::Awaiter::await_resume() const
{
    if (state->gone)
        throw Cancelled();
}

bool SaveLock::tryLock() const
{
    if (state_->held)
        return false;
    state_->held = true;
    return true;
}

void SaveLock::close()
{
    state_->gone = true;
    // The list is emptied first, so a later `unlock()` cannot resume the same handle a second
    // time.
    const auto waiters = std::exchange(state_->waiters, {});
    for (const auto h : waiters)
        QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
}

void SaveLock::unlock(const std::shared_ptr<State> &state)
{
    if (state->waiters.isEmpty()) {
        state->held = false;
        return;
    }
    // The lock passes straight to the longest waiter, resumed from the event loop rather than
    // inside the releasing operation.
    const auto next = state->waiters.takeFirst();
    QMetaObject::invokeMethod(QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
}

namespace {

class Nap
{
public:
    Nap(int ms, Cancel cancel) : ms_(ms), cancel_(std::move(cancel)), s_(std::make_unique<State>()) {}

    bool await_ready() const noexcept { return cancel_.isCancelled(); }
    void await_suspend(std::coroutine_handle<> h)
    {
        State *s = s_.get();
        s->timer.setSingleShot(true);
        // Whichever comes first resumes the task, once; the other is cut off before.
        const auto wake = [s, h] {
            // Cutting both connections comes before `resume()`, which may run the task to its end
            // and destroy this state with its timer.
            s->timer.stop();
            QObject::disconnect(s->timeout);
            QObject::disconnect(s->cancelled);
            h.resume();
        };
        s->timeout = QObject::connect(&s->timer, &QTimer::timeout, wake);
        if (cancel_)
            s->cancelled = QObject::connect(cancel_.signal(), &CancelSignal::cancelled, &s->timer, wake);
        s->timer.start(std::max(0, ms_));
    }
    // Throws nothing: a pause cut short ends like one that ran out, so the caller checks its
    // token.
    void await_resume() const noexcept {}

private:
    struct State
    {
        QTimer timer;
        QMetaObject::Connection timeout;
        QMetaObject::Connection cancelled;
    };
    int ms_;
    Cancel cancel_;
    std::unique_ptr<State> s_;
};

} // namespace

QCoro::Task<> pause(int ms, Cancel cancel)
{
    co_await Nap(ms, std::move(cancel));
}
