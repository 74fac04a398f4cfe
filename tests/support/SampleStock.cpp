// Sample area: the stock of serial-numbered units over three warehouses, and transfers of
// units between them. Every unit is a record of its own; the stock list, its figures and the
// warehouses' counts are computed from the units, so that a transfer shows everywhere.
#include "SampleServer.h"

#include <QDateTime>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <memory>

namespace {

using Params = SampleServer::Params;

// Answers the stock page's requests from one Stock held in memory: build() fills it once from the
// sample data, and the handlers that install() sets up share it. Counts and levels are worked out
// from the unit list on request, so a change to a unit's status or warehouse needs no second
// update elsewhere. A transfer goes from Sent to Received or Cancelled, and the handler that moves
// it also changes its units. Transfers refer to units, and units to items and warehouses, by list
// position, so entries of those lists must not be removed or reordered.
struct Unit
{
    QString id;
    QString serial;
    int item = 0;            // index into Stock::items
    int warehouse = 0;       // index of the warehouse that holds it (the sender while in transit)
    QString receivedOn;
    QString reservedFor;
    QString status;          // InStock, InTransit, Reserved, Sold, Lost
};

// The from and to fields are positions in Stock::warehouses. The units list stays complete for the
// transfer's whole life; arrival is noted in received, not by taking units out.
struct Transfer
{
    QString id;
    QString no;
    int from = 0;
    int to = 0;
    QString createdAt;
    QString createdBy;
    QString note;
    QString status;          // Sent, Received, Cancelled
    QList<int> units;        // indexes into Stock::units
    // Holds the entries of units that have arrived. The receive handler closes the transfer when
    // this is as large as units, and the cancel handler accepts it only while this is empty.
    QSet<int> received;
};

// New units go at the end of their list because transfers hold positions in it. New transfers can
// go at the front, since a transfer is looked up by id and not by position.
struct Stock
{
    J::Array warehouses;     // the records of stock.json, without "units"
    QStringList categories;
    J::Array items;
    QList<Unit> units;
    QList<Transfer> transfers;   // newest first
    // Used and then raised by the handler that makes a transfer. The sample transfers bring their
    // own numbers and do not touch it.
    int nextNo = 1042;
};

const QString InStock = QStringLiteral("InStock");
const QString InTransit = QStringLiteral("InTransit");
const QString Reserved = QStringLiteral("Reserved");

// Spreads dates over the 100 days from 1 September 2026, the same on each run. For the first unit
// n is 10001 * 7 = 70007, the remainder is 7 and the day is 2026-09-08; the next unit gives 14 and
// 2026-09-15.
QString dayText(int n)
{
    return QDate(2026, 9, 1).addDays(n % 100).toString(QStringLiteral("yyyy-MM-dd"));
}

// Runs once on an empty Stock. Warehouses and items must be loaded before the first unit is added,
// because add() reads the item's code and the quantity loop is bounded by the number of
// warehouses. The transfers come last and make further units of their own.
void build(Stock &s, const J &data)
{
    s.warehouses = data["warehouses"].arr();
    s.categories = data["categories"].strings();
    s.items = data["items"].arr();
    int seq = 10001;
    // Appends one unit and returns its position, which the transfers below store. The running
    // number goes into both id and serial, so both stay unique: item code "AB-12" with seq 10001
    // gives id "u-10001" and serial "AB12-10001".
    auto add = [&](int item, int warehouse, const QString &status, const QString &reservedFor = {}) {
        QString code = s.items[item]["code"].str();
        code.remove(QLatin1Char('-'));
        Unit u{QStringLiteral("u-%1").arg(seq), code + QStringLiteral("-%1").arg(seq), item, warehouse,
               dayText(seq * 7), reservedFor, status};
        ++seq;
        s.units.append(u);
        return int(s.units.size() - 1);
    };
    for (int i = 0; i < s.items.size(); ++i) {
        const J &item = s.items[i];
        const J::Array qty = item["qty"].arr();
        // The position in qty is the warehouse's position, so [3, 0, 2] makes three units in the
        // first warehouse and two in the third. Quantities beyond the last warehouse are ignored.
        for (int w = 0; w < qty.size() && w < s.warehouses.size(); ++w) {
            for (qint64 n = 0; n < qty[w].integer(); ++n)
                add(i, w, InStock);
        }
        for (const J &r : item["reserved"].arr())
            add(i, int(r["warehouse"].integer()), Reserved, r["for"].str());
        // Sold and lost units need some warehouse index and get 0. Their status keeps them out of
        // the held, reserved and transit figures, so the choice does not change a count.
        for (qint64 n = 0; n < item["sold"].integer(); ++n)
            add(i, 0, QStringLiteral("Sold"));
        for (qint64 n = 0; n < item["lost"].integer(); ++n)
            add(i, 0, QStringLiteral("Lost"));
    }
    auto itemByCode = [&](const QString &code) {
        for (int i = 0; i < s.items.size(); ++i) {
            if (s.items[i]["code"].str() == code)
                return i;
        }
        return 0;
    };
    int t = 1;
    for (const J &spec : data["transfers"].arr()) {
        Transfer tr;
        // The counter is padded to twelve digits, so the first sample transfer's id ends in
        // 000000000001. Fixed ids let a caller name a sample transfer in advance, unlike the
        // random ids of transfers made later.
        tr.id = QStringLiteral("t7a00000-0000-4000-8000-%1").arg(t++, 12, 10, QLatin1Char('0'));
        tr.no = spec["no"].str();
        tr.from = int(spec["from"].integer());
        tr.to = int(spec["to"].integer());
        tr.createdAt = spec["createdAt"].str();
        tr.createdBy = spec["createdBy"].str();
        tr.note = spec["note"].str();
        // The "received" member is either the word "all" or the number of units that have arrived,
        // counted from the first unit of the first line.
        const bool all = spec["received"].str() == QLatin1String("all");
        const qint64 partly = all ? 0 : spec["received"].integer();
        for (const J &line : spec["lines"].arr()) {
            const J::Array pair = line.arr();
            for (qint64 n = 0; n < pair.value(1).integer(); ++n) {
                // These units are extra to the quantities above. They start at the sender and in
                // transit, and the next loop moves the arrived ones on.
                const int u = add(itemByCode(pair.value(0).str()), tr.from, InTransit);
                tr.units.append(u);
            }
        }
        for (int k = 0; k < tr.units.size(); ++k) {
            // With three units and a "received" of 2, positions 0 and 1 become stock of the
            // receiving warehouse and position 2 stays in transit at the sender.
            if (all || k < partly) {
                Unit &u = s.units[tr.units[k]];
                u.status = InStock;
                u.warehouse = tr.to;
                tr.received.insert(tr.units[k]);
            }
        }
        tr.status = all ? QStringLiteral("Received") : QStringLiteral("Sent");
        // Appending keeps the order of the sample data, so the data itself must list the newest
        // transfer first.
        s.transfers.append(tr);
    }
}

QString shopName(const Stock &s, int w)
{
    return s.warehouses.value(w)["shopName"].str();
}

// Gives -1 for an unknown id. Callers must test for that before using the result as a list
// position.
int warehouseIndex(const Stock &s, const QString &id)
{
    for (int w = 0; w < s.warehouses.size(); ++w) {
        if (s.warehouses[w]["id"].str() == id)
            return w;
    }
    return -1;
}

J unitRecord(const Stock &s, const Unit &u)
{
    return J(J::Object{{QStringLiteral("id"), J(u.id)},
                       {QStringLiteral("serial"), J(u.serial)},
                       {QStringLiteral("itemName"), s.items[u.item]["name"]},
                       {QStringLiteral("warehouse"), s.warehouses.value(u.warehouse)["name"]},
                       {QStringLiteral("receivedOn"), J(u.receivedOn)},
                       {QStringLiteral("reservedFor"), u.reservedFor.isEmpty() ? J() : J(u.reservedFor)},
                       {QStringLiteral("status"), J(u.status)}});
}

J warehouseRecords(const Stock &s)
{
    J::Array out;
    for (int w = 0; w < s.warehouses.size(); ++w) {
        qint64 held = 0;
        for (const Unit &u : s.units)
            held += u.warehouse == w && (u.status == InStock || u.status == Reserved) ? 1 : 0;
        // The count goes into a copy of the record; the stored warehouses stay without it.
        J::Object o = s.warehouses[w].rawObj();
        o.insert(QStringLiteral("units"), J(held));
        out.append(J(o));
    }
    return J(out);
}

// The item as one warehouse (or all, -1) sees it, with its figures.
struct ItemRow
{
    J record;
    // One of "out", "low" or "ok"; the list handler filters and counts by it.
    QString level;
    double held = 0;   // in stock and reserved
    // The item's cost price times held, so units in transit add nothing to it.
    double cost = 0;
    qint64 transit = 0;
    qint64 reserved = 0;
};

// Walks the units once to count those of item i, then turns the counts into a level, the chips per
// warehouse and the record sent to the page. A scope of -1 means all warehouses; otherwise it must
// be a valid warehouse position.
ItemRow itemRow(const Stock &s, int i, int scope)
{
    const J &item = s.items[i];
    QList<qint64> byW(s.warehouses.size(), 0);
    qint64 transit = 0;
    qint64 reserved = 0;
    for (const Unit &u : s.units) {
        if (u.item != i)
            continue;
        if (u.status == InStock)
            ++byW[u.warehouse];
        if (u.status == Reserved && (scope < 0 || u.warehouse == scope))
            ++reserved;
        if (u.status == InTransit) {
            // For one warehouse a unit on the road counts at both ends. If its only transfer goes
            // from 0 to 2, it counts for scope 0 and for scope 2, not for scope 1, and once for
            // scope -1.
            bool touches = scope < 0;
            for (const Transfer &t : s.transfers) {
                // The distance from the start of the list is the unit's position, which is how
                // transfers name units. This works only while the loop runs over s.units itself by
                // reference; a copied unit would give a meaningless number.
                if (t.units.contains(int(&u - s.units.data())))
                    touches = touches || t.from == scope || t.to == scope;
            }
            transit += touches ? 1 : 0;
        }
    }
    qint64 inStock = 0;
    bool short_ = false;
    J::Array chips;
    QList<int> order;
    for (int w = 0; w < byW.size(); ++w) {
        if (scope >= 0 && w != scope)
            continue;
        inStock += byW[w];
        // One warehouse under the minimum is enough, even if the total is ample. With a minimum of
        // 2 and stock of 5, 1 and 0, the total is 6 and the item is low.
        short_ = short_ || byW[w] < item["min"].integer();
        if (byW[w] > 0)
            order.append(w);
    }
    // Largest stock first; warehouses with equal stock keep their own order. Stock of 2, 5 and 2
    // puts warehouse 1 first, then 0, then 2.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return byW[a] > byW[b]; });
    for (int w : order)
        chips.append(J(J::Object{{QStringLiteral("warehouse"), J(shopName(s, w))}, {QStringLiteral("qty"), J(byW[w])}}));
    ItemRow row;
    // The test for zero comes first, so an item with nothing in stock is "out" and not "low".
    // Reserved units do not lift the level.
    row.level = inStock == 0 ? QStringLiteral("out") : (short_ ? QStringLiteral("low") : QStringLiteral("ok"));
    row.held = double(inStock + reserved);
    row.cost = item["cost"].num() * row.held;
    row.transit = transit;
    row.reserved = reserved;
    row.record = J(J::Object{{QStringLiteral("itemId"), item["itemId"]},
                             {QStringLiteral("name"), item["name"]},
                             {QStringLiteral("code"), item["code"]},
                             {QStringLiteral("category"), item["category"]},
                             {QStringLiteral("cashPrice"), item["cashPrice"]},
                             {QStringLiteral("price12"), item["price12"]},
                             {QStringLiteral("inStock"), J(inStock)},
                             {QStringLiteral("inTransit"), J(transit)},
                             {QStringLiteral("reserved"), J(reserved)},
                             {QStringLiteral("soldMonth"), item["soldMonth"]},
                             {QStringLiteral("level"), J(row.level)},
                             {QStringLiteral("byWarehouse"), J(chips)}});
    return row;
}

// Gives each item name once, with its count when above one: units of A, B and A give A × 2
// followed by B.
QString summary(const Stock &s, const Transfer &t)
{
    QMap<QString, int> counts;
    // The map sorts by name, so this list keeps the order in which the names first appear.
    QStringList order;
    for (int u : t.units) {
        const QString name = s.items[s.units[u].item]["name"].str();
        if (!counts.contains(name))
            order.append(name);
        ++counts[name];
    }
    QStringList parts;
    for (const QString &name : order)
        parts.append(counts[name] > 1 ? QStringLiteral("%1 × %2").arg(name).arg(counts[name]) : name);
    return parts.join(QStringLiteral("، "));
}

// The transfers list asks for records without lines; the handlers that answer with a single
// transfer ask for them.
J transferRecord(const Stock &s, const Transfer &t, bool withLines)
{
    J::Object o{{QStringLiteral("id"), J(t.id)},
                {QStringLiteral("no"), J(t.no)},
                {QStringLiteral("status"), J(t.status)},
                {QStringLiteral("units"), J(qint64(t.units.size()))},
                {QStringLiteral("receivedUnits"), J(qint64(t.received.size()))},
                {QStringLiteral("from"), J(shopName(s, t.from))},
                {QStringLiteral("to"), J(shopName(s, t.to))},
                {QStringLiteral("createdAt"), J(t.createdAt)},
                {QStringLiteral("createdBy"), J(t.createdBy)},
                {QStringLiteral("note"), J(t.note)},
                {QStringLiteral("summary"), J(summary(s, t))}};
    if (withLines) {
        J::Array lines;
        for (int u : t.units) {
            const Unit &unit = s.units[u];
            // Cancelling puts the units back in stock, so a cancelled transfer's lines take the
            // transfer's status instead of the unit's. Other lines show the unit's status at the
            // time of the request.
            lines.append(J(J::Object{{QStringLiteral("itemName"), s.items[unit.item]["name"]},
                                     {QStringLiteral("serial"), J(unit.serial)},
                                     {QStringLiteral("status"), J(t.status == QLatin1String("Cancelled") ? QStringLiteral("Cancelled") : unit.status)}}));
        }
        o.insert(QStringLiteral("lines"), J(lines));
    }
    return J(o);
}

// The pointer leads into s.transfers and holds only until that list changes. The receive and
// cancel handlers alter the transfer through it but add or remove none.
Transfer *findTransfer(Stock &s, const QString &id)
{
    for (Transfer &t : s.transfers) {
        if (t.id == id)
            return &t;
    }
    return nullptr;
}

void install(SampleServer &server)
{
    // Each handler holds its own share of this pointer, so the stock lives as long as the routes
    // do. Changes stay in memory and are not written back to the sample data.
    auto stock = std::make_shared<Stock>();
    build(*stock, server.data(QStringLiteral("stock")));
    SampleServer *sp = &server;
    const QString right = QStringLiteral("inventory.manage");

    // The list, the figures and the warehouses. pageSize=0 asks for no rows; a request without
    // a page size gets every row (the sale page's stock column).
    server.route("GET", QStringLiteral("api/stock"), [sp, stock, right](const fake::Request &r, const Params &) {
        const auto caller = sp->requireUser(r, right);
        if (!caller.ok())
            return *caller.refusal;
        const Stock &s = *stock;
        const auto value = [&](const char *key) { return r.query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded); };
        const QString warehouseId = value("warehouseId");
        const int scope = warehouseId.isEmpty() ? -1 : warehouseIndex(s, warehouseId);
        // Since -1 also stands for all warehouses, an unknown id must be refused here or it would
        // show the figures of the whole company.
        if (!warehouseId.isEmpty() && scope < 0)
            return SampleServer::error(404, QStringLiteral("المخزن غير موجود."), QStringLiteral("not_found"));
        const QString q = value("q").trimmed();
        const QString category = value("category");
        const bool low = value("level") == QLatin1String("low");
        const bool paged = r.query.hasQueryItem(QStringLiteral("pageSize"));
        // Text that is no number reads as 0 and a negative size is raised to 0, so both give the
        // figures without rows.
        const int size = paged ? std::max(0, value("pageSize").toInt()) : int(s.items.size());
        int page = std::max(1, value("page").toInt());

        J::Array matching;
        double held = 0;
        double cost = 0;
        qint64 lowCount = 0;
        qint64 transit = 0;
        qint64 reserved = 0;
        for (int i = 0; i < s.items.size(); ++i) {
            const ItemRow row = itemRow(s, i, scope);
            // The sums are taken before the filters below, so searching or choosing a category
            // leaves the figures as they are. Choosing a warehouse does change them, through
            // scope.
            held += row.held;
            cost += row.cost;
            lowCount += row.level == QLatin1String("low") ? 1 : 0;
            transit += row.transit;
            reserved += row.reserved;
            const J &item = s.items[i];
            if (!q.isEmpty() && !item["name"].str().contains(q, Qt::CaseInsensitive)
                && !item["code"].str().contains(q, Qt::CaseInsensitive) && !item["brand"].str().contains(q, Qt::CaseInsensitive))
                continue;
            if (!category.isEmpty() && item["category"].str() != category)
                continue;
            // Only "ok" rows are dropped, so the low filter shows items that are out of stock too.
            if (low && row.level == QLatin1String("ok"))
                continue;
            matching.append(row.record);
        }
        J::Array items;
        if (size > 0) {
            // Rounds up, and a page past the end becomes the last one. With 45 rows and 20 a page
            // there are 3 pages; page 5 becomes 3 and shows the 5 rows from position 40. No rows
            // still count as one page.
            const int pages = std::max<int>(1, int((matching.size() + size - 1) / size));
            page = std::min(page, pages);
            items = matching.mid(qsizetype(page - 1) * size, size);
        }
        // The totalItems figure counts the rows that passed the filters, before paging. The
        // warehouses' counts cover each warehouse whatever the chosen scope.
        return fake::Reply::json(J(J::Object{{QStringLiteral("items"), J(items)},
                                              {QStringLiteral("totalItems"), J(qint64(matching.size()))},
                                              {QStringLiteral("page"), J(page)},
                                              {QStringLiteral("warehouses"), warehouseRecords(s)},
                                              {QStringLiteral("categories"), J(J::Array(s.categories.begin(), s.categories.end()))},
                                              {QStringLiteral("totalUnits"), J(held)},
                                              {QStringLiteral("totalValue"), J(cost)},
                                              {QStringLiteral("lowCount"), J(QString::number(lowCount))},
                                              {QStringLiteral("inTransit"), J(QString::number(transit))},
                                              {QStringLiteral("reserved"), J(QString::number(reserved))}}));
    });

    // Units by item, warehouse, status and a part of the serial.
    server.route("GET", QStringLiteral("api/stock/units"), [sp, stock, right](const fake::Request &r, const Params &) {
        const auto caller = sp->requireUser(r, right);
        if (!caller.ok())
            return *caller.refusal;
        const Stock &s = *stock;
        const auto value = [&](const char *key) { return r.query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded); };
        const QString itemId = value("itemId");
        const QString warehouseId = value("warehouseId");
        const QString status = value("status");
        const QString serial = value("serial").trimmed();
        const int scope = warehouseId.isEmpty() ? -1 : warehouseIndex(s, warehouseId);
        J::Array out;
        for (const Unit &u : s.units) {
            if (!itemId.isEmpty() && s.items[u.item]["itemId"].str() != itemId)
                continue;
            // An unknown warehouse gives a scope of -1, which fits no warehouse position, so the
            // answer is an empty list and not an error. Units in transit are found under their
            // sender.
            if (!warehouseId.isEmpty() && u.warehouse != scope)
                continue;
            if (!status.isEmpty() && u.status != status)
                continue;
            if (!serial.isEmpty() && !u.serial.contains(serial, Qt::CaseInsensitive))
                continue;
            out.append(unitRecord(s, u));
        }
        return fake::Reply::json(J(out));
    });

    server.route("GET", QStringLiteral("api/stock/transfers"), [sp, stock, right](const fake::Request &r, const Params &) {
        const auto caller = sp->requireUser(r, right);
        if (!caller.ok())
            return *caller.refusal;
        const QString status = r.query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded);
        J::Array rows;
        for (const Transfer &t : stock->transfers) {
            if (status.isEmpty() || t.status == status)
                rows.append(transferRecord(*stock, t, false));
        }
        return fake::Reply::json(J(rows));
    });

    server.route("GET", QStringLiteral("api/stock/transfers/{id}"), [sp, stock, right](const fake::Request &r, const Params &p) {
        const auto caller = sp->requireUser(r, right);
        if (!caller.ok())
            return *caller.refusal;
        if (const Transfer *t = findTransfer(*stock, p[QStringLiteral("id")]))
            return fake::Reply::json(transferRecord(*stock, *t, true));
        return SampleServer::error(404, QStringLiteral("التحويل غير موجود."), QStringLiteral("not_found"));
    });

    server.route("POST", QStringLiteral("api/stock/transfers"), [sp, stock, right](const fake::Request &r, const Params &) {
        const auto caller = sp->requireUser(r, right);
        if (!caller.ok())
            return *caller.refusal;
        Stock &s = *stock;
        const J body = r.json();
        const int from = warehouseIndex(s, body["fromWarehouseId"].str());
        const int to = warehouseIndex(s, body["toWarehouseId"].str());
        if (from < 0 || to < 0)
            return SampleServer::error(422, QStringLiteral("المخزن غير موجود."), QStringLiteral("unknown_warehouse"));
        if (from == to)
            return SampleServer::error(422, QStringLiteral("لا يمكن التحويل إلى المخزن نفسه."), QStringLiteral("same_warehouse"));
        const QStringList ids = body["unitIds"].strings();
        if (ids.isEmpty())
            return SampleServer::error(422, QStringLiteral("اختر قطعة واحدة على الأقل."), QStringLiteral("no_units"));
        QList<int> picked;
        for (const QString &id : ids) {
            // Gathers the positions first and changes nothing until each id has passed, so a
            // refused request leaves the stock as it was.
            int found = -1;
            for (int u = 0; u < s.units.size(); ++u) {
                if (s.units[u].id == id)
                    found = u;
            }
            // The test for a missing unit must come first, as the others use found as a position.
            // The last test refuses an id given twice, which would put one unit in the transfer
            // two times.
            if (found < 0 || s.units[found].status != InStock || s.units[found].warehouse != from || picked.contains(found))
                return SampleServer::error(422, QStringLiteral("إحدى القطع لم تعد متوفرة في المخزن المرسل."), QStringLiteral("unit_unavailable"));
            picked.append(found);
        }
        Transfer t;
        t.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Reached only after the checks, so a refused request uses up no number.
        t.no = QStringLiteral("TR-%1").arg(s.nextNo++);
        t.from = from;
        t.to = to;
        t.createdAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        t.createdBy = caller.user["fullName"].str();
        t.note = body["note"].str();
        t.status = QStringLiteral("Sent");
        t.units = picked;
        // The warehouse stays the sender's until receipt. This must precede the reply, whose lines
        // show the units' status.
        for (int u : picked)
            s.units[u].status = InTransit;
        // New transfers go in front to keep the list newest first.
        s.transfers.prepend(t);
        return fake::Reply::json(transferRecord(s, t, true), 201);
    });

    // Receipt: the serials given (any letter case), or every unit still on the road.
    server.route("POST", QStringLiteral("api/stock/transfers/{id}/receive"), [sp, stock, right](const fake::Request &r, const Params &p) {
        const auto caller = sp->requireUser(r, right);
        if (!caller.ok())
            return *caller.refusal;
        Stock &s = *stock;
        Transfer *t = findTransfer(s, p[QStringLiteral("id")]);
        if (!t)
            return SampleServer::error(404, QStringLiteral("التحويل غير موجود."), QStringLiteral("not_found"));
        if (t->status != QLatin1String("Sent"))
            return SampleServer::error(409, QStringLiteral("هذا التحويل ليس في الطريق."), QStringLiteral("not_in_transit"));
        // Filled completely before a unit is changed, so one wrong serial refuses the whole
        // receipt.
        QList<int> take;
        const QStringList serials = r.json()["serials"].strings();
        if (serials.isEmpty()) {
            for (int u : t->units) {
                if (!t->received.contains(u))
                    take.append(u);
            }
        } else {
            for (const QString &serial : serials) {
                int found = -1;
                for (int u : t->units) {
                    if (s.units[u].serial.compare(serial.trimmed(), Qt::CaseInsensitive) == 0)
                        found = u;
                }
                if (found < 0)
                    return SampleServer::error(422, QStringLiteral("الرقم ") + serial + QStringLiteral(" ليس ضمن هذا التحويل."), QStringLiteral("unknown_serial"));
                if (t->received.contains(found))
                    return SampleServer::error(422, QStringLiteral("القطعة ") + serial + QStringLiteral(" استُلمت من قبل."), QStringLiteral("already_received"));
                // A serial given twice in one request is taken once; one that arrived in an
                // earlier request has been refused above.
                if (!take.contains(found))
                    take.append(found);
            }
        }
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        for (int u : take) {
            s.units[u].status = InStock;
            s.units[u].warehouse = t->to;
            s.units[u].receivedOn = today;
            t->received.insert(u);
        }
        // A partial receipt leaves the transfer Sent and open for more: after 2 of 3 units it
        // still waits, and the third closes it.
        if (t->received.size() == t->units.size())
            t->status = QStringLiteral("Received");
        return fake::Reply::json(transferRecord(s, *t, true));
    });

    server.route("POST", QStringLiteral("api/stock/transfers/{id}/cancel"), [sp, stock, right](const fake::Request &r, const Params &p) {
        const auto caller = sp->requireUser(r, right);
        if (!caller.ok())
            return *caller.refusal;
        Stock &s = *stock;
        Transfer *t = findTransfer(s, p[QStringLiteral("id")]);
        if (!t)
            return SampleServer::error(404, QStringLiteral("التحويل غير موجود."), QStringLiteral("not_found"));
        // One received unit rules out cancelling, since it already belongs to the receiving
        // warehouse.
        if (t->status != QLatin1String("Sent") || !t->received.isEmpty())
            return SampleServer::error(409, QStringLiteral("لا يمكن إلغاء تحويل استُلم منه شيء."), QStringLiteral("not_cancellable"));
        // Only the status needs undoing, because sending did not change the units' warehouse.
        for (int u : t->units)
            s.units[u].status = InStock;
        t->status = QStringLiteral("Cancelled");
        return fake::Reply::json(transferRecord(s, *t, true));
    });
}

} // namespace

TERAVO_SAMPLE_AREA(stock, install);
