// Sample area: the staff pages. The day's attendance of seven employees in three shops (every
// status, a hand-recorded check-in, a null distance, month figures), worked out for any day from
// each employee's cycle of statuses, Fridays a holiday; the staff requests of every type and
// status with the leave balances; the requests desk over the same requests, with its approval
// route, custody returns, attachments (PDF, JPEG, HEIC, unknown bytes) and assignments; the open
// advances with their deduction plans and the custody items, whose returns the desk confirms.
//
// Dates in sample/staff.json are written relative to today: "@d+3" is the day three days on,
// "@h-5" the instant five hours ago. A decision on a request comes through the approvals route of
// the home page's area, which hands requests ("api/approvals/request/{id}/...") to `decide` here.
#include "SampleServer.h"
#include "SampleStaff.h"

#include <QDate>
#include <QDateTime>
#include <QUuid>

#include <algorithm>

#include <memory>

namespace {

using Params = SampleServer::Params;

// "@d+N" and "@h-N" written out against now; everything else unchanged.
J resolve(const J &v, const QDateTime &now)
{
    // Only text can hold a relative date; the array and object cases below recurse until they
    // reach text.
    if (v.kind() == J::Kind::Str) {
        const QString s = v.rawStr();
        // At least four characters are needed: the marker, its letter, a sign and one digit, as in
        // "@d+3". Shorter text starting with "@" passes through as it is.
        if (s.size() > 3 && s.startsWith(u'@') && (s[1] == u'd' || s[1] == u'h')) {
            bool ok = false;
            // toInt takes the sign along with the digits, so "+3" gives 3 and "-5" gives -5. Text
            // that is no number, such as "@home", leaves ok false and falls through to be returned
            // unchanged.
            const int n = s.mid(2).toInt(&ok);
            if (ok) {
                // Days are counted on the local calendar, because `now` is local time; the hour
                // form below is written in UTC instead.
                if (s[1] == u'd')
                    return J(now.date().addDays(n).toString(Qt::ISODate));
                // "@h-5" becomes -5 * 3600 = -18000 seconds. The widening to qint64 comes before
                // the multiplication, so a large hour count cannot overflow an int.
                return J(now.toUTC().addSecs(qint64(n) * 3600).toString(Qt::ISODateWithMs));
            }
        }
        return v;
    }
    if (v.kind() == J::Kind::Arr) {
        J::Array out;
        for (const J &e : v.rawArr())
            out.append(resolve(e, now));
        return J(out);
    }
    if (v.kind() == J::Kind::Obj) {
        J::Object out;
        // Only the values are resolved; a key that looks like a relative date stays as written.
        for (auto it = v.rawObj().begin(); it != v.rawObj().end(); ++it)
            out.insert(it.key(), resolve(it.value(), now));
        return J(out);
    }
    return v;
}

// Returns a copy of the record with the given fields added or replaced and the others kept. The
// record passed in does not change, so a caller that wants to store the result has to assign it
// back, as the confirm and decide handlers do.
J with(const J &record, std::initializer_list<std::pair<QString, J>> changes)
{
    J::Object o = record.rawObj();
    for (const auto &[k, value] : changes)
        o.insert(k, value);
    return J(o);
}

bool has(const QStringList &rights, const char *right)
{
    return rights.contains(QString::fromLatin1(right));
}

// The caller, refused unless signed in and holding one of `rights`.
SampleServer::Access callerWithAny(const SampleServer *sp, const fake::Request &r, std::initializer_list<const char *> rights)
{
    // No right is named here, so this call settles who the caller is; the loop below then asks for
    // the rights, of which one is enough.
    SampleServer::Access caller = sp->requireUser(r);
    if (!caller.ok())
        return caller;
    const QStringList held = caller.user["permissions"].strings();
    for (const char *right : rights)
        if (has(held, right))
            return caller;
    // The user stays filled in, but the refusal is now set, and the routes return it as their
    // reply.
    caller.refusal = SampleServer::error(403, QStringLiteral("ليست لديك صلاحية لهذا الإجراء."), QStringLiteral("forbidden"));
    return caller;
}

// Whether the caller decides this pending request now: never their own, never an assignment
// sent from the desk, and only the party the request waits for.
bool decides(const J &r, const J &user)
{
    // An assignment is told apart by its assignedBy, which the assign route fills with the
    // sender's name.
    if (r["status"].str() != QLatin1String("Pending") || !r["assignedBy"].str().isEmpty())
        return false;
    if (r["employeeId"].str() == user["employeeId"].str())
        return false;
    const QStringList rights = user["permissions"].strings();
    // The waiting party picks the right that is needed. Another value, such as the "employee" of
    // an assignment or the empty text left after a decision, matches neither case and ends in
    // false.
    const QString waiting = r["waitingFor"].str();
    if (waiting == QLatin1String("shop_manager"))
        return has(rights, "requests.approve");
    // Finance is a user with the right and no shop of their own; someone with advances.manage who
    // belongs to a shop does not decide at this step.
    if (waiting == QLatin1String("finance"))
        return has(rights, "advances.manage") && user["shopId"].str().isEmpty();
    return false;
}

// The area's state, made once in install and shared by the route handlers and the decision
// function. What one request changes, the next one sees.
struct Staff
{
    // Passed on in the day's reply only; the late and overtime minutes of a row are fixed figures
    // and are not worked out from these rules.
    J rules;
    // The order of this list sets the order of the rows and, by first appearance, of the shops in
    // the day's record.
    J::Array staff;
    // Kept in the order they are listed: new assignments go to the front, while decisions and
    // confirmed returns replace a record in place.
    J::Array requests;
    // Leave days left, matched to a request by employeeId and lowered when a leave is approved.
    J::Array balances;
    J::Array employees;   // the counts area's list, who may receive an assignment
    J::Array advances;    // open salary advances: amount, deducted so far, monthly, months left
    // Starts from the sample's figure and grows by one with each final approval. It is not counted
    // from the requests, so the two need not agree.
    qint64 approvedMonth = 0;
};

// The day's record: each employee's status from their cycle, a Friday a holiday for everyone.
J dayRecord(const Staff &s, const QDate &day, const QString &shopId)
{
    // Qt numbers the week from Monday as 1, which makes Friday 5.
    const bool friday = day.dayOfWeek() == 5;
    J::Array rows;
    // A QHash has no order to rely on, so the shops' order of first appearance is kept apart for
    // the summaries.
    QList<QString> shopOrder;
    QHash<QString, std::pair<QString, std::pair<qint64, qint64>>> shops;   // id → name, present/staff
    qint64 present = 0, late = 0, absent = 0, onLeave = 0;
    for (const J &e : s.staff) {
        const QString shop = e["shopId"].str();
        if (!shops.contains(shop)) {
            shopOrder.append(shop);
            shops.insert(shop, {e["shopName"].str(), {0, 0}});
        }
        const QStringList cycle = e["cycle"].strings();
        // Consecutive days step through the cycle: with three statuses, Julian day 2460000 gives
        // index 0, the next day 1, then 2, then 0 again. The same date therefore gives the same
        // status each time. An empty cycle divides by 1 instead of 0, and value() then returns an
        // empty status, which counts in none of the totals except staff.
        const QString status = friday ? QStringLiteral("holiday")
                                      : cycle.value(int(day.toJulianDay() % qMax<qsizetype>(1, cycle.size())));
        // A late or hand-recorded check-in is still attendance, so both count as present.
        const bool here = status == QLatin1String("present") || status == QLatin1String("manual") || status == QLatin1String("late");
        // Counted before the shop filter below, so the summaries cover every shop even when the
        // rows are asked for one only.
        shops[shop].second.second += 1;
        if (here)
            shops[shop].second.first += 1;
        if (!shopId.isEmpty() && shop != shopId)
            continue;
        // From here on the totals cover the rows of the reply only. They overlap: one "present"
        // and one "late" employee give present 2 and late 1.
        present += here ? 1 : 0;
        late += status == QLatin1String("late") ? 1 : 0;
        absent += status == QLatin1String("absent") ? 1 : 0;
        onLeave += status == QLatin1String("leave") ? 1 : 0;
        const bool lateDay = status == QLatin1String("late");
        // Times depend on the status and the day alone. Check-out and overtime appear only for
        // days before today, since today's shift counts as still running; someone not here gets
        // empty times and a null distance. A "manual" row carries 20 late minutes but is not part
        // of the late total.
        rows.append(J(J::Object{
            {QStringLiteral("employeeId"), e["employeeId"]},
            {QStringLiteral("initials"), e["initials"]},
            {QStringLiteral("fullName"), e["fullName"]},
            {QStringLiteral("jobTitle"), e["jobTitle"]},
            {QStringLiteral("shopName"), e["shopName"]},
            {QStringLiteral("shift"), e["shift"]},
            {QStringLiteral("status"), J(status)},
            {QStringLiteral("checkIn"), J(here ? (lateDay ? QStringLiteral("09:45") : QStringLiteral("08:24")) : QString())},
            {QStringLiteral("checkOut"), J(here && day < QDate::currentDate() ? QStringLiteral("17:12") : QString())},
            {QStringLiteral("lateMinutes"), J(qint64(lateDay ? 75 : status == QLatin1String("manual") ? 20 : 0))},
            {QStringLiteral("overtimeMinutes"), J(qint64(here && day < QDate::currentDate() ? 42 : 0))},
            {QStringLiteral("distanceMeters"), here ? e["distanceMeters"] : J()},
            {QStringLiteral("monthLate"), e["monthLate"]},
            {QStringLiteral("monthAbsent"), e["monthAbsent"]},
            {QStringLiteral("monthOvertimeMinutes"), e["monthOvertimeMinutes"]},
        }));
    }
    J::Array summaries;
    for (const QString &id : shopOrder)
        summaries.append(J(J::Object{{QStringLiteral("shopId"), J(id)},
                                     {QStringLiteral("name"), J(shops[id].first)},
                                     {QStringLiteral("present"), J(shops[id].second.first)},
                                     {QStringLiteral("staff"), J(shops[id].second.second)}}));
    // These totals go out as text, while the counts inside each shop's summary are numbers; a
    // reader of the reply has to treat them differently. "staff" is the number of rows after the
    // shop filter.
    return J(J::Object{
        {QStringLiteral("date"), J(day.toString(Qt::ISODate))},
        {QStringLiteral("graceMinutes"), s.rules["graceMinutes"]},
        {QStringLiteral("overtimeAfterMinutes"), s.rules["overtimeAfterMinutes"]},
        {QStringLiteral("present"), J(QString::number(present))},
        {QStringLiteral("staff"), J(QString::number(rows.size()))},
        {QStringLiteral("late"), J(QString::number(late))},
        {QStringLiteral("absent"), J(QString::number(absent))},
        {QStringLiteral("onLeave"), J(QString::number(onLeave))},
        {QStringLiteral("shops"), J(summaries)},
        {QStringLiteral("rows"), J(rows)},
    });
}

void install(SampleServer &server)
{
    // The handlers outlive this function, so each holds its own shared pointer to the one state.
    auto d = std::make_shared<Staff>();
    // Relative dates are fixed here, once. The handlers read the clock again on each request, so
    // after midnight "today" moves on while the sample's dates stay.
    const QDateTime now = QDateTime::currentDateTime();
    const J data = resolve(server.data(QStringLiteral("staff")), now);
    d->rules = data["rules"];
    d->staff = data["staff"].arr();
    d->requests = data["requests"].arr();
    d->balances = data["balances"].arr();
    d->approvedMonth = data["approvedMonth"].integer();
    d->advances = data["advances"].arr();
    // Taken straight from the other area's data, without resolving relative dates.
    d->employees = server.data(QStringLiteral("counts"))["employees"].arr();
    // A plain pointer copied into the handlers: they may only run while the server exists.
    SampleServer *sp = &server;

    server.route("GET", QStringLiteral("api/staff/day"), [sp, d](const fake::Request &r, const Params &) {
        const auto caller = sp->requireUser(r, QStringLiteral("employees.view"));
        if (!caller.ok())
            return *caller.refusal;
        // A missing date reads as empty text, which is no valid date, so the request is answered
        // with 400 and not with today's record.
        const QDate day = QDate::fromString(r.query.queryItemValue(QStringLiteral("date"), QUrl::FullyDecoded), Qt::ISODate);
        if (!day.isValid())
            return SampleServer::error(400, QStringLiteral("التاريخ غير صالح."), QStringLiteral("bad_date"));
        // Without a shopId the text is empty, which dayRecord takes as all shops.
        return fake::Reply::json(dayRecord(*d, day, r.query.queryItemValue(QStringLiteral("shopId"), QUrl::FullyDecoded)));
    });

    server.route("GET", QStringLiteral("api/staff/requests"), [sp, d](const fake::Request &r, const Params &) {
        const auto caller = sp->requireUser(r, QStringLiteral("employees.view"));
        if (!caller.ok())
            return *caller.refusal;
        const QString status = r.query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded);
        const QString type = r.query.queryItemValue(QStringLiteral("type"), QUrl::FullyDecoded);
        J::Array items;
        qint64 pending = 0;
        qint64 onLeaveToday = 0;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        for (const J &q : d->requests) {
            // The pending and on-leave counts come before the status and type filter, so they stay
            // the same whichever filter is chosen.
            if (q["status"].str() == QLatin1String("Pending"))
                ++pending;
            // ISO dates are zero-padded with the year first, so comparing them as text gives date
            // order. Both ends are included, and a leave without an endDate lasts its one day.
            if (q["type"].str() == QLatin1String("leave") && q["status"].str() == QLatin1String("Approved")
                && q["date"].str() <= today && (q["endDate"].str().isEmpty() ? q["date"].str() : q["endDate"].str()) >= today)
                ++onLeaveToday;
            if ((status.isEmpty() || q["status"].str() == status) && (type.isEmpty() || q["type"].str() == type))
                items.append(q);
        }
        // Sorted on a copy, so the stored order stays. The lowest balance comes first, and equal
        // balances keep their order.
        J::Array balances = d->balances;
        std::stable_sort(balances.begin(), balances.end(), [](const J &a, const J &b) { return a["balance"].num() < b["balance"].num(); });
        return fake::Reply::json(J(J::Object{{QStringLiteral("items"), J(items)},
                                             {QStringLiteral("pending"), J(pending)},
                                             {QStringLiteral("onLeaveToday"), J(onLeaveToday)},
                                             {QStringLiteral("approvedMonth"), J(d->approvedMonth)},
                                             {QStringLiteral("balances"), J(balances)}}));
    });

    server.route("GET", QStringLiteral("api/requests/desk"), [sp, d](const fake::Request &r, const Params &) {
        const auto caller = callerWithAny(sp, r, {"employees.view", "advances.manage"});
        if (!caller.ok())
            return *caller.refusal;
        // The rights are needed again below: they decide whether the shopId of the query is used
        // or replaced by the caller's own shop.
        const QStringList rights = caller.user["permissions"].strings();
        const QString status = r.query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded);
        const QString type = r.query.queryItemValue(QStringLiteral("type"), QUrl::FullyDecoded);
        QString shop = r.query.queryItemValue(QStringLiteral("shopId"), QUrl::FullyDecoded);
        // A user of one shop sees that shop only.
        if (!has(rights, "scope.all_shops"))
            shop = caller.user["shopId"].str();
        J::Array items;
        J::Object typeCounts;
        qint64 pending = 0;
        qint64 mine = 0;
        for (const J &q : d->requests) {
            if (!shop.isEmpty() && q["shopId"].str() != shop)
                continue;
            const bool open = q["status"].str() == QLatin1String("Pending");
            const bool forMe = decides(q, caller.user);
            // Both counts follow the shop filter but not the tab or the type, so switching tabs
            // does not change them.
            pending += open ? 1 : 0;
            mine += forMe ? 1 : 0;
            // "done" takes whatever is no longer pending, approved and rejected alike. An empty or
            // unknown status shows everything.
            const bool inTab = status == QLatin1String("mine") ? forMe : status == QLatin1String("pending") ? open
                               : status == QLatin1String("done") ? !open : true;
            if (!inTab)
                continue;
            const QString t = q["type"].str();
            // Counted after the tab but before the type filter. With two leaves and one advance in
            // the tab and type "leave" chosen, items holds two, while typeCounts still gives leave
            // 2 and advance 1.
            typeCounts.insert(t, J(typeCounts.value(t).integer() + 1));
            if (type.isEmpty() || t == type)
                items.append(q);
        }
        return fake::Reply::json(J(J::Object{{QStringLiteral("items"), J(items)},
                                             {QStringLiteral("typeCounts"), J(typeCounts)},
                                             {QStringLiteral("pending"), J(pending)},
                                             {QStringLiteral("waitingForMe"), J(mine)}}));
    });

    // The open advances and the custody items of approved custody requests, with the totals
    // worked out here; a user of one shop sees that shop only.
    server.route("GET", QStringLiteral("api/requests/advances"), [sp, d](const fake::Request &r, const Params &) {
        const auto caller = callerWithAny(sp, r, {"advances.manage", "requests.approve"});
        if (!caller.ok())
            return *caller.refusal;
        // An empty shop means no filter in the two loops below.
        const QString shop = has(caller.user["permissions"].strings(), "scope.all_shops") ? QString() : caller.user["shopId"].str();
        J::Array advances;
        double open = 0, thisMonth = 0;
        for (const J &a : d->advances) {
            if (!shop.isEmpty() && a["shopId"].str() != shop)
                continue;
            const double remaining = a["amount"].num() - a["deducted"].num();
            open += remaining;
            // The last instalment is capped at what is left: of 30000 with 28000 deducted, a
            // monthly 5000 takes only 2000 this month.
            thisMonth += std::min(a["monthly"].num(), remaining);
            // The remainder is added to the copy sent out; the stored advance does not carry it.
            advances.append(with(a, {{QStringLiteral("remaining"), J(remaining)}}));
        }
        J::Array custody;
        qint64 held = 0, returning = 0;
        double value = 0;
        for (const J &q : d->requests) {
            if (q["type"].str() != QLatin1String("custody") || q["status"].str() != QLatin1String("Approved"))
                continue;
            if (!shop.isEmpty() && q["shopId"].str() != shop)
                continue;
            // The order matters: a confirmed return keeps its returnRequestedAt, so returnedAt has
            // to be tested first or the item would stay "return_pending".
            const QString state = !q["returnedAt"].str().isEmpty()         ? QStringLiteral("returned")
                                  : !q["returnRequestedAt"].str().isEmpty() ? QStringLiteral("return_pending")
                                                                            : QStringLiteral("held");
            // The item has an id of its own, made from the request's; the confirm route takes the
            // plain requestId.
            J::Object item{{QStringLiteral("id"), J(QStringLiteral("custody-") + q.id())},
                           {QStringLiteral("requestId"), J(q.id())},
                           {QStringLiteral("employeeId"), q["employeeId"]},
                           {QStringLiteral("fullName"), q["employeeName"]},
                           {QStringLiteral("shopName"), q["shopName"]},
                           {QStringLiteral("items"), J(q["custodyItems"].strings().join(QStringLiteral("، ")))},
                           {QStringLiteral("receivedOn"), q["createdAt"]},
                           {QStringLiteral("state"), J(state)},
                           {QStringLiteral("returnedAt"), q["returnedAt"]}};
            // Without an amount the key is left out, so a missing value can be told from a value
            // of zero.
            if (q.has(QStringLiteral("amount")))
                item.insert(QStringLiteral("value"), q["amount"]);
            // An item waiting for its return to be confirmed still counts as held. Items of 800
            // held, 200 awaiting confirmation and 500 returned give custodyItems 2, custodyValue
            // 1000 and pendingReturns 1.
            if (state != QLatin1String("returned")) {
                ++held;
                value += q["amount"].num();
            }
            returning += state == QLatin1String("return_pending") ? 1 : 0;
            custody.append(J(item));
        }
        return fake::Reply::json(J(J::Object{{QStringLiteral("advances"), J(advances)},
                                             {QStringLiteral("custody"), J(custody)},
                                             {QStringLiteral("openAdvances"), J(open)},
                                             {QStringLiteral("deductThisMonth"), J(thisMonth)},
                                             {QStringLiteral("deductMonth"), J(QDate::currentDate().toString(QStringLiteral("yyyy-MM")))},
                                             {QStringLiteral("custodyItems"), J(held)},
                                             {QStringLiteral("custodyValue"), J(value)},
                                             {QStringLiteral("pendingReturns"), J(returning)}}));
    });

    server.route("POST", QStringLiteral("api/requests/{id}/return/confirm"), [sp, d](const fake::Request &r, const Params &p) {
        const auto caller = callerWithAny(sp, r, {"advances.manage", "requests.approve"});
        if (!caller.ok())
            return *caller.refusal;
        // Taken by reference, so that the assignment below changes the stored request and not a
        // copy.
        for (J &q : d->requests) {
            if (q.id() != p[QStringLiteral("id")])
                continue;
            // A return can be confirmed once, and only after it was requested; a second call finds
            // returnedAt set and gets 409.
            if (q["type"].str() != QLatin1String("custody") || q["returnRequestedAt"].str().isEmpty() || !q["returnedAt"].str().isEmpty())
                return SampleServer::error(409, QStringLiteral("لا إرجاع بانتظار التأكيد لهذه العهدة."), QStringLiteral("not_returning"));
            // Only returnedAt is written, in UTC. The status stays "Approved", which keeps the
            // item in the custody list, now as "returned".
            q = with(q, {{QStringLiteral("returnedAt"), J(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))}});
            return fake::Reply::json(q);
        }
        return SampleServer::error(404, QStringLiteral("الطلب غير موجود."), QStringLiteral("not_found"));
    });

    server.route("GET", QStringLiteral("api/requests/{id}/attachment"), [sp, d](const fake::Request &r, const Params &p) {
        const auto caller = sp->requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        for (const J &q : d->requests) {
            if (q.id() != p[QStringLiteral("id")])
                continue;
            // The file id picks one of a few fixed bodies; there is no stored file behind it.
            const QString file = q["attachmentFileId"].str();
            if (file == QLatin1String("f-pdf"))
                return fake::Reply::raw("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n%%EOF\n", 200, "application/pdf");
            if (file == QLatin1String("f-jpg"))
                return fake::Reply::raw(QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffd9"), 200, "image/jpeg");
            if (file == QLatin1String("f-heic"))
                return fake::Reply::raw(QByteArray::fromHex("0000001866747970686569630000000068656963") + QByteArray(16, '\0'), 200, "image/heic");
            // No content type is passed here, unlike the cases above, so the client meets a file
            // whose kind it is not told.
            if (!file.isEmpty())
                return fake::Reply::raw("plain bytes of an unknown kind", 200);
            // The request exists but has no attachment; leaving the loop gives the same 404 as an
            // unknown id.
            break;
        }
        return SampleServer::error(404, QStringLiteral("لا مرفق لهذا الطلب."), QStringLiteral("not_found"));
    });

    server.route("POST", QStringLiteral("api/requests/assign"), [sp, d](const fake::Request &r, const Params &) {
        const auto caller = sp->requireUser(r, QStringLiteral("requests.approve"));
        if (!caller.ok())
            return *caller.refusal;
        const J body = r.json();
        // Trimmed before the test, so a title of spaces alone counts as empty.
        const QString title = body["title"].str().trimmed();
        const J due = body["dueAt"];
        if (title.isEmpty())
            return SampleServer::error(422, QStringLiteral("اكتب ما المطلوب."), QStringLiteral("no_title"));
        // The due time is optional: null passes and is stored as null, but text that is given must
        // parse as an ISO date and time.
        if (!due.isNull() && !QDateTime::fromString(due.str(), Qt::ISODate).isValid())
            return SampleServer::error(422, QStringLiteral("الموعد غير صالح."), QStringLiteral("bad_due"));
        for (const J &e : d->employees) {
            if (e.id() != body["employeeId"].str())
                continue;
            // The shop's id comes from the attendance list, matched by employee, while the shop's
            // name comes from the counts area's record. An employee found only in the latter gets
            // an empty shopId, and a desk filtered by shop leaves the assignment out.
            QString shopId;
            for (const J &s : d->staff)
                if (s["employeeId"].str() == e.id())
                    shopId = s["shopId"].str();
            // Pending, but waiting for the employee: the desk counts it among the open requests,
            // while `decides` is false for everyone, so it never shows under "mine" and cannot be
            // approved or rejected.
            const J made(J::Object{
                {QStringLiteral("id"), J(QUuid::createUuid().toString(QUuid::WithoutBraces))},
                {QStringLiteral("type"), J("assignment")},
                {QStringLiteral("typeLabel"), J("تكليف")},
                {QStringLiteral("status"), J("Pending")},
                {QStringLiteral("waitingFor"), J("employee")},
                {QStringLiteral("employeeId"), J(e.id())},
                {QStringLiteral("employeeName"), e["fullName"]},
                {QStringLiteral("shopId"), J(shopId)},
                {QStringLiteral("shopName"), e["shopName"]},
                {QStringLiteral("title"), J(title)},
                {QStringLiteral("note"), body["note"]},
                {QStringLiteral("dueAt"), due},
                {QStringLiteral("assignedBy"), caller.user["fullName"]},
                {QStringLiteral("createdAt"), J(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))},
            });
            // Put in front because the lists are sent in stored order, so the newest assignment
            // comes first.
            d->requests.prepend(made);
            return fake::Reply::json(made, 201);
        }
        return SampleServer::error(422, QStringLiteral("اختر الموظف."), QStringLiteral("no_employee"));
    });

    // Decisions, reached through the approvals route. The leave page decides requests waiting
    // for the shop's manager; the desk also those waiting for the finance.
    auto decisions = server.shared<StaffDecisions>(QStringLiteral("staff.decisions"));
    // Unlike the routes, this is called by another area through the shared object, and it does its
    // own sign-in and rights checks.
    decisions->decide = [sp, d](const fake::Request &r, const QString &id, bool approve) {
        const auto caller = sp->requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        for (J &q : d->requests) {
            if (q.id() != id)
                continue;
            // Tested before `decides`, which also refuses a request no longer pending; this way a
            // late decision gets 409 and only a wrong decider gets 403.
            if (q["status"].str() != QLatin1String("Pending"))
                return SampleServer::error(409, QStringLiteral("لم يعد هذا الطلب بانتظار القرار."), QStringLiteral("not_pending"));
            if (!decides(q, caller.user))
                return SampleServer::error(403, QStringLiteral("ليس هذا الطلب بانتظار قرارك."), QStringLiteral("forbidden"));
            const QString by = caller.user["fullName"].str();
            if (!approve) {
                // A rejection is final at either step of an advance. The reason is the "note" of
                // the request's body.
                q = with(q, {{QStringLiteral("status"), J("Rejected")}, {QStringLiteral("waitingFor"), J("")},
                             {QStringLiteral("decidedBy"), J(by)}, {QStringLiteral("rejectReason"), r.json()["note"]}});
            } else if (q["type"].str() == QLatin1String("advance") && q["waitingFor"].str() == QLatin1String("shop_manager")) {
                // The status stays "Pending" and neither decidedBy nor the month's count is
                // touched. The next approval has to come from finance, finds waitingFor changed
                // and so takes the final branch below; the shop manager asking again gets 403.
                q = with(q, {{QStringLiteral("waitingFor"), J("finance")}});   // the second step
            } else {
                // The final approval. Clearing waitingFor leaves nobody to decide the request any
                // more.
                q = with(q, {{QStringLiteral("status"), J("Approved")}, {QStringLiteral("waitingFor"), J("")},
                             {QStringLiteral("decidedBy"), J(by)}});
                // Reached once for each request, since the pending test above stops a repeated
                // approval; the same holds for the balance below.
                ++d->approvedMonth;
                if (q["type"].str() == QLatin1String("leave")) {
                    // Only the balances of the request's employee change: 12 days less a leave of
                    // 2 leaves 10. The days are parsed from text, and text that is no number takes
                    // off 0. There is no floor, so 1 less 3 gives -2.
                    for (J &b : d->balances)
                        if (b["employeeId"].str() == q["employeeId"].str())
                            b = with(b, {{QStringLiteral("balance"), J(b["balance"].num() - q["days"].str().toDouble())}});
                }
            }
            return fake::Reply::json(q);
        }
        return SampleServer::error(404, QStringLiteral("الطلب غير موجود."), QStringLiteral("not_found"));
    };
}

} // namespace

TERAVO_SAMPLE_AREA(staff, install);
