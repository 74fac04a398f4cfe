#pragma once

#include "APIError.h"
#include "Cancel.h"

#include <QEventLoop>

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
QCoro::Task<> capture(QCoro::Task<T> task, Outcome<T> &out, QEventLoop &loop, bool &running)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            out.done = true;
        } else {
            out.value = co_await std::move(task);
        }
    } catch (const APIError &e) {
        out.error = e;
    } catch (const Cancelled &) {
        out.cancelled = true;
    } catch (const std::exception &e) {
        out.other = QString::fromUtf8(e.what());
    }
    running = false;
    loop.quit();
}
} // namespace detail

// Runs the task to its end, spinning the event loop meanwhile. (QCoro::waitFor loses a task's
// exception and then never returns, so tests use this instead.)
template <class T>
Outcome<T> await(QCoro::Task<T> task)
{
    Outcome<T> out;
    QEventLoop loop;
    bool running = true;
    detail::capture(std::move(task), out, loop, running);
    if (running)
        loop.exec();
    return out;
}

} // namespace fake
