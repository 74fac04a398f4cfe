// Sample area: the shops' video recorders for the camera agent (settings, jobs, ping, upload,
// failure), the sale-moment report that makes a clip job, the recorders' clock page, and the
// customers' clips with their stream, keeping, retry and deletion.
#include "SampleVideos.h"

#include "HttpAuth.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QTimeZone>
#include <QUuid>

#include <cmath>

namespace {

using Params = SampleServer::Params;

// Plays the server's side of the shops' video recording, with its records in one SampleVideos
// state that the handlers share. A reported sale or a simulated print adds a pending job; the
// camera agent fetches it from the jobs route and answers with the file or a failure, and the
// customer's list and the stream then read the result. Jobs, test clips and uploaded files are
// tied together by the clip's id. The set-up routes save whole shop records, which the recorder's
// settings are then read from. install() prepares the state from the sample data before it adds
// the routes that use it.
QString iso(const QDateTime &at)
{
    return at.toUTC().toString(Qt::ISODate);
}

// Works on a copy and replaces the member if it is there already. The caller must keep the result,
// as the value passed in stays unchanged.
J with(J value, const QString &key, const J &member)
{
    J::Object o = value.rawObj();
    o.insert(key, member);
    return J(o);
}

// The sample clip every ready sample clip plays: a test pattern that the build makes with ffmpeg.
QByteArray sampleClip()
{
    // Read at the first call and kept for the rest of the run. If the file can't be opened, the
    // empty result is kept in the same way.
    static const QByteArray bytes = [] {
        QFile file(QStringLiteral(TERAVO_SAMPLE_CLIP));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return bytes;
}

// A place saved on the set-up page: two numbers on the globe, a zone of 20 to 1000 m.
bool onGlobe(const J &body)
{
    // Both members must be numbers, so coordinates sent as text are refused. The limits themselves
    // are allowed: latitude 90 passes and 90.1 does not.
    return body["latitude"].kind() == J::Kind::Num && body["longitude"].kind() == J::Kind::Num
        && std::abs(body["latitude"].num()) <= 90 && std::abs(body["longitude"].num()) <= 180;
}

bool zoneRadius(const J &body)
{
    // Both ends count as valid, so 20 and 1000 pass and 19 is refused. Shops and warehouses share
    // this rule.
    const qint64 radius = body["radiusMeters"].integer();
    return radius >= 20 && radius <= 1000;
}

fake::Reply invalidPlace()
{
    return SampleServer::error(422, QStringLiteral("الموقع أو النطاق غير صالح."), QStringLiteral("invalid"));
}

// A clip job of the camera agent as the customer's videos list shows it.
J clipOfJob(const J &job, const SampleVideos &state)
{
    // The agent's jobs use lower-case states, while the clip lists use capitalised ones with a
    // label to show. Only this table links the two, so a new job state needs an entry here.
    static const QHash<QString, std::pair<const char *, const char *>> statuses{
        {QStringLiteral("pending"), {"Waiting", "بانتظار السحب"}},
        {QStringLiteral("ready"), {"Ready", "جاهز"}},
        {QStringLiteral("failed"), {"Failed", "فشل السحب"}},
        {QStringLiteral("unavailable"), {"Unavailable", "غير متوفر"}}};
    // A state missing from the table is shown as waiting.
    const auto status = statuses.value(job["status"].str(), {"Waiting", "بانتظار السحب"});
    const QDateTime start = QDateTime::fromString(job["startAt"].str(), Qt::ISODate);
    const QDateTime end = QDateTime::fromString(job["endAt"].str(), Qt::ISODate);
    // The size comes from the uploaded file and is 0 until there is one. The list of views is left
    // empty here, because withSeen() fills it from the log.
    return J(J::Object{{QStringLiteral("id"), job["id"]},
                       {QStringLiteral("customerAccountId"), job["customerAccountId"]},
                       {QStringLiteral("status"), J(status.first)},
                       {QStringLiteral("statusLabel"), J(status.second)},
                       {QStringLiteral("isTest"), J(false)},
                       {QStringLiteral("invoiceId"), job["invoiceId"]},
                       {QStringLiteral("startAt"), job["startAt"]},
                       {QStringLiteral("endAt"), job["endAt"]},
                       {QStringLiteral("momentAt"), job["printedAt"]},
                       {QStringLiteral("durationSeconds"), J(qint64(start.secsTo(end)))},
                       {QStringLiteral("sizeBytes"), J(qint64(state.files.value(job.id()).size()))},
                       {QStringLiteral("channel"), job["channel"]},
                       {QStringLiteral("quality"), job["quality"]},
                       {QStringLiteral("audio"), job["audio"]},
                       {QStringLiteral("error"), job["error"]},
                       {QStringLiteral("seen"), J(J::Array{})}});
}

// The customers' clips: their list, the stream (ranges honoured, the bearer required), the
// download, keeping for good and the retry of a failed pull.
void installClips(SampleServer &s, const J &data, const std::shared_ptr<SampleVideos> &state)
{
    // The customers' sale clips, and the price watch's clips around its sample look-ups (named
    // by "priceViewId", listed by the watch area under their look-ups): both stream, keep and
    // retry here.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    J::Array all = data["customerClips"].arr();
    all.append(data["priceWatchClips"].arr());
    for (const J &c : all) {
        // The sample data gives ages, not dates, so the clips look recent whenever the server
        // starts. With a start at 12:00:00, 90 minutes ago, 30 seconds before and 60 after, the
        // moment is 10:30:00 and the clip runs from 10:29:30 to 10:31:00. These times are then
        // fixed for the run.
        const QDateTime moment = now.addSecs(-60 * c["momentMinutesAgo"].integer());
        J clip = with(c, QStringLiteral("momentAt"), J(iso(moment)));
        clip = with(clip, QStringLiteral("startAt"), J(iso(moment.addSecs(-c["beforeSeconds"].integer()))));
        clip = with(clip, QStringLiteral("endAt"), J(iso(moment.addSecs(c["afterSeconds"].integer()))));
        state->clips.append(clip);
    }

    // The clip of an id in any of the lists, with its log of views.
    const auto find = [state](const QString &id) -> std::optional<J> {
        for (const J &c : state->clips) {
            if (c.id() == id)
                return c;
        }
        for (const J &job : state->jobs) {
            if (job.id() == id)
                return clipOfJob(job, *state);
        }
        for (const J &test : state->tests) {
            if (test.id() == id)
                return with(test, QStringLiteral("isTest"), J(true));
        }
        return std::nullopt;
    };
    // Adds the logged lines after those the clip brings from the sample data. The log is kept by
    // id apart from the clips, so replacing a clip's record does not lose it.
    const auto withSeen = [state](J clip) {
        J::Array seen = clip["seen"].arr();
        for (const QString &line : state->seen.value(clip.id()))
            seen.append(J(line));
        return with(clip, QStringLiteral("seen"), J(seen));
    };

    s.route("GET", QStringLiteral("api/videos/customer/{id}"), [&s, state, withSeen](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        const QString customer = p[QStringLiteral("id")];
        J::Array out;
        for (const J &c : state->clips) {
            if (c["customerAccountId"].str() == customer)
                out.append(withSeen(c));
        }
        // A simulated print stands in both the jobs and the tests under one id. Noting the ids of
        // the jobs shown keeps it from appearing twice.
        QSet<QString> listed;
        for (const J &job : state->jobs) {
            if (job["customerAccountId"].str() == customer) {
                out.append(withSeen(clipOfJob(job, *state)));
                listed.insert(job.id());
            }
        }
        // A test run's clips pulled on a computer join the customer they were made for.
        for (const J &test : state->tests) {
            if (test["customerAccountId"].str() == customer && !listed.contains(test.id()))
                out.append(withSeen(with(test, QStringLiteral("isTest"), J(true))));
        }
        return fake::Reply::json(J(out));
    });

    s.route("GET", QStringLiteral("api/videos/{id}/stream"), [&s, state, find](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        const QString id = p[QStringLiteral("id")];
        const std::optional<J> clip = find(id);
        // Waiting and failed clips answer like unknown ones, so a player gets bytes only for a
        // clip marked Ready.
        if (!clip || (*clip)["status"].str() != QLatin1String("Ready"))
            return SampleServer::error(404, QStringLiteral("المقطع غير موجود."), QStringLiteral("not_found"));
        // An uploaded file goes before the shared test pattern, which stands in for ready clips
        // that have no file of their own.
        const QByteArray bytes = state->files.contains(id) ? state->files.value(id) : sampleClip();
        const bool download = r.query.queryItemValue(QStringLiteral("download")) == QLatin1String("true");
        const QByteArray range = r.header("Range");
        // A view is logged once per playback (its first request), a download every time.
        if (download || range.isEmpty() || range.startsWith("bytes=0-")) {
            const QString who = caller.user["fullName"].str();
            const QString when = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM HH:mm"));
            // Indexing the log creates the entry for a clip's first view. The lines are shown as
            // they are written here, in the order they came.
            state->seen[id].append(who + (download ? QStringLiteral(" · تحميل ") : QStringLiteral(" · شاهد ")) + when);
        }
        // A download gets the whole file even if the request names a range.
        if (range.isEmpty() || download) {
            fake::Reply reply = fake::Reply::raw(bytes, 200, "video/mp4");
            reply.headers.append(std::pair<QByteArray, QByteArray>("Accept-Ranges", "bytes"));
            return reply;
        }
        // "bytes=<from>-[<to>]"
        const QList<QByteArray> ends = range.mid(6).split('-');
        bool ok = false;
        // Reading fails for text that is no number and still returns 0, so ok is needed to tell
        // that from a real start at 0.
        const qint64 from = ends.value(0).toLongLong(&ok);
        // An open end means up to the last byte, and an end past the file is cut to it. Of 1000
        // bytes, "bytes=900-" and "bytes=900-5000" both give 900 to 999.
        qint64 to = ends.value(1).isEmpty() ? bytes.size() - 1 : ends.value(1).toLongLong();
        to = std::min<qint64>(to, bytes.size() - 1);
        // Also catches a start past the end: with 1000 bytes, a start of 1000 is above the last
        // position, 999. An empty file has a last position of -1, so a range on it is refused as
        // well.
        if (!range.startsWith("bytes=") || !ok || from < 0 || from > to) {
            fake::Reply refused = fake::Reply::empty(416);
            // A refusal names the full size in place of a range, so the client can ask again
            // within it.
            refused.headers.append(std::pair<QByteArray, QByteArray>("Content-Range", "bytes */" + QByteArray::number(bytes.size())));
            return refused;
        }
        // Both ends are included, hence the 1 added: 100 to 199 sends 100 bytes and is announced
        // as "bytes 100-199/1000".
        fake::Reply reply = fake::Reply::raw(bytes.mid(from, to - from + 1), 206, "video/mp4");
        reply.headers.append(std::pair<QByteArray, QByteArray>("Accept-Ranges", "bytes"));
        reply.headers.append(std::pair<QByteArray, QByteArray>("Content-Range", "bytes " + QByteArray::number(from) + '-' + QByteArray::number(to) + '/'
                                                   + QByteArray::number(bytes.size())));
        return reply;
    });

    // Changes a customer clip in place; false when there is none of that id.
    const auto change = [state](const QString &id, const std::function<J(J)> &how) {
        for (J &c : state->clips) {
            if (c.id() == id) {
                c = how(c);
                return true;
            }
        }
        return false;
    };

    s.route("POST", QStringLiteral("api/videos/{id}/keep"), [&s, change](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        const bool on = r.query.queryItemValue(QStringLiteral("keep")) == QLatin1String("true");
        // The mark is set only by the word "true"; another value or none clears it. The same route
        // therefore serves both switching on and off.
        if (!change(p[QStringLiteral("id")], [on](J c) { return with(c, QStringLiteral("keep"), J(on)); }))
            return SampleServer::error(404, QStringLiteral("المقطع غير موجود."), QStringLiteral("not_found"));
        return fake::Reply::json(J(J::Object{{QStringLiteral("ok"), J(true)}}));
    });

    s.route("POST", QStringLiteral("api/videos/{id}/retry"), [&s, change](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        const bool found = change(p[QStringLiteral("id")], [](J c) {
            const QString status = c["status"].str();
            // Other clips are returned as they are, and the request still succeeds. A second press
            // on retry thus does no harm to a clip that is already waiting or ready.
            if (status != QLatin1String("Failed") && status != QLatin1String("Unavailable"))
                return c;
            // Status, label and error are separate members that the page gets as stored, so the
            // three must change together.
            c = with(c, QStringLiteral("status"), J("Waiting"));
            c = with(c, QStringLiteral("statusLabel"), J("بانتظار الرفع"));
            return with(c, QStringLiteral("error"), J(""));
        });
        if (!found)
            return SampleServer::error(404, QStringLiteral("المقطع غير موجود."), QStringLiteral("not_found"));
        return fake::Reply::json(J(J::Object{{QStringLiteral("ok"), J(true)}}));
    });
}

void install(SampleServer &s)
{
    // Read once, when the routes are set up. Handlers that need it hold a copy; what changes
    // during the run belongs in state.
    const J data = s.data(QStringLiteral("videos"));
    const auto state = SampleVideos::of(s);
    const J clip = data["clip"];

    // A job for a printed sale: the stretch around the moment. The sample data may fix its id,
    // so that the tour can give the job a file of its own.
    const auto makeJob = [clip](const QString &shop, const J &about, const QDateTime &at) {
        // Without a fixed id the job gets a random one, so two reports of the same sale make two
        // separate jobs.
        const QString id = about["jobId"].str();
        J::Object job{{QStringLiteral("id"), J(id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : id)},
                      {QStringLiteral("shopId"), J(shop)},
                      {QStringLiteral("customerAccountId"), about["customerAccountId"]},
                      {QStringLiteral("startAt"), J(iso(at.addSecs(-clip["beforeSeconds"].integer())))},
                      {QStringLiteral("endAt"), J(iso(at.addSecs(clip["afterSeconds"].integer())))},
                      {QStringLiteral("channel"), J(1)},
                      {QStringLiteral("audio"), clip["audio"]},
                      {QStringLiteral("quality"), clip["quality"]},
                      {QStringLiteral("printedAt"), J(iso(at))},
                      {QStringLiteral("status"), J("pending")}};
        // Copied only when present, so that a job for a sale without an order has no empty
        // "orderId" member.
        for (const char *key : {"orderId", "invoiceId"}) {
            if (about.has(QString::fromLatin1(key)))
                job.insert(QString::fromLatin1(key), about[key]);
        }
        return J(job);
    };
    const J due = data["dueAtStart"];
    // The sample data may leave this job out. It has no "dueAt", so the agent is offered it at its
    // first request.
    if (due.kind() == J::Kind::Obj)
        state->jobs.append(makeJob(due["shopId"].str(), due,
                                   QDateTime::currentDateTimeUtc().addSecs(-due["secondsAgo"].integer())));

    // The shop's recorder as the agent reads it, at the local source's port when one is set.
    // A camera save changes what the agent reads: the make, address, user, offset and password.
    for (const J &r : data["recorders"].arr())
        state->passwords.insert(r["shopId"].str(), r["password"].str());
    // Builds the settings in layers: the sample record, then the last saved shop record, then the
    // password held, then the local port. Later layers win, so their order matters.
    const auto recorder = [data, state](const QString &shop) -> std::optional<J> {
        for (const J &r : data["recorders"].arr()) {
            if (r["shopId"].str() != shop)
                continue;
            J out = r;
            // The saved record is a shop record, whose recorder members carry a "dvr" prefix. They
            // are renamed here to the names the agent reads.
            if (state->saved.contains(shop)) {
                const J s = state->saved.value(shop);
                out = with(out, QStringLiteral("brand"), s["dvrBrand"]);
                out = with(out, QStringLiteral("host"), s["dvrHost"]);
                out = with(out, QStringLiteral("port"), s["dvrPort"]);
                out = with(out, QStringLiteral("user"), s["dvrUser"]);
                out = with(out, QStringLiteral("timeOffsetMinutes"), s["dvrTimeOffsetMinutes"]);
            }
            // Taken from the state and not from the sample record, since a camera save can replace
            // or delete it.
            out = with(out, QStringLiteral("password"), J(state->passwords.value(shop)));
            // Must stay after the saved settings, or a camera save would send the agent away from
            // the local source.
            if (state->recorderPort > 0)
                out = with(out, QStringLiteral("port"), J(state->recorderPort));
            return out;
        }
        return std::nullopt;
    };
    const auto shopOf = [](const fake::Request &r) { return r.query.queryItemValue(QStringLiteral("shopId"), QUrl::FullyDecoded); };

    s.route("GET", QStringLiteral("api/videos/dvr"), [&s, recorder, shopOf](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        if (const auto dvr = recorder(shopOf(r)))
            return fake::Reply::json(*dvr);
        return SampleServer::error(404, QStringLiteral("لا يوجد جهاز تسجيل لهذا المحل."), QStringLiteral("not_found"));
    });

    s.route("GET", QStringLiteral("api/videos/jobs"), [&s, state, recorder, shopOf](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        const QString shop = shopOf(r);
        J::Array pending;
        for (const J &job : state->jobs) {
            const auto due = QDateTime::fromString(job["dueAt"].str(), Qt::ISODate);
            // A job without a "dueAt" gives an invalid date and is offered at once. A print
            // simulated at 12:00:00 with 60 seconds to follow stays hidden until 12:01:00.
            if (due.isValid() && due > QDateTime::currentDateTimeUtc())
                continue; // a simulated print waits for the end of its stretch
            // Being offered does not change a job. It comes back with each request until an upload
            // or a failure report moves it out of "pending".
            if (job["shopId"].str() == shop && job["status"].str() == QLatin1String("pending"))
                pending.append(job);
        }
        return fake::Reply::json(J(J::Object{{QStringLiteral("dvr"), recorder(shop).value_or(J())},
                                             {QStringLiteral("jobs"), J(pending)}}));
    });

    s.route("POST", QStringLiteral("api/videos/ping"), [&s, state, shopOf](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        const J body = r.json();
        // Each report replaces the shop's last one, so an "ok" also clears away an earlier
        // failure. The time is the server's own and not one sent by the agent.
        state->shops.insert(shopOf(r),
                            J(J::Object{{QStringLiteral("dvrStatus"), J(body["ok"].boolean() ? "ok" : "offline")},
                                        {QStringLiteral("dvrError"), body["error"]},
                                        {QStringLiteral("dvrSeenAt"), J(iso(QDateTime::currentDateTimeUtc()))}}));
        return fake::Reply::json(J(J::Object{{QStringLiteral("ok"), J(true)}}));
    });

    // Marks a job; none when there is no such job.
    const auto mark = [state](const QString &id, const QList<std::pair<QString, J>> &members) -> std::optional<J> {
        for (J &job : state->jobs) {
            if (job.id() != id)
                continue;
            for (const auto &[key, value] : members)
                job = with(job, key, value);
            return job;
        }
        return std::nullopt;
    };
    // The camera test page's clip of the same id, in its own words.
    const auto markTest = [state](const QString &id, const QList<std::pair<QString, J>> &members) -> std::optional<J> {
        for (J &clip : state->tests) {
            if (clip.id() != id)
                continue;
            for (const auto &[key, value] : members)
                clip = with(clip, key, value);
            return clip;
        }
        return std::nullopt;
    };

    s.route("PUT", QStringLiteral("api/videos/{id}/file"), [&s, state, mark, markTest](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        const QString id = p[QStringLiteral("id")];
        // Both lists are tried every time and not just until one matches. A simulated print is in
        // both, and marking only the job would leave the test page showing it as waiting.
        auto job = mark(id, {{QStringLiteral("status"), J("ready")},
                             {QStringLiteral("bytes"), J(qint64(r.body.size()))},
                             {QStringLiteral("sizeBytes"), J(qint64(r.body.size()))}});
        const auto clip = markTest(id, {{QStringLiteral("status"), J("Ready")},
                                        {QStringLiteral("sizeBytes"), J(qint64(r.body.size()))}});
        // When both match, the reply shows the job. A clip from a direct test run has no job, so
        // the test clip answers for it.
        if (!job)
            job = clip;
        if (!job)
            return SampleServer::error(404, QStringLiteral("المقطع غير موجود."), QStringLiteral("not_found"));
        // Stored only once the id is known, so an upload for an unknown clip leaves no file
        // behind. A second upload replaces the first.
        state->files.insert(id, r.body);
        return fake::Reply::json(*job);
    });

    s.route("POST", QStringLiteral("api/videos/{id}/fail"), [&s, mark, markTest](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        const J body = r.json();
        // The agent tells two cases apart: a recording that is not there, and a pull that went
        // wrong. Both take the job out of the pending list; here too the test clip of the same id
        // has to follow.
        auto job = mark(p[QStringLiteral("id")],
                        {{QStringLiteral("status"), J(body["unavailable"].boolean() ? "unavailable" : "failed")},
                         {QStringLiteral("error"), body["error"]}});
        const auto clip = markTest(p[QStringLiteral("id")],
                                   {{QStringLiteral("status"), J(body["unavailable"].boolean() ? "Unavailable" : "Failed")},
                                    {QStringLiteral("error"), body["error"]}});
        if (!job)
            job = clip;
        if (!job)
            return SampleServer::error(404, QStringLiteral("المقطع غير موجود."), QStringLiteral("not_found"));
        return fake::Reply::json(*job);
    });

    s.route("POST", QStringLiteral("api/videos/sale"), [&s, state, makeJob](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        const J body = r.json();
        const QDateTime at = QDateTime::fromString(body["printedAt"].str(), Qt::ISODate);
        // An unreadable or missing time gives an invalid date, which must be refused before
        // makeJob() calculates the stretch from it.
        if (body["shopId"].str().isEmpty() || !at.isValid())
            return SampleServer::error(400, QStringLiteral("طلب غير صالح."), QStringLiteral("bad_request"));
        const J job = makeJob(body["shopId"].str(), body, at);
        // The job has no "dueAt", so the agent can fetch it straight away.
        state->jobs.append(job);
        return fake::Reply::json(job);
    });

    // The camera test page: the shops with their recorders and cameras, the test clips and the
    // storage they take.
    for (const J &t : data["testsAtStart"].arr()) {
        // Ages are turned into times once, at start. A clip of 20 seconds made 15 minutes before a
        // start at 12:00:00 runs from 11:45:00 to 11:45:20.
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-60 * t["minutesAgo"].integer());
        J clip = with(t, QStringLiteral("startAt"), J(iso(start)));
        clip = with(clip, QStringLiteral("endAt"), J(iso(start.addSecs(t["seconds"].integer()))));
        state->tests.append(clip);
    }

    // A shop as the set-up list shows it: its last camera save, the recorder's last report, and
    // whether a recorder password is held (never the password itself).
    const auto setupShop = [state](const J &base) {
        const QString id = base.id();
        // A saved record replaces the sample one completely, which is why the save handlers store
        // a full record and not only the changed members.
        J shop = state->saved.value(id, base);
        const J status = state->shops.value(id);
        for (const char *key : {"dvrStatus", "dvrError", "dvrSeenAt"}) {
            // A shop whose recorder has not reported yet has an empty status here. The test lets
            // it keep the values of its own record.
            if (status.has(QString::fromLatin1(key)))
                shop = with(shop, QString::fromLatin1(key), status[key]);
        }
        // Worked out on each call, so it follows a password change even though the saved record
        // may hold an older value.
        shop = with(shop, QStringLiteral("dvrHasPassword"), J(!state->passwords.value(id).isEmpty()));
        const bool hasHost = !shop["dvrHost"].str().isEmpty();
        // Shows the local source's port only for a shop that has a recorder address and has not
        // been saved yet. After a save, the page gets the port from the saved record.
        if (hasHost && state->recorderPort > 0 && !state->saved.contains(id))
            shop = with(shop, QStringLiteral("dvrPort"), J(state->recorderPort));
        return shop;
    };
    // The set-up record of a shop by its id; null for none.
    const auto setupShopOf = [data, setupShop](const QString &id) {
        for (const J &shop : data["shops"].arr()) {
            if (shop.id() == id)
                return setupShop(shop);
        }
        return J();
    };
    s.route("GET", QStringLiteral("api/setup/shops"), [&s, data, setupShop](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        J::Array shops;
        for (const J &shop : data["shops"].arr())
            shops.append(setupShop(shop));
        return fake::Reply::json(J(shops));
    });

    // A camera save: every key of the body in the record; a password typed replaces the one
    // held, an empty one deletes it, none keeps it.
    s.route("PUT", QStringLiteral("api/setup/shops/{id}/cameras"), [&s, state, setupShop, setupShopOf](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        const QString id = p[QStringLiteral("id")];
        // Starting from the present record keeps the members the body does not mention, such as a
        // place saved earlier.
        const J base = setupShopOf(id);
        if (base.isNull())
            return SampleServer::error(404, QStringLiteral("المحل غير موجود."), QStringLiteral("not_found"));
        const J body = r.json();
        // The camera list is required even if it is empty; a body without it is refused before
        // anything is stored.
        if (body.kind() != J::Kind::Obj || body["cameras"].kind() != J::Kind::Arr)
            return SampleServer::error(400, QStringLiteral("طلب غير صالح."), QStringLiteral("bad_request"));
        const QString brand = body["dvrBrand"].str();
        // An empty make is accepted, for a shop without a recorder.
        if (!brand.isEmpty() && !QStringList{"hikvision", "dahua", "rtsp"}.contains(brand))
            return SampleServer::error(422, QStringLiteral("نوع جهاز التسجيل غير معروف."), QStringLiteral("invalid"));
        J record = base;
        for (auto it = body.rawObj().begin(); it != body.rawObj().end(); ++it) {
            // The password must stay out of the record, because setupShop() sends that record to
            // the page. It goes into its own store below.
            if (it.key() != QLatin1String("dvrPassword"))
                record = with(record, it.key(), it.value());
        }
        const J typed = body["dvrPassword"];
        // Only text counts as typed. A missing member leaves the stored password alone, while
        // empty text removes it.
        if (typed.kind() == J::Kind::Str) {
            if (typed.str().isEmpty())
                state->passwords.remove(id);
            else
                state->passwords.insert(id, typed.str());
        }
        state->saved.insert(id, record);
        // Sent through setupShop() again so that the reply's "dvrHasPassword" reflects the change
        // just made.
        return fake::Reply::json(setupShop(record));
    });

    // A shop's place and attendance zone: the numbers checked as a server would, the record
    // saved with the camera settings it holds.
    s.route("PUT", QStringLiteral("api/setup/shops/{id}/location"), [&s, state, setupShop, setupShopOf](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, QStringLiteral("shops.setup"));
        if (!caller.ok())
            return *caller.refusal;
        const QString id = p[QStringLiteral("id")];
        const J base = setupShopOf(id);
        if (base.isNull())
            return SampleServer::error(404, QStringLiteral("المحل غير موجود."), QStringLiteral("not_found"));
        const J body = r.json();
        // Zone and question delay are checked together with the place, and one failure refuses the
        // whole save. A delay of 2 minutes passes and 1 does not.
        if (!onGlobe(body) || !zoneRadius(body) || body["exitQuestionMinutes"].integer() < 2)
            return invalidPlace();
        J record = base;
        // Only these members are taken over; others in the body are ignored, so this route can't
        // change the camera settings.
        for (const char *key : {"latitude", "longitude", "radiusMeters", "wifiSsid", "autoCheckIn", "allowManualCheckIn",
                                "pricesInsideOnly", "exitQuestionMinutes"})
            record = with(record, QString::fromLatin1(key), body[key]);
        // The whole record is stored, not just the place, because recorder() and setupShop() read
        // the camera settings from it as well.
        state->saved.insert(id, record);
        return fake::Reply::json(setupShop(record));
    });

    // A warehouse's own place, or none (null) to use its shop's.
    s.route("PUT", QStringLiteral("api/setup/warehouses/{id}/location"), [&s, data, state, setupShop](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, QStringLiteral("shops.setup"));
        if (!caller.ok())
            return *caller.refusal;
        const QString id = p[QStringLiteral("id")];
        const J body = r.json();
        // Both coordinates must be null to fall back on the shop's place. A single null is not
        // enough: it then fails onGlobe() and the save is refused.
        const bool shared = body["latitude"].kind() == J::Kind::Null && body["longitude"].kind() == J::Kind::Null;
        // The radius is checked in both cases, since a warehouse that uses its shop's place still
        // has a zone of its own.
        if ((!shared && !onGlobe(body)) || !zoneRadius(body))
            return invalidPlace();
        const qint64 radius = body["radiusMeters"].integer();
        for (const J &listed : data["shops"].arr()) {
            // Goes through setupShop() so that earlier saves of this shop or of its other
            // warehouses are kept when the record is stored again.
            const J shop = setupShop(listed);
            // This is a copy of the list. Changing w alters only the copy, which has to be put
            // back into the shop record and saved below.
            J::Array warehouses = shop["warehouses"].arr();
            for (J &w : warehouses) {
                if (w.id() != id)
                    continue;
                J::Object o = w.rawObj();
                o.insert(QStringLiteral("radiusMeters"), J(radius));
                if (shared) {
                    // The coordinates are removed, not set to null, so a warehouse without a place
                    // of its own has no such members.
                    o.remove(QStringLiteral("latitude"));
                    o.remove(QStringLiteral("longitude"));
                } else {
                    o.insert(QStringLiteral("latitude"), body["latitude"]);
                    o.insert(QStringLiteral("longitude"), body["longitude"]);
                }
                w = J(o);
                // Has to follow the assignment to w, since the list stored here must already hold
                // the changed warehouse.
                state->saved.insert(shop.id(), with(shop, QStringLiteral("warehouses"), J(warehouses)));
                return fake::Reply::json(w);
            }
        }
        return SampleServer::error(404, QStringLiteral("المخزن غير موجود."), QStringLiteral("not_found"));
    });

    s.route("GET", QStringLiteral("api/videos/test"), [&s, state](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        return fake::Reply::json(J(J::Array(state->tests)));
    });

    // A run makes one clip per ticked camera and window; a simulated print makes one clip around
    // now on the shop's main camera, which the shop's agent pulls once its stretch is over.
    s.route("POST", QStringLiteral("api/videos/test"), [&s, data, state, recorder, makeJob](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        const J body = r.json();
        J shop;
        // The place may be a shop or a warehouse. This loop tries the shops, and the next one
        // looks through their warehouses.
        for (const J &sh : data["shops"].arr()) {
            if (sh.id() == body["placeId"].str())
                shop = sh;
        }
        // A warehouse's clips are made on its shop.
        QString shopId = shop.id();
        for (const J &sh : data["shops"].arr()) {
            for (const J &w : sh["warehouses"].arr()) {
                // Both variables move to the owning shop together: shopId goes into the clips,
                // while shop supplies the camera and timing settings.
                if (w.id() == body["placeId"].str())
                    shopId = sh.id(), shop = sh;
            }
        }
        if (shop.isNull())
            return SampleServer::error(404, QStringLiteral("المكان غير موجود."), QStringLiteral("not_found"));
        // Each call makes a new id. The clip starts as Waiting with no size, and markTest() fills
        // in the outcome when a file or a failure arrives. The direct flag separates clips pulled
        // by the computer that started the run from those left to the shop's agent.
        const auto clipOf = [&](const J &camera, const QString &start, const QString &end, bool direct) {
            return J(J::Object{{QStringLiteral("id"), J(QUuid::createUuid().toString(QUuid::WithoutBraces))},
                               {QStringLiteral("shopId"), J(shopId)},
                               {QStringLiteral("cameraName"), camera["name"]},
                               {QStringLiteral("channel"), camera["channel"]},
                               {QStringLiteral("startAt"), J(start)},
                               {QStringLiteral("endAt"), J(end)},
                               {QStringLiteral("status"), J("Waiting")},
                               {QStringLiteral("direct"), J(direct)},
                               {QStringLiteral("audio"), J(false)},
                               {QStringLiteral("quality"), J("480p")},
                               {QStringLiteral("sizeBytes"), J(0)},
                               {QStringLiteral("customerAccountId"), body["customerAccountId"]},
                               {QStringLiteral("invoiceId"), body["invoiceId"]}});
        };
        if (body["simulate"].boolean()) {
            const QDateTime now = QDateTime::currentDateTimeUtc();
            // The stretch ends in the future, which is why the job below has to be held back until
            // then.
            const QDateTime end = now.addSecs(shop["clipAfterSeconds"].integer());
            // Raised to at least 1, so a main camera channel of 0 becomes channel 1.
            J camera(J::Object{{QStringLiteral("channel"), J(std::max<qint64>(1, shop["mainCameraChannel"].integer()))},
                               {QStringLiteral("name"), J("الكاميرا الرئيسية")}});
            const J clip = clipOf(camera, iso(now.addSecs(-shop["clipBeforeSeconds"].integer())), iso(end), false);
            state->tests.prepend(clip);
            J job = makeJob(shopId, body, now);
            // Replaces the id that makeJob() chose. With one id for both, a single upload or
            // failure report updates the job and the clip on the test page.
            job = with(job, QStringLiteral("id"), clip["id"]);
            // Read by the jobs route, which holds the job back until this time.
            job = with(job, QStringLiteral("dueAt"), J(iso(end)));
            state->jobs.append(job);
            // The list is empty because the computer that asked has nothing to pull itself.
            return fake::Reply::json(J(J::Object{{QStringLiteral("jobs"), J(J::Array{})}}));
        }
        // Short clips, so that a run on this computer ends quickly.
        const qint64 seconds = state->testClipSeconds > 0 ? state->testClipSeconds : data["testClipSeconds"].integer();
        J::Array jobs;
        for (const J &camera : body["cameras"].arr()) {
            // One clip for each pair, so 2 cameras and 3 windows give 6. Only the window's start
            // is used: with a length of 8 seconds, a start at 10:00:00 gives an end at 10:00:08.
            for (const J &window : body["windows"].arr()) {
                const QDateTime start = QDateTime::fromString(window["startAt"].str(), Qt::ISODate);
                const J clip = clipOf(camera, window["startAt"].str(), iso(start.addSecs(seconds)), true);
                // Placed in front, so the newest clip leads the test page's list. The reply's own
                // list keeps the order of the request, camera by camera.
                state->tests.prepend(clip);
                jobs.append(clip);
            }
        }
        J::Object reply{{QStringLiteral("jobs"), J(jobs)}};
        // The recorder's settings are added only on request, for a run that does not bring its
        // own.
        if (body["savedRecorder"].boolean())
            reply.insert(QStringLiteral("dvr"), recorder(shopId).value_or(J()));
        return fake::Reply::json(J(reply));
    });

    s.route("DELETE", QStringLiteral("api/videos/test"), [&s, state](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        state->tests.clear();
        return fake::Reply::json(J(J::Object{{QStringLiteral("ok"), J(true)}}));
    });

    s.route("DELETE", QStringLiteral("api/videos/{id}"), [&s, state](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        const QString id = p[QStringLiteral("id")];
        // Only test clips are deleted; a sale clip stays.
        const qsizetype gone = state->tests.removeIf([&](const J &c) { return c.id() == id; })
                               + state->clips.removeIf([&](const J &c) { return c.id() == id && c["isTest"].boolean(); });
        // Adds up the removals from both lists, so the answer is "not found" only when neither
        // held a clip that may go. A sale clip's id therefore gets the same answer as an unknown
        // one.
        if (gone == 0)
            return SampleServer::error(404, QStringLiteral("المقطع غير موجود."), QStringLiteral("not_found"));
        return fake::Reply::json(J(J::Object{{QStringLiteral("ok"), J(true)}}));
    });

    s.route("GET", QStringLiteral("api/videos/storage"), [&s, data, state, shopOf](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        // Sums the test clips of all shops, whichever shop the request names. Clips still waiting
        // add 0.
        qint64 bytes = 0;
        for (const J &t : state->tests)
            bytes += t["sizeBytes"].integer();
        // The figures of all shops (one shop's look near full) and the shop's upload queue.
        const QString shop = shopOf(r);
        const J storage = data["storage"];
        // One shop in the sample data has nearly full storage so that this state can be shown;
        // other shops, or none, get the default figures.
        const J figures = storage["nearFull"]["shopId"].str() == shop ? storage["nearFull"] : storage["default"];
        J::Object out = figures.rawObj();
        // The id only served to choose the figures and is not part of the answer.
        out.remove(QStringLiteral("shopId"));
        J::Array queue;
        for (const J &q : storage["queues"][shop].arr()) {
            J::Object item = q.rawObj();
            item.remove(QStringLiteral("minutesAgo"));
            // Calculated at each request, unlike the clips' times, so an upload listed as 10
            // minutes old stays 10 minutes old however long the server runs.
            item.insert(QStringLiteral("momentAt"), J(iso(QDateTime::currentDateTimeUtc().addSecs(-60 * q["minutesAgo"].integer()))));
            queue.append(J(item));
        }
        out.insert(QStringLiteral("queue"), J(queue));
        out.insert(QStringLiteral("testClips"), J(qint64(state->tests.size())));
        out.insert(QStringLiteral("testBytes"), J(bytes));
        return fake::Reply::json(J(out));
    });

    installClips(s, data, state);

    // The recorders' clock page (Hikvision's), behind Digest as on the real recorders. Every
    // sample recorder has the same login.
    const J first = data["recorders"].arr().value(0);
    const auto clockPage = [first](const fake::Request &r) {
        // The offset of 3600 seconds is one hour ahead of UTC and must agree with the "+01:00"
        // written into the text below: 11:00:00 UTC is sent as 12:00:00+01:00.
        const QDateTime now = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(3600));
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Time><timeMode>NTP</timeMode><localTime>"
                             + now.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toLatin1()
                             + "+01:00</localTime><timeZone>CST-1:00:00</timeZone></Time>\n";
        // The page is built anew for each request so that the clock moves on. behindLogin()
        // returns a handler, which is called at once with the same request.
        return fake::behindLogin(fake::Login::Digest, first["user"].str(), first["password"].str(),
                                 fake::Reply::raw(xml, 200, "application/xml"))(r);
    };
    // Does not ask for a signed-in user as the other routes do, because the caller here logs in
    // with the recorder's own user and password.
    s.route("GET", QStringLiteral("ISAPI/System/time"), [clockPage](const fake::Request &r, const Params &) {
        return clockPage(r);
    });
}

} // namespace

TERAVO_SAMPLE_AREA(videos, install);
