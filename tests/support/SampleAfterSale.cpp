// Sample area: after-sale requests on customers' invoices: the list by status with its pending
// count and amount (or one customer's requests, for the customer file), new requests, and the
// finance manager's approval or rejection.
#include "SampleServer.h"

#include <QDateTime>
#include <QUuid>

#include <memory>

namespace {

using Params = SampleServer::Params;

// The state the routes share. Each handler holds its own shared_ptr to it, so it outlives
// install(); a new request is put at the front and a decision rewrites its row in place.
struct Requests
{
    QList<J> rows;       // newest first
    // Number of the next accepted request. A refused one returns before it is used, so refusals
    // leave no gap.
    qint64 next = 201;
};

// Returns a changed copy and leaves `object` as it was, so the caller must store the result for
// the change to last. A key already present is overwritten.
J with(const J &object, const QString &key, const J &value)
{
    J::Object o = object.rawObj();
    o.insert(key, value);
    return J(o);
}

// Gives a copy of the first row with this id: changing it does not reach the list. Code that
// updates a stored row walks the list by reference instead.
std::optional<J> find(const QList<J> &rows, const QString &id)
{
    for (const J &r : rows) {
        if (r.id() == id)
            return r;
    }
    return std::nullopt;
}

// Also the test of which kinds exist: an unknown kind gives an empty string, which the POST route
// refuses. A new kind therefore needs its entry here before it can be requested.
QString label(const QString &kind)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("Discount"), QStringLiteral("تخفيض")},
        {QStringLiteral("Fee"), QStringLiteral("أتعاب")},
        {QStringLiteral("Reschedule"), QStringLiteral("إعادة جدولة")},
        {QStringLiteral("Return"), QStringLiteral("مردود")},
        {QStringLiteral("WriteOff"), QStringLiteral("إعدام الدين")},
        {QStringLiteral("WriteOffExit"), QStringLiteral("إخراج من المعدومة")},
    };
    return labels.value(kind);
}

// Two decimals, with the digit grouping of the default locale: 1234.5 reads "1,234.50 DA" in an
// English one.
QString money(double x)
{
    return QStringLiteral("%L1 DA").arg(x, 0, 'f', 2);
}

// Loads the sample data once, merges two sources of requests into one list, then registers the
// routes. The handlers keep a reference to `s`, so it must outlive them.
void install(SampleServer &s)
{
    const J seed = s.data(QStringLiteral("aftersale"));
    const J customers = s.data(QStringLiteral("customers"));
    const J files = s.data(QStringLiteral("customer_files"));
    auto store = std::make_shared<Requests>();

    const auto customerOf = [customers](const QString &id) -> std::optional<J> {
        return find(customers.arr(), id);
    };
    for (const J &r : seed["requests"].arr())
        store->rows.append(r);
    // The requests the customer files were seeded with.
    // Held by name: the loop walks a reference into it, which a temporary would not outlive.
    const J settlements = files["settlements"];
    for (const auto &[id, list] : settlements.rawObj().asKeyValueRange()) {
        // The key is the customer's id, which the rows under it get as a field of their own, along
        // with the name and account number the list shows. When no customer has that id the row is
        // still kept, with those two null.
        const auto c = customerOf(id);
        for (const J &r : list.arr()) {
            J row = with(r, QStringLiteral("customerAccountId"), J(id));
            row = with(row, QStringLiteral("customerName"), c ? (*c)["fullName"] : J());
            row = with(row, QStringLiteral("accountNo"), c ? (*c)["accountNo"] : J());
            store->rows.append(row);
        }
    }
    // Looks only among this customer's own invoices, so the id of another customer's invoice finds
    // nothing.
    const auto invoiceOf = [files](const QString &customer, const QString &invoice) -> std::optional<J> {
        return find(files["files"][customer]["invoices"].arr(), invoice);
    };

    s.route("GET", QStringLiteral("api/aftersale"), [&s, store](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, QStringLiteral("aftersale.request"));
        if (!caller.ok())
            return *caller.refusal;
        const QString customer = r.query.queryItemValue(QStringLiteral("customerId"), QUrl::FullyDecoded);
        const QString status = r.query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded);
        J::Array items;
        qint64 pending = 0;
        double pendingAmount = 0;
        for (const J &row : store->rows) {
            // Counted before the filters below, so the totals cover the whole store whichever rows
            // are asked for: with pending requests of 100 and 50, a query for approved ones still
            // reports 2 and 150.
            if (row["status"].str() == QLatin1String("Pending")) {
                ++pending;
                pendingAmount += row["amount"].num();
            }
            if (!customer.isEmpty() && row["customerAccountId"].str() != customer)
                continue;
            // The status filter applies only without a customer: a customer's list holds that
            // customer's requests in every state.
            if (customer.isEmpty() && !status.isEmpty() && row["status"].str() != status)
                continue;
            items.append(row);
        }
        return fake::Reply::json(J(J::Object{{QStringLiteral("items"), J(items)},
                                             {QStringLiteral("pending"), J(pending)},
                                             {QStringLiteral("pendingAmount"), J(pendingAmount)}}));
    });

    // Checks run in a fixed order and the first failure answers: permission, kind, customer,
    // reason, invoice, then what the kind itself needs. Nothing is stored until all have passed.
    s.route("POST", QStringLiteral("api/aftersale"), [&s, store, customerOf, invoiceOf](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, QStringLiteral("aftersale.request"));
        if (!caller.ok())
            return *caller.refusal;
        const J body = r.json();
        const QString kind = body["kind"].str();
        if (label(kind).isEmpty())
            return SampleServer::error(422, QStringLiteral("نوع الطلب غير معروف."), QStringLiteral("bad_kind"));
        const auto customer = customerOf(body["customerAccountId"].str());
        if (!customer)
            return SampleServer::error(404, QStringLiteral("العميل غير موجود."), QStringLiteral("not_found"));
        if (body["reason"].str().trimmed().isEmpty())
            return SampleServer::error(422, QStringLiteral("اكتب سبب الطلب."), QStringLiteral("no_reason"));
        // The two write-off kinds concern the customer's whole balance, the others one invoice.
        // The check below is what lets the Return and Reschedule branches dereference `invoice`.
        const bool onInvoice = kind != QLatin1String("WriteOff") && kind != QLatin1String("WriteOffExit");
        const auto invoice = invoiceOf(customer->id(), body["invoiceId"].str());
        if (onInvoice && !invoice)
            return SampleServer::error(422, QStringLiteral("اختر الفاتورة."), QStringLiteral("no_invoice"));
        double amount = body["amount"].num();
        QString item;
        if (kind == QLatin1String("Return")) {
            const auto line = find((*invoice)["lines"].arr(), body["invoiceLineId"].str());
            if (!line || (*line)["returned"].boolean())
                return SampleServer::error(422, QStringLiteral("اختر الصنف المردود."), QStringLiteral("no_line"));
            item = (*line)["itemName"].str();
            // The unit price is only the default: an amount sent with the request stands.
            if (body["amount"].isNull())
                amount = (*line)["unitPrice"].num();
        } else if (kind == QLatin1String("Reschedule")) {
            if (body["months"].num() < 1)
                return SampleServer::error(422, QStringLiteral("عدد الأقساط غير صحيح."), QStringLiteral("bad_months"));
            // The amount sent is ignored here, as it is for the write-offs below: the figure comes
            // from the invoice's remainder or the customer's balance.
            amount = (*invoice)["remaining"].num();
        } else if (kind == QLatin1String("WriteOff") || kind == QLatin1String("WriteOffExit")) {
            amount = (*customer)["balance"].num();
        } else if (!(amount > 0)) {
            return SampleServer::error(422, QStringLiteral("المبلغ غير صحيح."), QStringLiteral("bad_amount"));
        }
        // Worded once, at creation, with the amount settled above. It is stored in the row, and
        // approving the request sends the same text back as its result.
        QString effect;
        if (kind == QLatin1String("Discount"))
            effect = QStringLiteral("يُخصم ") + money(amount) + QStringLiteral(" من آخر الأقساط عند الاعتماد");
        else if (kind == QLatin1String("Fee"))
            effect = QStringLiteral("قسط جديد مستحق يوم الاعتماد بقيمة ") + money(amount);
        else if (kind == QLatin1String("Reschedule"))
            effect = QStringLiteral("المتبقي ") + money(amount) + QStringLiteral(" على ") + body["months"].str() + QStringLiteral(" قسطاً");
        else if (kind == QLatin1String("Return"))
            effect = QStringLiteral("يعود الصنف إلى المخزن وتنقص ") + money(amount) + QStringLiteral(" من آخر الأقساط");
        else if (kind == QLatin1String("WriteOff"))
            effect = QStringLiteral("يُصنَّف العميل دَيناً معدوماً ويُثبت رصيده خسارة");
        else
            effect = QStringLiteral("يعود العميل للمتابعة ويُستعاد رصيده");
        // The number is padded to four digits: 201 gives "AS-0201". For a write-off both invoice
        // fields are null, even if the body named an invoice.
        const J row(J::Object{
            {QStringLiteral("id"), J(QUuid::createUuid().toString(QUuid::WithoutBraces))},
            {QStringLiteral("no"), J(QStringLiteral("AS-%1").arg(store->next++, 4, 10, QLatin1Char('0')))},
            {QStringLiteral("kind"), J(kind)},
            {QStringLiteral("kindLabel"), J(label(kind))},
            {QStringLiteral("status"), J("Pending")},
            {QStringLiteral("customerAccountId"), J(customer->id())},
            {QStringLiteral("customerName"), (*customer)["fullName"]},
            {QStringLiteral("accountNo"), (*customer)["accountNo"]},
            {QStringLiteral("invoiceId"), onInvoice ? body["invoiceId"] : J()},
            {QStringLiteral("invoiceNo"), invoice && onInvoice ? (*invoice)["no"] : J()},
            {QStringLiteral("itemName"), J(item)},
            {QStringLiteral("amount"), J(amount)},
            {QStringLiteral("months"), body["months"]},
            {QStringLiteral("firstDue"), body["firstDue"]},
            {QStringLiteral("reason"), body["reason"]},
            {QStringLiteral("effect"), J(effect)},
            {QStringLiteral("createdBy"), caller.user["fullName"]},
            {QStringLiteral("createdAt"), J(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))},
        });
        // At the front, to keep the list newest first.
        store->rows.prepend(row);
        return fake::Reply::json(row);
    });

    // Shared by the approve and reject routes. It asks for another permission than making a
    // request does, and changes only the request's own row: the invoice and balance data read by
    // install() stay as loaded.
    const auto decide = [&s, store](const fake::Request &r, const QString &id, bool approve) {
        const auto caller = s.requireUser(r, QStringLiteral("vouchers.approve"));
        if (!caller.ok())
            return *caller.refusal;
        for (J &row : store->rows) {
            if (row.id() != id)
                continue;
            // A request is decided once: a second approve or reject gets 409 and the first
            // decision stands.
            if (row["status"].str() != QLatin1String("Pending"))
                return SampleServer::error(409, QStringLiteral("الطلب ليس بانتظار الاعتماد."), QStringLiteral("not_pending"));
            // `row` is a reference into the store, so these assignments are what saves the
            // decision.
            row = with(row, QStringLiteral("status"), J(approve ? "Approved" : "Rejected"));
            row = with(row, QStringLiteral("decidedBy"), caller.user["fullName"]);
            // A rejection has no effect to report, so its result is empty.
            const QString result = approve ? row["effect"].str() : QString();
            return fake::Reply::json(J(J::Object{{QStringLiteral("no"), row["no"]}, {QStringLiteral("result"), J(result)}}));
        }
        return SampleServer::error(404, QStringLiteral("الطلب غير موجود."), QStringLiteral("not_found"));
    };
    s.route("POST", QStringLiteral("api/aftersale/{id}/approve"), [decide](const fake::Request &r, const Params &p) {
        return decide(r, p[QStringLiteral("id")], true);
    });
    s.route("POST", QStringLiteral("api/aftersale/{id}/reject"), [decide](const fake::Request &r, const Params &p) {
        return decide(r, p[QStringLiteral("id")], false);
    });
}

} // namespace

TERAVO_SAMPLE_AREA(aftersale, install);
