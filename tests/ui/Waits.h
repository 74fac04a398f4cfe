#pragma once

// Waits of the screen tests that hold on a loaded machine: they count frames and the window's
// CPU, never the clock, which only guards against a hang.
// - Frames counts the frames a window draws. Its connection is queued to an object that dies
//   with it, so no frame swapped after the wait reaches the caller's locals.
// - settle waits until a page has done its work and fails on what it measured on the way.

#include "ThreadCpu.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QTest>

#include <functional>

namespace fake {

// The longest a wait lasts before it is taken for a hang: minutes, far past what the slowest
// loaded machine takes over a step (QTest::qWaitFor lengthens it by the patience factor, as
// every wait). It never judges speed.
constexpr int hangGuardMs = 4 * 60'000;

} // namespace fake

namespace KitTest {

// The frames a window swaps while this lives. With `ask`, each frame asks for the next, so that
// frames come one after another even where nothing changes.
class Frames : public QObject
{
public:
    explicit Frames(QQuickWindow *window, bool ask = false) : window_(window)
    {
        // The window swaps on its render thread: the count is taken on this one, queued to this
        // object, and a call still queued when it dies dies with it.
        connect(window, &QQuickWindow::frameSwapped, this, [this, ask] {
            ++count_;
            if (ask && window_)
                window_->update();
        }, Qt::QueuedConnection);
    }

    int count() const { return count_; }

    // Asks for a frame and waits until `n` more than now have been drawn. False only when the
    // window goes, or after the guard against a hang.
    bool wait(int n = 1)
    {
        const int until = count_ + n;
        if (window_)
            window_->update();
        return QTest::qWaitFor([&] { return !window_ || count_ >= until; }, fake::hangGuardMs) && window_;
    }

private:
    QPointer<QQuickWindow> window_;
    int count_ = 0;
};

// Waits for `n` frames drawn one after another.
inline bool frames(QQuickWindow *window, int n)
{
    Frames drawn(window, true);
    return drawn.wait(n);
}

// What a settle wait may spend before it is taken for a fault. A page's own work takes it some
// seconds of CPU at most, and a fade or a layout comes to rest within tens of frames, however
// slowly they come; a layout or a binding that loops spends CPU without end, and an animation
// that never ends draws frames without end.
struct Budget
{
    int cpuMs = fake::patient(30'000);
    int frames = 2000;   // drawn while nothing loads
};

// Waits until `waitingFor()` is empty: it names what the page still waits for. Fails when the
// window's thread (this one) spends more CPU than the budget allows, when more frames than it
// allows are drawn while `loading()` is false (a wait for the server is no work of the page), or
// when the guard against a hang trips. Empty when the page settled; else what failed and what
// the page still waited for.
inline QString settle(QQuickWindow *window, const std::function<QString()> &waitingFor,
                      const std::function<bool()> &loading = {}, Budget budget = {})
{
    Frames drawn(window);
    fake::ThreadCpu cpu;
    QElapsedTimer clock;
    clock.start();
    int seen = 0, idleFrames = 0;
    QString left = waitingFor();
    QString fault;
    const bool ended = QTest::qWaitFor([&] {
        left = waitingFor();
        if (left.isEmpty())
            return true;
        const int now = drawn.count();
        if (!loading || !loading())
            idleFrames += now - seen;
        seen = now;
        if (cpu.elapsedMs() > budget.cpuMs)
            fault = QStringLiteral("the window's thread spent %1 ms of CPU").arg(cpu.elapsedMs());
        else if (idleFrames > budget.frames)
            fault = QStringLiteral("%1 frames were drawn with nothing loading").arg(idleFrames);
        return !fault.isEmpty();
    }, fake::hangGuardMs);
    if (ended && left.isEmpty())
        return {};
    if (fault.isEmpty())
        fault = QStringLiteral("nothing came for %1 s").arg(clock.elapsed() / 1000);
    return QStringLiteral("%1, %2 frames drawn, %3 ms of the window's CPU; still waiting for: %4")
        .arg(fault).arg(drawn.count()).arg(cpu.elapsedMs()).arg(left);
}

} // namespace KitTest
