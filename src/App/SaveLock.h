#pragma once

#include "Cancel.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <memory>
#include <utility>

// One save at a time for one draft, first come first served. A plain save that finds it held
// gives way (`tryLock`); a save that must happen after the running one awaits `lock()`.
// Every holder releases it once, through `Hold`, which does so on every path.
// When the owner goes it calls `close()`: each waiter still queued ends with Cancelled, so none
// is left suspended for ever.
class SaveLock
{
    struct State
    {
        bool held = false;
        bool gone = false;
        QList<std::coroutine_handle<>> waiters;
    };

public:
    struct Awaiter
    {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> h);
        void await_resume() const;
    };

    // Holds the lock from construction (after `lock()` or a true `tryLock()`) until released.
    class Hold
    {
    public:
        explicit Hold(const SaveLock &lock) : state_(lock.state_) {}
        ~Hold() { release(); }
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
        void release()
        {
            if (state_)
                SaveLock::unlock(std::exchange(state_, nullptr));
        }

    private:
        std::shared_ptr<State> state_;
    };

    SaveLock() = default;
    ~SaveLock() { close(); }
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;

    Awaiter lock() const { return Awaiter{state_}; }
    // Takes the lock when it is free; false (and nothing taken) when it is held.
    bool tryLock() const;
    bool held() const { return state_->held; }
    int waiting() const { return int(state_->waiters.size()); }
    // The owner goes: queued waiters resume with Cancelled.
    void close();

private:
    static void unlock(const std::shared_ptr<State> &state);

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A timer's wait that its token cuts short: `co_await pause(ms, cancel)`. Owners call their
// tokens off when they go, so no task stays suspended on a timer that will never fire.
QCoro::Task<> pause(int ms, Cancel cancel = {});
