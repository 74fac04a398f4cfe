#pragma once

#include "JSON.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class API;

// The per-shop rule on sending a sale order without the customer's postal account statement:
// one request shared by the shops set-up page and the shop sale rules page.
namespace SaleRule {

// PUTs the rule; the reply is the shop's record. A refused or lost change is read back from
// "api/shops": when the server holds the asked rule, its record is the answer.
QCoro::Task<J> send(std::shared_ptr<API> api, QString shopId, bool allow);

// The confirmation of a saved rule, from the server's record.
QString toast(const J &record);

} // namespace SaleRule
