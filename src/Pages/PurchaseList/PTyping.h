#pragma once

#include "Cancel.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

// Delays an action until typing (or editing) has paused: each `run` calls off the wait of the
// one before, so of a burst only the last action runs, `ms` after its call. Only the wait is
// called off: an action that has begun runs to its end in a task of its own, so two actions of
// one PTyping may be under way at once (callers drop stale replies and guard their saves).
//
// The action holds what it needs itself: searches hold their page weakly; a draft's autosave
// holds its editor and draft, so that a draft left behind is still saved.
class PTyping
{
public:
    using Action = std::function<QCoro::Task<>()>;

    explicit PTyping(int ms) : ms(ms) {}
    // A wait still pending ends with it, its action never run.
    ~PTyping() { cancel(); }
    PTyping(const PTyping &) = delete;
    PTyping &operator=(const PTyping &) = delete;

    const int ms;

    // The owner's token: when it is called off, a pending wait ends at once, its action never
    // run, and no later wait begins. A wait whose action holds its page strongly keeps that page
    // alive, so the page's own going cannot end it; the page calls its token off when the
    // shell that its saves need goes (sign-out, the end of the program).
    void stopOn(Cancel owner) { owner_ = std::move(owner); }

    // With `now`, no wait: the action starts on the next turn of the event loop.
    void run(bool now, Action action);
    // Calls off the pending wait without starting another.
    void cancel();
    // A wait is under way whose action has not started.
    bool pending() const;

    // Tests shorten every wait by this factor.
    static inline double scale = 1.0;

private:
    struct Wait
    {
        Cancel cancel = Cancel::make();
        bool waiting = true;
    };
    static QCoro::Task<> waitThenRun(std::shared_ptr<Wait> wait, int ms, Action action);
    static QCoro::Task<> runAction(Action action);

    std::shared_ptr<Wait> wait_;
    Cancel owner_;
};
