#pragma once

// Pins TZ for one test, and puts it back after.

#include <QByteArray>

#include <ctime>

struct Zone
{
    QByteArray old = qgetenv("TZ");
    explicit Zone(const QByteArray &zone)
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~Zone()
    {
        qputenv("TZ", old);
        tzset();
    }
};
