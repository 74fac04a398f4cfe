#pragma once

#include <QDateTime>

#include <functional>

// The one source of "now". Tests pin it; everything that reads the time asks it.
namespace Clock {

QDateTime now();

// Replaces the source of "now" (an empty function restores the system clock).
void set(std::function<QDateTime()> source);

// Pins "now" to a fixed instant until the guard goes.
class Pin
{
public:
    explicit Pin(const QDateTime &at);
    ~Pin();
    Pin(const Pin &) = delete;
    Pin &operator=(const Pin &) = delete;
};

} // namespace Clock
