#pragma once

// What a step costs the window's thread, measured by that thread's own CPU time, never by the
// clock. On a machine loaded on every core the clock between two turns of the event loop
// stretches while the thread waits for a core (a check by the clock failed there at 1.4 s with
// nothing wrong), but the CPU the thread spends does not; a fault (a text of megabytes laid out,
// measured or split on the window's thread) spends seconds of it, loaded or not.
//
// What it does not see: a window held without spending CPU (a blocking wait on the window's
// thread, for a lock, a file, a process or a network reply, costs nothing here however long it
// holds the window), and work done on another thread (the scene graph's render thread, where a
// huge texture or glyph cache is uploaded, or a worker the window waits on). A check that must
// catch those asks for frames or for its own reply as well.

#include "Patience.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <algorithm>
#include <ctime>

namespace fake {

// The CPU time the calling thread has used so far, in microseconds.
inline qint64 threadCpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
}

// The CPU time the calling thread spends from `start` on, for a step run on it.
class ThreadCpu
{
public:
    ThreadCpu() { start(); }
    void start() { from_ = threadCpuUs(); }
    qint64 elapsedMs() const { return (threadCpuUs() - from_) / 1000; }

private:
    qint64 from_ = 0;
};

// The longest the window's thread is held: the most CPU it spends between two turns of a 20 ms
// timer of its event loop, from `start` to `stop`. Made and read on the window's thread.
class WindowHold
{
public:
    WindowHold()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { turn(); });
    }

    void start()
    {
        held_ = 0;
        last_ = threadCpuUs();
        timer_.start();
    }
    // Counts what was spent since the last turn too.
    void stop()
    {
        if (!timer_.isActive())
            return;
        turn();
        timer_.stop();
    }

    qint64 heldMs() const { return held_ / 1000; }
    // A second of CPU at one turn: a screen's own work takes some tens of milliseconds, the
    // faults this guards took seconds to minutes.
    bool atOnce() const { return heldMs() < patient(1000); }
    QString said() const { return QStringLiteral("the window's thread spent %1 ms of CPU at one turn").arg(heldMs()); }

private:
    void turn()
    {
        const qint64 now = threadCpuUs();
        held_ = std::max(held_, now - last_);
        last_ = now;
    }

    QTimer timer_;
    qint64 last_ = 0;
    qint64 held_ = 0;
};

} // namespace fake
