// Sample area: the stock count tasks of the counts page (every kind and state), the weekly
// automatic count, count orders that create one task per branch, and the employees that orders
// name. The branches are the stock area's warehouses.
#include "SampleServer.h"

#include <QDateTime>
#include <QUuid>

#include <memory>

namespace {

using Params = SampleServer::Params;

// Held once and shared by the handlers, so tasks ordered, a schedule saved and settings changed
// show in later requests.
struct Counts
{
    J::Array tasks;       // newest first
    J schedule;
    J::Array employees;
    // Used to check the branches of an order, to count the schedule's branches and to name an
    // employee's warehouse.
    J::Array warehouses;  // from stock.json
    // Goes up by one per task, not per order: a first order for two branches takes INV-2052 and
    // INV-2053.
    int nextNo = 2052;
};

// Only these two states end a task. Any other status, not just Open, is treated as still open by
// the list's filter.
bool finished(const J &task)
{
    const QString status = task["status"].str();
    return status == QLatin1String("Approved") || status == QLatin1String("Cancelled");
}

void install(SampleServer &server)
{
    auto c = std::make_shared<Counts>();
    const J data = server.data(QStringLiteral("counts"));
    c->tasks = data["tasks"].arr();
    c->schedule = data["schedule"];
    c->employees = data["employees"].arr();
    c->warehouses = server.data(QStringLiteral("stock"))["warehouses"].arr();
    SampleServer *sp = &server;
    const QString right = QStringLiteral("inventory.manage");

    // "open": the tasks still open; "done": approved or cancelled; anything else: all.
    server.route("GET", QStringLiteral("api/counts/tasks"), [sp, c, right](const fake::Request &r, const Params &) {
        const auto caller = sp->requireUser(r, right);
        if (!caller.ok())
            return *caller.refusal;
        // Without the parameter this is empty and matches neither filter, so all tasks are
        // returned.
        const QString status = r.query.queryItemValue(QStringLiteral("status"));
        J::Array out;
        for (const J &t : c->tasks) {
            if (status == QLatin1String("open") && finished(t))
                continue;
            if (status == QLatin1String("done") && !finished(t))
                continue;
            out.append(t);
        }
        return fake::Reply::json(J(out));
    });

    server.route("GET", QStringLiteral("api/counts/schedule"), [sp, c, right](const fake::Request &r, const Params &) {
        const auto caller = sp->requireUser(r, right);
        if (!caller.ok())
            return *caller.refusal;
        return fake::Reply::json(c->schedule);
    });

    // Changing the schedule asks for a different right than reading it, since it can cover all
    // branches.
    server.route("PUT", QStringLiteral("api/counts/schedule"), [sp, c](const fake::Request &r, const Params &) {
        const auto caller = sp->requireUser(r, QStringLiteral("scope.all_shops"));
        if (!caller.ok())
            return *caller.refusal;
        const J body = r.json();
        const J::Array ids = body["warehouseIds"].arr();
        // Starts from the stored schedule, so members that are not set below are carried over.
        J::Object s = c->schedule.rawObj();
        s.insert(QStringLiteral("enabled"), J(body["enabled"].boolean()));
        s.insert(QStringLiteral("day"), J(body["day"].integer()));
        s.insert(QStringLiteral("start"), J(body["start"].str()));
        s.insert(QStringLiteral("deadline"), J(body["deadline"].str()));
        s.insert(QStringLiteral("warehouseIds"), J(ids));
        // An empty list of warehouses stands for all of them. With five warehouses, no ids gives 5
        // branches, while two ids give 2. The ids themselves are stored as sent, so the list stays
        // empty.
        s.insert(QStringLiteral("branches"), J(qint64(ids.isEmpty() ? c->warehouses.size() : ids.size())));
        c->schedule = J(s);
        return fake::Reply::json(c->schedule);
    });

    // One open task per branch named; the workers named, or every employee of the branch.
    server.route("POST", QStringLiteral("api/counts/orders"), [sp, c, right](const fake::Request &r, const Params &) {
        const auto caller = sp->requireUser(r, right);
        if (!caller.ok())
            return *caller.refusal;
        const J body = r.json();
        const QStringList ids = body["warehouseIds"].strings();
        if (ids.isEmpty())
            return SampleServer::error(422, QStringLiteral("اختر فرعاً واحداً على الأقل."), QStringLiteral("no_branch"));
        const QStringList chosen = body["employeeIds"].strings();
        // Tasks are collected here and join the list only after the loop. An unknown warehouse in
        // the middle of an order therefore refuses it whole, with no task added, though the
        // numbers already drawn are not given back.
        J::Array created;
        for (const QString &id : ids) {
            J warehouse;
            for (const J &w : c->warehouses) {
                if (w["id"].str() == id)
                    warehouse = w;
            }
            if (warehouse.isNull())
                return SampleServer::error(422, QStringLiteral("المخزن غير موجود."), QStringLiteral("unknown_warehouse"));
            J::Array workers;
            for (const J &e : c->employees) {
                // Employees belong to a branch through the shop's name, not through an id, so the
                // names in the counts data and the stock data have to agree.
                if (e["shopName"].str() != warehouse["shopName"].str())
                    continue;
                // The choice narrows the branch's own staff. Someone chosen from another branch is
                // left out of this task and joins only the task of their own branch, if that is
                // ordered too.
                if (!chosen.isEmpty() && !chosen.contains(e["id"].str()))
                    continue;
                workers.append(J(J::Object{{QStringLiteral("fullName"), e["fullName"]}, {QStringLiteral("items"), J(0)}}));
            }
            // The item figure follows from the categories by a fixed rule: 96 when none are named,
            // otherwise 18 for each, so three categories give 54.
            const J::Array categories = body["categories"].arr();
            const J task(J::Object{{QStringLiteral("id"), J(QUuid::createUuid().toString(QUuid::WithoutBraces))},
                                   {QStringLiteral("no"), J(QStringLiteral("INV-%1").arg(c->nextNo++))},
                                   {QStringLiteral("kind"), J("Manual")},
                                   {QStringLiteral("status"), J("Open")},
                                   {QStringLiteral("late"), J(false)},
                                   {QStringLiteral("items"), J(qint64(categories.isEmpty() ? 96 : 18 * categories.size()))},
                                   {QStringLiteral("counted"), J(0)},
                                   {QStringLiteral("branch"), warehouse["shopName"]},
                                   {QStringLiteral("warehouseId"), J(id)},
                                   {QStringLiteral("deadline"), body["deadline"]},
                                   {QStringLiteral("sentBy"), caller.user["fullName"]},
                                   {QStringLiteral("categories"), J(categories)},
                                   {QStringLiteral("note"), body["note"]},
                                   {QStringLiteral("workers"), J(workers)}});
            created.append(task);
        }
        // Prepending one by one puts the last created task at the top: an order for A then B lists
        // B before A, while the reply keeps the order A, B.
        for (const J &t : created)
            c->tasks.prepend(t);
        return fake::Reply::json(J(created), 201);
    });

    // Returns the records as they now stand, with any application settings changed through the
    // route below.
    server.route("GET", QStringLiteral("api/employees"), [sp, c](const fake::Request &r, const Params &) {
        const auto caller = sp->requireUser(r, QStringLiteral("employees.view"));
        if (!caller.ok())
            return *caller.refusal;
        return fake::Reply::json(J(c->employees));
    });

    // The phone application's settings of one employee, changed by a manager: the reply is the
    // updated record, its warehouse named by its shop, as the sample names workplaces.
    server.route("PUT", QStringLiteral("api/employees/{id}/app-settings"), [sp, c](const fake::Request &r, const Params &p) {
        // Asks only for a signed-in user, because either of two rights will do and that is checked
        // by hand just after.
        const auto caller = sp->requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        const QStringList rights = caller.user["permissions"].strings();
        if (!rights.contains(QStringLiteral("shops.setup")) && !rights.contains(QStringLiteral("requests.approve")))
            return SampleServer::error(403, QStringLiteral("لا تملك صلاحية تعديل إعدادات التطبيق."), QStringLiteral("forbidden"));
        // Parsed here so that a body that is not valid JSON, or not an object, is answered with
        // 400 before any employee is touched.
        const auto body = J::parse(r.body);
        if (!body || body->kind() != J::Kind::Obj)
            return SampleServer::error(400, QStringLiteral("طلب غير صالح."), QStringLiteral("bad_request"));
        for (J &e : c->employees) {
            if (e.id() != p[QStringLiteral("id")])
                continue;
            J::Object o = e.rawObj();
            o.insert(QStringLiteral("allowScreenshots"), J((*body)["allowScreenshots"].boolean()));
            o.insert(QStringLiteral("canViewPrices"), J((*body)["canViewPrices"].boolean()));
            const QString warehouse = (*body)["warehouseId"].str();
            // Both members are removed first, so an empty or unknown warehouse id leaves the
            // employee without a warehouse instead of keeping the former one. They are set again
            // only when a warehouse matches, so the id and the name come and go together.
            o.remove(QStringLiteral("warehouseId"));
            o.remove(QStringLiteral("warehouseName"));
            for (const J &w : c->warehouses) {
                if (!warehouse.isEmpty() && w.id() == warehouse) {
                    o.insert(QStringLiteral("warehouseId"), J(warehouse));
                    o.insert(QStringLiteral("warehouseName"), w["shopName"]);
                }
            }
            // The changes were made on a copy. Assigning through the reference puts them into the
            // shared list.
            e = J(o);
            return fake::Reply::json(e);
        }
        return SampleServer::error(404, QStringLiteral("الموظف غير موجود."), QStringLiteral("not_found"));
    });
}

} // namespace

TERAVO_SAMPLE_AREA(counts, install);
