/*
 * Keeps a small table of functions and runs them when the program ends. The first add() hooks
 * quitting, static destruction and the ending signals through watch(); each route leads to
 * runSteps(), so one step can run more than once.
 */
#include "Ending.h"

#include <QCoreApplication>

#include <atomic>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace Ending {

namespace {

// Filled from the front and never emptied, so the signal handler can read the slots without a
// lock.
std::atomic<Step> steps[mostSteps];

#ifdef Q_OS_UNIX
void endBySignal(int signal)
{
    runSteps();
    // Without the default action back in place, the raised signal would enter this handler again
    // instead of ending the program.
    struct sigaction plain = {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(signal, &plain, nullptr);
    // Delivered as the handler returns (a fault comes back at once), ending the program as it
    // would have ended.
    ::raise(signal);
}
#endif

void watch()
{
    static bool watching = false;
    if (std::exchange(watching, true))
        return;
    // This route needs the application object to exist at the first add(), as later calls return
    // above.
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, &runSteps);
    static const struct AtExit
    {
        ~AtExit() { runSteps(); }
    } atExit;
#ifdef Q_OS_UNIX
    for (const int signal : endingSignals()) {
        struct sigaction before = {};
        // The flag is tested before sa_handler is compared, because with SA_SIGINFO set the
        // handler is in sa_sigaction instead.
        if (::sigaction(signal, nullptr, &before) != 0 || (before.sa_flags & SA_SIGINFO) || before.sa_handler != SIG_DFL)
            continue;
        struct sigaction handler = {};
        handler.sa_handler = endBySignal;
        // Every other ending signal waits while the steps run, so none is cut short by another.
        sigemptyset(&handler.sa_mask);
        for (const int other : endingSignals())
            sigaddset(&handler.sa_mask, other);
        ::sigaction(signal, &handler, nullptr);
    }
#endif
}

} // namespace

QList<int> endingSignals()
{
    QList<int> out;
#ifdef Q_OS_UNIX
    out = {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,
           SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS};
#ifdef SIGSTKFLT
    out << SIGSTKFLT;
#endif
#ifdef SIGPOLL
    out << SIGPOLL;
#endif
#ifdef SIGPWR
    out << SIGPWR;
#endif
#ifdef SIGRTMIN
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        out << s;
#endif
#endif
    return out;
}

void add(Step step)
{
    watch();
    for (std::atomic<Step> &slot : steps) {
        Step free = nullptr;
        // The exchange stores the step only in an empty slot; one held by another step makes it
        // fail, and the loop moves on.
        if (slot.load() == step || slot.compare_exchange_strong(free, step))
            return;
    }
}

void runSteps() noexcept
{
    for (const std::atomic<Step> &slot : steps) {
        if (const Step step = slot.load())
            step();
    }
}

} // namespace Ending
