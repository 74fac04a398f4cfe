// Sample area: the price watch. The figures per period (no dates: the server's week; from = to:
// one day; else the month) and per shop, with two alerts, a hot row, outside and normal rows and
// the hours; the employees' case files: one with an open case whose look-ups are inside,
// outside, refused for each reason, marked or not, with and without coordinates, and clips
// ready, failed, unavailable and being pulled; one without a case; one closed; the others
// without look-ups. Opening a case, marking, and closing; the clips themselves (their stream
// and keeping) are the videos area's.
#include "SampleWatch.h"
#include "SamplePeriod.h"
#include "SampleServer.h"
#include "SampleVideos.h"

#include "Clock.h"
#include "Fmt.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QUuid>

#include <cmath>

namespace {

using Params = SampleServer::Params;

using SamplePeriod::arg;

// Answers the api/watch routes from one shared Watch state that keeps a file for each employee id.
// install fills that state from the "watch" data, turning ages in minutes into times and giving a
// file to people who have none. The GET routes build their replies on copies, joining each look-up
// with its clips from SampleVideos, while the POST routes read a file, change a copy with this
// helper and insert it back. Clips live only in the videos area's list, so opening a case appends
// to that list and closing one removes from it. closeOpenCases works on the same state from
// outside the routes.
J with(J value, const QString &key, const J &member)
{
    J::Object o = value.rawObj();
    o.insert(key, member);
    return J(o);
}

QString day(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The figures of a period narrowed to one shop: its rows, alerts and hours, the totals of them.
J forShop(const J &figures, const QString &shop)
{
    // Without a shop the figures go out as loaded, with their own totals. With one, the totals
    // below are worked out again from the matching rows, so an unknown shop gives empty lists and
    // zeros.
    if (shop.isEmpty())
        return figures;
    J::Array rows;
    double views = 0;
    qint64 outside = 0;
    qint64 outsiders = 0;
    qint64 offHours = 0;
    for (const J &r : figures["rows"].arr()) {
        if (r["shopId"].str() != shop)
            continue;
        rows.append(r);
        views += r["views"].num();
        outside += r["outside"].integer();
        // Counts employees, not attempts: a row with 3 outside look-ups adds 3 to outside but 1 to
        // outsiders.
        outsiders += r["outside"].integer() > 0 ? 1 : 0;
        offHours += r["offHours"].integer();
    }
    // Alerts and hours carry a shopId of their own, so the same filter serves both lists.
    const auto of = [&shop](const J::Array &list) {
        J::Array out;
        for (const J &x : list) {
            if (x["shopId"].str() == shop)
                out.append(x);
        }
        return J(out);
    };
    // Each step copies the object of the one before, so members not replaced here pass through
    // from the whole figures.
    J out = with(figures, QStringLiteral("rows"), J(rows));
    out = with(out, QStringLiteral("alerts"), of(figures["alerts"].arr()));
    out = with(out, QStringLiteral("hours"), of(figures["hours"].arr()));
    out = with(out, QStringLiteral("totalViews"), J(views));
    // The previous total is a fixed share of the whole, not a sum of rows: 1000 views before
    // become 550 for whichever shop is asked for.
    out = with(out, QStringLiteral("totalViewsPrev"), J(std::round(figures["totalViewsPrev"].num() * 0.55)));
    out = with(out, QStringLiteral("employees"), J(qint64(rows.size())));
    // Rounded to one decimal: 50 views over 3 rows is 16.67, times 10 rounds to 167, giving 16.7.
    // No rows gives 0 instead of a division by zero.
    out = with(out, QStringLiteral("averageViews"), J(rows.isEmpty() ? 0.0 : std::round(views / double(rows.size()) * 10) / 10));
    out = with(out, QStringLiteral("outsideAttempts"), J(outside));
    out = with(out, QStringLiteral("outsideAttemptEmployees"), J(outsiders));
    out = with(out, QStringLiteral("offHours"), J(offHours));
    return out;
}

// The files as stored, without what fileOf adds for a reply: the period's bounds, the clips and
// the clip counts. The routes hold it by shared pointer, so a change made by one request is seen
// by the next.
struct Watch
{
    QHash<QString, J> files;   // by employee id, their look-ups with "at" and their case
};

} // namespace

static void install(SampleServer &s)
{
    const J data = s.data(QStringLiteral("watch"));
    const auto state = s.shared<Watch>(QStringLiteral("watch"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const J::Object files = data["files"].rawObj();
    for (const QString &id : files.keys()) {
        J::Array items;
        // The data gives ages, so the look-ups stay recent whenever the server starts: minutesAgo
        // 90 becomes the time 5400 seconds before now. The ISO text is parsed back when a case is
        // opened, so both places must use the same format.
        for (const J &l : files.value(id)["items"].arr())
            items.append(with(l, QStringLiteral("at"), J(now.addSecs(-60 * l["minutesAgo"].integer()).toString(Qt::ISODate))));
        state->files.insert(id, with(files.value(id), QStringLiteral("items"), J(items)));
    }
    // Everyone else of the watch's rows has a file without look-ups.
    for (const J &p : data["people"].arr()) {
        if (state->files.contains(p["employeeId"].str()))
            continue;
        // The first file serves as a template, so that members not overwritten below, such as
        // cameraCount, are still present. Whatever belongs to that employee alone has to be
        // replaced here, or it would show up in everyone else's file.
        J file = files.value(files.keys().value(0));
        for (const char *key : {"fullName", "jobTitle", "shopName"})
            file = with(file, QString::fromLatin1(key), p[key]);
        file = with(file, QStringLiteral("items"), J(J::Array{}));
        // A null case is what marks a file without one; the code below tells the two apart by
        // whether the case is an object.
        file = with(file, QStringLiteral("case"), J());
        for (const char *key : {"views", "outside", "perSale"})
            file = with(file, QString::fromLatin1(key), J(0.0));
        state->files.insert(p["employeeId"].str(), file);
    }
    const auto videos = SampleVideos::of(s);

    // A file as the server sends it: the period's bounds, the look-ups with their clips from the
    // videos area, and the case's counts of the clips that arrived.
    const auto fileOf = [state, videos](const QString &id, const fake::Request &r) -> std::optional<J> {
        // An unknown employee gives no value, which the employee route turns into its 404.
        if (!state->files.contains(id))
            return std::nullopt;
        J file = state->files.value(id);
        const QDate today = Fmt::local(Clock::now()).date();
        const QString period = SamplePeriod::of(r);
        // The default is seven days counting today: on the 10th it starts on the 4th. The period
        // sets only these bounds; the look-ups are not filtered by it.
        QDate from = today.addDays(-6);
        if (period == QLatin1String("today"))
            from = today;
        else if (period == QLatin1String("month"))
            from = QDate(today.year(), today.month(), 1);
        file = with(file, QStringLiteral("from"), J(day(from)));
        file = with(file, QStringLiteral("to"), J(day(today)));
        J::Array items;
        qint64 ready = 0;
        qint64 failed = 0;
        for (const J &l : file["items"].arr()) {
            J::Array clips;
            for (const J &c : videos->clips) {
                // The has() test keeps out clips that belong to no look-up, such as those of
                // sales, whatever number their absent id reads as.
                if (c["priceViewId"].integer() != l["id"].integer() || !c.has(QStringLiteral("priceViewId")))
                    continue;
                clips.append(c);
                const QString status = c["status"].str();
                ready += status == QLatin1String("Ready") ? 1 : 0;
                // The || binds tighter than the ?:, so either status adds one. A waiting clip
                // counts in neither total.
                failed += status == QLatin1String("Failed") || status == QLatin1String("Unavailable") ? 1 : 0;
            }
            items.append(with(l, QStringLiteral("clips"), J(clips)));
        }
        file = with(file, QStringLiteral("items"), J(items));
        const J c = file["case"];
        // Only an open case gets fresh counts, and only in the reply; the stored case is left as
        // it is.
        if (c.kind() == J::Kind::Obj && c["status"].str() == QLatin1String("Open")) {
            J counted = with(c, QStringLiteral("clipsReady"), J(ready));
            counted = with(counted, QStringLiteral("clipsFailed"), J(failed));
            file = with(file, QStringLiteral("case"), counted);
        }
        return file;
    };

    // The figures come from the loaded data, captured by copy, so opening, marking or closing
    // cases does not change them.
    s.route("GET", QStringLiteral("api/watch/"), [&s, data](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, QStringLiteral("watch.prices"));
        if (!caller.ok())
            return *caller.refusal;
        return fake::Reply::json(forShop(data["figures"][SamplePeriod::of(r)], arg(r, "shopId")));
    });

    s.route("GET", QStringLiteral("api/watch/employee/{id}"), [&s, fileOf](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, QStringLiteral("watch.prices"));
        if (!caller.ok())
            return *caller.refusal;
        if (const std::optional<J> file = fileOf(p[QStringLiteral("id")], r))
            return fake::Reply::json(*file);
        return SampleServer::error(404, QStringLiteral("الموظف غير موجود."), QStringLiteral("not_found"));
    });

    // Opening a case: every look-up made inside the shop without clips gets one waiting clip per
    // camera, which the shop's computer would pull.
    s.route("POST", QStringLiteral("api/watch/cases"), [&s, state, videos, fileOf](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, QStringLiteral("watch.prices"));
        if (!caller.ok())
            return *caller.refusal;
        // A body that does not parse is treated as an empty one, so it ends in the same 400 as a
        // missing member.
        const J body = J::parse(r.body).value_or(J());
        const QString id = body["employeeId"].str();
        if (!state->files.contains(id) || body["from"].str().isEmpty() || body["to"].str().isEmpty())
            return SampleServer::error(400, QStringLiteral("طلب غير صالح."), QStringLiteral("invalid"));
        J file = state->files.value(id);
        const J now = file["case"];
        // An employee has at most one open case. A closed or null case does not block a new one,
        // which then takes its place in the file.
        if (now.kind() == J::Kind::Obj && now["status"].str() == QLatin1String("Open"))
            return SampleServer::error(409, QStringLiteral("للموظف متابعة مفتوحة."), QStringLiteral("case_open"));
        const qint64 cameras = file["cameraCount"].integer();
        qint64 wanted = 0;
        for (const J &l : file["items"].arr()) {
            // Only look-ups that were allowed and made inside get clips; the reason is checked as
            // well, so one refused as "outside" is left out too.
            if (!l["allowed"].boolean() || !l["inside"].boolean() || l["deniedReason"].str() == QLatin1String("outside"))
                continue;
            // The case remembers how many clips to expect: 3 such look-ups with 4 cameras each
            // make 12. A cameraCount of 0 makes none.
            wanted += cameras;
            // The clip's window is laid around this moment: with 30 seconds before and 60 after, a
            // look-up at 12:00:00 gives 11:59:30 to 12:01:00, lasting 90 seconds.
            const QDateTime at = QDateTime::fromString(l["at"].str(), Qt::ISODate);
            for (qint64 n = 1; n <= cameras; ++n) {
                // The clip goes into the videos area's own list, tied to the look-up by
                // priceViewId alone. It starts with keep false, so closing the case deletes it
                // unless keep has been set by then.
                videos->clips.append(J(J::Object{
                    {QStringLiteral("id"), J(QUuid::createUuid().toString(QUuid::WithoutBraces))},
                    {QStringLiteral("priceViewId"), l["id"]},
                    {QStringLiteral("cameraName"), J(QStringLiteral("كاميرا %1").arg(n))},
                    {QStringLiteral("status"), J("Waiting")},
                    {QStringLiteral("statusLabel"), J("بانتظار السحب")},
                    {QStringLiteral("error"), J("")},
                    {QStringLiteral("keep"), J(false)},
                    {QStringLiteral("audio"), J(true)},
                    {QStringLiteral("isTest"), J(false)},
                    {QStringLiteral("durationSeconds"), J(body["beforeSeconds"].num() + body["afterSeconds"].num())},
                    {QStringLiteral("momentAt"), J(at.toString(Qt::ISODate))},
                    {QStringLiteral("startAt"), J(at.addSecs(-body["beforeSeconds"].integer()).toString(Qt::ISODate))},
                    {QStringLiteral("endAt"), J(at.addSecs(body["afterSeconds"].integer()).toString(Qt::ISODate))}}));
            }
        }
        file = with(file, QStringLiteral("case"),
                    J(J::Object{{QStringLiteral("id"), J(QUuid::createUuid().toString(QUuid::WithoutBraces))},
                                {QStringLiteral("status"), J("Open")},
                                {QStringLiteral("outcome"), J("")},
                                {QStringLiteral("beforeSeconds"), body["beforeSeconds"]},
                                {QStringLiteral("afterSeconds"), body["afterSeconds"]},
                                {QStringLiteral("clipsWanted"), J(wanted)}}));
        state->files.insert(id, file);
        // Built after the insert, so the reply carries the new case, its waiting clips and their
        // counts. The id was checked above, so fileOf has a value here.
        return fake::Reply::json(*fileOf(id, r));
    });

    // The file that holds a case, by the case's id.
    const auto holder = [state](const QString &caseId) -> QString {
        // Files are keyed by employee, so a case id needs a walk through all of them. The kind
        // test passes over files without a case, and an empty result means that no file holds the
        // id.
        for (auto it = state->files.begin(); it != state->files.end(); ++it) {
            if (it.value()["case"].id() == caseId && it.value()["case"].kind() == J::Kind::Obj)
                return it.key();
        }
        return {};
    };

    // The caller, the employee whose open case the path names and the body; else the refusal.
    const auto openCaseOf = [&s, state, holder](const fake::Request &r, const Params &p, QString *employee,
                                                J *body) -> std::optional<fake::Reply> {
        const auto caller = s.requireUser(r, QStringLiteral("watch.prices"));
        if (!caller.ok())
            return *caller.refusal;
        *employee = holder(p[QStringLiteral("id")]);
        // A body that does not parse gets the same 404 as an unknown case. The caller's body is
        // written only once every check has passed.
        const std::optional<J> parsed = J::parse(r.body);
        if (employee->isEmpty() || !parsed)
            return SampleServer::error(404, QStringLiteral("المتابعة غير موجودة."), QStringLiteral("not_found"));
        // Marks and closing both come through here, so a closed case can no longer change, and
        // closing it twice gives a 409.
        if (state->files.value(*employee)["case"]["status"].str() != QLatin1String("Open"))
            return SampleServer::error(409, QStringLiteral("المتابعة مغلقة."), QStringLiteral("case_closed"));
        *body = *parsed;
        return std::nullopt;
    };

    s.route("POST", QStringLiteral("api/watch/cases/{id}/marks"), [state, openCaseOf](const fake::Request &r, const Params &p) {
        QString employee;
        J body;
        if (const std::optional<fake::Reply> refusal = openCaseOf(r, p, &employee, &body))
            return *refusal;
        J file = state->files.value(employee);
        const QString verdict = body["verdict"].str();
        if (verdict != QLatin1String("sound") && verdict != QLatin1String("suspicious"))
            return SampleServer::error(400, QStringLiteral("علامة غير معروفة."), QStringLiteral("invalid"));
        J::Array items;
        bool found = false;
        for (const J &l : file["items"].arr()) {
            // A look-up that was marked before gets its verdict and note replaced.
            if (l["id"].num() == body["priceViewId"].num()) {
                found = true;
                items.append(with(with(l, QStringLiteral("verdict"), J(verdict)), QStringLiteral("verdictNote"),
                                  J(body["note"].str())));
            } else {
                items.append(l);
            }
        }
        // Checked before the insert, so an unknown look-up leaves the stored file untouched.
        if (!found)
            return SampleServer::error(404, QStringLiteral("الاطلاع غير موجود."), QStringLiteral("not_found"));
        state->files.insert(employee, with(file, QStringLiteral("items"), J(items)));
        return fake::Reply::json(J(J::Object{{QStringLiteral("ok"), J(true)}}));
    });

    // Closing: the outcome is kept and the clips not kept are deleted.
    s.route("POST", QStringLiteral("api/watch/cases/{id}/close"), [state, videos, openCaseOf](const fake::Request &r, const Params &p) {
        QString employee;
        J body;
        if (const std::optional<fake::Reply> refusal = openCaseOf(r, p, &employee, &body))
            return *refusal;
        J file = state->files.value(employee);
        // The clip list is shared by all employees, so the look-up ids of this file limit what is
        // deleted.
        QSet<qint64> views;
        for (const J &l : file["items"].arr())
            views.insert(l["id"].integer());
        // Clips without a priceViewId stay, and so do kept ones and those of other employees'
        // look-ups.
        videos->clips.removeIf([&views](const J &c) {
            return c.has(QStringLiteral("priceViewId")) && views.contains(c["priceViewId"].integer()) && !c["keep"].boolean();
        });
        // The case stays in the file with its outcome and note, and the look-ups keep their
        // verdicts; the new status is what lets another case be opened.
        J c = with(file["case"], QStringLiteral("status"), J("Closed"));
        c = with(c, QStringLiteral("outcome"), J(body["outcome"].str()));
        c = with(c, QStringLiteral("note"), body["note"]);
        state->files.insert(employee, with(file, QStringLiteral("case"), c));
        return fake::Reply::json(J(J::Object{{QStringLiteral("ok"), J(true)}}));
    });
}

void SampleWatch::closeOpenCases(SampleServer &s)
{
    // The key and type must match those in install, or this would reach a state other than the one
    // the routes use.
    const auto state = s.shared<Watch>(QStringLiteral("watch"));
    for (auto it = state->files.begin(); it != state->files.end(); ++it) {
        const J c = it.value()["case"];
        // Only the status changes: unlike the close route, this deletes no clips and sets no
        // outcome or note. Assigning through the iterator adds no entries, so the walk goes on
        // undisturbed.
        if (c.kind() == J::Kind::Obj && c["status"].str() == QLatin1String("Open"))
            it.value() = with(it.value(), QStringLiteral("case"), with(c, QStringLiteral("status"), J("Closed")));
    }
}

TERAVO_SAMPLE_AREA(watch, install);
