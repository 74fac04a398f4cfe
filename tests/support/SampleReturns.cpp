// Sample area: purchase returns: what each received invoice of returns.json can still send back
// (by quantity, or by piece in every state; the purchases area lists those invoices), and the
// returns themselves: one, create, update, approve (the goods leave and the supplier's balance
// falls) and cancel.
#include "SampleServer.h"
#include "SampleStatements.h"

#include <QDate>
#include <QUuid>

#include <cmath>
#include <memory>

namespace {

using Params = SampleServer::Params;

struct Store
{
    QHash<QString, J> returnable;   // by purchase id
    QList<J> returns;
    qint64 next = 10;
};

// Gives back a changed copy; `object` itself stays as it was, so the result has to be stored.
J with(const J &object, const QString &key, const J &value)
{
    J::Object o = object.rawObj();
    o.insert(key, value);
    return J(o);
}

qsizetype indexOf(const QList<J> &rows, const QString &id)
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i].id() == id)
            return i;
    return -1;
}

const QString perm = QStringLiteral("purchases.manage");

fake::Reply notFound()
{
    return SampleServer::error(404, QStringLiteral("المردود غير موجود."), QStringLiteral("not_found"));
}

// The stored return from a body, valued as the client values it: the whole remainder of a line
// at the server's value, else each piece at its landed cost. Empty when the body asks for more
// than can go back.
std::optional<J> stored(const Store &store, const J &body, const QString &id, const QString &no, std::optional<QString> *refusal)
{
    const QString purchaseId = body["purchaseId"].str();
    // save() reads *refusal whenever the result is empty, so each early return must have set it.
    if (!store.returnable.contains(purchaseId)) {
        *refusal = QStringLiteral("الفاتورة غير موجودة.");
        return std::nullopt;
    }
    // The store is const here, so operator[] gives a copy of the entry, and the reference keeps
    // that copy alive to the end of the function.
    const J &source = store.returnable[purchaseId];
    J::Array lines;
    double total = 0;
    for (const J &l : body["lines"].arr()) {
        J line;
        for (const J &candidate : source["lines"].arr())
            if (candidate["purchaseLineId"].str() == l["purchaseLineId"].str())
                line = candidate;
        const qint64 qty = l["quantity"].integer();
        // The line must exist on the invoice and the quantity lie between 1 and what is available:
        // with 3 available, 0 and 4 are refused. One bad line refuses the whole return, and
        // nothing has been stored by then.
        if (line.isNull() || qty < 1 || qty > line["available"].integer()) {
            *refusal = QStringLiteral("لا يمكن ردّ هذه الكمية من «") + line["itemName"].str() + QStringLiteral("».");
            return std::nullopt;
        }
        J::Array serials;
        // Serials are looked up among the invoice's pieces by unit id, not taken from the body.
        for (const QString &unit : l["unitIds"].strings())
            for (const J &p : line["pieces"].arr())
                if (p["unitId"].str() == unit)
                    serials.append(p["serial"]);
        const qint64 rest = line["bought"].integer() - line["returned"].integer();
        // With 3 bought, none returned, a landed cost of 13.33 and a restValue of 40, sending back
        // all 3 is worth 40, not 39.99, while 2 are worth 26.66.
        const double value = qty == rest ? line["restValue"].num() : double(qty) * line["landedCost"].num();
        total += value;
        lines.append(J(J::Object{{"purchaseLineId", l["purchaseLineId"]}, {"itemName", line["itemName"]},
                                 {"quantity", J(qty)}, {"unitCost", line["landedCost"]}, {"unitIds", l["unitIds"]},
                                 {"serials", J(serials)}}));
    }
    // Supplier and invoice number come from the invoice, not the body. The sum is rounded only
    // here, after all lines. The status may already say Approved, but the goods move only when
    // save() calls approveIn.
    return J(J::Object{{"id", J(id)}, {"no", J(no)}, {"status", J(body["approve"].boolean() ? "Approved" : "Draft")},
                       {"legacy", J(false)}, {"purchaseId", J(purchaseId)}, {"purchaseNo", source["no"]},
                       {"supplierId", source["supplierId"]}, {"supplierName", source["supplierName"]},
                       {"date", body["date"]}, {"reason", body["reason"]}, {"note", body["note"]},
                       {"total", J(std::round(total * 100) / 100)}, {"lines", J(lines)}});
}

// An approved return takes its goods out: the lines' counts and pieces, and what the company
// owes the supplier.
void approveIn(Store &store, const J &ret)
{
    const QString purchaseId = ret["purchaseId"].str();
    if (!store.returnable.contains(purchaseId))
        return;
    // A copy is changed and put back at the end; the entry in the store does not move until then.
    J source = store.returnable[purchaseId];
    J::Array lines;
    for (const J &line : source["lines"].arr()) {
        J changed = line;
        for (const J &r : ret["lines"].arr()) {
            if (r["purchaseLineId"].str() != line["purchaseLineId"].str())
                continue;
            const QStringList units = r["unitIds"].strings();
            J::Array pieces;
            for (const J &p : line["pieces"].arr())
                pieces.append(units.contains(p["unitId"].str()) ? with(p, QStringLiteral("state"), J("Returned")) : p);
            const qint64 qty = r["quantity"].integer();
            // With 5 bought, 1 returned and 4 available, sending back 3 gives 4 returned and 1
            // available. The floor at 0 keeps available from going negative.
            changed = with(changed, QStringLiteral("returned"), J(line["returned"].integer() + qty));
            changed = with(changed, QStringLiteral("available"), J(std::max<qint64>(0, line["available"].integer() - qty)));
            changed = with(changed, QStringLiteral("pieces"), J(pieces));
        }
        lines.append(changed);
    }
    source = with(source, QStringLiteral("lines"), J(lines));
    // Lowered by the rounded total of the return, the same figure the return shows.
    source = with(source, QStringLiteral("supplierBalance"), J(source["supplierBalance"].num() - ret["total"].num()));
    store.returnable[purchaseId] = source;
}

// Creates a return or, given a position, rewrites one; a body with approve also approves it at
// once. The caller must have checked that the return at `at` is a draft, because approveIn takes
// the goods out each time it runs.
fake::Reply save(Store &store, const fake::Request &r, std::optional<qsizetype> at)
{
    const J body = r.json();
    QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString no = QStringLiteral("RET-2026-%1").arg(store.next, 4, 10, QLatin1Char('0'));
    if (at) {
        id = store.returns[*at].id();
        no = store.returns[*at]["no"].str();
    }
    std::optional<QString> refusal;
    // Built and checked before the store is touched, so a refused body leaves the list unchanged
    // and uses up no number.
    const auto ret = stored(store, body, id, no, &refusal);
    if (!ret)
        return SampleServer::error(422, *refusal, QStringLiteral("invalid"));
    if (at) {
        store.returns[*at] = *ret;
    } else {
        ++store.next;
        store.returns.prepend(*ret);
    }
    if ((*ret)["status"].str() == QLatin1String("Approved"))
        approveIn(store, *ret);
    return fake::Reply::json(*ret);
}

// What a received invoice of the purchases area can send back, made from its lines (each piece in
// stock), for the invoices returns.json says nothing about.
J returnableOf(const J &purchase, const J &purchases)
{
    double goods = 0;
    for (const J &l : purchase["lines"].arr())
        goods += l["quantity"].num() * l["unitCost"].num();
    const double transport = purchase["transportCost"].num();
    QString warehouse, code;
    for (const J &w : purchases["warehouses"].arr())
        if (w.id() == purchase["warehouseId"].str())
            warehouse = w["shopName"].str();
    double balance = 0;
    for (const J &sup : purchases["suppliers"].arr())
        if (sup.id() == purchase["supplierId"].str())
            balance = sup["balance"].num();
    J::Array lines;
    int n = 0;
    for (const J &l : purchase["lines"].arr()) {
        ++n;
        const double unit = l["unitCost"].num();
        // The same spreading by value and rounding as detailOf in the purchases area; the two must
        // agree, or an invoice and its return would show different costs. With goods of 200 and
        // transport of 15, a piece at 40 lands at 40 + 3 = 43.
        const double landed = std::round((goods > 0 ? unit + transport * unit / goods : unit) * 100) / 100;
        QString itemCode;
        for (const J &item : purchases["items"].arr())
            if (item["itemId"].str() == l["itemId"].str())
                itemCode = item["code"].str();
        J::Array pieces;
        // A serial A1 becomes the piece u-A1. A line without serials gets no pieces and goes back
        // by quantity alone.
        for (const QString &serial : l["serials"].strings())
            pieces.append(J(J::Object{{"unitId", J(QStringLiteral("u-") + serial)}, {"serial", J(serial)}, {"state", J("InStock")}}));
        const double bought = l["quantity"].num();
        // The line's id is made from the purchase's id and the position, counted from 1: the
        // second line of p7 is p7-L2. Nothing has gone back yet, so available equals bought and
        // restValue covers the whole line.
        lines.append(J(J::Object{{"purchaseLineId", J(purchase.id() + QStringLiteral("-L%1").arg(n))},
                                 {"itemName", l["itemName"]}, {"code", J(itemCode)}, {"tracksSerial", J(l["tracksSerial"].boolean())},
                                 {"bought", J(bought)}, {"returned", J(0)}, {"available", J(bought)}, {"unitCost", J(unit)},
                                 {"landedCost", J(landed)}, {"restValue", J(bought * landed)}, {"pieces", J(pieces)}}));
    }
    return J(J::Object{{"purchaseId", J(purchase.id())}, {"no", purchase["no"]}, {"supplierId", purchase["supplierId"]},
                       {"supplierName", purchase["supplierName"]}, {"supplierBalance", J(balance)}, {"date", purchase["date"]},
                       {"warehouse", J(warehouse)}, {"total", J(goods + transport)}, {"transportCost", J(transport)},
                       {"lines", J(lines)}});
}

// A return the purchases page lists, with its lines named after the invoice's first line (the
// list keeps only their quantities), so that it opens like any other.
J listedReturn(const J &ret, const QHash<QString, J> &returnable)
{
    const J::Array from = returnable.value(ret["purchaseId"].str())["lines"].arr();
    J::Array lines;
    for (const J &l : ret["lines"].arr()) {
        // Without invoice lines to borrow from, the line gets a general name and no piece ids.
        if (from.isEmpty()) {
            // Quantities below 1 count as 1, which avoids dividing by zero; a total of 150 for 3
            // pieces gives 50 each.
            lines.append(J(J::Object{{"itemName", J("بضاعة مرتجعة")}, {"quantity", l["quantity"]},
                                     {"unitCost", J(ret["total"].num() / std::max(1.0, l["quantity"].num()))}}));
            continue;
        }
        const J &line = from.first();
        const qint64 qty = l["quantity"].integer();
        J::Array units, serials;
        for (const J &piece : line["pieces"].arr().mid(0, qty)) {
            units.append(piece["unitId"]);
            serials.append(piece["serial"]);
        }
        lines.append(J(J::Object{{"purchaseLineId", line["purchaseLineId"]}, {"itemName", line["itemName"]},
                                 {"quantity", J(double(qty))}, {"unitCost", J(ret["total"].num() / std::max<qint64>(1, qty))},
                                 {"unitIds", J(units)}, {"serials", J(serials)}}));
    }
    return with(with(ret, QStringLiteral("lines"), J(lines)), QStringLiteral("legacy"), J(ret["legacy"].boolean()));
}

void install(SampleServer &s)
{
    const J data = s.data(QStringLiteral("returns"));
    auto store = std::make_shared<Store>();
    for (const J &r : data["returns"].arr())
        store->returns.append(r);
    const J::Object returnable = data["returnable"].rawObj();
    for (auto it = returnable.begin(); it != returnable.end(); ++it)
        store->returnable.insert(it.key(), it.value());
    // Every received invoice of the purchases page can send goods back, and every return it
    // lists opens.
    const J purchases = s.data(QStringLiteral("purchases"));
    // Drafts and cancelled purchases are left out, having no goods to send back. Entries of
    // returns.json come first and are not replaced by derived ones.
    for (const J &p : purchases["purchases"].arr())
        if (p["status"].str() == QLatin1String("Approved") && !store->returnable.contains(p.id()))
            store->returnable.insert(p.id(), returnableOf(p, purchases));
    // Must follow the filling of `returnable`, from which listedReturn takes the line names and
    // pieces.
    for (const J &r : purchases["returns"].arr())
        if (indexOf(store->returns, r.id()) < 0)
            store->returns.append(listedReturn(r, store->returnable));
    // So does every document a supplier's statement links to.
    QSet<QString> known;
    for (const J &p : purchases["purchases"].arr())
        known.insert(p.id());
    // Gathered after the two lists of returns are merged, so that it has the returns just added
    // too.
    for (const J &r : store->returns)
        known.insert(r.id());
    const J suppliers = s.data(QStringLiteral("suppliers"));
    // returns.json can hold invoices the purchases data does not list; `known` does not cover
    // those, so the key is tested again.
    for (const J &p : SampleStatements::documents(suppliers, QStringLiteral("Purchase"), known))
        if (!store->returnable.contains(p.id()))
            store->returnable.insert(p.id(), returnableOf(p, purchases));
    for (const J &r : SampleStatements::documents(suppliers, QStringLiteral("Return"), known))
        store->returns.append(r);

    s.route("GET", "api/purchases/{id}/returnable", [&s, store](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        // contains() comes first because operator[] on this non-const hash would insert an empty
        // entry for an unknown id.
        if (!store->returnable.contains(p["id"]))
            return SampleServer::error(404, QStringLiteral("الفاتورة غير موجودة."), QStringLiteral("not_found"));
        return fake::Reply::json(store->returnable[p["id"]]);
    });
    // The list of returns is the purchases area's.
    s.route("GET", "api/purchase-returns/{id}", [&s, store](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        const qsizetype at = indexOf(store->returns, p["id"]);
        return at < 0 ? notFound() : fake::Reply::json(store->returns[at]);
    });
    s.route("POST", "api/purchase-returns", [&s, store](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, perm);
        return caller.ok() ? save(*store, r, std::nullopt) : *caller.refusal;
    });
    s.route("PUT", "api/purchase-returns/{id}", [&s, store](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        const qsizetype at = indexOf(store->returns, p["id"]);
        if (at < 0)
            return notFound();
        // An approved return has already taken its goods out and lowered the balance; approving it
        // again would do so twice.
        if (store->returns[at]["status"].str() != QLatin1String("Draft"))
            return SampleServer::error(409, QStringLiteral("هذا المردود لم يعد مسودة."), QStringLiteral("not_draft"));
        return save(*store, r, at);
    });
    s.route("POST", "api/purchase-returns/{id}/cancel", [&s, store](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        const qsizetype at = indexOf(store->returns, p["id"]);
        if (at < 0)
            return notFound();
        if (store->returns[at]["status"].str() != QLatin1String("Draft"))
            return SampleServer::error(409, QStringLiteral("هذا المردود لم يعد مسودة."), QStringLiteral("not_draft"));
        // Nothing is put back, since a draft has not touched counts or balance; the return stays
        // in the list as cancelled.
        store->returns[at] = with(store->returns[at], QStringLiteral("status"), J("Cancelled"));
        return fake::Reply::json(store->returns[at]);
    });
}

} // namespace

// The unnamed namespace keeps this Store and install apart from those of the same name in the
// purchases area; install is reached through this line only.
TERAVO_SAMPLE_AREA(purchase_returns, install);
