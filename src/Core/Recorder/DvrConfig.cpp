/*
 * Turns a server record into a checked recorder configuration, or none, and gives callers the bare
 * host and the port that connections use.
 */
#include "DvrConfig.h"

std::optional<DvrConfig> DvrConfig::from(const J &j)
{
    DvrConfig c;
    c.host = j["host"].str();
    if (c.host.isEmpty())
        return std::nullopt;
    c.brand = j["brand"].str();
    const qint64 port = j["port"].integer();
    c.port = port == 0 ? 554 : port;
    c.user = j["user"].str();
    c.password = j["password"].str();
    c.timeOffsetMinutes = j["timeOffsetMinutes"].integer();
    // A negative port passes here, since effectivePort() reads it as 554.
    if (!c.inRange())
        return std::nullopt;
    return c;
}

QString DvrConfig::hostPart() const
{
    // "dvr/{ch}" gives "dvr".
    const qsizetype slash = host.indexOf(QLatin1Char('/'));
    return slash < 0 ? host : host.left(slash);
}

qint64 DvrConfig::effectivePort() const
{
    return port < 1 ? 554 : port;
}

bool DvrConfig::inRange() const
{
    return port <= maxPort && timeOffsetMinutes >= -maxOffsetMinutes && timeOffsetMinutes <= maxOffsetMinutes;
}
