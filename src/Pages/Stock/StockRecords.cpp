/*
 * Builds the request paths for stock and units, and reads the replies into plain structs. Ids and
 * search texts pass through API::q before they join a path. The warehouse argument is shared by
 * both paths and brings its own "&", so it can be left out without a trace.
 */
#include "StockRecords.h"

#include "API.h"
#include "Figures.h"
#include "controls/PagerRules.h"

#include <algorithm>

namespace Stock {

QString warehousesPath()
{
    return QStringLiteral("api/stock?page=1&pageSize=0");
}

QString warehouseArg(const std::optional<QString> &warehouse)
{
    if (!warehouse)
        return {};
    return QStringLiteral("warehouseId=") + API::q(*warehouse) + QLatin1Char('&');
}

QString listPath(const std::optional<QString> &warehouse, const QString &query, const QString &category,
                 bool lowOnly, int page)
{
    // For warehouse w1, search tv, category audio, low stock and page 2:
    // "api/stock?warehouseId=w1&q=tv&category=audio&level=low&page=2&pageSize=20".
    return QStringLiteral("api/stock?") + warehouseArg(warehouse) + QStringLiteral("q=") + API::q(query)
           + QStringLiteral("&category=") + API::q(category) + QStringLiteral("&level=")
           + (lowOnly ? QStringLiteral("low") : QString()) + QStringLiteral("&page=") + QString::number(page)
           + QStringLiteral("&pageSize=") + QString::number(pageSize);
}

QString unitsPath(const QString &itemId, const std::optional<QString> &warehouse)
{
    return QStringLiteral("api/stock/units?itemId=") + API::q(itemId) + QLatin1Char('&') + warehouseArg(warehouse);
}

Warehouse Warehouse::read(const J &record)
{
    // The id comes from record.id(), which has a fallback, and not from the plain "id" text as in
    // Unit::read.
    return {record.id(), record["name"].str(), record["shopName"].str(), record["units"].integer()};
}

Unit Unit::read(const J &r)
{
    return {r["id"].str(),         r["serial"].str(),      r["itemName"].str(), r["warehouse"].str(),
            r["receivedOn"].str(), r["reservedFor"].str(), r["status"].str()};
}

bool Unit::held(const J &record)
{
    // The comparison is exact, letter case included; a status not known here counts as held.
    const QString status = record["status"].str();
    return status != QLatin1String("Sold") && status != QLatin1String("Lost");
}

Reply Reply::read(const J &reply)
{
    Reply r;
    r.items = reply["items"].arr();
    // The number is read as a double and PagerRules::total makes the int of it.
    r.totalItems = PagerRules::total(reply["totalItems"].num());
    r.page = reply["page"].integer();
    r.warehouses = reply["warehouses"].arr();
    r.categories = reply["categories"].strings();
    r.totalUnits = reply["totalUnits"].num();
    r.totalValue = reply["totalValue"].num();
    r.lowCount = Fmt::figure(reply["lowCount"]);
    r.inTransit = Fmt::figure(reply["inTransit"]);
    r.reserved = Fmt::figure(reply["reserved"]);
    return r;
}

} // namespace Stock
