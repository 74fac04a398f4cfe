// Sample area: the performance pages. The team's figures per period (no dates: the server's
// week; from = to: one day; else the month) and per shop, seven employees around scores 70 and
// 85 (one score as text, one under "watch", a null accuracy, a row without initials, one without
// a shop name), an attention list of the three kinds, each employee's figures with a bar per
// day, and an activity log of every event type over two interleaved days (alerts, inside and
// outside with distances, one event without a time), filtered by group and dates.
#include "SamplePeriod.h"
#include "SampleServer.h"

#include "Clock.h"
#include "Fmt.h"

#include <QDate>
#include <QUrlQuery>

namespace {

using Params = SampleServer::Params;

using SamplePeriod::arg;

// A row's figures for a period: its score of that period.
J forPeriod(const J &row, const QString &period)
{
    J::Object o = row.rawObj();
    o.insert(QStringLiteral("score"), row["score"][period]);
    return J(o);
}

// The bars of one employee's period: a day for "today", seven for the week, the month's days.
J::Array days(const QString &period, int seed)
{
    const QDate today = Fmt::local(Clock::now()).date();
    int n = 7;
    if (period == QLatin1String("today"))
        n = 1;
    else if (period == QLatin1String("month"))
        n = today.day();
    J::Array out;
    for (int i = n - 1; i >= 0; --i) {
        const QDate d = today.addDays(-i);
        const int k = (d.day() + seed) % 5;
        out.append(J(J::Object{{QStringLiteral("label"), J(Fmt::days[d.dayOfWeek() % 7].toString())},
                               {QStringLiteral("prices"), J(double(k * 2 + seed % 3))},
                               {QStringLiteral("counts"), J(double((k + 1) % 3))},
                               {QStringLiteral("requests"), J(double(k % 2))}}));
    }
    if (period == QLatin1String("month")) {
        // A month's bars are labelled by the day of the month.
        for (int i = 0; i < out.size(); ++i) {
            J::Object o = out[i].rawObj();
            o.insert(QStringLiteral("label"), J(QString::number(i + 1)));
            out[i] = J(o);
        }
    }
    return out;
}

void install(SampleServer &server)
{
    const J data = server.data(QStringLiteral("performance"));
    const J team = data["team"];
    const J::Array activity = data["activity"].arr();
    SampleServer *sp = &server;
    const QString right = QStringLiteral("performance.view");

    server.route("GET", QStringLiteral("api/performance/team"), [sp, team, right](const fake::Request &r, const Params &) {
        const auto caller = sp->requireUser(r, right);
        if (!caller.ok())
            return *caller.refusal;
        const QString period = SamplePeriod::of(r);
        const QString shop = arg(r, "shopId");
        J::Object reply = team["summary"][period].rawObj();
        J::Array rows;
        for (const J &row : team["rows"].arr()) {
            if (shop.isEmpty() || row["shopId"].str() == shop)
                rows.append(forPeriod(row, period));
        }
        J::Array attention;
        for (const J &item : team["attention"].arr()) {
            if (shop.isEmpty() || item["shopId"].str() == shop)
                attention.append(item);
        }
        reply.insert(QStringLiteral("rows"), J(rows));
        reply.insert(QStringLiteral("attention"), J(attention));
        return fake::Reply::json(J(reply));
    });

    server.route("GET", QStringLiteral("api/performance/{id}"), [sp, team, right](const fake::Request &r, const Params &p) {
        const auto caller = sp->requireUser(r, right);
        if (!caller.ok())
            return *caller.refusal;
        const QString period = SamplePeriod::of(r);
        int seed = 0;
        for (const J &row : team["rows"].arr()) {
            ++seed;
            if (row["employeeId"].str() != p[QStringLiteral("id")])
                continue;
            J::Object o = forPeriod(row, period).rawObj();
            o.insert(QStringLiteral("days"), J(days(period, seed)));
            return fake::Reply::json(J(o));
        }
        return SampleServer::error(404, QStringLiteral("الموظف غير موجود."), QStringLiteral("not_found"));
    });

    // The same log for every employee, dated back from today; the event without a time is
    // always in it.
    server.route("GET", QStringLiteral("api/activity"), [sp, activity, right](const fake::Request &r, const Params &) {
        const auto caller = sp->requireUser(r, right);
        if (!caller.ok())
            return *caller.refusal;
        const QString group = arg(r, "group");
        const QDate from = QDate::fromString(arg(r, "from"), QStringLiteral("yyyy-MM-dd"));
        const QDate to = QDate::fromString(arg(r, "to"), QStringLiteral("yyyy-MM-dd"));
        const QDate today = Fmt::local(Clock::now()).date();
        J::Array out;
        for (const J &event : activity) {
            if (!group.isEmpty() && event["group"].str() != group)
                continue;
            J::Object o = event.rawObj();
            o.remove(QStringLiteral("group"));
            o.remove(QStringLiteral("dayOffset"));
            o.remove(QStringLiteral("time"));
            const QString time = event["time"].str();
            if (!time.isEmpty()) {
                const QDate day = today.addDays(-event["dayOffset"].integer());
                if ((from.isValid() && day < from) || (to.isValid() && day > to))
                    continue;
                const QDateTime at(day, QTime::fromString(time, QStringLiteral("HH:mm")));
                o.insert(QStringLiteral("at"), J(at.toUTC().toString(Qt::ISODate)));
            }
            out.append(J(o));
        }
        return fake::Reply::json(J(out));
    });
}

} // namespace

TERAVO_SAMPLE_AREA(performance, install);
