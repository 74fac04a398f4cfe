// Sample area: the customer list and search, the count of files awaiting review, and customer
// files with their invoices, after-sale requests and payments (customer_files.json adds the
// file's own members to a customer's row).
#include "SampleNewCustomers.h"
#include "SampleServer.h"

#include <QDate>
#include <QMutexLocker>

#include <memory>

namespace {

using Params = SampleServer::Params;

// Read by the customer file route and replaced by payments. The customer list does not answer from
// here but from the rows as loaded.
struct Files
{
    QHash<QString, J> byId;     // the full file of every customer, payments applied
};

// Members of the extra object win over those of the row. A customer without an extra entry keeps
// just the row.
J merged(const J &row, const J &extra)
{
    J::Object o = row.rawObj();
    if (extra.kind() == J::Kind::Obj) {
        for (const auto &[key, value] : extra.rawObj().asKeyValueRange())
            o.insert(key, value);
    }
    // These lists are present in every file, empty if the data has none, so clients and pay can
    // read them without a special case.
    for (const char *list : {"invoices", "recentPayments", "statusHistory"}) {
        if (!o.contains(QString::fromLatin1(list)))
            o.insert(QString::fromLatin1(list), J(J::Array{}));
    }
    return J(o);
}

QString sourceLabel(const QString &code)
{
    if (code == QLatin1String("Cash"))
        return QStringLiteral("نقداً");
    if (code == QLatin1String("BankTransfer"))
        return QStringLiteral("تحويل بنكي/بريدي");
    if (code == QLatin1String("Deduction"))
        return QStringLiteral("اقتطاع");
    // An unknown code is shown as it is, so the payment still carries some label.
    return code;
}

// Spreads a payment over the open instalments, the given invoice first, then the oldest due.
J pay(const J &file, double amount, const QString &invoiceId, const J &body)
{
    // Everything happens on copies and the new file is returned. The caller has to store it, or
    // the payment is lost.
    J::Object f = file.rawObj();
    J::Array invoices = file["invoices"].arr();
    // Holds positions in the invoice list. The invoice named by the payment goes to the front,
    // whatever its status; the others follow in the order of the file, without the cancelled ones,
    // whose instalments and totals stay untouched.
    QList<qsizetype> order;
    for (qsizetype i = 0; i < invoices.size(); ++i) {
        if (invoices[i].id() == invoiceId)
            order.prepend(i);
        else if (invoices[i]["status"].str() != QLatin1String("Cancelled"))
            order.append(i);
    }
    // Paying 250 over three instalments of 100 settles two and leaves the third partially paid,
    // with 50 paid and 50 remaining.
    double left = amount;
    // Runs on after the money is used up. The later invoices then only have their totals worked
    // out again from their instalments.
    for (qsizetype i : order) {
        J::Object inv = invoices[i].rawObj();
        J::Array steps = invoices[i]["installments"].arr();
        double paidTotal = 0;
        qint64 paidCount = 0;
        for (J &step : steps) {
            J::Object st = step.rawObj();
            const double remaining = step["remaining"].num();
            if (left > 0 && remaining > 0) {
                const double part = std::min(left, remaining);
                left -= part;
                st.insert(QStringLiteral("paid"), J(step["paid"].num() + part));
                st.insert(QStringLiteral("remaining"), J(remaining - part));
                st.insert(QStringLiteral("status"), J(remaining - part > 0 ? "PartiallyPaid" : "Paid"));
                st.insert(QStringLiteral("lastPaymentDate"), body["date"]);
                st.insert(QStringLiteral("lastPaymentSource"), J(sourceLabel(body["source"].str())));
                step = J(st);
            }
            // Has to come after the step was replaced, so that the sums include what was just
            // paid.
            paidTotal += step["paid"].num();
            paidCount += step["status"].str() == QLatin1String("Paid") ? 1 : 0;
        }
        inv.insert(QStringLiteral("installments"), J(steps));
        inv.insert(QStringLiteral("paid"), J(paidTotal));
        inv.insert(QStringLiteral("paidCount"), J(paidCount));
        invoices[i] = J(inv);
    }
    f.insert(QStringLiteral("invoices"), J(invoices));
    // The balance falls by the full amount, even if the open instalments took less, and stops at
    // zero: 80 less a payment of 100 gives 0.
    f.insert(QStringLiteral("balance"), J(std::max(0.0, file["balance"].num() - amount)));
    J::Array payments = file["recentPayments"].arr();
    // Put at the front, so the newest payment comes first.
    payments.prepend(J(J::Object{{QStringLiteral("date"), body["date"]}, {QStringLiteral("amount"), J(amount)},
                                 {QStringLiteral("sourceLabel"), J(sourceLabel(body["source"].str()))}, {QStringLiteral("reference"), body["reference"]}}));
    f.insert(QStringLiteral("recentPayments"), J(payments));
    return J(f);
}

// The text may stand anywhere in the name, the phone or the account number, in upper or lower
// case. An empty query matches every customer.
bool matchesQuery(const J &customer, const QString &q)
{
    if (q.isEmpty())
        return true;
    for (const char *key : {"fullName", "phone", "accountNo"}) {
        if (customer[key].str().contains(q, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void install(SampleServer &s)
{
    const J rows = s.data(QStringLiteral("customers"));
    const J extras = s.data(QStringLiteral("customer_files"));
    auto files = std::make_shared<Files>();
    for (const J &c : rows.arr())
        files->byId.insert(c.id(), merged(c, extras["files"][c.id()]));
    // Customers added at run time are shared state under their own mutex, so each use of their
    // rows or files below takes the lock.
    auto created = SampleNewCustomers::of(s);

    s.route("GET", QStringLiteral("api/customers"), [&s, rows, created](const fake::Request &r, const SampleServer::Params &) {
        const auto caller = s.requireUser(r, QStringLiteral("customers.view"));
        if (!caller.ok())
            return *caller.refusal;
        // Trimmed after decoding, so a query of spaces alone counts as empty and lists everyone.
        const QString q = r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
        // A missing or unreadable number becomes 0 and is raised to 1, so a client that gives no
        // page size gets one row per page. The upper limit is 100.
        const int pageSize = qBound(1, r.query.queryItemValue(QStringLiteral("pageSize")).toInt(), 100);
        const int page = qMax(1, r.query.queryItemValue(QStringLiteral("page")).toInt());
        J::Array found;
        J::Array all = rows.arr();
        {
            // The lock covers only the joining of the lists, with added customers ahead of the
            // loaded ones. The search then runs on the local copy.
            QMutexLocker lock(&created->mutex);
            all = created->rows + all;
        }
        for (const J &c : all) {
            if (matchesQuery(c, q))
                found.append(c);
        }
        // Pages count from 1: page 3 at 20 a page starts at index 40. The cast keeps a very large
        // page number from overflowing an int. The total below counts all matches, not just this
        // page.
        const J::Array items = found.mid(qsizetype(page - 1) * pageSize, pageSize);
        return fake::Reply::json(J(J::Object{{QStringLiteral("items"), J(items)},
                                             {QStringLiteral("total"), J(qint64(found.size()))}}));
    });

    s.route("GET", QStringLiteral("api/customers/{id}"), [&s, files, created](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, QStringLiteral("customers.view"));
        if (!caller.ok())
            return *caller.refusal;
        {
            // Added customers are looked up first, and the answer is built while the lock is held.
            // The block ends before the loaded files are searched, which need no such lock.
            QMutexLocker lock(&created->mutex);
            if (created->files.contains(p[QStringLiteral("id")]))
                return fake::Reply::json(created->files.value(p[QStringLiteral("id")]));
        }
        const auto found = files->byId.constFind(p[QStringLiteral("id")]);
        if (found == files->byId.constEnd())
            return SampleServer::error(404, QStringLiteral("العميل غير موجود."), QStringLiteral("not_found"));
        return fake::Reply::json(*found);
    });

    s.route("POST", QStringLiteral("api/payments"), [&s, files](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, QStringLiteral("payments.create"));
        if (!caller.ok())
            return *caller.refusal;
        const J body = r.json();
        const QString id = body["customerAccountId"].str();
        const double amount = body["amount"].num();
        if (!files->byId.contains(id))
            return SampleServer::error(404, QStringLiteral("العميل غير موجود."), QStringLiteral("not_found"));
        // Written as a negated comparison so that a value that is not a number is refused along
        // with zero and negative amounts.
        if (!(amount > 0))
            return SampleServer::error(422, QStringLiteral("المبلغ غير صحيح."), QStringLiteral("bad_amount"));
        const J updated = pay(files->byId.value(id), amount, body["invoiceId"].str(), body);
        // Replaces the stored file, so the next payment starts from the reduced instalments and
        // balance.
        files->byId.insert(id, updated);
        return fake::Reply::json(updated);
    });
}

} // namespace

TERAVO_SAMPLE_AREA(customers, install);
