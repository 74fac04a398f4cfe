/*
 * Keeps one process-wide function that now() calls, or the system clock while it is empty; a Pin's
 * end empties it, even inside another Pin.
 */
#include "Clock.h"

namespace {
std::function<QDateTime()> &source()
{
    static std::function<QDateTime()> s;
    return s;
}
} // namespace

QDateTime Clock::now()
{
    const auto &s = source();
    return s ? s() : QDateTime::currentDateTime();
}

void Clock::set(std::function<QDateTime()> s)
{
    source() = std::move(s);
}

Clock::Pin::Pin(const QDateTime &at)
{
    set([at] { return at; });
}

Clock::Pin::~Pin()
{
    set({});
}
