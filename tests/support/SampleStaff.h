#pragma once

#include "FakeServer.h"

#include <QString>

#include <functional>

// The staff area's decisions on its requests, which reach the server through the approvals route
// of the home page's area ("api/approvals/request/{id}/approve" or "reject").
struct StaffDecisions
{
    std::function<fake::Reply(const fake::Request &, const QString &id, bool approve)> decide;
};
