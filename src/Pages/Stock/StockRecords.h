#pragma once

#include "JSON.h"

#include <QString>
#include <QStringList>

#include <optional>

// The server's stock reply and the records inside it, read tolerantly. The stock page reads
// one page of items; the transfer and count pages ask for the warehouses alone
// (Stock::warehousesPath) and read the same reply.
namespace Stock {

inline constexpr int pageSize = 20;

// The reply that carries every warehouse and no items.
QString warehousesPath();
// "warehouseId=<id>&", or nothing for all warehouses.
QString warehouseArg(const std::optional<QString> &warehouse);
// One page of the stock list; every parameter is sent, also when empty.
QString listPath(const std::optional<QString> &warehouse, const QString &query, const QString &category,
                 bool lowOnly, int page);
// The units of one item, in one warehouse or in all; the path always ends in "&".
QString unitsPath(const QString &itemId, const std::optional<QString> &warehouse);

// A warehouse record of the reply's "warehouses".
struct Warehouse
{
    QString id;        // the record's row id (its "id" text, else a hash of the record)
    QString name;      // the warehouse's own name
    QString shopName;  // the shop it serves: the label the pages show
    qint64 units = 0;  // units it holds

    static Warehouse read(const J &record);
};

// A serial-numbered unit of the units reply (a bare array).
struct Unit
{
    QString id;
    QString serial;
    QString itemName;
    QString warehouse;
    QString receivedOn;   // as the server sends it
    QString reservedFor;  // empty when not reserved
    QString status;       // InStock, InTransit, Reserved, Sold, Lost

    static Unit read(const J &record);
    // Still held somewhere: neither sold nor lost (a unit without a status counts as held).
    static bool held(const J &record);
};

// The stock reply as the pages read it.
struct Reply
{
    J::Array items;
    int totalItems = 0;
    qint64 page = 0;          // as written, a whole number; PagerRules::served places it
    J::Array warehouses;
    QStringList categories;
    double totalUnits = 0;
    double totalValue = 0;    // dinars at purchase price
    QString lowCount;         // the three text figures, as sent
    QString inTransit;
    QString reserved;

    static Reply read(const J &reply);
};

} // namespace Stock
