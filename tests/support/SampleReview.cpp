// Sample area: customer documents (the bundle of each customer, uploads, removals, a canned
// reading, the management's decision), the review queue and its count, and new customers.
// review.json holds the required documents, the bundles that differ from an empty one, the
// queue's extra row members and the canned reading.
#include "SampleNewCustomers.h"
#include "SampleServer.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutexLocker>
#include <QUuid>

#include <memory>

namespace {

using Params = SampleServer::Params;

// The state behind every handler below, filled by install() from the sample data and then changed
// in memory as requests arrive. bundles holds only what differs from the default; stored() fills
// the gap for other ids, and bundle() adds the requirements on the way out.
struct Docs
{
    J requirements;                 // the template every bundle requires
    QHash<QString, J> bundles;      // stored bundles by customer id, without requirements
    QHash<QString, J> queue;        // queue members by customer id: shop, creator, time
    // Lists the same ids as queue, each once, so an id added to one must be added to the other.
    // The hash alone could not give the rows a stable order.
    QStringList order;              // the queue's order
    QHash<QString, QString> names;  // customer names by id
    QHash<QString, QString> reviews; // a file's own review state, for bundles not stored yet
    J reading;                      // the canned reading
    int nextDoc = 1;
};

// Copies the object before inserting, so the value passed in stays as it was. A key that already
// exists is replaced. The caller has to keep the result, because nothing is changed in place.
J with(const J &o, const QString &key, const J &value)
{
    J::Object m = o.rawObj();
    m.insert(key, value);
    return J(m);
}

QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

QString reviewLabel(const QString &code)
{
    if (code == QLatin1String("Pending"))
        return QStringLiteral("بانتظار الاعتماد");
    if (code == QLatin1String("NeedsInfo"))
        return QStringLiteral("أُعيد للمحل");
    if (code == QLatin1String("Rejected"))
        return QStringLiteral("مرفوض");
    if (code == QLatin1String("Approved"))
        return QStringLiteral("معتمد");
    return {};
}

// Returns the bundle to edit, without the worked-out requirements. An id that has none gets a
// default: reading enabled, no files, and the review state from d.reviews if there is one. The
// default is not saved here; it enters d.bundles only when a handler changes it and inserts the
// result.
J stored(const Docs &d, const QString &id)
{
    if (d.bundles.contains(id))
        return d.bundles.value(id);
    J::Object b{{QStringLiteral("aiEnabled"), J(true)}, {QStringLiteral("documents"), J(J::Array{})}};
    const QString review = d.reviews.value(id);
    // The review members are left out altogether when the customer has no known state, rather than
    // being sent as empty text.
    if (!review.isEmpty()) {
        b.insert(QStringLiteral("review"), J(review));
        b.insert(QStringLiteral("reviewLabel"), J(reviewLabel(review)));
    }
    return J(b);
}

// The bundle as the server sends it: the requirements with "done" worked out from the files.
J bundle(const Docs &d, const QString &id)
{
    // Works on a copy, so the "requirements" added below never reach d.bundles. Handlers edit
    // stored() and use bundle() only for the reply; saving this result would lose the customer's
    // extraRequirements, which are removed from it.
    const J b = stored(d, id);
    J::Array reqs = d.requirements.arr();
    // The customer's own extra requirements follow the template and are judged in the same way, so
    // the client sees one list.
    reqs.append(b["extraRequirements"].arr());
    J::Array out;
    for (const J &r : reqs) {
        const QStringList kinds = r["kinds"].strings();
        bool done = false;
        // One matching file is enough. A requirement with kinds "a" and "b" is done once a
        // document of kind "b" exists, and a second file of either kind changes nothing. A
        // requirement that no document matches stays false.
        for (const J &doc : b["documents"].arr())
            done = done || kinds.contains(doc["kind"].str());
        out.append(with(r, QStringLiteral("done"), J(done)));
    }
    J::Object o = b.rawObj();
    o.remove(QStringLiteral("extraRequirements"));
    o.insert(QStringLiteral("requirements"), J(out));
    return J(o);
}

// A multipart part's text ("kind") or its file name.
QString formValue(const QByteArray &body, const QByteArray &name)
{
    // The value is the single line after the part's blank line: name="kind", a blank line, then
    // "salary" and a line break gives "salary". A body without the part gives an empty string.
    const QByteArray marker = "name=\"" + name + "\"";
    qsizetype at = body.indexOf(marker);
    if (at < 0)
        return {};
    at = body.indexOf("\r\n\r\n", at);
    // When the blank line is missing, at is -1 and this search starts from a meaningless place.
    // The check on the next line tests at first, so that result is dropped.
    const qsizetype end = body.indexOf("\r\n", at + 4);
    return at < 0 || end < 0 ? QString() : QString::fromUtf8(body.mid(at + 4, end - at - 4));
}

QString fileName(const QByteArray &body)
{
    // Takes the text between the quotes of the first filename in the body, read as UTF-8 so Arabic
    // names survive. A missing marker or closing quote gives an empty string, which the upload
    // handler refuses.
    const QByteArray marker = "filename=\"";
    const qsizetype at = body.indexOf(marker);
    const qsizetype end = at < 0 ? -1 : body.indexOf('"', at + marker.size());
    return end < 0 ? QString() : QString::fromUtf8(body.mid(at + marker.size(), end - at - marker.size()));
}

QString contentType(const QString &name)
{
    // Only the last suffix counts, in either letter case: "scan.v2.PDF" is a pdf. Names with
    // another suffix or none fall through to image/jpeg, which also covers jpg and jpeg.
    const QString ext = QFileInfo(name).suffix().toLower();
    if (ext == QLatin1String("pdf"))
        return QStringLiteral("application/pdf");
    if (ext == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (ext == QLatin1String("webp"))
        return QStringLiteral("image/webp");
    if (ext == QLatin1String("heic"))
        return QStringLiteral("image/heic");
    return QStringLiteral("image/jpeg");
}

// A changed set of files makes the last reading out of date.
J touched(const J &b)
{
    // Only an existing reading can be out of date. A bundle that was never read is returned
    // unchanged, so it does not gain an analysis member holding nothing but the flag.
    const J a = b["analysis"];
    return a.kind() == J::Kind::Obj ? with(b, QStringLiteral("analysis"), with(a, QStringLiteral("outdated"), J(true))) : b;
}

// Builds one line of the review queue from the full bundle, so the document counts agree with what
// the bundle request shows. For example, a template of three requirements plus one extra, with
// files for two of them, gives docsDone 2 and docsRequired 4.
J queueRow(const Docs &d, const QString &id)
{
    const J b = bundle(d, id);
    const J meta = d.queue.value(id);
    qint64 done = 0;
    for (const J &r : b["requirements"].arr())
        done += r["done"].boolean() ? 1 : 0;
    qint64 high = 0;
    qint64 medium = 0;
    const J a = b["analysis"];
    // Indicators are counted only for a reading that succeeded; otherwise both counts stay 0 and
    // analyzed is false. A reading marked outdated still counts.
    if (a["succeeded"].boolean()) {
        for (const J &f : a["indicators"].arr()) {
            high += f["level"].str().compare(QLatin1String("high"), Qt::CaseInsensitive) == 0 ? 1 : 0;
            medium += f["level"].str() == QLatin1String("medium") ? 1 : 0;
        }
    }
    // Starts from the stored queue members (shop, creator, time) and then adds the worked-out
    // ones, so a worked-out value wins if both use the same key.
    J::Object row = meta.rawObj();
    row.insert(QStringLiteral("id"), J(id));
    row.insert(QStringLiteral("fullName"), J(d.names.value(id)));
    row.insert(QStringLiteral("review"), b["review"]);
    row.insert(QStringLiteral("reviewLabel"), b["reviewLabel"]);
    row.insert(QStringLiteral("reviewNote"), b["reviewNote"]);
    row.insert(QStringLiteral("docsDone"), J(done));
    row.insert(QStringLiteral("docsRequired"), J(qint64(b["requirements"].arr().size())));
    row.insert(QStringLiteral("high"), J(high));
    row.insert(QStringLiteral("medium"), J(medium));
    row.insert(QStringLiteral("analyzed"), J(a["succeeded"].boolean()));
    return J(row);
}

// Loads the sample data once and then registers the routes. The handlers share one Docs through
// the shared pointer they capture, so it outlives this call and an upload is seen by the next
// queue request. The server is captured by reference and must outlive its handlers. Each handler
// first asks requireUser() and returns the refusal before reading or changing anything.
void install(SampleServer &s)
{
    const J data = s.data(QStringLiteral("review"));
    auto d = std::make_shared<Docs>();
    d->requirements = data["requirements"];
    d->reading = data["reading"];
    const J bundles = data["bundles"];
    for (const auto &[id, b] : bundles.rawObj().asKeyValueRange())
        d->bundles.insert(id, b);
    const J queue = data["queue"];
    for (const auto &[id, m] : queue.rawObj().asKeyValueRange()) {
        d->queue.insert(id, m);
        d->order.append(id);
    }
    for (const J &c : s.data(QStringLiteral("customers")).arr())
        d->names.insert(c.id(), c["fullName"].str());
    const J files = s.data(QStringLiteral("customer_files"))["files"];
    for (const auto &[id, f] : files.rawObj().asKeyValueRange())
        d->reviews.insert(id, f["review"].str());
    // The rows and files of customers added at run time live outside Docs, in an object obtained
    // from the server and guarded by its own mutex.
    auto created = SampleNewCustomers::of(s);

    s.route("GET", QStringLiteral("api/customers/{id}/documents"), [&s, d](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, QStringLiteral("customers.view"));
        if (!caller.ok())
            return *caller.refusal;
        return fake::Reply::json(bundle(*d, p[QStringLiteral("id")]));
    });

    s.route("POST", QStringLiteral("api/customers/{id}/documents"), [&s, d](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, QStringLiteral("customers.edit"));
        if (!caller.ok())
            return *caller.refusal;
        const QString id = p[QStringLiteral("id")];
        const QString kind = formValue(r.body, "kind");
        const QString name = fileName(r.body);
        if (kind.isEmpty() || name.isEmpty())
            return SampleServer::error(400, QStringLiteral("الملف أو نوع الوثيقة غير موجود."), QStringLiteral("bad_request"));
        const J b = stored(*d, id);
        J::Array docs = b["documents"].arr();
        // The counter is padded to four digits to complete the first group of a UUID-shaped id: 1
        // gives d0c10001-0000-4000-8000-000000000000. The size below is that of the whole
        // multipart body, so it is somewhat larger than the file itself.
        docs.append(J(J::Object{{QStringLiteral("id"), J(QStringLiteral("d0c1%1-0000-4000-8000-000000000000").arg(d->nextDoc++, 4, 10, QLatin1Char('0')))},
                                {QStringLiteral("kind"), J(kind)},
                                {QStringLiteral("fileName"), J(name)},
                                {QStringLiteral("contentType"), J(contentType(name))},
                                {QStringLiteral("size"), J(qint64(r.body.size()))},
                                {QStringLiteral("uploadedAt"), J(now())},
                                {QStringLiteral("uploadedBy"), caller.user["fullName"]}}));
        // Saves the bundle first and builds the reply from it afterwards, so the "done" flags in
        // the answer already include the new file.
        d->bundles.insert(id, touched(with(b, QStringLiteral("documents"), J(docs))));
        return fake::Reply::json(bundle(*d, id));
    });

    s.route("POST", QStringLiteral("api/customers/{id}/documents/{doc}/remove"), [&s, d](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, QStringLiteral("customers.edit"));
        if (!caller.ok())
            return *caller.refusal;
        const QString id = p[QStringLiteral("id")];
        const J b = stored(*d, id);
        J::Array docs = b["documents"].arr();
        // An id that matches no document removes nothing. The bundle is still saved and the reply
        // is the full bundle, as after a real removal.
        docs.removeIf([&](const J &doc) { return doc.id() == p[QStringLiteral("doc")]; });
        d->bundles.insert(id, touched(with(b, QStringLiteral("documents"), J(docs))));
        return fake::Reply::json(bundle(*d, id));
    });

    s.route("POST", QStringLiteral("api/customers/{id}/analyze"), [&s, d](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, QStringLiteral("customers.edit"));
        if (!caller.ok())
            return *caller.refusal;
        const QString id = p[QStringLiteral("id")];
        const J b = stored(*d, id);
        // A customer without a stored bundle passes, since the default from stored() has the flag
        // on. The refusal is meant for sample bundles that switch it off.
        if (!b["aiEnabled"].boolean())
            return SampleServer::error(409, QStringLiteral("القراءة الذكية غير مفعّلة على الخادم."), QStringLiteral("ai_disabled"));
        // Makes one entry for each file the customer has now, each reported as readable and
        // matching, so the canned reading fits whatever was uploaded.
        J::Array readings;
        for (const J &doc : b["documents"].arr()) {
            readings.append(J(J::Object{{QStringLiteral("documentId"), J(doc.id())},
                                        {QStringLiteral("title"), doc["fileName"]},
                                        {QStringLiteral("readable"), J(true)},
                                        {QStringLiteral("matchesKind"), J(true)},
                                        {QStringLiteral("fields"), J(J::Array{})},
                                        {QStringLiteral("notes"), J("")}}));
        }
        // Starts from the canned reading and not from the previous analysis, so an outdated flag
        // set by touched() is not carried over. Each with() returns a new value, and d->reading
        // stays ready for the next customer.
        J a = with(d->reading, QStringLiteral("documents"), J(readings));
        a = with(a, QStringLiteral("createdAt"), J(now()));
        a = with(a, QStringLiteral("requestedBy"), caller.user["fullName"]);
        a = with(a, QStringLiteral("profile"),
                 J(J::Array{J(J::Object{{QStringLiteral("label"), J("الاسم الكامل")}, {QStringLiteral("value"), J(d->names.value(id))}})}));
        // The reading is stored before the delayed reply goes out. The delay applies to the answer
        // alone, not to the change of state.
        d->bundles.insert(id, with(b, QStringLiteral("analysis"), a));
        return fake::Reply::json(bundle(*d, id)).delayed(600);
    });

    s.route("POST", QStringLiteral("api/customers/{id}/review"), [&s, d](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, QStringLiteral("customers.approve"));
        if (!caller.ok())
            return *caller.refusal;
        const QString id = p[QStringLiteral("id")];
        const J body = r.json();
        const QString decision = body["decision"].str();
        const QString note = body["note"].str();
        // The request names an action and the bundle stores a state, so "Approve" becomes
        // "Approved" and "Reject" becomes "Rejected", while "NeedsInfo" is the same in both. An
        // unlisted word is refused before anything changes.
        QString code;
        if (decision == QLatin1String("Approve"))
            code = QStringLiteral("Approved");
        else if (decision == QLatin1String("NeedsInfo"))
            code = QStringLiteral("NeedsInfo");
        else if (decision == QLatin1String("Reject"))
            code = QStringLiteral("Rejected");
        else
            return SampleServer::error(400, QStringLiteral("قرار غير معروف."), QStringLiteral("bad_request"));
        // Sending back or rejecting needs a reason, because the shop reads it. An approval may
        // come without a note.
        if (code != QLatin1String("Approved") && note.isEmpty())
            return SampleServer::error(422, QStringLiteral("اكتب سبب الإعادة أو الرفض ليراه المحل."), QStringLiteral("note_required"));
        J b = stored(*d, id);
        b = with(b, QStringLiteral("review"), J(code));
        b = with(b, QStringLiteral("reviewLabel"), J(reviewLabel(code)));
        // The member is written even when the note is empty, so that the reason from an earlier
        // return does not remain after an approval.
        b = with(b, QStringLiteral("reviewNote"), note.isEmpty() ? J() : J(note));
        b = with(b, QStringLiteral("reviewedBy"), caller.user["fullName"]);
        b = with(b, QStringLiteral("reviewedAt"), J(now()));
        d->bundles.insert(id, b);
        // A decision can be made on a customer who was not in the queue. The check keeps the id
        // from being listed twice, and the empty members are enough because queueRow() works out
        // the rest.
        if (!d->queue.contains(id)) {
            d->queue.insert(id, J(J::Object{}));
            d->order.append(id);
        }
        return fake::Reply::json(bundle(*d, id));
    });

    s.route("GET", QStringLiteral("api/customers/review"), [&s, d](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, QStringLiteral("customers.approve"));
        if (!caller.ok())
            return *caller.refusal;
        // Without status=all the list shows open cases only: Pending and NeedsInfo. Approved and
        // rejected customers stay in the queue's data and appear again with "all".
        const bool all = r.query.queryItemValue(QStringLiteral("status")) == QLatin1String("all");
        J::Array rows;
        for (const QString &id : std::as_const(d->order)) {
            const J row = queueRow(*d, id);
            const QString review = row["review"].str();
            if (all || review == QLatin1String("Pending") || review == QLatin1String("NeedsInfo"))
                rows.append(row);
        }
        return fake::Reply::json(J(rows));
    });

    s.route("GET", QStringLiteral("api/customers/review/count"), [&s, d](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, QStringLiteral("customers.approve"));
        if (!caller.ok())
            return *caller.refusal;
        qint64 n = 0;
        // Counts Pending alone, so it can be smaller than the default list: one Pending and two
        // NeedsInfo customers give three rows but a count of 1. stored() is enough here, as the
        // review state does not depend on the requirements.
        for (const QString &id : std::as_const(d->order))
            n += stored(*d, id)["review"].str() == QLatin1String("Pending") ? 1 : 0;
        return fake::Reply::json(J(n));
    });

    s.route("POST", QStringLiteral("api/customers"), [&s, d, created](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, QStringLiteral("customers.edit"));
        if (!caller.ok())
            return *caller.refusal;
        const J body = r.json();
        const QString name = body["fullName"].str().trimmed();
        if (name.isEmpty())
            return SampleServer::error(422, QStringLiteral("اسم العميل مطلوب."), QStringLiteral("bad_request"));
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // This is the customer as a list row; the file built from it below adds the detail
        // members. The account number is taken before the name is added: with 12 known names the
        // new customer gets N-13.
        const J row(J::Object{{QStringLiteral("id"), J(id)},
                              {QStringLiteral("fullName"), J(name)},
                              {QStringLiteral("areaName"), J("")},
                              {QStringLiteral("employerName"), J("")},
                              {QStringLiteral("phone"), body["phone"]},
                              {QStringLiteral("accountNo"), J(QStringLiteral("N-%1").arg(d->names.size() + 1))},
                              {QStringLiteral("balance"), J(0)},
                              {QStringLiteral("status"), J("review")},
                              {QStringLiteral("statusLabel"), J("قيد المراجعة")},
                              {QStringLiteral("overdue"), J(0)}});
        // The detail record repeats the row and adds the review state and empty lists, so a page
        // reading a new customer's file finds arrays rather than missing members.
        J::Object file = row.rawObj();
        file.insert(QStringLiteral("review"), J("Pending"));
        file.insert(QStringLiteral("documentsCount"), J(0));
        for (const char *list : {"invoices", "recentPayments", "statusHistory"})
            file.insert(QString::fromLatin1(list), J(J::Array{}));
        {
            // The row and the file are added under one lock, so a reader that takes the same mutex
            // never finds one without the other. The block ends the lock before the state of this
            // area is updated.
            QMutexLocker lock(&created->mutex);
            created->rows.prepend(row);
            created->files.insert(id, J(file));
        }
        d->names.insert(id, name);
        // No bundle is stored yet. This entry makes stored() report Pending until the first upload
        // or decision saves a real bundle.
        d->reviews.insert(id, QStringLiteral("Pending"));
        d->queue.insert(id, J(J::Object{{QStringLiteral("shopName"), caller.user["shopName"]},
                                        {QStringLiteral("createdBy"), caller.user["fullName"]},
                                        {QStringLiteral("createdAt"), J(now())}}));
        // New customers go to the front, so the latest one heads the review list.
        d->order.prepend(id);
        return fake::Reply::json(row, 201);
    });
}

} // namespace

// Both sample areas name their function install; the anonymous namespace keeps the two apart, and
// the macro line here refers to the one above.
TERAVO_SAMPLE_AREA(review, install);
