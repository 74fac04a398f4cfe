#pragma once

// Read before every test source (tests/CMakeLists.txt force-includes it), so that every wait of
// the tests for something to happen lasts as long as the machine needs, and a verdict never hangs
// on the machine's speed:
// - TERAVO_TEST_PATIENCE in the environment (a whole factor, 1 when unset) lengthens every wait
//   at once, for a machine far slower than usual (the sanitizer build sets it);
// - QTRY_VERIFY, QTRY_VERIFY2, QTRY_COMPARE and QTest::qWaitFor wait that many times longer,
//   and QTest::qWaitFor at least 10 s (a machine loaded on every core, with the tests at twice
//   the usual parallelism, takes several seconds over a step that takes a quiet one a tenth).
// A wait ends as soon as its condition holds, so a longer limit costs nothing on a passing run.
// Checks that something did NOT happen wait instead for the moment it would have happened
// (fake::pastDelay below, or the event that follows it), never for a length of time.

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtCore/qtestsupport_core.h>
#include <QtTest/qtestcase.h>

#include <utility>

namespace fake {

inline int patience()
{
    static const int factor = [] {
        bool ok = false;
        const int n = qEnvironmentVariableIntValue("TERAVO_TEST_PATIENCE", &ok);
        return ok && n > 1 ? n : 1;
    }();
    return factor;
}

// A wait limit of `ms` at the current patience.
inline int patient(int ms)
{
    return ms * patience();
}

// Returns once every timer started before the call to fire within `ms` has fired and what it set
// off in this thread has run: the caller's own timer, set now for a little longer (a coarse timer
// may fire up to 5% late), fires after them however busy the machine is. For checking that
// something a page delays by `ms` did not happen, at the moment it would have.
inline void pastDelay(int ms)
{
    QEventLoop loop;
    QTimer marker;
    marker.setTimerType(Qt::PreciseTimer);
    marker.setSingleShot(true);
    QObject::connect(&marker, &QTimer::timeout, &loop, &QEventLoop::quit);
    marker.start(ms + ms / 10 + 1);
    loop.exec();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace fake

namespace QTest {
// QTest::qWaitFor with its limit lengthened by the patience factor. Every use waits for something
// to happen, so a limit below 10 s is raised to it: a shorter one would only fail a busy machine.
template <typename Functor>
[[nodiscard]] bool qWaitForPatiently(Functor predicate, int timeout = 10000)
{
    return qWaitFor(std::move(predicate), fake::patient(timeout < 10000 ? 10000 : timeout));
}
} // namespace QTest

#define qWaitFor qWaitForPatiently

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, fake::patient(10000))
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, fake::patient(10000))
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, fake::patient(10000))
