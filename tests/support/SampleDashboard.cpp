// Sample area: the home page. The month's figures with an amount awaiting the post, six trend
// months, six overdue ages (the sixth repeats the first colour), eight shops, the latest postal
// reconciliation, and five pending approvals of three kinds, which a decision takes off the
// list (and off the dashboard's count).
#include "SampleServer.h"
#include "SampleStaff.h"

#include <memory>

namespace {

using Params = SampleServer::Params;

struct Desk
{
    J dashboard;
    J::Array approvals;   // still pending, in the order shown
};

void install(SampleServer &server)
{
    auto d = std::make_shared<Desk>();
    const J data = server.data(QStringLiteral("dashboard"));
    d->dashboard = data["dashboard"];
    d->approvals = data["approvals"].arr();
    SampleServer *sp = &server;
    auto staff = server.shared<StaffDecisions>(QStringLiteral("staff.decisions"));

    // The one who approves orders or requests sees them; anyone else is refused.
    auto approver = [sp](const fake::Request &r) -> std::optional<fake::Reply> {
        const auto caller = sp->requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        const QStringList rights = caller.user["permissions"].strings();
        if (!rights.contains(QStringLiteral("orders.approve")) && !rights.contains(QStringLiteral("requests.approve")))
            return SampleServer::error(403, QStringLiteral("لا تملك صلاحية الاعتماد."), QStringLiteral("forbidden"));
        return std::nullopt;
    };

    server.route("GET", QStringLiteral("api/dashboard"), [sp, d](const fake::Request &r, const Params &) {
        const auto caller = sp->requireUser(r, QStringLiteral("dashboard.view"));
        if (!caller.ok())
            return *caller.refusal;
        J::Object o = d->dashboard.rawObj();
        o.insert(QStringLiteral("pendingApprovals"), J(qint64(d->approvals.size())));
        return fake::Reply::json(J(o));
    });

    server.route("GET", QStringLiteral("api/approvals"), [d, approver](const fake::Request &r, const Params &) {
        if (const auto refusal = approver(r))
            return *refusal;
        return fake::Reply::json(J(d->approvals));
    });

    for (const char *action : {"approve", "reject"}) {
        const QString decided = QString::fromLatin1(action) == QLatin1String("approve") ? QStringLiteral("Approved")
                                                                                      : QStringLiteral("Rejected");
        server.route("POST", QStringLiteral("api/approvals/{kind}/{id}/") + QString::fromLatin1(action),
                     [d, approver, decided, staff, approve = decided == QLatin1String("Approved")](const fake::Request &r, const Params &p) {
                         // An employee's request is the staff area's to decide, by its own route.
                         if (p[QStringLiteral("kind")] == QLatin1String("request") && staff->decide)
                             return staff->decide(r, p[QStringLiteral("id")], approve);
                         if (const auto refusal = approver(r))
                             return *refusal;
                         for (qsizetype i = 0; i < d->approvals.size(); ++i) {
                             const J row = d->approvals.at(i);
                             if (row.id() != p[QStringLiteral("id")] || row["kind"].str() != p[QStringLiteral("kind")])
                                 continue;
                             d->approvals.removeAt(i);
                             J::Object out = row.rawObj();
                             out.insert(QStringLiteral("status"), J(decided));
                             return fake::Reply::json(J(out));
                         }
                         return SampleServer::error(409, QStringLiteral("لم يعد هذا الطلب بانتظار الاعتماد."),
                                                    QStringLiteral("not_pending"));
                     });
    }
}

} // namespace

TERAVO_SAMPLE_AREA(dashboard, install);
