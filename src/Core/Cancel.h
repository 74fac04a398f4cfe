#pragma once

#include <QObject>

#include <exception>
#include <memory>

// Thrown instead of a network error when the request's own caller called it off (a newer
// search, a debounce). Pages ignore it: it is never shown as "offline".
class Cancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "cancelled"; }
};

class CancelSignal : public QObject
{
    Q_OBJECT
public:
    bool fired = false;
Q_SIGNALS:
    void cancelled();
};

// A token a caller keeps to call off its own requests. Copies share one state; a default token
// is never cancelled.
class Cancel
{
public:
    Cancel() = default;
    static Cancel make() { Cancel c; c.s_ = std::make_shared<CancelSignal>(); return c; }

    void cancel() const
    {
        if (s_ && !s_->fired) {
            s_->fired = true;
            Q_EMIT s_->cancelled();
        }
    }
    bool isCancelled() const { return s_ && s_->fired; }
    explicit operator bool() const { return bool(s_); }
    // Throws Cancelled once the token fired; for the steps between awaits.
    void check() const
    {
        if (isCancelled())
            throw Cancelled();
    }
    CancelSignal *signal() const { return s_.get(); }

private:
    std::shared_ptr<CancelSignal> s_;
};
