#pragma once

#include <QList>

// The program's last steps, whichever way it ends short of SIGKILL: when it quits
// (aboutToQuit), when it exits (statics go), and when a signal ends it. A step removes what
// must not outlive the program (a file holding a recorder's login) or ends what must not run on
// without it (an ffmpeg still reading a recorder). Steps run in a signal handler, so each may
// only do what such a handler may (unlink, kill, atomics) and may run more than once.
namespace Ending {

using Step = void (*)() noexcept;
static constexpr int mostSteps = 8;

// Adds a step (the same one once; past `mostSteps` it is dropped) and, the first time, watches
// the end: every signal whose default action ends the process, and that still has that default
// then, gets a handler that runs the steps and lets the signal end the program as before. A
// signal the program ignores or handles itself is left alone. Main thread only.
void add(Step step);

// Those signals: SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, the
// faults, the CPU and file size limits, the timers, SIGPOLL, SIGPWR, SIGSYS and the real-time
// signals.
QList<int> endingSignals();

// Runs every step now.
void runSteps() noexcept;

} // namespace Ending
