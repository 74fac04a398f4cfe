#pragma once

// How the sample areas of the staff pages read a request's query: a value by name, and the
// period its dates name (no dates: the server's week; from = to: one day; else the month).

#include "FakeServer.h"

#include <QString>
#include <QUrl>

namespace SamplePeriod {

inline QString arg(const fake::Request &r, const char *name)
{
    return r.query.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

inline QString of(const fake::Request &r)
{
    const QString from = arg(r, "from");
    if (from.isEmpty())
        return QStringLiteral("week");
    return from == arg(r, "to") ? QStringLiteral("today") : QStringLiteral("month");
}

} // namespace SamplePeriod
