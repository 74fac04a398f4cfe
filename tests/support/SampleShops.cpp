// Sample area: the shops' sale rule, whether a sale order may be sent for approval without the
// customer's postal account statement. The shops are the set-up shops of the videos area; the
// rules are shared with the sales area's set-up, which the sale page reads.
#include "SampleServer.h"

#include <QHash>

namespace {

using Params = SampleServer::Params;

// The shop as the sale rules list shows it.
J ruleRow(const J &shop, const J &allow)
{
    return J(J::Object{{QStringLiteral("id"), shop["id"]},
                       {QStringLiteral("name"), shop["name"]},
                       {QStringLiteral("code"), shop["code"]},
                       {QStringLiteral("wilaya"), shop["wilaya"]},
                       {QStringLiteral("allowOrderWithoutStatement"), allow}});
}

void install(SampleServer &s)
{
    const J shops = s.data(QStringLiteral("videos"))["shops"];
    const J data = s.data(QStringLiteral("shops"));
    auto rules = s.shared<QHash<QString, J>>(QStringLiteral("shops.rules"));
    const J given = data["rules"];
    for (auto it = given.rawObj().begin(); it != given.rawObj().end(); ++it)
        rules->insert(it.key(), it.value());

    s.route("GET", QStringLiteral("api/shops"), [&s, shops, rules](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, QStringLiteral("settings.manage"));
        if (!caller.ok())
            return *caller.refusal;
        J::Array out;
        for (const J &shop : shops.arr())
            out.append(ruleRow(shop, rules->value(shop.id(), J(false))));
        return fake::Reply::json(J(out));
    });

    s.route("PUT", QStringLiteral("api/shops/{id}/settings"), [&s, shops, rules](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, QStringLiteral("settings.manage"));
        if (!caller.ok())
            return *caller.refusal;
        const J body = r.json();
        if (body["allowOrderWithoutStatement"].kind() != J::Kind::Bool)
            return SampleServer::error(400, QStringLiteral("طلب غير صالح."), QStringLiteral("bad_request"));
        for (const J &shop : shops.arr()) {
            if (shop.id() == p[QStringLiteral("id")]) {
                rules->insert(shop.id(), body["allowOrderWithoutStatement"]);
                return fake::Reply::json(ruleRow(shop, body["allowOrderWithoutStatement"]));
            }
        }
        return SampleServer::error(404, QStringLiteral("المحل غير موجود."), QStringLiteral("not_found"));
    });
}

} // namespace

TERAVO_SAMPLE_AREA(shops, install);
