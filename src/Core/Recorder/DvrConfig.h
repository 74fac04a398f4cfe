#pragma once

#include "JSON.h"

#include <QString>

#include <optional>

// How to reach one shop's video recorder: its make, address, RTSP port, login and the
// correction of its clock in minutes.
struct DvrConfig
{
    QString brand;
    // The host, or for a generic recorder the host, "/" and a path template with "{ch}",
    // "{start}" and "{end}".
    QString host;
    qint64 port = 554;
    QString user;
    QString password;
    qint64 timeOffsetMinutes = 0;

    // The highest port there is.
    static constexpr qint64 maxPort = 65535;
    // The largest clock correction taken, either way: a hundred years, more than any recorder's
    // clock can be off (one reset to 1970, say), and far from where minutes as seconds overflow.
    static constexpr qint64 maxOffsetMinutes = 100LL * 366 * 24 * 60;

    // The recorder record a shop has on the server; none when it holds no host, or a port above
    // the highest or a clock correction past `maxOffsetMinutes` (a value no recorder can have).
    static std::optional<DvrConfig> from(const J &j);

    // The host without a path template.
    QString hostPart() const;
    // The port connections use: 554 for one below 1.
    qint64 effectivePort() const;
    // Whether the port and the clock correction are values a recorder can have.
    bool inRange() const;
};
