// Sample area: the purchase invoice editor's server: receiving warehouses, suppliers, purchasable
// items, purchase drafts (create, update, receive, cancel), the drafts count, new items and
// new suppliers.
#include "SampleServer.h"

#include <QDate>
#include <QUuid>

#include <memory>

namespace {

using Params = SampleServer::Params;

struct Store
{
    QList<J> purchases;
    QList<J> suppliers;
    QList<J> items;
    qint64 next = 142;
};

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

J with(const J &object, const QString &key, const J &value)
{
    J::Object o = object.rawObj();
    o.insert(key, value);
    return J(o);
}

bool matches(const J &row, const QStringList &fields, const QString &q)
{
    if (q.isEmpty())
        return true;
    for (const QString &f : fields)
        if (row[f].str().contains(q, Qt::CaseInsensitive))
            return true;
    return false;
}

qsizetype indexOf(const QList<J> &rows, const QString &id)
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i].id() == id)
            return i;
    return -1;
}

// The stored purchase from a body the editor sends, with the names the reader needs.
J stored(Store &store, const J &body, const QString &id, const QString &no, const QString &status)
{
    QString supplierName;
    for (const J &s : store.suppliers)
        if (s.id() == body["supplierId"].str())
            supplierName = s["name"].str();
    J::Array lines;
    for (const J &l : body["lines"].arr()) {
        QString name;
        bool tracks = false;
        for (const J &item : store.items)
            if (item["itemId"].str() == l["itemId"].str())
                name = item["name"].str(), tracks = item["tracksSerial"].boolean();
        lines.append(J(J::Object{{"itemId", l["itemId"]}, {"itemName", J(name)}, {"tracksSerial", J(tracks)},
                                 {"quantity", l["quantity"]}, {"unitCost", l["unitCost"]}, {"serials", l["serials"]}}));
    }
    return J(J::Object{{"id", J(id)}, {"no", J(no)}, {"status", J(status)}, {"supplierId", body["supplierId"]},
                       {"supplierName", J(supplierName)}, {"supplierRef", body["supplierRef"]},
                       {"warehouseId", body["warehouseId"]}, {"date", body["date"]},
                       {"transportCost", body["transportCost"]}, {"note", body["note"]}, {"lines", J(lines)}});
}

fake::Reply saved(Store &store, const J &body, std::optional<qsizetype> at, const J &warehouses)
{
    const bool receive = body["receive"].boolean();
    QString id = newId();
    QString no = QStringLiteral("ACH-2026-%1").arg(store.next, 4, 10, QLatin1Char('0'));
    if (at) {
        id = store.purchases[*at].id();
        no = store.purchases[*at]["no"].str();
    } else {
        ++store.next;
    }
    const J row = stored(store, body, id, no, receive ? QStringLiteral("Approved") : QStringLiteral("Draft"));
    if (at)
        store.purchases[*at] = row;
    else
        store.purchases.prepend(row);
    double total = body["transportCost"].num();
    qint64 units = 0;
    for (const J &l : body["lines"].arr()) {
        total += l["quantity"].num() * l["unitCost"].num();
        units += l["quantity"].integer();
    }
    QString warehouse;
    for (const J &w : warehouses.arr())
        if (w.id() == body["warehouseId"].str())
            warehouse = w["shopName"].str();
    if (receive) {
        for (J &s : store.suppliers)
            if (s.id() == body["supplierId"].str())
                s = with(s, QStringLiteral("balance"), J(s["balance"].num() + total));
    }
    return fake::Reply::json(J(J::Object{{"id", J(id)}, {"no", J(no)}, {"units", J(double(units))},
                                         {"warehouse", J(warehouse)}, {"total", J(total)},
                                         {"supplierName", row["supplierName"]}}));
}

void install(SampleServer &s)
{
    const J data = s.data(QStringLiteral("purchases"));
    auto store = std::make_shared<Store>();
    store->purchases = data["purchases"].arr();
    store->suppliers = data["suppliers"].arr();
    store->items = data["items"].arr();
    const J warehouses = data["warehouses"];
    const QString perm = QStringLiteral("purchases.manage");

    s.route("GET", "api/purchases/warehouses", [&s, warehouses, perm](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, perm);
        return caller.ok() ? fake::Reply::json(warehouses) : *caller.refusal;
    });
    s.route("GET", "api/purchases/summary", [&s, store, perm](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        qint64 drafts = 0;
        for (const J &p : store->purchases)
            drafts += p["status"].str() == QLatin1String("Draft") ? 1 : 0;
        return fake::Reply::json(J(J::Object{{"drafts", J(double(drafts))}}));
    });
    s.route("GET", "api/purchases/items", [&s, store, perm](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        const QString q = r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
        J::Array hits;
        for (const J &item : store->items)
            if (matches(item, {QStringLiteral("name"), QStringLiteral("code"), QStringLiteral("barcode")}, q))
                hits.append(item);
        return fake::Reply::json(J(J::Object{{"items", J(hits)}}));
    });
    s.route("GET", "api/purchases/{id}", [&s, store, perm](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        const qsizetype at = indexOf(store->purchases, p["id"]);
        if (at < 0)
            return SampleServer::error(404, QStringLiteral("الفاتورة غير موجودة."), QStringLiteral("not_found"));
        return fake::Reply::json(store->purchases[at]);
    });
    s.route("POST", "api/purchases", [&s, store, warehouses, perm](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, perm);
        return caller.ok() ? saved(*store, r.json(), std::nullopt, warehouses) : *caller.refusal;
    });
    s.route("PUT", "api/purchases/{id}", [&s, store, warehouses, perm](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        const qsizetype at = indexOf(store->purchases, p["id"]);
        if (at < 0)
            return SampleServer::error(404, QStringLiteral("الفاتورة غير موجودة."), QStringLiteral("not_found"));
        if (store->purchases[at]["status"].str() != QLatin1String("Draft"))
            return SampleServer::error(409, QStringLiteral("هذه الفاتورة لم تعد مسودة."), QStringLiteral("not_draft"));
        return saved(*store, r.json(), at, warehouses);
    });
    s.route("POST", "api/purchases/{id}/cancel", [&s, store, perm](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        const qsizetype at = indexOf(store->purchases, p["id"]);
        if (at < 0 || store->purchases[at]["status"].str() != QLatin1String("Draft"))
            return SampleServer::error(409, QStringLiteral("هذه الفاتورة لم تعد مسودة."), QStringLiteral("not_draft"));
        store->purchases[at] = with(store->purchases[at], QStringLiteral("status"), J("Cancelled"));
        return fake::Reply::json(J(J::Object{{"ok", J(true)}}));
    });
    s.route("GET", "api/suppliers", [&s, store](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        const QString q = r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
        J::Array hits;
        for (const J &sup : store->suppliers)
            if (matches(sup, {QStringLiteral("name"), QStringLiteral("code"), QStringLiteral("phone")}, q))
                hits.append(sup);
        return fake::Reply::json(J(hits));
    });
    s.route("POST", "api/suppliers", [&s, store](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, QStringLiteral("purchases.manage"));
        if (!caller.ok())
            return *caller.refusal;
        const J body = r.json();
        const J supplier(J::Object{{"id", J(newId())}, {"code", J(QStringLiteral("F-%1").arg(store->suppliers.size() + 1, 3, 10, QLatin1Char('0')))},
                                   {"name", body["name"]}, {"phone", body["phone"]}, {"address", body["address"]},
                                   {"balance", body["openingBalance"]}});
        store->suppliers.append(supplier);
        return fake::Reply::json(J(J::Object{{"supplier", supplier}}));
    });
    s.route("GET", "api/items/new-info", [&s, data](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r);
        return caller.ok() ? fake::Reply::json(data["newItem"]) : *caller.refusal;
    });
    s.route("POST", "api/items", [&s, store](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, QStringLiteral("purchases.manage"));
        if (!caller.ok())
            return *caller.refusal;
        const J body = r.json();
        const QString id = newId();
        store->items.append(J(J::Object{{"itemId", J(id)}, {"name", body["name"]}, {"code", body["code"]},
                                        {"barcode", body["barcode"]}, {"tracksSerial", body["tracksSerial"]},
                                        {"inStock", J(0)}}));
        return fake::Reply::json(J(J::Object{{"id", J(id)}, {"name", body["name"]}, {"code", body["code"]},
                                             {"tracksSerial", body["tracksSerial"]}}));
    });
}

} // namespace

TERAVO_SAMPLE_AREA(purchases, install);
