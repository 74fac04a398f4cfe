// Sample area: suppliers' files (the supplier with the figures the server keeps for them and
// their statement, newest move first, 20 a page, filtered by kind) and the supplier's edit.
// Suppliers without a file of their own in suppliers.json get one from the purchases area's
// supplier list, with the opening balance as their only move.
#include "SampleServer.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <memory>

namespace {

using Params = SampleServer::Params;

struct Files
{
    J files;                      // suppliers.json "files", by supplier id
    J::Array suppliers;           // the purchases area's supplier list
    std::shared_ptr<QList<J>> made; // suppliers made since on the purchases page
    QHash<QString, J::Object> edits; // what an edit changed, by supplier id
};

J with(const J &object, const QString &key, const J &value)
{
    J::Object o = object.rawObj();
    o.insert(key, value);
    return J(o);
}

// The supplier the company bought most from this year: the one the screenshot tour's paging flow
// opens, whose statement runs over several pages.
QString biggest(const J::Array &suppliers)
{
    const J *best = nullptr;
    for (const J &s : suppliers) {
        if (!best || s["purchasedYear"].num() > (*best)["purchasedYear"].num())
            best = &s;
    }
    return best ? best->id() : QString();
}

// 80 moves, newest first: a purchase most weeks, a payment after each, a return now and then.
// They open no document.
J::Array longStatement(double balance)
{
    J::Array moves;
    double running = balance;
    for (int i = 0; i < 80; ++i) {
        const QString date = QDate(2026, 12, 10).addDays(-4 * i).toString(Qt::ISODate);
        const int kind = i % 7 == 3 ? 2 : i % 2;
        const double amount = kind == 0 ? 96000 + 1000 * (i % 9) : kind == 1 ? 80000 : 12500;
        const QString ref = QStringLiteral("ACH-2026-%1").arg(300 - i, 4, 10, QLatin1Char('0'));
        static const char *kinds[] = {"Purchase", "Payment", "Return"};
        static const char *texts[] = {"فاتورة شراء", "دفعة للمورد", "مرتجع للمورد"};
        const bool credit = kind == 0;
        moves.append(J(J::Object{{"date", J(date)}, {"kind", J(kinds[kind])}, {"text", J(texts[kind])},
                                 {"ref", J(ref)}, {"credit", J(credit ? amount : 0.0)},
                                 {"debit", J(credit ? 0.0 : amount)}, {"balance", J(running)}, {"docId", J()}}));
        running += credit ? -amount : amount;
    }
    return moves;
}

// The stored file of a supplier, or one made from the supplier list; null when unknown.
J fileOf(const Files &store, const QString &id)
{
    J file = store.files[id];
    if (file.isNull()) {
        for (const J &s : store.suppliers + *store.made) {
            if (s.id() != id)
                continue;
            const double balance = s["balance"].num();
            J::Array moves;
            if (balance != 0)
                moves.append(J(J::Object{{"date", J("2025-01-01")}, {"kind", J("Opening")}, {"text", J("رصيد سابق عند فتح الحساب")},
                                         {"ref", J("")}, {"credit", J(std::max(0.0, balance))}, {"debit", J(std::max(0.0, -balance))},
                                         {"balance", J(balance)}, {"docId", J()}}));
            if (s.id() == biggest(store.suppliers))
                moves = longStatement(balance);
            file = J(J::Object{{"supplier", s}, {"returnedYear", J(0)}, {"moves", J(moves)}});
            break;
        }
    }
    if (file.isNull())
        return file;
    J supplier = file["supplier"];
    const J::Object edit = store.edits.value(id);
    for (const QString &key : edit.keys())
        supplier = with(supplier, key, edit.value(key));
    return with(file, QStringLiteral("supplier"), supplier);
}

void install(SampleServer &s)
{
    auto store = std::make_shared<Files>();
    store->files = s.data(QStringLiteral("suppliers"))["files"];
    store->suppliers = s.data(QStringLiteral("purchases"))["suppliers"].arr();
    store->made = s.shared<QList<J>>(QStringLiteral("newSuppliers"));

    s.route("GET", "api/suppliers/{id}", [&s, store](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        const J file = fileOf(*store, p["id"]);
        if (file.isNull())
            return SampleServer::error(404, QStringLiteral("المورد غير موجود."), QStringLiteral("not_found"));
        const QString kind = r.query.queryItemValue(QStringLiteral("kind"), QUrl::FullyDecoded);
        const int size = std::clamp(r.query.queryItemValue(QStringLiteral("size")).toInt(), 1, 100);
        J::Array all = file["moves"].arr();
        J::Array picked;
        int purchases = 0, returns = 0, payments = 0;
        for (const J &m : all) {
            const QString k = m["kind"].str();
            purchases += k == QLatin1String("Purchase");
            returns += k == QLatin1String("Return");
            payments += k == QLatin1String("Payment");
            if (kind.isEmpty() || k == kind)
                picked.append(m);
        }
        // A page past the end is served as the last one, and says so.
        const int pages = std::max(1, int((picked.size() + size - 1) / size));
        const int page = std::clamp(r.query.queryItemValue(QStringLiteral("page")).toInt(), 1, pages);
        const J::Array moves = picked.mid(qsizetype(page - 1) * size, size);
        J::Object reply = file.rawObj();
        reply.insert(QStringLiteral("moves"), J(moves));
        reply.insert(QStringLiteral("page"), J(page));
        reply.insert(QStringLiteral("movesTotal"), J(int(picked.size())));
        reply.insert(QStringLiteral("purchasesCount"), J(purchases));
        reply.insert(QStringLiteral("returnsCount"), J(returns));
        reply.insert(QStringLiteral("paymentsCount"), J(payments));
        return fake::Reply::json(J(reply));
    });
    s.route("PUT", "api/suppliers/{id}", [&s, store](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, QStringLiteral("purchases.manage"));
        if (!caller.ok())
            return *caller.refusal;
        if (fileOf(*store, p["id"]).isNull())
            return SampleServer::error(404, QStringLiteral("المورد غير موجود."), QStringLiteral("not_found"));
        const J body = r.json();
        // The form has no stored balance to send on an edit; its "openingBalance" is ignored.
        J::Object &edit = store->edits[p["id"]];
        for (const char *key : {"name", "phone", "address", "rc", "nif", "category"})
            if (body.has(QString::fromLatin1(key)))
                edit.insert(QString::fromLatin1(key), body[key]);
        return fake::Reply::json(J(J::Object{{"supplier", fileOf(*store, p["id"])["supplier"]}}));
    });
}

} // namespace

TERAVO_SAMPLE_AREA(suppliers, install);
