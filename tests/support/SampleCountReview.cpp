// Sample area: the review of count tasks and the counts typed at the desk. Every task of the
// counts list has a review built from one set of lines holding every line state (matches,
// shortages, surpluses, two counts that disagree, lines nobody counted, recounts, missing and
// extra serials, movements after the count) and two barcodes no item matched, one with a
// photo. The figures and whether the count may be approved follow the lines, so decisions,
// recounts, approval and cancellation show everywhere. Desk counts hold typed lines.
#include "SampleServer.h"

#include <QHash>
#include <QSet>

#include <memory>

namespace {

using Params = SampleServer::Params;

// The members loaded by install serve as templates and are not altered by the handlers. Work
// happens on the copies in reviews and deskCounts, so a decision on one count does not reach
// another built from the same lines.
struct Reviews
{
    J tasks;                       // task records by id
    J::Array lines;                // the lines every review starts from
    // Copied into each review as it is; decisions and recounts replace only the lines.
    J::Array unknown;
    J photos;                      // base64 by report id
    J desks;                       // desk count records by id
    J::Array deskLines;
    // reviewOf hands out references into this hash. Adding an entry can move the others, so a
    // reference must not be used after a call that may create another review.
    QHash<QString, J> reviews;     // by task id, made on first use
    QHash<QString, J> deskCounts;  // by id, made on first use
};

// Sets several members at once on a copy. A null value is stored as null and does not remove the
// member, which the recount relies on to clear a decision.
J with(const J &object, std::initializer_list<std::pair<QString, J>> members)
{
    J::Object o = object.rawObj();
    for (const auto &[k, v] : members)
        o.insert(k, v);
    return J(o);
}

// Until a quantity is approved, the line keeps the state it was given. After that the approved
// quantity alone decides: 8 approved against 10 expected is -2, so short, whatever the line's
// entries said.
QString stateOf(const J &line)
{
    if (line["approved"].isNull())
        return line["state"].str();
    const qint64 d = line["approved"].integer() - line["expectedAtCount"].integer();
    return d == 0 ? QStringLiteral("match") : d < 0 ? QStringLiteral("short") : QStringLiteral("over");
}

// The figures and the approval's gate, from the lines.
J summed(J review)
{
    qint64 matching = 0, shortN = 0, over = 0, twice = 0, disagree = 0, notCounted = 0, undecided = 0;
    for (const J &line : review["lines"].arr()) {
        const QString state = line["state"].str();
        // Each comparison adds 0 or 1. A line has one state, so it falls under at most one of
        // these five figures.
        matching += state == QLatin1String("match");
        shortN += state == QLatin1String("short");
        over += state == QLatin1String("over");
        disagree += state == QLatin1String("disagree");
        notCounted += state == QLatin1String("not_counted");
        // Independent of the state: a line with two entries that disagree is counted both here and
        // under disagree.
        twice += line["entries"].arr().size() >= 2;
        // Lines that match need no decision. Disagreeing and uncounted lines are included while
        // they have no approved quantity, and so are lines sent back for a recount, whose state
        // none of the counters above knows.
        undecided += line["approved"].isNull() && state != QLatin1String("match");
    }
    const bool open = review["task"]["status"].str() == QLatin1String("Open");
    QString block;
    // The more specific reason comes first, since the lines it covers may be among the undecided
    // too. With two disagreeing, one uncounted and four undecided, the message speaks of 3 lines
    // and the 4 are not mentioned.
    if (disagree + notCounted > 0)
        block = QStringLiteral("لا يُعتمد الجرد قبل حسم ") + QString::number(disagree + notCounted)
                + QStringLiteral(" أصناف: اختلاف بين العدّين أو لم تُعدّ. اعتمد كمية لكل منها أو أعدها للعدّ.");
    else if (undecided > 0)
        block = QStringLiteral("بقي ") + QString::number(undecided) + QStringLiteral(" أصناف بلا كمية معتمدة.");
    // Approval needs an open task and no reason against it. A closed task gets canApprove false
    // with an empty reason, as there is nothing left to settle.
    return with(review, {{"matching", J(matching)}, {"short", J(shortN)}, {"over", J(over)}, {"twice", J(twice)},
                         {"disagree", J(disagree)}, {"notCounted", J(notCounted)},
                         {"canApprove", J(open && block.isEmpty())}, {"blockReason", J(open ? block : QString())}});
}

// Returns the stored review itself, not a copy, so handlers change it in place. It is built on the
// first request for an id, whichever route that comes through, and kept from then on.
J &reviewOf(Reviews &r, const QString &id)
{
    auto found = r.reviews.find(id);
    if (found != r.reviews.end())
        return *found;
    J task = r.tasks[id];
    // An id without a record gets a made-up open task with the same lines, so the review routes
    // have something to work on for any id.
    if (task.isNull())
        task = J(J::Object{{"id", J(id)}, {"no", J("INV-2000")}, {"kind", J("Manual")}, {"status", J("Open")},
                           {"branch", J("باب الزوار")}, {"date", J("2026-12-15")}, {"deadline", J("")}, {"workers", J(J::Array{})}});
    // Any status other than Open counts as closed, so approved and cancelled tasks are treated
    // alike.
    const bool closed = task["status"].str() != QLatin1String("Open");
    J::Array lines;
    for (const J &line : r.lines) {
        if (!closed) {
            lines.append(line);
            continue;
        }
        // A closed count kept the last count of each line, or the system's quantity.
        const J::Array entries = line["entries"].arr();
        // With 12 expected and counts of 10 and then 11, the approved quantity becomes 11 and the
        // difference -1. A line without counts takes the 12 and ends as a match. A quantity
        // already approved is kept.
        const qint64 approved = line["approved"].isNull()
                                    ? (entries.isEmpty() ? line["expectedAtCount"].integer() : entries.last()["quantity"].integer())
                                    : line["approved"].integer();
        J decided = with(line, {{"approved", J(approved)}, {"difference", J(approved - line["expectedAtCount"].integer())}});
        // A second step because stateOf reads the approved quantity: given the original line, it
        // would return the old state.
        lines.append(with(decided, {{"state", J(stateOf(decided))}}));
    }
    // The task has to be part of the object before summed runs, which reads its status to set
    // canApprove.
    return *r.reviews.insert(id, summed(J(J::Object{{"task", task}, {"lines", J(lines)}, {"unknown", J(r.unknown)}})));
}

// Lines are replaced through here so that the figures and the approval gate are worked out again
// with them. Storing lines directly would leave both describing the old ones.
void setLines(J &review, const J::Array &lines)
{
    review = summed(with(review, {{"lines", J(lines)}}));
}

// Works like reviewOf: made on first use, then changed in place through the reference. The shared
// desk lines serve only an id without a record; a known record is taken with its own.
J &deskOf(Reviews &r, const QString &id)
{
    auto found = r.deskCounts.find(id);
    if (found != r.deskCounts.end())
        return *found;
    J desk = r.desks[id];
    if (desk.isNull())
        desk = J(J::Object{{"id", J(id)}, {"no", J("INV-2000")}, {"warehouse", J("القبة")}, {"status", J("Open")},
                           {"lines", J(r.deskLines)}});
    return *r.deskCounts.insert(id, desk);
}

void install(SampleServer &server)
{
    auto r = std::make_shared<Reviews>();
    const J data = server.data(QStringLiteral("countreview"));
    r->tasks = data["tasks"];
    r->lines = data["lines"].arr();
    r->unknown = data["unknown"].arr();
    r->photos = data["photos"];
    r->desks = data["desks"];
    r->deskLines = data["deskLines"].arr();
    SampleServer *sp = &server;
    const QString right = QStringLiteral("inventory.manage");

    server.route("GET", QStringLiteral("api/counts/{id}/review"), [sp, r, right](const fake::Request &q, const Params &p) {
        const auto caller = sp->requireUser(q, right);
        if (!caller.ok())
            return *caller.refusal;
        return fake::Reply::json(reviewOf(*r, p["id"]));
    });

    // One decision or more: the approved quantity of each line, its difference and state.
    server.route("PUT", QStringLiteral("api/counts/{id}/decisions"), [sp, r, right](const fake::Request &q, const Params &p) {
        const auto caller = sp->requireUser(q, right);
        if (!caller.ok())
            return *caller.refusal;
        // A reference into the shared state, so what setLines stores below is what the next
        // request reads.
        J &review = reviewOf(*r, p["id"]);
        if (review["task"]["status"].str() != QLatin1String("Open"))
            return SampleServer::error(409, QStringLiteral("هذا الجرد مغلق."), QStringLiteral("closed"));
        // All decisions are gathered and checked before any line is touched, so one bad quantity
        // refuses the whole request and leaves the review unchanged. If a line is named twice, the
        // later quantity counts.
        QHash<QString, qint64> decided;
        for (const J &d : q.json()["lines"].arr()) {
            // The kind is tested so that a missing or textual quantity is refused and not read as
            // a number. Zero is allowed.
            if (d["approved"].kind() != J::Kind::Num || d["approved"].integer() < 0)
                return SampleServer::error(400, QStringLiteral("الكمية المعتمدة غير صالحة."), QStringLiteral("invalid"));
            decided.insert(d["lineId"].str(), d["approved"].integer());
        }
        J::Array lines;
        for (const J &line : review["lines"].arr()) {
            const auto n = decided.find(line["lineId"].str());
            // Lines the request does not name stay as they are, and ids that belong to no line
            // have no effect.
            if (n == decided.end()) {
                lines.append(line);
                continue;
            }
            // A decision also ends a pending recount. Approving 7 against 9 expected stores -2,
            // and the state that follows is short.
            J changed = with(line, {{"approved", J(*n)}, {"difference", J(*n - line["expectedAtCount"].integer())}, {"recount", J(false)}});
            lines.append(with(changed, {{"state", J(stateOf(changed))}}));
        }
        setLines(review, lines);
        return fake::Reply::json(review);
    });

    // Lines sent back to the phones: undecided again, marked for a recount.
    server.route("POST", QStringLiteral("api/counts/{id}/recount"), [sp, r, right](const fake::Request &q, const Params &p) {
        const auto caller = sp->requireUser(q, right);
        if (!caller.ok())
            return *caller.refusal;
        J &review = reviewOf(*r, p["id"]);
        const QStringList ids = q.json()["lineIds"].strings();
        if (ids.isEmpty())
            return SampleServer::error(400, QStringLiteral("لم يُختر صنف لإعادة العدّ."), QStringLiteral("invalid"));
        J::Array lines;
        for (const J &line : review["lines"].arr()) {
            // The nulls wipe an earlier decision, so summed counts the line as undecided and
            // approval stays blocked until a new quantity is set.
            lines.append(ids.contains(line["lineId"].str())
                             ? with(line, {{"state", J("undecided")}, {"recount", J(true)}, {"approved", J()}, {"difference", J()}})
                             : line);
        }
        setLines(review, lines);
        return fake::Reply::json(review);
    });

    // Builds the handler for either way of closing a count. The inner lambda copies the status,
    // because it runs long after this call has returned.
    auto close = [sp, r, right](const QString &status) {
        return [sp, r, right, status](const fake::Request &q, const Params &p) {
            const auto caller = sp->requireUser(q, right);
            if (!caller.ok())
                return *caller.refusal;
            // Applies to approval only: a storekeeper who holds the inventory right can still
            // cancel a count.
            if (status == QLatin1String("Approved") && caller.user["role"].str() == QLatin1String("Storekeeper"))
                return SampleServer::error(403, QStringLiteral("لا يحق لأمين المخزن اعتماد الجرد."), QStringLiteral("forbidden"));
            J &review = reviewOf(*r, p["id"]);
            if (review["task"]["status"].str() != QLatin1String("Open"))
                return SampleServer::error(409, QStringLiteral("هذا الجرد مغلق."), QStringLiteral("closed"));
            // Undecided lines block approval but not cancellation. The reason worked out by summed
            // is sent back as the error text.
            if (status == QLatin1String("Approved") && !review["canApprove"].boolean())
                return SampleServer::error(409, review["blockReason"].str(), QStringLiteral("blocked"));
            // Summed again because the gate depends on the status: once closed, canApprove turns
            // false and the reason is emptied. The lines are left as they were.
            review = summed(with(review, {{"task", with(review["task"], {{"status", J(status)}})}}));
            return fake::Reply::json(J(J::Object{{"ok", J(true)}}));
        };
    };
    server.route("POST", QStringLiteral("api/counts/{id}/approve-review"), close(QStringLiteral("Approved")));
    server.route("POST", QStringLiteral("api/counts/{id}/cancel"), close(QStringLiteral("Cancelled")));

    // The id here is that of a report, the key of the photos, and not of a count.
    server.route("GET", QStringLiteral("api/counts/reports/{id}/photo"), [sp, r, right](const fake::Request &q, const Params &p) {
        const auto caller = sp->requireUser(q, right);
        if (!caller.ok())
            return *caller.refusal;
        const QString photo = r->photos[p["id"]].str();
        if (photo.isEmpty())
            return SampleServer::error(404, QStringLiteral("لا توجد صورة."), QStringLiteral("not_found"));
        // The photo is kept as base64 text, so it is decoded and sent as raw image bytes instead
        // of JSON.
        return fake::Reply::raw(QByteArray::fromBase64(photo.toLatin1()), 200, "image/png");
    });

    server.route("GET", QStringLiteral("api/stock/counts/{id}"), [sp, r, right](const fake::Request &q, const Params &p) {
        const auto caller = sp->requireUser(q, right);
        if (!caller.ok())
            return *caller.refusal;
        return fake::Reply::json(deskOf(*r, p["id"]));
    });

    server.route("PUT", QStringLiteral("api/stock/counts/{id}"), [sp, r, right](const fake::Request &q, const Params &p) {
        const auto caller = sp->requireUser(q, right);
        if (!caller.ok())
            return *caller.refusal;
        J &desk = deskOf(*r, p["id"]);
        if (desk["status"].str() != QLatin1String("Open"))
            return SampleServer::error(409, QStringLiteral("هذا الجرد مغلق."), QStringLiteral("closed"));
        // Keyed by the lineId of the request, which is matched against the id of the stored desk
        // lines.
        QHash<QString, qint64> typed;
        for (const J &l : q.json()["lines"].arr())
            typed.insert(l["lineId"].str(), l["counted"].integer());
        J::Array lines;
        for (const J &line : desk["lines"].arr()) {
            const auto n = typed.find(line.id());
            // Every line is rewritten. One missing from the request loses its earlier count and
            // becomes null, so the client must send all typed counts each time, unlike the
            // decisions route, which keeps lines that are not named.
            lines.append(with(line, {{"counted", n == typed.end() ? J() : J(*n)}}));
        }
        desk = with(desk, {{"lines", J(lines)}});
        return fake::Reply::json(desk);
    });

    server.route("POST", QStringLiteral("api/stock/counts/{id}/approve"), [sp, r, right](const fake::Request &q, const Params &p) {
        const auto caller = sp->requireUser(q, right);
        if (!caller.ok())
            return *caller.refusal;
        if (caller.user["role"].str() == QLatin1String("Storekeeper"))
            return SampleServer::error(403, QStringLiteral("لا يحق لأمين المخزن اعتماد الجرد."), QStringLiteral("forbidden"));
        J &desk = deskOf(*r, p["id"]);
        if (desk["status"].str() != QLatin1String("Open"))
            return SampleServer::error(409, QStringLiteral("هذا الجرد مغلق."), QStringLiteral("closed"));
        // Only the status changes and the typed counts stay. From here on, saving or approving
        // again is answered with 409.
        desk = with(desk, {{"status", J("Approved")}});
        return fake::Reply::json(desk);
    });
}

} // namespace

TERAVO_SAMPLE_AREA(countreview, install);
