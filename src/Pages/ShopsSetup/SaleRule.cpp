/*
 * Saves one shop's sale rule and words the confirmation. send() hands Write::change two steps, the
 * PUT and a check that looks the shop up in the list, and returns whichever record came out of
 * them, ready for toast().
 */
#include "SaleRule.h"

#include "API.h"
#include "Bidi.h"
#include "Write.h"

namespace SaleRule {

QCoro::Task<J> send(std::shared_ptr<API> api, QString shopId, bool allow)
{
    const QString path = QStringLiteral("api/shops/") + API::seg(shopId) + QStringLiteral("/settings");
    const J body(J::Object{{QStringLiteral("allowOrderWithoutStatement"), J(allow)}});
    // Shared between this coroutine and the check, so the record found there can be returned at
    // the end.
    auto stored = std::make_shared<J>();
    auto changing = Write::change(
        [api, path, body, shopId]() -> QCoro::Task<J> {
            auto putting = api->put(path, Body(body));
            J reply = co_await putting;
            // A reply for another shop, or one that is not a named record, counts as unexpected
            // and not as a saved rule.
            if (!Write::named(reply) || reply.id() != shopId)
                throw Write::unexpected();
            co_return reply;
        },
        [api, shopId, allow, stored]() -> QCoro::Task<bool> {
            auto listing = api->get(QStringLiteral("api/shops"));
            const J list = co_await listing;
            for (const J &s : list.arr()) {
                if (s.id() == shopId) {
                    *stored = s;
                    co_return s["allowOrderWithoutStatement"].boolean() == allow;
                }
            }
            co_return false;
        },
        Write::Noun{QStringLiteral("الإعداد"), false});
    const std::optional<J> reply = co_await changing;
    // Without a reply from the PUT, the answer is the record the check copied from the list.
    co_return reply ? *reply : *stored;
}

QString toast(const J &record)
{
    const QString name = Bidi::part(record["name"].str());
    return record["allowOrderWithoutStatement"].boolean()
               ? QStringLiteral("محل ") + name + QStringLiteral(": يمكنه إرسال طلب البيع دون كشف الحساب")
               : QStringLiteral("محل ") + name + QStringLiteral(": لا يُرسل طلب البيع إلا مع كشف الحساب");
}

} // namespace SaleRule
