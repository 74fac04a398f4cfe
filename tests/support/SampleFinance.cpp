// Sample area: the company's cash, bank and postal boxes and their vouchers. Receipts are
// approved at once and move their box; payments and transfers wait for a decision, and only
// an approved voucher counts in a balance. A cancelled voucher gives its money back.
#include "SampleServer.h"


#include <QDate>

#include <cmath>
#include <QMutex>
#include <QUuid>

#include <memory>

namespace {

using Params = SampleServer::Params;

// These words are compared with the kind and status sent by the client and are also written into
// each voucher, so their spelling and case are part of the exchange. The kinds serve as category
// prefixes too; see names in build.
const QString Receipt = QStringLiteral("Receipt");
const QString Payment = QStringLiteral("Payment");
const QString Transfer = QStringLiteral("Transfer");
const QString Pending = QStringLiteral("Pending");
const QString Approved = QStringLiteral("Approved");
// A fixed day instead of the clock: the seeded dates, the daily counters, the monthly sums and the
// date of new vouchers all hang on it, so the figures are the same whenever the program runs.
const QDate Today(2026, 12, 16);

// One instance is shared by the four routes. Boxes and vouchers have to change together under the
// mutex, because a balance is kept as a running figure and is not recomputed from the vouchers.
struct Finance
{
    // Each route handler holds it while it reads or changes the fields below; build runs without
    // it, before the first route is registered.
    QMutex mutex;
    J::Array boxes;       // as in finance.json; balances move with approved vouchers
    // Entries have the form kind, colon, name, for example "Receipt:" followed by the category's
    // name.
    QStringList categories;
    J::Array vouchers;    // newest first
    // One counter serves all three kinds, so the numeric part is not reused under another prefix:
    // the first seeded receipt is RC-00001 and the first payment is PY-00004.
    int nextNo = 1;
};

// A kind other than receipt or payment gets the transfer label. The voucher route refuses unknown
// kinds before it gets this far.
QString kindLabel(const QString &kind)
{
    if (kind == Receipt)
        return QStringLiteral("سند قبض");
    if (kind == Payment)
        return QStringLiteral("سند صرف");
    return QStringLiteral("سند تحويل");
}

// An empty or unknown method counts as cash. The voucher keeps this label and not the method word
// itself.
QString methodLabel(const QString &method)
{
    if (method == QLatin1String("Cheque"))
        return QStringLiteral("شيك");
    if (method == QLatin1String("Transfer"))
        return QStringLiteral("تحويل");
    return QStringLiteral("نقداً");
}

// Gives the index of the box, or -1 when no box has the id. Boxes are neither added nor removed
// after build, so an index stays good for the whole of a request.
int boxAt(const Finance &f, const QString &id)
{
    for (int i = 0; i < f.boxes.size(); ++i) {
        if (f.boxes[i].id() == id)
            return i;
    }
    return -1;
}

// Works on a copy of the record's members: a key that exists is overwritten, a new one is added.
// The record passed in stays as it was, so the caller has to assign the result back for a change
// to last.
J with(const J &record, std::initializer_list<std::pair<QString, J>> changes)
{
    J::Object o = record.rawObj();
    for (const auto &[k, v] : changes)
        o.insert(k, v);
    return J(o);
}

// Moves the boxes by an approved voucher (sign -1 undoes it).
void post(Finance &f, const J &v, int sign)
{
    const QString kind = v["kind"].str();
    const int from = boxAt(f, v["cashBoxId"].str());
    // The sign is folded into the amount, so one path serves both directions. Undoing a payment of
    // 2000 makes amount -2000, and the -amount below then puts 2000 back into the box.
    const double amount = v["amount"].num() * sign;
    // Here by is the signed change of the balance, while in chooses which daily counter is
    // touched. The counter goes by the kind of movement, not by the sign of by, so an undone
    // receipt lowers inToday and does not raise outToday.
    auto move = [&](int at, double by, bool in) {
        // A voucher whose box is not found leaves the balances alone.
        if (at < 0)
            return;
        const J &b = f.boxes[at];
        // The daily counters move only for vouchers dated Today. A receipt of 1500 from that day
        // adds 1500 to both balance and inToday, and undoing it takes 1500 from both; one from an
        // earlier day changes the balance alone.
        const double today = v["date"].str() == Today.toString(Qt::ISODate) ? std::abs(by) : 0;
        f.boxes[at] = with(b, {{"balance", J(b["balance"].num() + by)},
                               {in ? "inToday" : "outToday", J(b[in ? "inToday" : "outToday"].num() + today * sign)}});
    };
    if (kind == Receipt)
        move(from, amount, true);
    else
        move(from, -amount, false);
    // The source box was already charged by the else branch above; this adds the other half of the
    // transfer.
    if (kind == Transfer) {
        const int to = boxAt(f, v["toCashBoxId"].str());
        // The two boxes may hold different currencies, so the arriving sum can differ from the one
        // that left: 460 out with a toAmount of 115000 takes 460 from one box and adds 115000 to
        // the other.
        const double arriving = (v["toAmount"].isNull() ? v["amount"].num() : v["toAmount"].num()) * sign;
        move(to, arriving, true);
    }
}

// Builds the record and uses up a number, but does not touch any balance; the caller must call
// post when the status is approved. The index from must be valid, while to may be -1 when there is
// no second box.
J makeVoucher(Finance &f, const QString &kind, const QString &status, int from, int to, double amount,
              std::optional<double> toAmount, const QString &category, const QString &method, const QString &cheque,
              const J &customer, const QString &party, const QString &description, const QDate &date,
              const QString &createdBy)
{
    const J &box = f.boxes[from];
    const QString currency = box["currency"].str();
    // A box without a positive rate counts as 1 to 1, so amountDzd then equals the amount.
    const double rate = box["rate"].num() > 0 ? box["rate"].num() : 1;
    // The number is padded to five digits, so counter value 7 gives RC-00007 for a receipt. Names
    // of box and kind are copied in as text, which lets the lists be shown and searched without
    // looking up the box again.
    J::Object v{
        {"id", J(QUuid::createUuid().toString(QUuid::WithoutBraces))},
        {"no", J(QStringLiteral("%1-%2").arg(kind == Receipt ? "RC" : kind == Payment ? "PY" : "TR")
                     .arg(f.nextNo++, 5, 10, QLatin1Char('0')))},
        {"kind", J(kind)},
        {"kindLabel", J(kindLabel(kind))},
        {"status", J(status)},
        {"date", J(date.toString(Qt::ISODate))},
        {"amount", J(amount)},
        {"currency", J(currency)},
        {"amountDzd", J(amount * rate)},
        {"rate", J(rate)},
        {"cashBoxId", J(box.id())},
        {"cashBoxName", J(box["name"].str())},
        {"category", J(category)},
        {"methodLabel", J(methodLabel(method))},
        {"chequeNo", J(cheque)},
        {"party", J(party)},
        {"description", J(description)},
        {"createdBy", J(createdBy)},
    };
    // A second box is recorded for transfers alone, even if the index is given for another kind.
    // Without a separate toAmount the same sum arrives, so a transfer made here has the field
    // filled when post reads it.
    if (kind == Transfer && to >= 0) {
        v.insert("toCashBoxId", J(f.boxes[to].id()));
        v.insert("toCashBoxName", J(f.boxes[to]["name"].str()));
        v.insert("toAmount", toAmount ? J(*toAmount) : J(amount));
    }
    // A null customer leaves both fields out of the record.
    if (customer.kind() == J::Kind::Obj) {
        v.insert("customerAccountId", J(customer.id()));
        v.insert("customerName", J(customer["fullName"].str()));
    }
    return J(v);
}

// Fills the state in a fixed order: boxes first, since makeVoucher and post work on them, then the
// categories, then the vouchers. The data must hold at least five boxes, because indexes 0 to 4
// are used below.
void build(Finance &f, const J &data, const J &customers)
{
    f.boxes = data["boxes"].arr();
    for (J &b : f.boxes) {
        const double rate = b["rate"].num() > 0 ? b["rate"].num() : 1;
        // The counters start at zero before any voucher is posted. The balances from the data are
        // opening balances, and the approved vouchers made below are added on top of them.
        b = with(b, {{"balanceDzd", J(b["balance"].num() * rate)}, {"inToday", J(0)}, {"outToday", J(0)}});
    }
    f.categories = data["categories"].strings();
    const QStringList parties = data["parties"].strings();
    const QStringList creators = data["creators"].strings();
    const J::Array people = customers.arr();
    // Picks the categories of one kind and cuts off the prefix: for "Receipt" the name starts
    // after 7 letters and the colon, at position 8.
    auto names = [&](const QString &kind) {
        QStringList out;
        for (const QString &c : f.categories) {
            if (c.startsWith(kind + u':'))
                out << c.mid(kind.size() + 1);
        }
        return out;
    };
    // None of these lists may be empty, and neither may parties or creators: they are indexed with
    // i modulo their size, which would divide by zero.
    const QStringList receipts = names(Receipt), payments = names(Payment), transfers = names(Transfer);
    // Cash stands twice, so it comes up for two of every four values of i. Only the ordinary
    // payments below take their method from here.
    const QStringList methods = {QStringLiteral("Cash"), QStringLiteral("Cash"), QStringLiteral("Cheque"), QStringLiteral("Transfer")};
    // Oldest first, then the list is turned round: 95 vouchers over the last two months.
    J::Array made;
    for (int i = 0; i < 95; ++i) {
        // Integer division spreads the dates without ever going backwards: i = 0 gives 94 * 60 /
        // 95 = 59 days back, 2026-10-18, and both i = 93 and i = 94 give 0, which is Today.
        const QDate date = Today.addDays(-((94 - i) * 60 / 95));
        // Each run of seven holds three receipts, two payments, one transfer between boxes and one
        // voucher in foreign money.
        const int pick = i % 7;
        const QString method = methods[i % methods.size()];
        const QString cheque = method == QLatin1String("Cheque") ? QString::number(4400 + i) : QString();
        const QString by = creators[i % creators.size()];
        J v;
        if (pick <= 2) {
            const QString cat = receipts[i % receipts.size()];
            // An instalment names a customer and leaves the party empty; other receipts do the
            // reverse.
            const bool instalment = cat == QStringLiteral("تحصيل قسط");
            const J who = instalment && !people.isEmpty() ? people[i % people.size()] : J();
            const int box = i % 2;
            // Cancelled receipts come out at i = 28 and i = 51, the two values that leave 5 when
            // divided by 23 and also fall among the receipts. They are not posted below, so no
            // balance has to be given back for them.
            v = makeVoucher(f, Receipt, i % 23 == 5 ? QStringLiteral("Cancelled") : Approved, box, -1,
                            1500 + (i * 1375) % 42000, std::nullopt, cat, QStringLiteral("Cash"), {}, who,
                            instalment ? QString() : parties[i % parties.size()],
                            instalment ? QStringLiteral("قسط شهر ") + date.toString(QStringLiteral("MM/yyyy")) : QStringLiteral("بيع بالتجزئة"),
                            date, by);
        } else if (pick <= 4) {
            const QString cat = payments[i % payments.size()];
            // The pending test comes first, so the newest payments (i = 87, 88 and 94) wait for a
            // decision whatever the rejection rule would say.
            const QString status = i >= 85 ? Pending : i % 11 == 3 ? QStringLiteral("Rejected") : Approved;
            // A refund of an excess deduction goes to a customer; any other payment names a party,
            // which is chosen below when who is null.
            const J who = cat == QStringLiteral("إرجاع سحب زائد") && !people.isEmpty() ? people[(i + 3) % people.size()] : J();
            v = makeVoucher(f, Payment, status, i % 3 == 0 ? 2 : i % 2, -1, 2000 + (i * 2250) % 65000, std::nullopt, cat,
                            method, cheque, who, who.isNull() ? parties[i % parties.size()] : QString(),
                            cat + QStringLiteral(" — ") + date.toString(QStringLiteral("dd/MM")), date, by);
        } else if (pick == 5) {
            const QString status = i >= 80 ? Pending : Approved;
            // The money leaves box 0 or 1 and arrives in box 2, or in box 3 when i is a multiple
            // of 3. With no toAmount given, the same sum arrives.
            v = makeVoucher(f, Transfer, status, i % 2, i % 3 == 0 ? 3 : 2, 50000 + (i * 5000) % 150000, std::nullopt,
                            transfers[i % transfers.size()], QStringLiteral("Transfer"), {}, J(), QString(),
                            QStringLiteral("إيداع مداخيل المحل"), date, by);
        } else {
            // Foreign money: euros bought for the bank, and their payments.
            if (i % 2 == 0) {
                // Both sums come from the same expression, the second at 250 to one: i = 6 gives
                // 460 out of box 4 and 115000 into box 2.
                v = makeVoucher(f, Transfer, i >= 80 ? Pending : Approved, 4, 2, 400 + (i * 10) % 900, (400 + (i * 10) % 900) * 250.0,
                                transfers.first(), QStringLiteral("Transfer"), {}, J(), QString(),
                                QStringLiteral("تحويل يورو إلى الدينار"), date, by);
            } else {
                v = makeVoucher(f, Payment, i >= 85 ? Pending : Approved, 4, -1, 120 + (i * 7) % 600, std::nullopt,
                                QStringLiteral("مصاريف نقل"), QStringLiteral("Cash"), {}, J(), QStringLiteral("مورد قطع الغيار بمرسيليا"),
                                QStringLiteral("شحن بضاعة"), date, by);
            }
        }
        // Vouchers that are pending, rejected or cancelled stay in the list without touching a
        // box. A pending one is posted later, when the approve action accepts it.
        if (v["status"].str() == Approved)
            post(f, v, 1);
        made.append(v);
    }
    for (auto it = made.crbegin(); it != made.crend(); ++it)
        f.vouchers.append(*it);
}

// Works out the totals from boxes and vouchers on each call and changes nothing. The caller must
// hold the mutex.
J summary(const Finance &f)
{
    double total = 0, in = 0, out = 0, pendingAmount = 0;
    int pending = 0;
    for (const J &b : f.boxes)
        total += b["balance"].num() * (b["rate"].num() > 0 ? b["rate"].num() : 1);
    const QString month = Today.toString(QStringLiteral("yyyy-MM"));
    for (const J &v : f.vouchers) {
        const QString status = v["status"].str();
        // Pending vouchers are counted whatever their month, unlike the monthly sums below.
        if (status == Pending) {
            ++pending;
            pendingAmount += v["amountDzd"].num();
        }
        // Dates are ISO text, so a comparison with the prefix "2026-12" is enough to pick the
        // month.
        if (status != Approved || !v["date"].str().startsWith(month))
            continue;
        // Transfers enter neither sum, since they only shift money from one box to another.
        if (v["kind"].str() == Receipt)
            in += v["amountDzd"].num();
        else if (v["kind"].str() == Payment)
            out += v["amountDzd"].num();
    }
    J::Array boxes;
    for (const J &b : f.boxes) {
        const double rate = b["rate"].num() > 0 ? b["rate"].num() : 1;
        J::Object o = b.rawObj();
        o.remove(QStringLiteral("rate"));
        // It has to be worked out afresh here, because post changes balance and leaves the
        // balanceDzd stored by build as it was. A balance of 100 at rate 250 gives 25000.
        o.insert(QStringLiteral("balanceDzd"), J(b["balance"].num() * rate));
        boxes.append(J(o));
    }
    J::Array categories;
    for (const QString &c : f.categories)
        categories.append(J(c));
    return J(J::Object{{"boxes", J(boxes)}, {"categories", J(categories)}, {"pendingApproval", J(pending)},
                       {"pendingAmount", J(pendingAmount)}, {"totalDzd", J(total)}, {"receiptsMonth", J(in)},
                       {"paymentsMonth", J(out)}});
}

// An empty search accepts every voucher; otherwise one field containing the text, in any letter
// case, is enough.
bool matches(const J &v, const QString &q)
{
    if (q.isEmpty())
        return true;
    for (const char *key : {"no", "customerName", "party", "description", "category", "cashBoxName"}) {
        if (v[key].str().contains(q, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void install(SampleServer &s)
{
    // The handlers each hold a copy of this pointer, so the state lives as long as the routes do,
    // well after install has returned.
    auto f = std::make_shared<Finance>();
    build(*f, s.data(QStringLiteral("finance")), s.data(QStringLiteral("customers")));
    const QString perm = QStringLiteral("vouchers.manage");

    s.route("GET", "api/finance/boxes", [&s, f, perm](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        // The lock is released only after the reply has been built from the shared state.
        QMutexLocker lock(&f->mutex);
        return fake::Reply::json(summary(*f));
    });

    // The list by kind, status and search, 40 a page; or one box's latest 40 movements.
    s.route("GET", "api/finance/vouchers", [&s, f, perm](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        QMutexLocker lock(&f->mutex);
        const QString boxId = r.query.queryItemValue(QStringLiteral("boxId"), QUrl::FullyDecoded);
        J::Array items;
        // With a box id the other filters and the page are ignored. A transfer shows up for both
        // of its boxes, and total is the number of items sent, so it does not go above 40.
        if (!boxId.isEmpty()) {
            for (const J &v : f->vouchers) {
                if ((v["cashBoxId"].str() == boxId || v["toCashBoxId"].str() == boxId) && items.size() < 40)
                    items.append(v);
            }
            return fake::Reply::json(J(J::Object{{"items", J(items)}, {"total", J(qint64(items.size()))}}));
        }
        const QString kind = r.query.queryItemValue(QStringLiteral("kind"));
        const QString status = r.query.queryItemValue(QStringLiteral("status"));
        const QString q = r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
        // A missing or unreadable page converts to 0 and is raised to 1.
        const int page = qMax(1, r.query.queryItemValue(QStringLiteral("page")).toInt());
        J::Array found;
        for (const J &v : f->vouchers) {
            if ((kind.isEmpty() || v["kind"].str() == kind) && (status.isEmpty() || v["status"].str() == status)
                && matches(v, q))
                found.append(v);
        }
        // Page 2 starts at index 40, and a page past the end gives an empty list. The total below
        // counts all matches, so the client can work out the number of pages.
        items = found.mid(qsizetype(page - 1) * 40, 40);
        return fake::Reply::json(J(J::Object{{"items", J(items)}, {"total", J(qint64(found.size()))}}));
    });

    s.route("POST", "api/finance/vouchers", [&s, f, perm](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        const J b = r.json();
        // Held from the box lookup to the prepend, so that number, balance and list change as one
        // step for other requests.
        QMutexLocker lock(&f->mutex);
        const QString kind = b["kind"].str();
        const int from = boxAt(*f, b["cashBoxId"].str());
        const int to = boxAt(*f, b["toCashBoxId"].str());
        if (kind != Receipt && kind != Payment && kind != Transfer)
            return SampleServer::error(400, QStringLiteral("نوع السند غير معروف."), QStringLiteral("bad_kind"));
        if (from < 0)
            return SampleServer::error(400, QStringLiteral("الصندوق غير موجود."), QStringLiteral("no_box"));
        // A transfer needs two different boxes, both of them known.
        if (kind == Transfer && (to < 0 || to == from))
            return SampleServer::error(400, QStringLiteral("اختر صندوقاً آخر للتحويل."), QStringLiteral("bad_transfer"));
        if (b["amount"].num() <= 0)
            return SampleServer::error(400, QStringLiteral("المبلغ غير صالح."), QStringLiteral("bad_amount"));
        J customer;
        if (!b["customerAccountId"].str().isEmpty()) {
            // Stands in when the id is not among the known customers: the voucher then keeps the
            // id and name that were sent. A match in the loop replaces it with the full record.
            customer = J(J::Object{{"id", J(b["customerAccountId"].str())}, {"fullName", J(b["customerName"].str())}});
            for (const J &c : s.data(QStringLiteral("customers")).arr()) {
                if (c.id() == b["customerAccountId"].str())
                    customer = c;
            }
        }
        // Reached only after all checks, so a refused request uses up no number.
        J v = makeVoucher(*f, kind, kind == Receipt ? Approved : Pending, from, to, b["amount"].num(),
                          b["toAmount"].isNull() ? std::nullopt : std::optional<double>(b["toAmount"].num()),
                          b["category"].str(), b["method"].str(), b["chequeNo"].str(), customer, b["party"].str(),
                          b["description"].str(), Today, caller.user["fullName"].str());
        // A rate in the request replaces that of the box, and amountDzd has to follow it: 100 at a
        // rate of 245 gives 24500. The box still moves by the plain amount.
        if (!b["rate"].isNull())
            v = with(v, {{"rate", J(b["rate"].num())}, {"amountDzd", J(b["amount"].num() * b["rate"].num())}});
        if (v["status"].str() == Approved)
            post(*f, v, 1);
        // Goes to the front to keep the newest-first order, which a box's latest 40 movements
        // depend on.
        f->vouchers.prepend(v);
        return fake::Reply::json(v, 201);
    });

    s.route("POST", "api/finance/vouchers/{id}/{action}", [&s, f, perm](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        const QString action = p[QStringLiteral("action")];
        // A second right on top of the one checked above: entering vouchers does not include
        // deciding on them.
        if (!caller.user["permissions"].strings().contains(QStringLiteral("vouchers.approve")))
            return SampleServer::error(403, QStringLiteral("لا تملك صلاحية اعتماد السندات."), QStringLiteral("forbidden"));
        QMutexLocker lock(&f->mutex);
        // Taken by reference, so the assignments to v below change the stored voucher.
        for (J &v : f->vouchers) {
            if (v.id() != p[QStringLiteral("id")])
                continue;
            const QString status = v["status"].str();
            // These status tests keep the balances right: approval is possible only from pending
            // and cancelling only from approved, so a voucher is posted at most once and undone at
            // most once.
            if ((action == QLatin1String("approve") || action == QLatin1String("reject")) && status != Pending)
                return SampleServer::error(409, QStringLiteral("هذا السند ليس بانتظار الاعتماد."), QStringLiteral("not_pending"));
            if (action == QLatin1String("cancel") && status != Approved)
                return SampleServer::error(409, QStringLiteral("لا يُلغى إلا سند معتمد."), QStringLiteral("not_approved"));
            if (action == QLatin1String("cancel") && r.json()["note"].str().trimmed().isEmpty())
                return SampleServer::error(400, QStringLiteral("اكتب سبب الإلغاء."), QStringLiteral("note_required"));
            if (action == QLatin1String("approve")) {
                v = with(v, {{"status", J(Approved)}});
                post(*f, v, 1);
            } else if (action == QLatin1String("reject")) {
                v = with(v, {{"status", J(QStringLiteral("Rejected"))}});
            } else if (action == QLatin1String("cancel")) {
                // Takes back exactly what was posted, as the amounts, boxes and date are read from
                // the stored voucher.
                post(*f, v, -1);
                v = with(v, {{"status", J(QStringLiteral("Cancelled"))}, {"cancelNote", J(r.json()["note"].str())}});
            } else {
                return SampleServer::error(404, QStringLiteral("إجراء غير معروف."), QStringLiteral("not_found"));
            }
            return fake::Reply::json(v);
        }
        return SampleServer::error(404, QStringLiteral("السند غير موجود."), QStringLiteral("not_found"));
    });
}

} // namespace

TERAVO_SAMPLE_AREA(finance, install);
