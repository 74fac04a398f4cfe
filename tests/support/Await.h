#pragma once

#include "APIError.h"
#include "Cancel.h"

#include <QEventLoop>
#include <QTimer>

#include <memory>

#include <qcoro/qcorotask.h>

#include <optional>
#include <type_traits>

namespace fake {

// The end of a task run to completion in a test: its value, or the error it threw.
template <class T>
struct Outcome
{
    std::optional<T> value;
    std::optional<APIError> error;
    bool cancelled = false;
    QString other;                     // the description of any other exception

    bool ok() const { return value.has_value(); }
};

template <>
struct Outcome<void>
{
    bool done = false;
    std::optional<APIError> error;
    bool cancelled = false;
    QString other;

    bool ok() const { return done; }
};

namespace detail {
template <class T>
struct Run
{
    Outcome<T> out;
    QEventLoop loop;
    bool running = true;
};

template <class T>
QCoro::Task<> capture(QCoro::Task<T> task, std::shared_ptr<Run<T>> run)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            run->out.done = true;
        } else {
            run->out.value = co_await std::move(task);
        }
    } catch (const APIError &e) {
        run->out.error = e;
    } catch (const Cancelled &) {
        run->out.cancelled = true;
    } catch (const std::exception &e) {
        run->out.other = QString::fromUtf8(e.what());
    }
    run->running = false;
    run->loop.quit();
}
} // namespace detail

// Runs the task to its end, spinning the event loop meanwhile, for at most `limitMs`; a task
// still running then is reported in `other`. (QCoro::waitFor loses a task's exception and then
// never returns, so tests use this instead.)
template <class T>
Outcome<T> await(QCoro::Task<T> task, int limitMs = 30'000)
{
    auto run = std::make_shared<detail::Run<T>>();
    detail::capture(std::move(task), run);
    if (run->running) {
        QTimer::singleShot(limitMs, &run->loop, &QEventLoop::quit);
        run->loop.exec();
    }
    if (run->running)
        run->out.other = QStringLiteral("still running after %1 ms").arg(limitMs);
    return run->out;
}

} // namespace fake
