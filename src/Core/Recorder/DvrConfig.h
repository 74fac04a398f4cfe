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

    // The recorder record a shop has on the server; none when it holds no host.
    static std::optional<DvrConfig> from(const J &j);

    // The host without a path template.
    QString hostPart() const;
    // The port connections use: 554 for one below 1.
    qint64 effectivePort() const;
};
