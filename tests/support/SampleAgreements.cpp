// Sample area: the agreements with paying bodies and the cheques they pay with. agreements.json
// holds the agreements (active and not, with no shop, one and four, with and without a last
// cheque) and, per agreement, its customers' monthly instalments, from which the cheque
// proposal is worked out: lines spread in order, one left partial, a surplus on the first line,
// customers taken out by the user, and the server's notes.
#include "SampleServer.h"

#include <QDate>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using Params = SampleServer::Params;

// One instance lives behind a shared_ptr that the handlers copy, so a change made by one request
// is seen by the next. install fills everything but cheques, which starts empty and grows as
// cheques are posted.
struct Agreements
{
    // Each row carries shopNames beside its shopIds: loading, adding and editing all pass the row
    // through named, and any new code that changes shopIds has to do the same.
    J::Array rows;
    J lines;                          // customer lines by agreement id
    QHash<QString, J> cheques;        // recorded cheques by id
    QHash<QString, QString> shops;    // shop names by id
};

// Works on a copy and leaves the given object as it was, so the result has to be stored back for a
// change to last. An existing member under the key is replaced.
J with(const J &o, const QString &key, const J &value)
{
    J::Object m = o.rawObj();
    m.insert(key, value);
    return J(m);
}

// The agreement with the names of its shops, as the server answers it: one per known id, in
// the ids' order.
J named(const Agreements &d, const J &row)
{
    J::Array names;
    // An id without a known shop is skipped, so shopNames can be shorter than shopIds and the two
    // must not be paired by position.
    for (const QString &id : row["shopIds"].strings()) {
        if (d.shops.contains(id))
            names.append(J(d.shops.value(id)));
    }
    // Replaces any shopNames the row already had, which is what lets an edited row be passed
    // through again.
    return with(row, QStringLiteral("shopNames"), J(names));
}

// The months from `from` to `to` ("yyyy-MM"), at most 12; none when the range is backwards.
QStringList monthsBetween(const QString &from, const QString &to)
{
    // The day is added only to make a full date that can be parsed. Text that is not a month gives
    // an invalid date, and the loop below then yields an empty list.
    QDate a = QDate::fromString(from + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    const QDate b = QDate::fromString(to + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    QStringList out;
    // Both ends count: 2026-01 to 2026-03 gives three months, while 2026-01 to 2027-06 stops after
    // 2026-12.
    while (a.isValid() && b.isValid() && a <= b && out.size() < 12) {
        out.append(a.toString(QStringLiteral("yyyy-MM")));
        // The date stays on the first of the month, so adding a month is never cut short by a
        // month's length.
        a = a.addMonths(1);
    }
    return out;
}

// Rounds to two decimals, so 10.006 becomes 10.01. Used on figures as they go into the reply,
// while the running sums in proposal stay unrounded.
double cents(double x)
{
    return std::round(x * 100.0) / 100.0;
}

// Only computes and stores nothing, so the preview and the recording of a cheque can share it.
// With 250 over two months and two customers at 100 a month, each is expected to pay 200: the
// first is allocated 200, the second 50 with the partial note, and the difference is -150.
J proposal(const Agreements &d, const J &body)
{
    const QString id = body["agreementId"].str();
    const QStringList months = monthsBetween(body["fromMonth"].str(), body["toMonth"].str());
    const QStringList excluded = body["excluded"].strings();
    // What the cheque still has to give. It shrinks line by line, so the stored order of the lines
    // decides who is covered first.
    double left = body["amount"].num();
    double expectedTotal = 0;
    int installments = 0;
    J::Array lines;
    // Every line of the agreement appears in the answer. One taken out by the user stays listed
    // with nothing allocated, and adds nothing to the expected total or the instalment count.
    for (const J &c : d.lines[id].arr()) {
        const bool included = !excluded.contains(c["customerAccountId"].str());
        const double expected = c["monthly"].num() * double(months.size());
        double allocated = 0;
        QString note = c["note"].str();
        if (included) {
            expectedTotal += expected;
            installments += int(months.size());
            // Takes the full expected sum or whatever remains. Once the cheque is used up, the
            // later lines get 0.
            allocated = std::min(left, expected);
            left -= allocated;
            // A note that came with the data is kept. The texts for a partial or an uncovered line
            // are written only where there was none.
            if (allocated < expected && note.isEmpty())
                note = allocated > 0 ? QStringLiteral("يبقى جزء من القسط") : QStringLiteral("لم يكفِ مبلغ الشيك");
        } else {
            note = QStringLiteral("أُخرج من التوزيع");
        }
        J::Array ms;
        for (const QString &m : months)
            ms.append(J(m));
        lines.append(J(J::Object{{QStringLiteral("customerAccountId"), c["customerAccountId"]},
                                 {QStringLiteral("customerName"), c["customerName"]},
                                 {QStringLiteral("accountNo"), c["accountNo"]},
                                 {QStringLiteral("invoiceNo"), c["invoiceNo"]},
                                 {QStringLiteral("months"), J(ms)},
                                 {QStringLiteral("expected"), J(cents(expected))},
                                 {QStringLiteral("allocated"), J(cents(allocated))},
                                 {QStringLiteral("included"), J(included)},
                                 {QStringLiteral("note"), J(note)}}));
    }
    // A surplus goes on the first included line, against its next instalment.
    if (left > 0.005) {
        // The whole surplus goes to one line, which can then exceed its expected sum: 450 over two
        // lines of 200 leaves 50, and the first line ends at 250. If every customer was taken out,
        // no line receives it and it shows only in the difference.
        for (J &l : lines) {
            if (l["included"].boolean()) {
                l = with(l, QStringLiteral("allocated"), J(cents(l["allocated"].num() + left)));
                l = with(l, QStringLiteral("note"), J(QStringLiteral("الفرق على أول قسط قادم")));
                break;
            }
        }
    }
    // The customers figure counts all lines, those taken out too, while expected and installments
    // cover the included ones. A positive difference is a surplus, a negative one a shortfall.
    return J(J::Object{{QStringLiteral("customers"), J(qint64(lines.size()))},
                       {QStringLiteral("expected"), J(cents(expectedTotal))},
                       {QStringLiteral("installments"), J(qint64(installments))},
                       {QStringLiteral("difference"), J(cents(body["amount"].num() - expectedTotal))},
                       {QStringLiteral("lines"), J(lines)}});
}

void install(SampleServer &s)
{
    const J data = s.data(QStringLiteral("agreements"));
    auto d = std::make_shared<Agreements>();
    // The shop names have to be in place before the agreements are read, because named looks them
    // up; in the other order every shopNames would be empty.
    for (const J &shop : s.data(QStringLiteral("videos"))["shops"].arr())
        d->shops.insert(shop.id(), shop["name"].str());
    for (const J &row : data["agreements"].arr())
        d->rows.append(named(*d, row));
    d->lines = data["lines"];
    const QString manage = QStringLiteral("settings.manage");
    const QString pay = QStringLiteral("payments.create");

    // No particular right is asked for here, whereas changes to agreements need manage and cheques
    // need pay. The handlers keep a reference to the server, which must outlive them.
    s.route("GET", QStringLiteral("api/agreements"), [&s, d](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        return fake::Reply::json(J(d->rows));
    });

    s.route("POST", QStringLiteral("api/agreements"), [&s, d, manage](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, manage);
        if (!caller.ok())
            return *caller.refusal;
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The new id is inserted over the body's members, so an id sent by the client is replaced.
        // The shop names are then derived from the body's shopIds.
        const J row = named(*d, with(r.json(), QStringLiteral("id"), J(id)));
        d->rows.append(row);
        // The answer is the bare id, not the row, unlike the edit below.
        return fake::Reply::json(J(id));
    });

    s.route("PUT", QStringLiteral("api/agreements/{id}"), [&s, d, manage](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, manage);
        if (!caller.ok())
            return *caller.refusal;
        for (J &row : d->rows) {
            if (row.id() != p[QStringLiteral("id")])
                continue;
            const J body = r.json();
            // Only these five members are taken from the body, so the id and the last cheque's
            // data survive an edit. All five are written each time, so the client has to send the
            // full set and not just what changed.
            for (const char *key : {"name", "payer", "notes", "isActive", "shopIds"})
                row = with(row, QString::fromLatin1(key), body[key]);
            // Must follow the loop above: named reads the new shopIds, and run earlier it would
            // give the names of the former shops.
            row = named(*d, row);
            return fake::Reply::json(row);
        }
        return SampleServer::error(404, QStringLiteral("الاتفاقية غير موجودة."), QStringLiteral("not_found"));
    });

    // Answers with the body it was sent and keeps nothing.
    s.route("PUT", QStringLiteral("api/settings/sale"), [&s, manage](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, manage);
        if (!caller.ok())
            return *caller.refusal;
        return fake::Reply::json(r.json());
    });

    s.route("POST", QStringLiteral("api/agreements/cheques/preview"), [&s, d, pay](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, pay);
        if (!caller.ok())
            return *caller.refusal;
        return fake::Reply::json(proposal(*d, r.json()));
    });

    s.route("POST", QStringLiteral("api/agreements/cheques"), [&s, d, pay](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, pay);
        if (!caller.ok())
            return *caller.refusal;
        const J body = r.json();
        // Checked before anything is written, so a refused cheque leaves the agreement's last
        // cheque data alone.
        if (body["chequeNo"].str().isEmpty() || body["amount"].num() <= 0)
            return SampleServer::error(400, QStringLiteral("رقم الشيك ومبلغه مطلوبان."), QStringLiteral("bad_request"));
        QString name;
        for (J &row : d->rows) {
            if (row.id() == body["agreementId"].str()) {
                name = row["name"].str();
                row = with(row, QStringLiteral("lastChequeDate"), body["chequeDate"]);
                // Stores how many months the cheque covers, not which: 2026-01 to 2026-03 gives 3.
                row = with(row, QStringLiteral("lastChequeMonths"),
                           J(qint64(monthsBetween(body["fromMonth"].str(), body["toMonth"].str()).size())));
            }
        }
        // The spread is worked out again from the body instead of relying on an earlier preview.
        // Only its customer count goes into the record.
        const J spread = proposal(*d, body);
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const J cheque(J::Object{{QStringLiteral("id"), J(id)},
                                 {QStringLiteral("chequeNo"), body["chequeNo"]},
                                 {QStringLiteral("amount"), body["amount"]},
                                 {QStringLiteral("customers"), spread["customers"]},
                                 {QStringLiteral("agreementName"), J(name)},
                                 {QStringLiteral("fromMonth"), body["fromMonth"]},
                                 {QStringLiteral("toMonth"), body["toMonth"]},
                                 {QStringLiteral("hasImage"), J(false)}});
        d->cheques.insert(id, cheque);
        return fake::Reply::json(cheque);
    });

    s.route("POST", QStringLiteral("api/agreements/cheques/{id}/image"), [&s, d, pay](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, pay);
        if (!caller.ok())
            return *caller.refusal;
        const QString id = p[QStringLiteral("id")];
        if (!d->cheques.contains(id))
            return SampleServer::error(404, QStringLiteral("الشيك غير موجود."), QStringLiteral("not_found"));
        // The request's body is not read; the upload only turns the flag on. Inserting under the
        // same id replaces the earlier record.
        const J cheque = with(d->cheques.value(id), QStringLiteral("hasImage"), J(true));
        d->cheques.insert(id, cheque);
        return fake::Reply::json(cheque);
    });
}

} // namespace

TERAVO_SAMPLE_AREA(agreements, install);
