// Sample area: the purchases server: receiving warehouses, suppliers (searched and filtered),
// purchasable items, purchase drafts (create, update, receive, cancel), the purchases list by
// page with its filters, the summary, one purchase with its landed costs, the returns list,
// new items and new suppliers.
#include "SampleServer.h"
#include "SampleStatements.h"

#include "Fmt.h"

#include <QDate>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using Params = SampleServer::Params;

// State the handlers share: install fills it once from the sample data, and each handler that
// reads or changes it holds the same shared_ptr, so a purchase saved through one route shows at
// once in the lists, the summary and the details. Nothing is written back to the data.
struct Store
{
    QList<J> purchases;
    QList<J> suppliers;
    QList<J> items;
    QList<J> returns;
    // Sequence part of the next purchase number. Only creating a purchase moves it on; an update
    // keeps the number it has.
    qint64 next = 145;
};

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Works on a copy: the object passed in keeps its old value, so a caller must store the result to
// change anything. An existing key is replaced, a new one added.
J with(const J &object, const QString &key, const J &value)
{
    J::Object o = object.rawObj();
    o.insert(key, value);
    return J(o);
}

bool matches(const J &row, const QStringList &fields, const QString &q)
{
    // An empty search keeps every row, so a list asked for without q comes back whole.
    if (q.isEmpty())
        return true;
    for (const QString &f : fields)
        if (row[f].str().contains(q, Qt::CaseInsensitive))
            return true;
    return false;
}

// Position of the first row with this id, or -1, which callers must test before they index.
// Creating a purchase shifts the others by one, so a position holds for the current request only
// and is looked up anew each time.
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
        // Name and serial tracking come from the item list, not from the body; an itemId that
        // matches nothing leaves an empty name and false.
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

// Creates a purchase when `at` is empty, else rewrites the one at that position from the body
// alone, without merging old fields. It does not look at the old status: the PUT handler must have
// made sure that it is a draft, or receiving would raise the supplier's balance a second time.
fake::Reply saved(Store &store, const J &body, std::optional<qsizetype> at, const J &warehouses)
{
    const bool receive = body["receive"].boolean();
    QString id = newId();
    // Padded with zeros to at least four digits: 145 gives ACH-2026-0145, and 10000 would simply
    // take five.
    QString no = QStringLiteral("ACH-2026-%1").arg(store.next, 4, 10, QLatin1Char('0'));
    // An update keeps the id and number the purchase was created with, so links to it still work
    // and no number is used up.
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
    // Transport counts in what is owed: 2 pieces at 50 and 1 at 30 with 10 of transport give a
    // total of 140.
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
    // Only a received purchase adds to what is owed, so saving a draft repeatedly leaves the
    // balance alone. The loop takes a reference because with() returns a copy that has to be put
    // back in the list.
    if (receive) {
        for (J &s : store.suppliers)
            if (s.id() == body["supplierId"].str())
                s = with(s, QStringLiteral("balance"), J(s["balance"].num() + total));
    }
    return fake::Reply::json(J(J::Object{{"id", J(id)}, {"no", J(no)}, {"units", J(double(units))},
                                         {"warehouse", J(warehouse)}, {"total", J(total)},
                                         {"supplierName", row["supplierName"]}}));
}

QString warehouseName(const J &warehouses, const QString &id)
{
    for (const J &w : warehouses.arr())
        if (w.id() == id)
            return w["shopName"].str();
    return {};
}

double goodsOf(const J &purchase)
{
    double goods = 0;
    for (const J &l : purchase["lines"].arr())
        goods += l["quantity"].num() * l["unitCost"].num();
    return goods;
}

// One purchase as the details page reads it: the totals, the pieces, the warehouse's name and,
// on each line, the cost of a piece once the transport is spread over the lines by value.
J detailOf(const J &purchase, const J &warehouses)
{
    const double goods = goodsOf(purchase);
    const double transport = purchase["transportCost"].num();
    J::Array lines;
    qint64 units = 0;
    for (const J &l : purchase["lines"].arr()) {
        const double unit = l["unitCost"].num();
        // A piece takes transport in proportion to its cost. With goods of 200 and transport of
        // 10, a piece at 50 gets 10 * 50 / 200 = 2.5 and lands at 52.5. Goods worth nothing would
        // mean dividing by zero, so the unit cost then stays as it is.
        const double landed = goods > 0 ? unit + transport * unit / goods : unit;
        // Rounded per piece, so pieces times landed cost can miss the total by a little: 3 pieces
        // at 10 with 10 of transport land at 13.33 each, 39.99 together, while the total stays 40.
        lines.append(with(l, QStringLiteral("landedCost"), J(std::round(landed * 100) / 100)));
        units += l["quantity"].integer();
    }
    J out = with(purchase, QStringLiteral("lines"), J(lines));
    out = with(out, QStringLiteral("goodsTotal"), J(goods));
    out = with(out, QStringLiteral("total"), J(goods + transport));
    out = with(out, QStringLiteral("units"), J(double(units)));
    return with(out, QStringLiteral("warehouse"), J(warehouseName(warehouses, purchase["warehouseId"].str())));
}

// One row of the purchases list.
J rowOf(const Store &store, const J &purchase, const J &warehouses)
{
    // Totals, units and warehouse come from detailOf, so a row shows the same figures as the
    // purchase it opens.
    const J d = detailOf(purchase, warehouses);
    qint64 returned = 0;
    // Counts return documents, not pieces; a draft return counts too, a cancelled one does not.
    for (const J &r : store.returns)
        if (r["purchaseId"].str() == purchase.id() && r["status"].str() != QLatin1String("Cancelled"))
            ++returned;
    J::Object row{{"id", J(purchase.id())}, {"no", purchase["no"]}, {"status", purchase["status"]},
                  {"supplierName", purchase["supplierName"]}, {"supplierRef", purchase["supplierRef"]},
                  {"date", purchase["date"]}, {"warehouse", d["warehouse"]}, {"units", d["units"]},
                  {"total", d["total"]}, {"items", J(double(purchase["lines"].arr().size()))},
                  {"legacy", J(purchase["legacy"].boolean())}, {"returned", J(double(returned))}};
    if (purchase["status"].str() == QLatin1String("Draft"))
        row.insert(QStringLiteral("changed"), J(Fmt::date(purchase["date"])));
    return J(row);
}

bool rowMatches(const J &purchase, const QString &q)
{
    // The header fields are tried first; an empty q already matches there, so the lines are read
    // only for a real search.
    if (matches(purchase, {QStringLiteral("no"), QStringLiteral("supplierName"), QStringLiteral("supplierRef")}, q))
        return true;
    for (const J &l : purchase["lines"].arr())
        if (l["itemName"].str().contains(q, Qt::CaseInsensitive))
            return true;
    return false;
}

// A page of 30 of `rows` as the lists send it.
J paged(const QList<J> &rows, int page, std::optional<double> sum)
{
    J::Array items;
    // Pages count from 1. A missing or unreadable page arrives as 0 from toInt and is raised to 1;
    // page 2 starts at row 30. A page past the end gives an empty list, with the total still
    // filled in.
    const qsizetype from = qsizetype(std::max(1, page) - 1) * 30;
    for (qsizetype i = from; i < std::min<qsizetype>(rows.size(), from + 30); ++i)
        items.append(rows[i]);
    // `total` counts the rows of all pages, not of this one. `sum` is left out unless the caller
    // passes one.
    J::Object o{{"items", J(items)}, {"total", J(double(rows.size()))}};
    if (sum)
        o.insert(QStringLiteral("sum"), J(*sum));
    return J(o);
}

// The list of purchase returns, by page or for one purchase. Served here so that the purchases
// page and the purchase details show the sample's returns.
void installReturnsList(SampleServer &s, std::shared_ptr<Store> store, const QString &perm)
{
    s.route("GET", "api/purchase-returns", [&s, store, perm](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        const QString purchaseId = r.query.queryItemValue(QStringLiteral("purchaseId"), QUrl::FullyDecoded);
        QList<J> rows;
        for (const J &ret : store->returns)
            if (purchaseId.isEmpty() || ret["purchaseId"].str() == purchaseId)
                rows.append(ret);
        // Dates are compared as text, which orders them rightly only when year, month and day come
        // in that order with fixed widths. The stable sort keeps the stored order within a day.
        std::stable_sort(rows.begin(), rows.end(), [](const J &a, const J &b) { return a["date"].str() > b["date"].str(); });
        return fake::Reply::json(paged(rows, r.query.queryItemValue(QStringLiteral("page")).toInt(), std::nullopt));
    });
}

// The handlers keep the store alive through their copies of the shared_ptr, but hold the server by
// reference, so it must still exist whenever one of them runs.
void install(SampleServer &s)
{
    const J data = s.data(QStringLiteral("purchases"));
    auto store = std::make_shared<Store>();
    store->purchases = data["purchases"].arr();
    store->suppliers = data["suppliers"].arr();
    store->items = data["items"].arr();
    store->returns = data["returns"].arr();
    const J warehouses = data["warehouses"];
    const J paid = data["paidThisMonth"];
    const QString perm = QStringLiteral("purchases.manage");
    installReturnsList(s, store, perm);

    // The suppliers a payment voucher can go to, as the new-voucher form asks for them.
    s.route("GET", "api/purchases", [&s, store](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        J::Array suppliers;
        for (const J &sup : store->suppliers)
            suppliers.append(sup);
        return fake::Reply::json(J(J::Object{{"suppliers", J(suppliers)}}));
    });
    s.route("GET", "api/purchases/warehouses", [&s, warehouses, perm](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, perm);
        return caller.ok() ? fake::Reply::json(warehouses) : *caller.refusal;
    });
    s.route("GET", "api/purchases/summary", [&s, store, paid, perm](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        qint64 drafts = 0;
        QString lastDraft;
        QString lastDraftDate;
        double purchasedMonth = 0;
        qint64 receivedMonth = 0;
        // Worked out at each request, so the month follows the clock. A date belongs to it when it
        // begins with the same yyyy-MM text, as 2026-03-09 does with 2026-03.
        const QString month = QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
        for (const J &p : store->purchases) {
            const QString status = p["status"].str();
            if (status == QLatin1String("Draft")) {
                ++drafts;
                // lastDraftDate starts empty and any text is >= that, so the first draft is taken
                // even when it has no date.
                if (p["date"].str() >= lastDraftDate)
                    lastDraftDate = p["date"].str(), lastDraft = p["supplierName"].str();
            } else if (status == QLatin1String("Approved") && p["date"].str().startsWith(month)) {
                purchasedMonth += goodsOf(p) + p["transportCost"].num();
                ++receivedMonth;
            }
        }
        double owed = 0;
        qint64 owedSuppliers = 0;
        // Balances are doubles, so sums can leave a tiny remainder; up to half a hundredth counts
        // as settled. The owed filter of the suppliers list uses the same limit, and both must
        // change together to show the same suppliers.
        for (const J &sup : store->suppliers)
            if (sup["balance"].num() > 0.005)
                owed += sup["balance"].num(), ++owedSuppliers;
        return fake::Reply::json(J(J::Object{
            {"owedTotal", J(owed)}, {"owedSuppliers", J(double(owedSuppliers))},
            {"purchasedMonth", J(purchasedMonth)}, {"receivedMonth", J(double(receivedMonth))},
            {"paidMonth", paid["amount"]}, {"paymentsMonth", paid["count"]},
            {"drafts", J(double(drafts))}, {"lastDraft", J(lastDraft)},
            {"suppliers", J(double(store->suppliers.size()))}}));
    });
    // The received invoices a return can be made from are the returns area's (returns.json), which
    // also holds what each of them can give back.
    const J::Array received = s.data(QStringLiteral("returns"))["received"].arr();
    s.route("GET", "api/purchases/rows", [&s, store, warehouses, perm, received](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        // The lambda holds the request by reference, which is enough as it is only called within
        // this handler. A parameter that reads as empty means no filter below.
        auto arg = [&r](const char *name) { return r.query.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded).trimmed(); };
        // This branch reads the returns area's data instead of the store, and sends every match at
        // once, without pages or sum.
        if (arg("status") == QLatin1String("received")) {
            J::Array items;
            for (const J &row : received) {
                if (!arg("supplierId").isEmpty() && row["supplierId"].str() != arg("supplierId"))
                    continue;
                const QString text = QStringList{row["no"].str(), row["supplierRef"].str(), row["supplierName"].str(),
                                                 row["itemNames"].strings().join(QLatin1Char(' '))}.join(QLatin1Char(' '));
                if (arg("q").isEmpty() || text.contains(arg("q"), Qt::CaseInsensitive))
                    items.append(row);
            }
            return fake::Reply::json(J(J::Object{{"items", J(items)}, {"total", J(double(items.size()))}}));
        }
        // Apart from the two special words, whatever status is sent lists what is not a draft,
        // received and cancelled alike.
        const bool drafts = arg("status") == QLatin1String("drafts");
        const QString q = arg("q"), supplierId = arg("supplierId"), warehouseId = arg("warehouseId"), from = arg("from");
        QList<J> picked;
        for (const J &p : store->purchases) {
            if ((p["status"].str() == QLatin1String("Draft")) != drafts)
                continue;
            // Each filter applies only when it is sent. `from` is inclusive, since a purchase of
            // that very day is not smaller as text.
            if ((!supplierId.isEmpty() && p["supplierId"].str() != supplierId)
                || (!warehouseId.isEmpty() && p["warehouseId"].str() != warehouseId)
                || (!from.isEmpty() && p["date"].str() < from) || !rowMatches(p, q))
                continue;
            picked.append(p);
        }
        std::stable_sort(picked.begin(), picked.end(), [](const J &a, const J &b) { return a["date"].str() > b["date"].str(); });
        QList<J> rows;
        // Added up over all matching rows before paged() cuts out 30, so the sum is that of the
        // whole filtered list, whichever page is asked for.
        double sum = 0;
        for (const J &p : picked) {
            rows.append(rowOf(*store, p, warehouses));
            sum += rows.last()["total"].num();
        }
        return fake::Reply::json(paged(rows, arg("page").toInt(), sum));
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
    // Older invoices that only a supplier's statement links to open too.
    QHash<QString, J> older;
    {
        QSet<QString> known;
        for (const J &p : store->purchases)
            known.insert(p.id());
        // Kept apart from the store, so these open by id but take no part in the list, the
        // summary, updates or cancelling.
        for (const J &p : SampleStatements::documents(s.data(QStringLiteral("suppliers")), QStringLiteral("Purchase"), known))
            older.insert(p.id(), p);
    }
    s.route("GET", "api/purchases/{id}", [&s, store, warehouses, perm, older](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        const qsizetype at = indexOf(store->purchases, p["id"]);
        // The store was asked first, so its version wins over an older one with the same id; 404
        // means that neither has it.
        if (at < 0 && older.contains(p["id"]))
            return fake::Reply::json(detailOf(older[p["id"]], warehouses));
        if (at < 0)
            return SampleServer::error(404, QStringLiteral("الفاتورة غير موجودة."), QStringLiteral("not_found"));
        return fake::Reply::json(detailOf(store->purchases[at], warehouses));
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
        // A received purchase has already raised the supplier's balance and a cancelled one is
        // closed, so only drafts may be written over.
        if (store->purchases[at]["status"].str() != QLatin1String("Draft"))
            return SampleServer::error(409, QStringLiteral("هذه الفاتورة لم تعد مسودة."), QStringLiteral("not_draft"));
        return saved(*store, r.json(), at, warehouses);
    });
    s.route("POST", "api/purchases/{id}/cancel", [&s, store, perm](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        const qsizetype at = indexOf(store->purchases, p["id"]);
        // `at < 0` must be tested first, or the list would be indexed with -1. An unknown id gets
        // the same 409 as a purchase that is no longer a draft.
        if (at < 0 || store->purchases[at]["status"].str() != QLatin1String("Draft"))
            return SampleServer::error(409, QStringLiteral("هذه الفاتورة لم تعد مسودة."), QStringLiteral("not_draft"));
        // The row stays in the list under its number. No balance has to be taken back, as a draft
        // never added to one.
        store->purchases[at] = with(store->purchases[at], QStringLiteral("status"), J("Cancelled"));
        return fake::Reply::json(J(J::Object{{"ok", J(true)}}));
    });
    s.route("GET", "api/suppliers", [&s, store](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        const QString q = r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
        const QString filter = r.query.queryItemValue(QStringLiteral("filter"), QUrl::FullyDecoded);
        J::Array hits;
        for (const J &sup : store->suppliers) {
            // Filters drop rows before the search. A filter value other than these two drops
            // nothing.
            if ((filter == QLatin1String("owed") && sup["balance"].num() <= 0.005)
                || (filter == QLatin1String("year") && sup["purchasedYear"].num() <= 0))
                continue;
            if (matches(sup, {QStringLiteral("name"), QStringLiteral("code"), QStringLiteral("phone")}, q))
                hits.append(sup);
        }
        return fake::Reply::json(J(hits));
    });
    s.route("POST", "api/suppliers", [&s, store](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, QStringLiteral("purchases.manage"));
        if (!caller.ok())
            return *caller.refusal;
        const J body = r.json();
        // The code follows from the count: with 12 suppliers the next is F-013. Suppliers are only
        // added here, never removed, so this route gives no code twice.
        const J supplier(J::Object{{"id", J(newId())}, {"code", J(QStringLiteral("F-%1").arg(store->suppliers.size() + 1, 3, 10, QLatin1Char('0')))},
                                   {"name", body["name"]}, {"phone", body["phone"]}, {"address", body["address"]},
                                   {"balance", body["openingBalance"]}});
        store->suppliers.append(supplier);
        s.shared<QList<J>>(QStringLiteral("newSuppliers"))->append(supplier); // their files are the suppliers area's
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
        // Stored under itemId, the key by which stored() looks items up, while the reply below
        // calls the same value id.
        store->items.append(J(J::Object{{"itemId", J(id)}, {"name", body["name"]}, {"code", body["code"]},
                                        {"barcode", body["barcode"]}, {"tracksSerial", body["tracksSerial"]},
                                        {"inStock", J(0)}}));
        return fake::Reply::json(J(J::Object{{"id", J(id)}, {"name", body["name"]}, {"code", body["code"]},
                                             {"tracksSerial", body["tracksSerial"]}}));
    });
}

} // namespace

TERAVO_SAMPLE_AREA(purchases, install);
