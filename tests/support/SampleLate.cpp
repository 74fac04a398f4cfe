// Sample area: late instalments and follow-up. The late listing with its age buckets, stages,
// two postal accounts and reason groups of every key and responsibility (none for the shop
// "القبة", so the page's normal mode shows there), rows with and without follow-up cases and
// six recent months of every result, customers awaiting the post's result, the overdue post
// file; cases with notes of every kind that can be opened, noted, moved and closed; the export.
#include "SampleServer.h"

#include <QDate>
#include <QDateTime>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

using Params = SampleServer::Params;

// The same ids are written into the rows by build and compared with the filters by listing, so
// they have to agree in both places. The second shop is the one for which listing sends no reason
// groups.
const QString shop1 = QStringLiteral("5a0e0c1d-0000-4000-8000-000000000001");
const QString shop2 = QStringLiteral("5a0e0c1d-0000-4000-8000-000000000002");
const QString postal1 = QStringLiteral("9b1f0000-0000-4000-8000-000000000001");
const QString postal2 = QStringLiteral("9b1f0000-0000-4000-8000-000000000002");
// The order matters: a new case starts at the first name, and listing reports its stage counts in
// this sequence.
const QStringList stageNames{QStringLiteral("اتصال أول"), QStringLiteral("زيارة"), QStringLiteral("إنذار"),
                             QStringLiteral("تسوية")};

J obj(std::initializer_list<std::pair<QString, J>> members)
{
    return J(J::Object(members));
}

// Serves two places: title and detail go into a customer's row, while whoKind and who, the party
// responsible, go into the group in the listing. Key and label are used in both.
struct Reason
{
    QString key, label, title, detail, whoKind, who;
};

// Rows take their reason by position, modulo the table's size, and the listing shows the groups in
// this same order.
const QList<Reason> reasonTable{
    {"rejected", "رفض البريد: لا رصيد كافٍ", "رفض: رصيد غير كافٍ", "رُفض الاقتطاع ثلاثة أشهر متتالية.", "customer", "العميل"},
    {"short", "اقتُطع أقل من القسط", "اقتطاع جزئي", "الراتب لا يغطي القسط كاملاً.", "customer", "العميل"},
    {"noorder", "لا أمر اقتطاع عند البريد", "الأمر غير مسجّل", "لم يُرسَل أمر الاقتطاع إلى البريد.", "company", "الشركة"},
    {"other", "رمز آخر من البريد", "رمز 07", "حساب مجمّد لدى البريد.", "post", "البريد"},
    {"cash", "يدفع نقداً ولم يدفع", "دفع نقدي متأخر", "لا اقتطاع: العميل يدفع في المحل.", "shop", "المحل"},
};

// The link between customer and case is held twice: the case itself is in cases, and the row
// carries a copy of its id and stage. setRow brings the row back in line after a case is opened,
// moved or closed.
struct State
{
    J::Array rows;
    QHash<QString, J> cases;   // case id -> case
    // Seeded cases use their row's index as number, so new ones start at 100 to stay clear of
    // them; this holds as long as there are no more than 100 rows.
    int nextCase = 100;
};

// Pads the number to twelve digits, so 7 ends the id with 000000000007.
QString caseIdFor(int n)
{
    return QStringLiteral("f0c0a5e0-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// The promise fields are added only with a date; an amount without one is dropped.
J note(const QString &kindLabel, const QString &at, const QString &by, const QString &text,
       const QString &promiseDate = {}, double promiseAmount = 0)
{
    J::Object n{{QStringLiteral("kindLabel"), J(kindLabel)}, {QStringLiteral("at"), J(at)},
                {QStringLiteral("by"), J(by)}, {QStringLiteral("text"), J(text)}};
    if (!promiseDate.isEmpty()) {
        n.insert(QStringLiteral("promiseDate"), J(promiseDate));
        n.insert(QStringLiteral("promiseAmount"), J(promiseAmount));
    }
    return J(n);
}

// Copies the customer's id and name out of the row, so the case can be shown without it. The id
// ties the two together again in setRow. The next action is set two days from the current date.
J newCase(const QString &id, const J &row, const QString &stage, J::Array notes)
{
    J::Array stages;
    for (const QString &s : stageNames)
        stages.append(J(s));
    return obj({{"id", J(id)}, {"customerAccountId", row["customerAccountId"]}, {"customerName", row["fullName"]},
                {"stage", J(stage)}, {"stages", J(stages)}, {"assignedTo", J("سليمة ح.")},
                {"nextActionOn", J(QDate::currentDate().addDays(2).toString(Qt::ISODate))},
                {"closed", J(false)}, {"notes", J(notes)}});
}

// Makes a row for each customer who is not skipped and a case for some of them. All variety comes
// from remainders of the row index k, so the same customers give the same mix on each start.
std::shared_ptr<State> build(const J &customers)
{
    auto st = std::make_shared<State>();
    const QStringList results{"ok", "retry", "partial", "rejected", "other", "waiting", "none"};
    const QStringList methods{"اقتطاع CCP", "اقتطاع CCP", "نقداً", "اقتطاع CCP"};
    int i = 0;
    for (const J &c : customers.arr()) {
        const QString id = c["id"].str();
        // The first customers are paying on time, and two of them await the post's result.
        if (i++ < 1 || id.endsWith(QStringLiteral("4e01")) || id.endsWith(QStringLiteral("4e04"))
            || id.endsWith(QStringLiteral("4e03")))
            continue;
        // Counts the rows made so far and not the customers read, so the skipped ones leave no
        // gaps in the patterns.
        const int k = st->rows.size();
        const Reason &r = reasonTable[k % reasonTable.size()];
        const bool second = k % 3 == 2;
        // Runs from 2 to 12 months, which reaches all three age buckets.
        const int months = 2 + k % 11;
        // Stepping by 3 through seven results gives six different ones per row: k = 0 takes 0, 3,
        // 6, 2, 5 and 1, that is ok, rejected, none, partial, waiting and retry.
        J::Array recent;
        for (int m = 0; m < 6; ++m)
            recent.append(J(results[(k + m * 3) % results.size()]));
        // The late figures derive from months: k = 3 gives 5 months, 1 + 5 / 2 = 3 late
        // instalments, 4500 * 3 + 3 * 250 = 14250 overdue and bucket m4. Some rows go without a
        // last payment, a last deduction or a reason, so the empty forms occur as well.
        J::Object row{
            {QStringLiteral("customerAccountId"), J(id)},
            {QStringLiteral("fullName"), c["fullName"]},
            {QStringLiteral("accountNo"), c["accountNo"]},
            {QStringLiteral("phone"), c["phone"]},
            {QStringLiteral("employerName"), J(c["employerName"].str().isEmpty() ? QStringLiteral("بلدية باب الزوار") : c["employerName"].str())},
            {QStringLiteral("collectionMethod"), J(methods[k % methods.size()])},
            {QStringLiteral("shopId"), J(second ? shop2 : shop1)},
            {QStringLiteral("shopName"), J(second ? QStringLiteral("القبة") : QStringLiteral("باب الزوار"))},
            {QStringLiteral("postalId"), J(k % 2 ? postal2 : postal1)},
            {QStringLiteral("lateInstallments"), J(1 + months / 2)},
            {QStringLiteral("overdue"), J(4500.0 * (1 + months / 2) + (k % 4) * 250)},
            {QStringLiteral("balance"), J(36000.0 + k * 1250)},
            {QStringLiteral("monthsWithoutPayment"), J(months)},
            {QStringLiteral("lastPaymentDate"), J(k % 5 == 4 ? QString() : QDate(2026, 1 + k % 9, 5 + k % 20).toString(QStringLiteral("dd/MM/yyyy")))},
            {QStringLiteral("lastDeduction"), J(k % 6 == 5 ? QString() : QDate(2026, 1 + k % 9, 28).toString(Qt::ISODate))},
            {QStringLiteral("bucket"), J(months <= 3 ? "m2" : months <= 6 ? "m4" : "m7")},
            {QStringLiteral("reason"), k % 9 == 8 ? J() : obj({{"key", J(r.key)}, {"label", J(r.label)}, {"title", J(r.title)}, {"detail", J(r.detail)}})},
            {QStringLiteral("recent"), J(recent)},
            {QStringLiteral("stage"), J(QString())},
        };
        J value(row);
        // Two rows in five get a case: k = 0, 1, 5, 6 and so on.
        if (k % 5 < 2) {
            const QString caseId = caseIdFor(k);
            const QString stage = stageNames[k % stageNames.size()];
            // Id and stage go into the row before value is built again; otherwise the listed row
            // would show no case although one exists.
            row.insert(QStringLiteral("caseId"), J(caseId));
            row.insert(QStringLiteral("stage"), J(stage));
            value = J(row);
            // One of these notes carries a promise and one has no time, so both special forms
            // occur.
            J::Array notes{note("اتصال", "2026-11-02T09:15:00Z", "سليمة ح.", "لم يرد على الهاتف، سأعيد الاتصال غداً."),
                           note("زيارة", "2026-11-09T13:40:00Z", "كمال ب.", "زرته في مقر عمله، وعد بتسوية الوضع قبل نهاية الشهر."),
                           note("وعد بالدفع", "2026-11-12T10:05:00Z", "سليمة ح.", "وعد بدفع قسطين نقداً في المحل.",
                                QStringLiteral("2026-12-20"), 15000),
                           note("ملاحظة", "", "النظام", "تغيّر رقم هاتف العميل.")};
            // Cases on odd rows start without notes, which gives the empty state as well.
            if (k % 2)
                notes.clear();
            st->cases.insert(caseId, newCase(caseId, value, stage, notes));
        }
        st->rows.append(value);
    }
    return st;
}

// Works with two selections. Shop and postal account give base, from which the totals, stages,
// buckets and reasons are counted; the other filters narrow base to rows, which is what gets
// paged. The group figures therefore stay put while the user moves between groups.
J listing(const State &st, const fake::Request &r)
{
    const auto value = [&](const char *key) { return r.query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded).trimmed(); };
    const QString bucket = value("bucket"), stage = value("stage"), reason = value("reason"), q = value("q");
    const QString shop = value("shopId"), postal = value("postalId");
    // A missing or unreadable page becomes 0 and is raised to 1.
    const int page = std::max(1, value("page").toInt());

    J::Array base;   // the shop and postal account chosen
    for (const J &row : st.rows)
        if ((shop.isEmpty() || row["shopId"].str() == shop) && (postal.isEmpty() || row["postalId"].str() == postal))
            base.append(row);
    J::Array rows;
    for (const J &row : base) {
        if (!bucket.isEmpty() && row["bucket"].str() != bucket)
            continue;
        // The word none asks for rows without a case, so those that have one are skipped. Any
        // other text must equal the row's stage, and an empty filter lets all rows through.
        if (stage == QStringLiteral("none") ? !row["caseId"].isNull() : !stage.isEmpty() && row["stage"].str() != stage)
            continue;
        if (!reason.isEmpty() && row["reason"]["key"].str() != reason)
            continue;
        // The search has to appear as typed, letter case included, in the name, the account number
        // or the phone.
        if (!q.isEmpty() && !row["fullName"].str().contains(q) && !row["accountNo"].str().contains(q)
            && !row["phone"].str().contains(q))
            continue;
        rows.append(row);
    }
    double overdue = 0;
    int open = 0;
    QHash<QString, int> stageCount;
    for (const J &row : base) {
        overdue += row["overdue"].num();
        // A row has a case id only while its case is open, because setRow clears it on closing;
        // counting ids thus counts open cases.
        if (!row["caseId"].isNull()) {
            ++open;
            ++stageCount[row["stage"].str()];
        }
    }
    J::Array stages;
    // Stages without an open case are left out, unlike the buckets below, which are sent even with
    // a count of 0.
    for (const QString &s : stageNames)
        if (stageCount.value(s))
            stages.append(obj({{"stage", J(s)}, {"count", J(stageCount.value(s))}}));
    J::Array buckets;
    // The keys must match those that build writes into the rows, or a bucket would stay at zero.
    for (const auto &[key, label] : QList<std::pair<QString, QString>>{{"m2", "شهران إلى 3"}, {"m4", "4 إلى 6 أشهر"}, {"m7", "أكثر من 6 أشهر"}}) {
        int n = 0;
        double amount = 0;
        for (const J &row : base)
            if (row["bucket"].str() == key) {
                ++n;
                amount += row["overdue"].num();
            }
        buckets.append(obj({{"key", J(key)}, {"label", J(label)}, {"count", J(n)}, {"amount", J(amount)}}));
    }
    J::Array reasons;
    // The groups are left out only when the second shop is chosen as filter. Without a shop filter
    // its rows are counted along with the rest.
    if (shop != shop2) {
        for (const Reason &rs : reasonTable) {
            int n = 0;
            double amount = 0;
            for (const J &row : base)
                if (row["reason"]["key"].str() == rs.key) {
                    ++n;
                    amount += row["overdue"].num();
                }
            reasons.append(obj({{"key", J(rs.key)}, {"label", J(rs.label)}, {"count", J(n)}, {"amount", J(amount)},
                                {"whoKind", J(rs.whoKind)}, {"who", J(rs.who)}}));
        }
    }
    J::Array items;
    // Page 2 covers indexes 40 to 79, and a page past the end sends no items.
    for (qsizetype i = qsizetype(page - 1) * 40; i < rows.size() && i < qsizetype(page) * 40; ++i)
        items.append(rows[i]);
    const QDate today = QDate::currentDate();
    // There are two counts: this one covers base, while the total inside page covers the filtered
    // rows and is the one to page by. The number of due actions is simply half the open cases,
    // rounded down, so 5 gives 2.
    return obj({{"count", J(qint64(base.size()))},
                {"openCases", J(open)},
                {"dueActions", J(open / 2)},
                {"overdue", J(overdue)},
                {"threshold", J(2)},
                {"stages", J(stages)},
                {"buckets", J(buckets)},
                {"reasons", J(reasons)},
                {"reasonsUntil", J(today.addMonths(-1).toString(QStringLiteral("yyyy-MM")))},
                {"postalAccounts", J(J::Array{obj({{"id", J(postal1)}, {"name", J("CCP 0012345 مفتاح 67")}}),
                                              obj({{"id", J(postal2)}, {"name", J("CCP 0098765 مفتاح 21")}})})},
                {"postFileLate", J(true)},
                {"awaitingCustomers", J(shop == shop2 ? 0 : 7)},
                {"awaitingAmount", J(52500)},
                {"knownUntil", J(today.addDays(-20).toString(Qt::ISODate))},
                {"nextResultDate", J(today.addDays(9).toString(Qt::ISODate))},
                {"page", obj({{"items", J(items)}, {"total", J(qint64(rows.size()))}})}});
}

// Copies the state of a case into the customer's row. It must be called after the case has
// changed, since it reads the new id, stage and closed mark from it.
void setRow(State &st, const QString &customer, const std::optional<J> &theCase)
{
    for (J &row : st.rows) {
        if (row["customerAccountId"].str() != customer)
            continue;
        J::Object o = row.rawObj();
        // With no case, or a closed one, id and stage are emptied. The customer then counts as
        // having no case, and a new one can be opened.
        const bool open = theCase && !(*theCase)["closed"].boolean();
        o.insert(QStringLiteral("caseId"), open ? (*theCase)["id"] : J());
        o.insert(QStringLiteral("stage"), J(open ? (*theCase)["stage"].str() : QString()));
        row = J(o);
    }
}

void install(SampleServer &s)
{
    // The handlers that need the rows and cases hold copies of this pointer, which keeps the state
    // alive after install returns.
    auto st = build(s.data(QStringLiteral("customers")));
    const QString perm = QStringLiteral("followup.manage");

    s.route("GET", QStringLiteral("api/followup/late"), [&s, st, perm](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        return fake::Reply::json(listing(*st, r));
    });
    s.route("GET", QStringLiteral("api/followup/late/export"), [&s, perm](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        // The body is a short marker followed by the query, not a real workbook, so the filters
        // that were sent can be read back from it. The space after \x04 ends the escape; a hex
        // digit there would be taken as part of it.
        return fake::Reply::raw(QByteArray("PK\x03\x04 sample late list ") + r.query.toString().toUtf8(), 200,
                                "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    });
    s.route("GET", QStringLiteral("api/followup/cases/{id}"), [&s, st, perm](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        // Closed cases remain in the table, so they can still be read by id after their row has
        // dropped them.
        const auto it = st->cases.constFind(p[QStringLiteral("id")]);
        if (it == st->cases.constEnd())
            return SampleServer::error(404, QStringLiteral("ملف المتابعة غير موجود."), QStringLiteral("not_found"));
        return fake::Reply::json(*it);
    });
    s.route("POST", QStringLiteral("api/followup/cases"), [&s, st, perm](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        const QString customer = r.json()["customerAccountId"].str();
        // Cases can be opened only for customers in the late rows; anyone else ends at the 404
        // below the loop.
        for (const J &row : st->rows) {
            if (row["customerAccountId"].str() != customer)
                continue;
            // Keeps to one open case per customer. Closing the case empties this field and lifts
            // the refusal.
            if (!row["caseId"].isNull())
                return SampleServer::error(409, QStringLiteral("للعميل ملف متابعة مفتوح."), QStringLiteral("case_open"));
            const QString id = caseIdFor(st->nextCase++);
            const J c = newCase(id, row, stageNames.first(), {});
            st->cases.insert(id, c);
            // The row is rewritten here while the loop still refers to it, so row must not be used
            // afterwards; the return directly below sees to that.
            setRow(*st, customer, c);
            return fake::Reply::json(c);
        }
        return SampleServer::error(404, QStringLiteral("العميل ليس في قائمة المتأخرين."), QStringLiteral("not_found"));
    });
    s.route("POST", QStringLiteral("api/followup/cases/{id}/notes"), [&s, st, perm](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        const auto it = st->cases.find(p[QStringLiteral("id")]);
        if (it == st->cases.end())
            return SampleServer::error(404, QStringLiteral("ملف المتابعة غير موجود."), QStringLiteral("not_found"));
        const J body = r.json();
        // Checked before anything is copied, so a note of spaces alone leaves the case as it was.
        if (body["text"].str().trimmed().isEmpty())
            return SampleServer::error(422, QStringLiteral("اكتب ما حدث قبل التسجيل."), QStringLiteral("empty_note"));
        // Built once, on the first note. A kind that is not listed falls back to the label of a
        // plain note.
        static const QHash<QString, QString> labels{{"call", "اتصال"}, {"visit", "زيارة"}, {"promise", "وعد بالدفع"}, {"note", "ملاحظة"}};
        // The members are copied, changed and then written back as a whole; until the assignment
        // to *it the stored case is untouched.
        J::Object c = it->rawObj();
        J::Array notes = c.value(QStringLiteral("notes")).arr();
        // New notes go in front of the existing ones. The time comes from the server's clock in
        // UTC and the author from the signed-in user, not from the request.
        notes.prepend(note(labels.value(body["kind"].str(), QStringLiteral("ملاحظة")),
                           QDateTime::currentDateTimeUtc().toString(Qt::ISODate), caller.user["fullName"].str(),
                           body["text"].str(), body["promiseDate"].str(), body["promiseAmount"].num()));
        // The row needs no update here, since it holds the id and stage of the case and nothing of
        // its notes.
        c.insert(QStringLiteral("notes"), J(notes));
        *it = J(c);
        return fake::Reply::json(*it);
    });
    s.route("POST", QStringLiteral("api/followup/cases/{id}/stage"), [&s, st, perm](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        const auto it = st->cases.find(p[QStringLiteral("id")]);
        if (it == st->cases.end())
            return SampleServer::error(404, QStringLiteral("ملف المتابعة غير موجود."), QStringLiteral("not_found"));
        const J body = r.json();
        J::Object c = it->rawObj();
        if (body["close"].boolean()) {
            // Closing needs a reason, and the refusal comes before the case is changed.
            if (body["note"].str().trimmed().isEmpty())
                return SampleServer::error(422, QStringLiteral("اكتب سبب الإغلاق."), QStringLiteral("empty_reason"));
            c.insert(QStringLiteral("closed"), J(true));
            c.insert(QStringLiteral("stage"), J(QStringLiteral("مغلق")));
            // With an empty list a closed case offers no further stages to move to.
            c.insert(QStringLiteral("stages"), J(J::Array{}));
        } else {
            c.insert(QStringLiteral("stage"), body["stage"]);
        }
        *it = J(c);
        // Has to follow the assignment above, as it passes on the stored case: an open one gives
        // the row its new stage, a closed one takes id and stage away.
        setRow(*st, c.value(QStringLiteral("customerAccountId")).str(), *it);
        return fake::Reply::json(*it);
    });
}

} // namespace

TERAVO_SAMPLE_AREA(late, install);
