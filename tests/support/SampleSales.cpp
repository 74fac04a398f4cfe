// Sample area: the sale order editor's server: settings, items priced per shop, the
// last sale of a customer, price previews, draft orders with their statement files, submission,
// approval and deletion.
#include "SampleServer.h"

#include <QDateTime>
#include <QHash>
#include <QUuid>

#include <cmath>
#include <memory>

namespace {

using Params = SampleServer::Params;

// The orders and counters shared by the handlers below. A row is identified by its "id"; handlers
// read a copy with find() and write the changed order back with store().
struct Orders
{
    QList<J> rows;       // every order, drafts and sent ones
    // One counter serves both order and invoice numbers. The first new order is S-2001, and if it
    // is approved next its invoice is F-2002. A number once taken is not given back.
    qint64 next = 2001;
    // Numbers statement files across all orders, so doc-1 and doc-2 may belong to different ones.
    qint64 docs = 1;
};

// Returns a changed copy and leaves the argument alone. An order edited this way is not saved
// until store() receives the result.
J with(const J &object, const QString &key, const J &value)
{
    J::Object o = object.rawObj();
    o.insert(key, value);
    return J(o);
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// An item as the shop sells it: prices scaled by the shop's factor.
J priced(const J &item, double factor)
{
    // A factor of exactly 1 returns the item untouched, without rounding. With any other factor,
    // the cash price and each instalment price are rounded to a whole number: 333 at 1.1 is 366.3,
    // which becomes 366.
    if (factor == 1.0)
        return item;
    J::Array prices;
    for (const J &p : item["prices"].arr())
        prices.append(with(p, QStringLiteral("price"), J(std::round(p["price"].num() * factor))));
    J out = with(item, QStringLiteral("cashPrice"), J(std::round(item["cashPrice"].num() * factor)));
    return with(out, QStringLiteral("prices"), J(prices));
}

// Gives a copy of the first row with this id, or nullopt when there is none, so callers must test
// the result before using it. Changing the copy does not change the list.
std::optional<J> find(const QList<J> &rows, const QString &id)
{
    for (const J &r : rows) {
        if (r.id() == id)
            return r;
    }
    return std::nullopt;
}

// Reads the sample data, defines the helpers and then registers the routes. The helpers capture
// data and customers by value and orders through a shared pointer, so they still work after this
// function returns. The handlers hold the server by reference. Each asks requireUser() first and
// returns its refusal before touching any order.
void install(SampleServer &s)
{
    const J data = s.data(QStringLiteral("sales"));
    const J customers = s.data(QStringLiteral("customers"));
    auto orders = std::make_shared<Orders>();
    for (const J &d : data["drafts"].arr())
        orders->rows.append(d);
    // Orders in every state for the approvals page (sample/orders.json).
    for (const J &o : s.data(QStringLiteral("orders"))["orders"].arr())
        orders->rows.append(o);

    // Only a factor above zero is used; otherwise the shop sells at 1.0, which priced() treats as
    // no change. Letting a zero through would turn the prices to 0 and make the preview refuse
    // them with no_price.
    const auto factor = [data](const QString &shop) {
        const double f = data["shopPrices"][shop].num();
        return f > 0 ? f : 1.0;
    };
    // The one lookup used for both order lines and previews, so both see the item at the price of
    // the shop named in the body. An unknown id gives nullopt: the preview refuses it, while
    // record() leaves the item name empty.
    const auto itemAt = [data, factor](const QString &id, const QString &shop) -> std::optional<J> {
        for (const J &item : data["items"].arr()) {
            if (item.id() == id)
                return priced(item, factor(shop));
        }
        return std::nullopt;
    };
    const auto customerName = [customers](const QString &id) {
        for (const J &c : customers.arr()) {
            if (c.id() == id)
                return c["fullName"].str();
        }
        return QString();
    };
    // An order record from a body: the stored fields plus what the list and the editor read.
    const auto record = [itemAt, customerName](const J &body, const J &before, const J &user) {
        // Lays the body over the earlier record, so members the client does not send, such as the
        // order number, keep their value on an edit. For a new order, before holds just the id and
        // the number.
        J::Object o = before.rawObj();
        for (const auto &[key, value] : body.rawObj().asKeyValueRange())
            o.insert(key, value);
        // "draft" is an instruction in the request and not part of the order. The create handler
        // reads it from the body and turns it into a status.
        o.remove(QStringLiteral("draft"));
        J::Array lines;
        // The lines come from the body alone and replace the earlier ones in full. Each gets its
        // item name again, so a changed item does not keep an old name.
        for (const J &line : body["lines"].arr()) {
            const auto item = itemAt(line["itemId"].str(), body["shopId"].str());
            lines.append(with(line, QStringLiteral("itemName"), J(item ? (*item)["name"].str() : QString())));
        }
        o.insert(QStringLiteral("lines"), J(lines));
        o.insert(QStringLiteral("customerName"), J(customerName(body["customerAccountId"].str())));
        // These three members are filled only when missing. An edit therefore keeps the first
        // creator, the first time and the statement files already uploaded, and a new order starts
        // with an empty list of files.
        if (!o.contains(QStringLiteral("createdBy")))
            o.insert(QStringLiteral("createdBy"), user["fullName"]);
        if (!o.contains(QStringLiteral("createdAt")))
            o.insert(QStringLiteral("createdAt"), J(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)));
        if (!o.contains(QStringLiteral("statement")))
            o.insert(QStringLiteral("statement"), J(J::Array{}));
        return J(o);
    };
    // Replaces the row with the same id where it stands, or appends the order when there is none.
    // Keeping the place means an edited order does not move in the list.
    const auto store = [orders](const J &order) {
        for (J &r : orders->rows) {
            if (r.id() == order.id()) {
                r = order;
                return;
            }
        }
        orders->rows.append(order);
    };

    // The shops' sale rules as the shop sale rules page left them (the shops area keeps them).
    auto rules = s.shared<QHash<QString, J>>(QStringLiteral("shops.rules"));
    // Each request builds the setup afresh from the sample and lays the current rules over it, so
    // a rule changed meanwhile shows up in the next answer while the sample data stays as loaded.
    s.route("GET", QStringLiteral("api/setup"), [&s, data, rules](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        J::Object setup = data["setup"].rawObj();
        J::Array shops = data["setup"]["shops"].arr();
        // The loop takes references so that assigning to shop changes the copied array. A shop
        // without an entry in rules keeps the value from the sample.
        for (J &shop : shops) {
            if (rules->contains(shop.id())) {
                J::Object o = shop.rawObj();
                o.insert(QStringLiteral("allowOrderWithoutStatement"), rules->value(shop.id()));
                shop = J(o);
            }
        }
        // shops is a separate copy, so it has to be put back into the setup for the changes to be
        // sent.
        setup.insert(QStringLiteral("shops"), J(shops));
        return fake::Reply::json(J(setup));
    });

    s.route("GET", QStringLiteral("api/items"), [&s, data, factor](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        // Full decoding matters for the search text: Arabic letters arrive percent-encoded and
        // must become plain text before they can match a name. The text is also trimmed, so a
        // search of spaces alone lists every item.
        const QString shop = r.query.queryItemValue(QStringLiteral("shopId"), QUrl::FullyDecoded);
        const QString q = r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
        J::Array found;
        for (const J &item : data["items"].arr()) {
            if (q.isEmpty() || item["name"].str().contains(q, Qt::CaseInsensitive)
                || item["code"].str().contains(q, Qt::CaseInsensitive))
                found.append(priced(item, factor(shop)));
        }
        return fake::Reply::json(J(found));
    });

    s.route("GET", QStringLiteral("api/orders/last-sale"), [&s, data](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        // Answers from the sample data alone, so an order saved through these routes does not
        // become the customer's last sale.
        return fake::Reply::json(data["lastSales"][r.query.queryItemValue(QStringLiteral("customerId"))]);
    });

    s.route("POST", QStringLiteral("api/orders/preview"), [&s, itemAt](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, QStringLiteral("orders.create"));
        if (!caller.ok())
            return *caller.refusal;
        const J body = r.json();
        const bool cash = body["plan"].str() == QLatin1String("Cash");
        const qint64 months = body["months"].integer();
        double total = 0;
        // Sums each period over the lines that offer it, even if other lines do not. Such a sum is
        // incomplete, and everywhere decides which ones may be sent. Take two of an item at 600
        // for 6 months or 660 for 12, and one of another at 300 for 12 only. The sums are 1200 for
        // 6 and 1620 for 12, but only 12 is sent.
        QHash<qint64, double> byMonths;
        QSet<qint64> everywhere;
        bool first = true;
        for (const J &line : body["lines"].arr()) {
            const auto item = itemAt(line["itemId"].str(), body["shopId"].str());
            if (!item)
                return SampleServer::error(422, QStringLiteral("صنف غير معروف."), QStringLiteral("unknown_item"));
            const double qty = double(line["quantity"].integer());
            QSet<qint64> these;
            // A cash sale has its price at once. An instalment sale starts without one and gets it
            // only if the item has a price for exactly the requested number of months.
            std::optional<double> unit = cash ? std::optional<double>((*item)["cashPrice"].num()) : std::nullopt;
            for (const J &p : (*item)["prices"].arr()) {
                these.insert(p["months"].integer());
                byMonths[p["months"].integer()] += p["price"].num() * qty;
                if (!cash && p["months"].integer() == months)
                    unit = p["price"].num();
            }
            // The first line sets the starting periods. Intersecting with the initially empty set
            // would leave it empty for good.
            everywhere = first ? these : everywhere.intersect(these);
            first = false;
            // One line without a usable price refuses the whole preview, so a total never leaves
            // out an item without saying so.
            if (!unit || *unit <= 0)
                return SampleServer::error(422, QStringLiteral("لا يوجد سعر لهذه المدة لكل الأصناف."), QStringLiteral("no_price"));
            total += *unit * qty;
        }
        const double down = cash ? 0 : body["downPayment"].num();
        // A down payment above the total leaves 0 to finance and not a negative sum. With a total
        // of 1620 and 420 down, 1200 is financed, which is 100 a month over 12 months. Cash
        // ignores the down payment and finances nothing. Further down, the test for months above
        // zero keeps the division from dividing by zero.
        const double financed = cash ? 0 : std::max(0.0, total - down);
        J::Array totals;
        // A QSet has no fixed order, so the entries may come in any order and are to be found by
        // their months, not by position. They are filled for cash sales too.
        for (qint64 m : everywhere)
            totals.append(J(J::Object{{QStringLiteral("months"), J(m)}, {QStringLiteral("total"), J(byMonths.value(m))}}));
        return fake::Reply::json(J(J::Object{
            {QStringLiteral("total"), J(total)},
            {QStringLiteral("downPayment"), J(down)},
            {QStringLiteral("financed"), J(financed)},
            {QStringLiteral("financedAfterDiscount"), J(financed)},
            {QStringLiteral("monthly"), J(cash || months <= 0 ? 0.0 : std::round(financed / double(months)))},
            {QStringLiteral("monthlyAfterDiscount"), J(cash || months <= 0 ? 0.0 : std::round(financed / double(months)))},
            {QStringLiteral("proposedDiscount"), J(0)},
            {QStringLiteral("discountPct"), J(10)},
            {QStringLiteral("totalsByMonths"), J(totals)},
        }));
    });

    s.route("GET", QStringLiteral("api/orders"), [&s, orders](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        const QString status = r.query.queryItemValue(QStringLiteral("status"));
        J::Array rows;
        for (const J &o : orders->rows) {
            // No status means every order, cancelled ones and drafts included. Otherwise the
            // status must match exactly, letter case included.
            if (status.isEmpty() || o["status"].str() == status)
                rows.append(o);
        }
        return fake::Reply::json(J(rows));
    });

    s.route("POST", QStringLiteral("api/orders"), [&s, orders, record, store](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, QStringLiteral("orders.create"));
        if (!caller.ok())
            return *caller.refusal;
        const J body = r.json();
        // The id and number go in as the earlier record, which also gives the order the identity
        // that store() needs to append it now and find it later.
        J order = record(body, J(J::Object{{QStringLiteral("id"), J(newId())},
                                           {QStringLiteral("no"), J(QStringLiteral("S-%1").arg(orders->next++))}}),
                         caller.user);
        // Set after record() has copied the body, so on creation the status follows from the draft
        // flag and not from a status the body may carry.
        order = with(order, QStringLiteral("status"), J(body["draft"].boolean() ? "Draft" : "Pending"));
        // With 0 here, approval does not ask for a decision on a discount.
        order = with(order, QStringLiteral("proposedDiscount"), J(0));
        store(order);
        return fake::Reply::json(order);
    });

    s.route("GET", QStringLiteral("api/orders/{id}"), [&s, orders](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        if (const auto o = find(orders->rows, p[QStringLiteral("id")]))
            return fake::Reply::json(*o);
        return SampleServer::error(404, QStringLiteral("الطلب غير موجود."), QStringLiteral("not_found"));
    });

    s.route("PUT", QStringLiteral("api/orders/{id}"), [&s, orders, record, store](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, QStringLiteral("orders.create"));
        if (!caller.ok())
            return *caller.refusal;
        const auto before = find(orders->rows, p[QStringLiteral("id")]);
        // Only a draft can be edited. A missing order and one already sent get the same 409, so
        // the client cannot tell the two apart from the code.
        if (!before || (*before)["status"].str() != QLatin1String("Draft"))
            return SampleServer::error(409, QStringLiteral("لم يعد الطلب مسودة."), QStringLiteral("not_draft"));
        const J order = record(r.json(), *before, caller.user);
        store(order);
        return fake::Reply::json(order);
    });

    s.route("POST", QStringLiteral("api/orders/{id}/delete"), [&s, orders](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, QStringLiteral("orders.create"));
        if (!caller.ok())
            return *caller.refusal;
        // A deleted draft stays on record as cancelled, as the company's server keeps it.
        const QString id = p[QStringLiteral("id")];
        // Looks for the id and the Draft status together, so a sent order is left as it is. The
        // answer is ok whether or not a draft was found. Once cancelled, the order is refused by
        // the edit and submit handlers, as it is no longer a draft.
        for (J &o : orders->rows) {
            if (o.id() == id && o["status"].str() == QLatin1String("Draft")) {
                J::Object changed = o.rawObj();
                changed.insert(QStringLiteral("status"), J("Cancelled"));
                o = J(changed);
            }
        }
        return fake::Reply::json(J(J::Object{{QStringLiteral("ok"), J(true)}}));
    });

    s.route("POST", QStringLiteral("api/orders/{id}/statement"), [&s, orders, store](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, QStringLiteral("orders.create"));
        if (!caller.ok())
            return *caller.refusal;
        const auto order = find(orders->rows, p[QStringLiteral("id")]);
        if (!order)
            return SampleServer::error(404, QStringLiteral("الطلب غير موجود."), QStringLiteral("not_found"));
        const QByteArray marker = "filename=\"";
        const qsizetype at = r.body.indexOf(marker);
        // Takes the name between the quotes after the marker. The end is searched only when the
        // marker was found; without it the name is empty.
        const qsizetype end = at < 0 ? -1 : r.body.indexOf('"', at + marker.size());
        const QString fileName = end < 0 ? QString() : QString::fromUtf8(r.body.mid(at + marker.size(), end - at - marker.size()));
        J::Array docs = (*order)["statement"].arr();
        // The size is that of the whole request body, multipart headers included, and not of the
        // file alone.
        docs.append(J(J::Object{{QStringLiteral("id"), J(QStringLiteral("doc-%1").arg(orders->docs++))},
                                {QStringLiteral("fileName"), J(fileName)},
                                {QStringLiteral("size"), J(qint64(r.body.size()))},
                                {QStringLiteral("uploadedAt"), J(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))},
                                {QStringLiteral("uploadedBy"), caller.user["fullName"]}}));
        // order is a copy from find(), so the new list has to go through store() to be kept. The
        // reply is the full order, with its files as they now stand.
        const J updated = with(*order, QStringLiteral("statement"), J(docs));
        store(updated);
        return fake::Reply::json(updated);
    });

    s.route("POST", QStringLiteral("api/orders/{id}/statement/{doc}/remove"), [&s, orders, store](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, QStringLiteral("orders.create"));
        if (!caller.ok())
            return *caller.refusal;
        const auto order = find(orders->rows, p[QStringLiteral("id")]);
        if (!order)
            return SampleServer::error(404, QStringLiteral("الطلب غير موجود."), QStringLiteral("not_found"));
        J::Array docs = (*order)["statement"].arr();
        const QString doc = p[QStringLiteral("doc")];
        // An id that is not in the list removes nothing, and the order is answered unchanged.
        docs.removeIf([&](const J &d) { return d.id() == doc; });
        const J updated = with(*order, QStringLiteral("statement"), J(docs));
        store(updated);
        return fake::Reply::json(updated);
    });

    s.route("GET", QStringLiteral("api/customers/{id}/documents/{doc}/file"), [&s](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, QStringLiteral("customers.view"));
        if (!caller.ok())
            return *caller.refusal;
        // The content is made up from the document id, so a test can tell which file it received.
        // It is sent as a PDF whatever type the upload had, and no stored bundle is consulted.
        return fake::Reply::raw(QByteArray("%PDF-1.4 sample ") + p[QStringLiteral("doc")].toUtf8(), 200, "application/pdf");
    });

    s.route("POST", QStringLiteral("api/orders/{id}/submit"), [&s, orders, store](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, QStringLiteral("orders.create"));
        if (!caller.ok())
            return *caller.refusal;
        const auto order = find(orders->rows, p[QStringLiteral("id")]);
        // The status is tested here so that a second submit gets a 409: the first one has already
        // moved the order to Pending.
        if (!order || (*order)["status"].str() != QLatin1String("Draft"))
            return SampleServer::error(409, QStringLiteral("لم يعد الطلب مسودة."), QStringLiteral("not_draft"));
        const J sent = with(*order, QStringLiteral("status"), J("Pending"));
        store(sent);
        return fake::Reply::json(sent);
    });

    s.route("POST", QStringLiteral("api/orders/{id}/approve"), [&s, orders, store](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, QStringLiteral("orders.approve"));
        if (!caller.ok())
            return *caller.refusal;
        const auto order = find(orders->rows, p[QStringLiteral("id")]);
        // Approve and reject both start from Pending, so whichever comes first settles the order
        // and the other is refused.
        if (!order || (*order)["status"].str() != QLatin1String("Pending"))
            return SampleServer::error(409, QStringLiteral("الطلب ليس بانتظار الاعتماد."), QStringLiteral("not_pending"));
        J approved = with(*order, QStringLiteral("status"), J("Approved"));
        // A proposed discount is decided with the approval: accepted or turned down.
        if ((*order)["proposedDiscount"].num() > 0) {
            // The answer must be a real true or false. A missing member is refused rather than
            // read as a rejection. The return comes before store() and before an invoice number is
            // taken, so the order stays Pending and can be approved again.
            const J accept = r.json()["acceptDiscount"];
            if (accept.kind() != J::Kind::Bool)
                return SampleServer::error(422, QStringLiteral("اختر قبول التخفيض المقترح أو رفضه."), QStringLiteral("discount_choice"));
            approved = with(approved, QStringLiteral("discountDecision"), J(accept.rawBool() ? "Accepted" : "Rejected"));
        }
        // Takes the number from the counter that new orders use too, so invoice numbers have gaps
        // wherever an order was created in between.
        approved = with(approved, QStringLiteral("invoiceNo"), J(QStringLiteral("F-%1").arg(orders->next++)));
        store(approved);
        return fake::Reply::json(approved);
    });

    s.route("POST", QStringLiteral("api/orders/{id}/reject"), [&s, orders, store](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, QStringLiteral("orders.approve"));
        if (!caller.ok())
            return *caller.refusal;
        const auto order = find(orders->rows, p[QStringLiteral("id")]);
        if (!order || (*order)["status"].str() != QLatin1String("Pending"))
            return SampleServer::error(409, QStringLiteral("الطلب ليس بانتظار الاعتماد."), QStringLiteral("not_pending"));
        // A rejection takes no invoice number and asks for no decision on a proposed discount;
        // only the status changes.
        const J rejected = with(*order, QStringLiteral("status"), J("Rejected"));
        store(rejected);
        return fake::Reply::json(rejected);
    });
}

} // namespace

TERAVO_SAMPLE_AREA(sales, install);
