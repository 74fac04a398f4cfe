/*
 * Runs a small item form: it fetches a suggested code with brand and category choices, then posts
 * the item and hands the stored record to the owner's callback together with the typed quantity
 * and cost. Both requests are detached coroutines that hold the model by shared pointer, so it
 * outlives each wait. They report through the same error text and `changed` signal, while `busy_`
 * covers the post alone. A post that turns out to have stored an earlier attempt keeps the form
 * open with a message and skips the callback.
 */
#include "QuickItemModel.h"

#include "API.h"
#include "APIError.h"
#include "Fmt.h"
#include "PageModel.h"

#include <charconv>

QuickItemModel::QuickItemModel(std::shared_ptr<API> api, QString name, Created created, Close close)
    : api(std::move(api)), created(std::move(created)), close(std::move(close)), name(std::move(name))
{
}

std::shared_ptr<QuickItemModel> QuickItemModel::make(std::shared_ptr<API> api, QString name, Created created, Close close)
{
    // Deleted from the event loop: the screen showing it goes the same way, first.
    std::shared_ptr<QuickItemModel> form(new QuickItemModel(std::move(api), std::move(name), std::move(created), std::move(close)),
                                         [](QuickItemModel *p) { p->deleteLater(); });
    // The load needs the shared pointer, so it can start no earlier than here. It is not awaited:
    // the form is returned while the reply may still be on its way.
    load(form);
    return form;
}

QCoro::Task<> QuickItemModel::load(std::shared_ptr<QuickItemModel> self)
{
    try {
        auto asking = self->api->get(QStringLiteral("api/items/new-info"));
        const J info = co_await asking;
        self->code = info["suggestedCode"].str();
        self->brands = info["brands"].strings();
        self->categories = info["categories"].strings();
    } catch (const APIError &e) {
        // An API failure shows its message; any other one is passed over, and the form stays
        // usable without suggestions.
        self->error_ = e.message;
    } catch (...) {
    }
    Q_EMIT self->changed();
}

J QuickItemModel::body() const
{
    return J(J::Object{
        {"name", J(PageModel::trimBlanks(name))},
        {"code", J(PageModel::trimBlanks(code))},
        {"barcode", J(PageModel::trimBlanks(barcode))},
        {"brand", J(PageModel::trimBlanks(brand))},
        {"category", J(PageModel::trimBlanks(category))},
        {"tracksSerial", J(tracksSerial)},
    });
}

// `from_chars` takes a minus but no plus, so a leading plus is stepped over first. "+5" gives 5
// and "-3" gives -3. In "2.5" parsing stops at the point, before the end, so the result is 1, as
// it is for a number too large for 64 bits. A typed 0 stays 0.
qint64 QuickItemModel::quantity(const QString &typed)
{
    const QByteArray text = PageModel::trimBlanks(typed).toUtf8();
    const char *from = text.constData();
    const char *to = from + text.size();
    if (from != to && *from == '+')
        ++from;
    qint64 value = 0;
    if (from == to)
        return 1;
    const auto [end, ec] = std::from_chars(from, to, value);
    return ec == std::errc() && end == to ? value : 1;
}

void QuickItemModel::create()
{
    if (busy_)
        return;
    if (PageModel::trimBlanks(name).isEmpty()) {
        error_ = QStringLiteral("اكتب اسم الصنف.");
        Q_EMIT changed();
        return;
    }
    // Set before the coroutine starts, because that runs at once up to its first wait; a second
    // press is then turned away above.
    busy_ = true;
    error_.reset();
    Q_EMIT changed();
    // `shared_from_this` needs an owner already in place, so this works on a form built by `make`
    // and throws on a bare one.
    creating(shared_from_this());
}

QCoro::Task<> QuickItemModel::creating(std::shared_ptr<QuickItemModel> self)
{
    try {
        auto posting = self->create_.create(self->api, QStringLiteral("api/items"), self->body());
        const J item = co_await posting;
        if (self->create_.firstKept() || self->create_.unsureKept()) {
            // The server holds the item, as first sent or unsure which: the form stays with the
            // correction, which it may not hold, and names the item stored.
            QString held = item["name"].str();
            const QString first = self->create_.firstSent()["name"].str();
            // Without a name in the reply, the first sent name serves if that attempt is the
            // stored one, or if both attempts carried the same name. Sent as "A", then as "B" with
            // the outcome unsure, neither is claimed.
            if (held.isEmpty() && (self->create_.firstKept() || first == self->create_.lastSent()["name"].str()))
                held = first;
            if (!held.isEmpty())
                held = QStringLiteral("«") + held + QStringLiteral("»");
            if (!item["code"].str().isEmpty())
                held += (held.isEmpty() ? QString() : QStringLiteral(" ")) + item["code"].str();
            self->error_ = self->create_.firstKept()
                               ? Write::firstSentText(self->create_.noun(), held)
                               : Write::unsureText(self->create_.noun(), held, QStringLiteral("تجده في قائمة الأصناف."));
            self->busy_ = false;
            Q_EMIT self->changed();
            // Leaving here skips `created`, so no invoice line is made from values the server may
            // not hold.
            co_return;
        }
        // Quantity and cost are read after the reply, so edits made during the wait count. A cost
        // that cannot be read becomes 0.
        const qint64 qty = quantity(self->qty);
        const double cost = Fmt::number(self->cost).value_or(0);
        if (self->created)
            self->created(item, qty, cost);
    } catch (const APIError &e) {
        self->error_ = e.message;
    } catch (...) {
        self->error_ = QStringLiteral("حدث خطأ غير متوقع.");
    }
    self->busy_ = false;
    Q_EMIT self->changed();
}
