/*
 * Drives the after-sale page: a filtered list of requests, a form that sends a new one for a
 * picked customer, and the approval or rejection of a listed one. Server work started by the page
 * goes through run(), except the customer search, which runs detached and holds the page only
 * weakly. Picking a customer fills the invoices, then the lines of the chosen invoice, and
 * requestBody() turns that state into the request. A sent request or a decision ends by loading
 * the list again. Rows reach the view as plain maps in the order of items_, and the view's calls
 * come back with an index into that list.
 */
#include "AfterSaleModel.h"
#include "SaveLock.h"

#include "API.h"
#include "ShownText.h"
#include "APIError.h"
#include "Bidi.h"
#include "AppModel.h"
#include "CustomerFileModel.h"
#include "Figures.h"
#include "ShellModel.h"


#include <cmath>
#include <coroutine>

namespace {

// Serves both as a filter value and as the status compared in a row, so the two uses must stay the
// same word.
const QString Pending = QStringLiteral("Pending");
const QString WriteOffExit = QStringLiteral("WriteOffExit");

QVariantList variants(const J::Array &list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const J &j : list)
        out.append(j.toVariant());
    return out;
}

// A whole number of months as typed, cut toward zero; none when it cannot be one.
std::optional<qint64> wholeMonths(const QString &text)
{
    // Text that does not parse gives none, and so does an infinity or NaN, which the range test
    // below could not be relied on to catch: every comparison with NaN is false.
    const auto n = Fmt::number(text);
    if (!n || !std::isfinite(*n))
        return std::nullopt;
    // A parsed 12.9 becomes 12 and -0.5 becomes 0. Zero and negative counts pass through; only the
    // fit in qint64 is checked here.
    const double cut = std::trunc(*n);
    // 2^63 is exactly representable; every double below it (and from -2^63 up) fits in qint64.
    if (cut < -9223372036854775808.0 || cut >= 9223372036854775808.0)
        return std::nullopt;
    // The cast is defined only for values inside the range of qint64, so it has to stay behind the
    // test above.
    return qint64(cut);
}

} // namespace

AfterSaleModel::AfterSaleModel(ShellModel *shell, std::optional<QString> customerId, std::optional<QString> invoiceId)
    : shell_(shell), startCustomer_(std::move(customerId)), startInvoice_(std::move(invoiceId))
{
    // A change of the busy state also announces emptyChanged, so whatever is bound to that signal
    // is read again when a load begins or ends, even if the number of rows stays the same.
    connect(this, &PageModel::isBusyChanged, this, &AfterSaleModel::emptyChanged);
    if (shell)
        connect(shell, &ShellModel::pageChanged, this, &AfterSaleModel::backChanged);
}

AfterSaleModel::~AfterSaleModel()
{
    // A search may still be in its pause or waiting for a reply. It holds its own copy of this
    // Cancel and stops at its next check.
    search_.cancel();
}

QString AfterSaleModel::noCustomerText()
{
    return QStringLiteral("اختر العميل.");
}

void AfterSaleModel::start()
{
    // Opened without a customer, the page only loads its list. With one, the form opens at once
    // and the pick runs first, with the list loaded again after it.
    if (!startCustomer_) {
        load();
        return;
    }
    setCreating(true);
    setFilter(QStringLiteral("All"));
    // The ids go into the coroutine by value, so its frame owns them for as long as it is
    // suspended.
    run([this, id = *startCustomer_, invoice = startInvoice_] { return initAsync(id, invoice); });
}

QCoro::Task<> AfterSaleModel::initAsync(QString customerId, std::optional<QString> invoiceId)
{
    // The pick is awaited before load(), so the second load starts only once the form has its
    // customer.
    auto picking = runAsync([this, customerId, invoiceId] { return pickCustomer(customerId, invoiceId); });
    co_await picking;
    load();
}

// --- the list ---

void AfterSaleModel::setFilter(const QString &value)
{
    // The same value does not reload. Code that needs fresh rows under an unchanged filter has to
    // call load() or fetch() itself, as send() does.
    if (value == filter_)
        return;
    filter_ = value;
    Q_EMIT filterChanged();
    load();
}

void AfterSaleModel::load()
{
    run([this] { return fetch(); });
}

// Loads overlap (a tab change, the two loads of a page opened for a customer, a decision's
// reload): only the newest one's reply is shown.
QCoro::Task<> AfterSaleModel::fetch()
{
    // The token is taken before the first wait, so loads are ordered by when they started and not
    // by when their replies arrive.
    const qint64 token = latest->next();
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    // "All" is sent as an empty status: the path then ends in "status=", while any other filter
    // value follows it encoded.
    const QString path = QStringLiteral("api/aftersale?status=")
                         + (filter_ == QLatin1String("All") ? QString() : API::q(filter_));
    auto getting = latest->newest(token, client->get(path));
    const std::optional<J> reply = co_await getting;
    // Nothing comes back for a load that a newer one has overtaken. It leaves data_ and items_
    // alone, since the newer load will set them.
    if (!reply)
        co_return;
    // Noted before items_ is replaced, so that emptyChanged is sent only on a crossing: going from
    // 0 to 3 rows signals, going from 3 to 5 does not.
    const bool wasEmpty = items_.isEmpty();
    data_ = reply;
    items_ = (*reply)["items"].arr();
    Q_EMIT listChanged();
    if (wasEmpty != items_.isEmpty())
        Q_EMIT emptyChanged();
}

QString AfterSaleModel::pendingCount() const
{
    // The count is the server's own figure from the last reply, not a count over items_, and it is
    // blank until a first reply has come.
    return data_ ? (*data_)["pending"].str() : QString();
}

QString AfterSaleModel::pendingAmount() const
{
    return Fmt::money(data_ ? (*data_)["pendingAmount"] : J());
}

QVariantList AfterSaleModel::itemList() const
{
    return variants(items_);
}

QVariantList AfterSaleModel::rows() const
{
    // One map for each item, in the same order, because decideAt(), printAt() and openCustomer()
    // use the row's position as an index into items_.
    QVariantList list;
    list.reserve(items_.size());
    for (const J &r : items_)
        list.append(rowOf(r));
    return list;
}

bool AfterSaleModel::canApprove() const
{
    // Each link down to the signed-in user may be absent, and then the answer is no.
    if (!shell_ || !shell_->app || !shell_->app->api || !shell_->app->api->user)
        return false;
    return (*shell_->app->api->user)["permissions"].strings().contains(QStringLiteral("vouchers.approve"));
}

void AfterSaleModel::setToast(std::optional<QString> text)
{
    if (toast_ == text)
        return;
    toast_ = std::move(text);
    Q_EMIT toastChanged();
}

// --- the form ---

void AfterSaleModel::setCreating(bool on)
{
    if (on == creating_)
        return;
    creating_ = on;
    Q_EMIT formChanged();
}

void AfterSaleModel::setCustomerQuery(const QString &text)
{
    if (text == customerQuery_)
        return;
    // Each change of the text restarts the search. pickCustomer() relies on this as well: by
    // emptying the query it ends a search still under way.
    customerQuery_ = text;
    Q_EMIT searchChanged();
    search();
}

QVariantList AfterSaleModel::resultRows() const
{
    // Keeps the order of customerResults_, since pickAt() takes a position in this list.
    QVariantList list;
    list.reserve(customerResults_.size());
    for (const J &c : customerResults_) {
        list.append(QVariantMap{{QStringLiteral("id"), c.id()},
                                {QStringLiteral("name"), c["fullName"].str()},
                                {QStringLiteral("rest"), Bidi::rtl(QStringLiteral("  ·  ") + Bidi::ltr(c["accountNo"].str())
                                                                       + QStringLiteral("  ·  ") + Bidi::part(c["statusLabel"].str()))}});
    }
    return list;
}

void AfterSaleModel::setCustomer(std::optional<J> customer)
{
    if (customer_ == customer)
        return;
    customer_ = std::move(customer);
    Q_EMIT formChanged();
}

QString AfterSaleModel::customerMeta() const
{
    if (!customer_)
        return {};
    const J &c = *customer_;
    return Bidi::line({Bidi::ltr(c["accountNo"].str()), c["statusLabel"].str(),
                       QStringLiteral("رصيد ") + Bidi::ltr(Fmt::money(c["balance"]))});
}

void AfterSaleModel::setInvoices(J::Array invoices)
{
    if (invoices_ == invoices)
        return;
    invoices_ = std::move(invoices);
    Q_EMIT formChanged();
}

QVariantList AfterSaleModel::invoiceOptions() const
{
    // Each option is a pair of id and text. The explicit QVariant around the pair matters:
    // appending a QVariantList directly would add its two elements one by one. The blank prompt is
    // offered only while no invoice is chosen.
    QVariantList list;
    if (invoiceId_.isEmpty())
        list.append(QVariant(QVariantList{QString(), QStringLiteral("اختر الفاتورة")}));
    for (const J &inv : invoices_) {
        const QString text = Bidi::line({Bidi::ltr(inv["no"].str()), inv["description"].str(),
                                         QStringLiteral("متبقٍّ ") + Bidi::ltr(Fmt::money(inv["remaining"]))},
                                        QStringLiteral("  ·  "));
        list.append(QVariant(QVariantList{inv.id(), text}));
    }
    return list;
}

void AfterSaleModel::setInvoiceId(const QString &id)
{
    if (id == invoiceId_)
        return;
    // Must be set before fillLines(), which finds the invoice by this id. Changing the invoice
    // always discards the line chosen before.
    invoiceId_ = id;
    Q_EMIT formChanged();
    fillLines();
}

void AfterSaleModel::fillLines()
{
    // Collects the lines of the chosen invoice that were not returned yet, then selects the first.
    // With lines A (returned), B and C, lines_ becomes B, C and lineId_ becomes B. Without a
    // matching invoice or an open line both end up empty.
    J::Array kept;
    for (const J &inv : invoices_) {
        if (inv.id() != invoiceId_)
            continue;
        for (const J &line : inv["lines"].arr()) {
            if (!line["returned"].boolean())
                kept.append(line);
        }
        break;
    }
    lines_ = kept;
    lineId_ = lines_.isEmpty() ? QString() : lines_.first().id();
    Q_EMIT formChanged();
}

QVariantList AfterSaleModel::lineOptions() const
{
    // There is no blank prompt here, because fillLines() has already selected a line whenever
    // there is one.
    QVariantList list;
    for (const J &line : lines_)
        list.append(QVariant(QVariantList{line.id(), Bidi::line({line["itemName"].str(), Bidi::ltr(Fmt::money(line["unitPrice"]))},
                                                                QStringLiteral("  ·  "))}));
    return list;
}

void AfterSaleModel::setLineId(const QString &id)
{
    if (id == lineId_)
        return;
    lineId_ = id;
    Q_EMIT formChanged();
}

void AfterSaleModel::setKind(const QString &kind)
{
    // Choosing the kind already set stops here, so a kind remembered by pickCustomer() is kept in
    // that case.
    if (kind == kind_)
        return;
    kind_ = kind;
    // The user's own choice: a later pick no longer gives back what a written-off customer replaced.
    kindBeforeBadDebt_.reset();
    Q_EMIT formChanged();
}

void AfterSaleModel::setAmount(const QString &text)
{
    if (text == amount_)
        return;
    amount_ = text;
    Q_EMIT formChanged();
}

void AfterSaleModel::setMonths(const QString &text)
{
    if (text == months_)
        return;
    months_ = text;
    Q_EMIT formChanged();
}

void AfterSaleModel::setFirstDue(const QString &text)
{
    if (text == firstDue_)
        return;
    firstDue_ = text;
    Q_EMIT formChanged();
}

void AfterSaleModel::setReason(const QString &text)
{
    if (text == reason_)
        return;
    reason_ = text;
    Q_EMIT formChanged();
}

bool AfterSaleModel::needsInvoice() const
{
    // The kinds left out, "WriteOff" and "WriteOffExit", concern the customer's whole balance;
    // requestBody() sends a null invoice for them.
    return kind_ == QLatin1String("Discount") || kind_ == QLatin1String("Fee") || kind_ == QLatin1String("Reschedule")
           || kind_ == QLatin1String("Return");
}

bool AfterSaleModel::needsAmount() const
{
    // "Reschedule" needs an invoice but no amount, since it spreads what is still unpaid.
    return kind_ == QLatin1String("Discount") || kind_ == QLatin1String("Fee") || kind_ == QLatin1String("Return");
}

QString AfterSaleModel::amountLabel() const
{
    if (kind_ == QLatin1String("Discount"))
        return QStringLiteral("مبلغ التخفيض (DA)");
    if (kind_ == QLatin1String("Fee"))
        return QStringLiteral("مبلغ الأتعاب (DA)");
    // Reached by "Return", the one remaining kind that takes an amount. A blank field is
    // meaningful there and is sent as null.
    return QStringLiteral("قيمة المردود (فارغ = سعر الصنف كاملاً)");
}

QString AfterSaleModel::kindHint() const
{
    if (kind_ == QLatin1String("Discount"))
        return QStringLiteral("يُمنح عند سداد الرصيد كاملاً، حسب كل حالة. يُخصم من آخر الأقساط ويُقيَّد تخفيضاً ممنوحاً.");
    if (kind_ == QLatin1String("Fee"))
        return QStringLiteral("أتعاب المحضر القضائي وغيرها: تُضاف قسطاً مستحقاً اليوم على الفاتورة، وتظهر في كشف الحساب.");
    if (kind_ == QLatin1String("WriteOff"))
        return QStringLiteral("يصنّف العميل دَيناً معدوماً ويثبت رصيده خسارة. الأقساط تبقى، فأي سداد لاحق يُسجَّل عادياً.");
    if (kind_ == WriteOffExit)
        return QStringLiteral("تمهيد لتسجيل سداد عميل معدوم الدين: يعود للمتابعة ويُستعاد رصيده في حساب العملاء.");
    if (kind_ == QLatin1String("Reschedule"))
        return QStringLiteral("المتبقي غير المسدد يُوزَّع على أقساط جديدة متساوية. الجدول القديم يبقى محفوظاً.");
    // Reached by "Return" and by any kind not tested above.
    return QStringLiteral("الصنف يعود إلى مخزن المحل، وقيمته تُنقص من آخر الأقساط. وإن زادت على المتبقي يُرد الفرق للعميل.");
}

Body AfterSaleModel::requestBody() const
{
    // Every member is always set, with null for what the kind does not use, so values left in the
    // form from another kind are not sent. For "Fee" with 12 typed as months and a line selected,
    // both "months" and "invoiceLineId" are null.
    const bool reschedule = kind_ == QLatin1String("Reschedule");
    // An amount that cannot be read is sent as null, the same as a blank one.
    const auto amount = needsAmount() ? Fmt::number(amount_) : std::nullopt;
    const auto months = reschedule ? wholeMonths(months_) : std::nullopt;
    const auto orNull = [](bool given, const Body &value) { return given ? value : Body(nullptr); };
    Body body = Body::object();
    body.set(QStringLiteral("kind"), kind_);
    body.set(QStringLiteral("customerAccountId"), customer_ ? Body(customer_->id()) : Body(nullptr));
    body.set(QStringLiteral("invoiceId"), orNull(needsInvoice() && !invoiceId_.isEmpty(), invoiceId_));
    body.set(QStringLiteral("invoiceLineId"), orNull(kind_ == QLatin1String("Return") && !lineId_.isEmpty(), lineId_));
    body.set(QStringLiteral("amount"), amount ? Body(*amount) : Body(nullptr));
    body.set(QStringLiteral("months"), months ? Body(*months) : Body(nullptr));
    body.set(QStringLiteral("firstDue"), orNull(reschedule && !firstDue_.isEmpty(), firstDue_));
    body.set(QStringLiteral("reason"), reason_);
    return body;
}

// --- customer search ---

void AfterSaleModel::search()
{
    // The earlier search is ended before anything else, so its late reply cannot replace newer
    // results or refill a list cleared below.
    search_.cancel();
    search_ = Cancel();
    const QString text = customerQuery_;
    // Blanks at the ends do not count: "a " has one character and clears the results, "ab " has
    // two and searches. The text itself is sent as typed, blanks included.
    if (trimBlanks(text).size() < 2) {
        if (!customerResults_.isEmpty()) {
            customerResults_.clear();
            Q_EMIT searchChanged();
        }
        return;
    }
    search_ = Cancel::make();
    // The task is not kept. A QCoro task starts at once and runs on without its handle; search_ is
    // what ends it.
    searching(weak_from_this(), search_, text);
}

// Holds the page weakly: a page that goes ends its search, and a search never keeps it.
QCoro::Task<> AfterSaleModel::searching(std::weak_ptr<PageModel> page, Cancel cancel, QString text)
{
    // Waits for the typing to settle. Another keystroke during the pause cancels this search, so
    // only the last text is asked for.
    co_await pause(int(searchDelayMs * debounceScale), cancel);
    if (cancel.isCancelled())
        co_return;
    std::shared_ptr<API> client;
    {
        // The strong reference lives only in this block, so the page is not held during the
        // request; just the client is.
        const auto self = std::static_pointer_cast<AfterSaleModel>(page.lock());
        if (!self || !self->shell_ || !self->shell_->app)
            co_return;
        client = self->shell_->app->api;
    }
    if (!client)
        co_return;
    J reply;
    std::optional<QString> failure;
    try {
        auto getting = client->get(QStringLiteral("api/customers?pageSize=%1&q=").arg(searchSize) + API::q(text), cancel);
        reply = co_await getting;
    } catch (const APIError &e) {
        // Kept for later, because the page must be locked again before its error can be set. Any
        // other exception ends the search silently.
        failure = e.message;
    } catch (...) {
        co_return;
    }
    // The page may have gone, or the text may have changed, while the reply was on its way, so
    // both are checked again before anything is written.
    const auto self = std::static_pointer_cast<AfterSaleModel>(page.lock());
    if (!self || cancel.isCancelled())
        co_return;
    if (failure) {
        self->setError(failure);
        co_return;
    }
    // No more rows than asked for, whatever the server sends.
    self->customerResults_ = reply["items"].arr().mid(0, searchSize);
    Q_EMIT self->searchChanged();
}

// --- picking a customer ---

void AfterSaleModel::pick(const J &result)
{
    // The id is copied right away: pickAt() passes a reference into customerResults_, and
    // pickCustomer() clears that list.
    run([this, id = result.id()] { return pickCustomer(id, std::nullopt); });
}

void AfterSaleModel::pickAt(int index)
{
    // A position outside the current results, for instance after they were replaced, does nothing.
    if (index >= 0 && index < customerResults_.size())
        pick(customerResults_.at(index));
}

QCoro::Task<> AfterSaleModel::pickCustomer(QString id, std::optional<QString> invoiceId)
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    // The search result holds only what a row needs; the customer's own record is fetched for the
    // invoices and the status.
    auto getting = client->get(QStringLiteral("api/customers/") + API::seg(id));
    const J reply = co_await getting;
    setCustomer(reply);
    if (!customerResults_.isEmpty()) {
        customerResults_.clear();
        Q_EMIT searchChanged();
    }
    // Emptying the query also cancels a running search through search(). The results were cleared
    // just above, so that call finds nothing more to clear.
    setCustomerQuery(QString());
    J::Array kept;
    // Cancelled invoices are left out, so one asked for by id is not found below and the usual
    // choice applies.
    for (const J &inv : reply["invoices"].arr()) {
        if (inv["status"].str() != QLatin1String("Cancelled"))
            kept.append(inv);
    }
    setInvoices(kept);
    // The invoice asked for comes first, then the first with something remaining, then simply the
    // first. With remainders 0, 500 and 300 and no id asked for, the second is chosen.
    std::optional<J> chosen;
    if (invoiceId) {
        for (const J &inv : invoices_) {
            if (inv.id() == *invoiceId) {
                chosen = inv;
                break;
            }
        }
    }
    if (!chosen) {
        for (const J &inv : invoices_) {
            if (inv["remaining"].num() > 0) {
                chosen = inv;
                break;
            }
        }
    }
    if (!chosen && !invoices_.isEmpty())
        chosen = invoices_.first();
    // Set directly and not through setInvoiceId(), which returns early on an equal id: picking the
    // same customer again must still refill the lines from the new reply. fillLines() announces
    // the change.
    invoiceId_ = chosen ? chosen->id() : QString();
    fillLines();
    if (reply["status"].str() == QLatin1String("BadDebt")) {
        if (kind_ != WriteOffExit) {
            const QString before = kind_;
            setKind(WriteOffExit);
            // Stored after setKind(), which clears it. With "Fee" chosen, a written-off customer
            // switches the kind to "WriteOffExit" and "Fee" is remembered; a second such customer
            // changes nothing; the next ordinary one brings "Fee" back.
            kindBeforeBadDebt_ = before;
        }
    } else if (kindBeforeBadDebt_ && kind_ == WriteOffExit) {
        // The kind was set by the written-off customer picked before: this one gets back the
        // kind the user had chosen.
        const QString before = *kindBeforeBadDebt_;
        // Passes a copy, since setKind() resets the optional the value came from. That reset also
        // ends the memory, so the kind is given back once.
        setKind(before);
    }
}

void AfterSaleModel::clearCustomer()
{
    // The kind is left as it is, and so is a remembered one, which the next pick can still give
    // back.
    setCustomer(std::nullopt);
    setInvoices({});
    setInvoiceId(QString());
}

// --- sending ---

void AfterSaleModel::setSending(bool on)
{
    if (sending_ == on)
        return;
    sending_ = on;
    Q_EMIT sendingChanged();
}

void AfterSaleModel::submit()
{
    // Ignores a second press while a request is on its way.
    if (sending_)
        return;
    if (!customer_) {
        setError(noCustomerText());
        return;
    }
    setSending(true);
    // The body is built now, so edits made in the form while it is being sent do not change it.
    run([this, body = requestBody()] { return send(body); });
}

QCoro::Task<> AfterSaleModel::send(Body body)
{
    // Clears the sending state on every way out, exceptions included; otherwise submit() would
    // refuse all later requests.
    struct Done
    {
        AfterSaleModel *m;
        ~Done() { m->setSending(false); }
    } done{this};
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    // A request for another customer is another record.
    create_.about(body.member(QStringLiteral("customerAccountId")).clean().str());
    // The reply names the request by its number, its kind and its effect. A corrected retry is
    // told by the request's row, read back from the customer's requests by that number where the
    // reply does not show the members that differ.
    const QString customerId = body.member(QStringLiteral("customerAccountId")).clean().str();
    WriteOnce::Lookup lookup;
    // Every member is kept as sent: a row of other values is another request.
    lookup.shown = Write::echoed(body.clean(), create_.firstSent(), true);
    lookup.path = [customerId](const J &) { return QStringLiteral("api/aftersale?customerId=") + API::q(customerId); };
    // Finds the stored row by the number in the reply. An empty number matches nothing, so two
    // rows without numbers are never taken for each other, and an empty J means not found.
    lookup.pick = [](const J &list, const J &reply) {
        for (const J &row : list["items"].arr())
            if (!reply["no"].str().isEmpty() && row["no"].str() == reply["no"].str())
                return row;
        return J();
    };
    // The request is named by its number; its id is not read.
    auto posting = create_.create(client, QStringLiteral("api/aftersale"), body, lookup, {},
                                  [](const J &r) { return !r["no"].str().isEmpty(); });
    const J reply = co_await posting;
    // The note is blank in the ordinary case. It is filled when the server kept the first version
    // sent, or when it is not known which version was kept.
    const QString note = create_.firstKept()    ? Write::firstSentNote(create_.noun())
                         : create_.unsureKept() ? Write::unsureNote(create_.noun(), QStringLiteral("تجده في قائمة الطلبات."))
                                                : QString();
    // The effect is the server's own sentence ("يُخصم 500.00 DA …"): its amount keeps its place,
    // and a note of the page's follows it after a stop.
    setToast(Bidi::rtl(QStringLiteral("أُرسل الطلب ") + Bidi::ltr(Fmt::capped(reply["no"].str())) + QStringLiteral(" (")
                       + Bidi::part(Fmt::capped(reply["kindLabel"].str())) + QStringLiteral(") للمدير المالي. ")
                       + Write::then(Bidi::words(Fmt::capped(reply["effect"].str(), 400)), note)));
    // Stored as first sent, or unsure which, the request leaves the form with the correction,
    // which it may not hold; the list shows the request.
    if (create_.firstKept() || create_.unsureKept()) {
        auto reloading = fetch();
        co_await reloading;
        co_return;
    }
    // Only the amount and the reason are emptied; the customer, the invoice and the kind stay for
    // a next request.
    setCreating(false);
    setAmount(QString());
    setReason(QString());
    // setFilter() does nothing when the filter is already "Pending", so the list is fetched here
    // directly. In the other branch the change of filter loads it.
    if (filter_ == Pending) {
        auto reloading = fetch();
        co_await reloading;
    } else {
        setFilter(Pending);
    }
}

void AfterSaleModel::decide(const J &row, bool approve)
{
    const QString id = row.id();
    // Guards each row on its own: a second press on the same request is ignored, while other
    // requests can be decided meanwhile.
    if (deciding_.contains(id))
        return;
    deciding_.insert(id);
    Q_EMIT sendingChanged();
    // The row is captured by value, because a reload can replace items_ while the decision is
    // being sent.
    run([this, row, approve] { return sendDecision(row, approve); });
}

void AfterSaleModel::decideAt(int index, bool approve)
{
    if (index >= 0 && index < items_.size())
        decide(items_.at(index), approve);
}

QCoro::Task<> AfterSaleModel::sendDecision(J row, bool approve)
{
    // Releases the row on every way out. It keeps its own copy of the id and runs after the final
    // reload, so the row stays locked until the list has been fetched anew.
    struct Done
    {
        AfterSaleModel *m;
        QString id;
        ~Done()
        {
            m->deciding_.remove(id);
            Q_EMIT m->sendingChanged();
        }
    } done{this, row.id()};
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    // For id 17 this is "api/aftersale/17/approve" or "api/aftersale/17/reject".
    const QString path = QStringLiteral("api/aftersale/") + API::seg(row.id()) + u'/'
                         + (approve ? QStringLiteral("approve") : QStringLiteral("reject"));
    // A decision refused as already made, or whose reply was lost, is read back from the list.
    const QString asked = approve ? QStringLiteral("Approved") : QStringLiteral("Rejected");
    // Filled by the read-back below through a reference, which stays valid because the change is
    // awaited inside this same coroutine.
    J stored;
    auto deciding = Write::change(
        [client, path]() { return client->post(path, Body::object()); },
        [client, row, asked, &stored]() -> QCoro::Task<bool> {
            auto listing = client->get(QStringLiteral("api/aftersale?customerId=") + API::q(row["customerAccountId"].str()));
            const J found = co_await listing;
            for (const J &r : found["items"].arr())
                if (r.id() == row.id()) {
                    // Given the shape of a direct reply, with the row's effect under "result", so
                    // the message below reads either source the same way.
                    stored = J(J::Object{{QStringLiteral("no"), r["no"]}, {QStringLiteral("result"), r["effect"]}});
                    // The decision counts as made only when the stored status is the one asked
                    // for. A request approved by someone else while this call rejects it gives
                    // false.
                    co_return r["status"].str() == asked;
                }
            co_return false;
        },
        Write::Noun{QStringLiteral("القرار"), false});
    const std::optional<J> answer = co_await deciding;
    // Without a direct answer, the row read back from the list supplies the number and the result.
    const J reply = answer.value_or(stored);
    const QString no = Bidi::ltr(Fmt::capped(reply["no"].str()));
    setToast(Bidi::rtl(approve ? QStringLiteral("اعتُمد ") + no + QStringLiteral(": ") + Bidi::words(Fmt::capped(reply["result"].str(), 400))
                               : QStringLiteral("رُفض ") + no));
    auto reloading = fetch();
    co_await reloading;
}

void AfterSaleModel::print(const J &row)
{
    if (shell_)
        shell_->print(QStringLiteral("aftersale"), row.id());
}

void AfterSaleModel::printAt(int index)
{
    if (index >= 0 && index < items_.size())
        print(items_.at(index));
}

void AfterSaleModel::openCustomer(int index)
{
    if (shell_ && index >= 0 && index < items_.size())
        shell_->open<CustomerFileModel>(items_.at(index)["customerAccountId"].str(), std::nullopt);
}

bool AfterSaleModel::canGoBack() const
{
    return shell_ && shell_->canGoBack();
}

void AfterSaleModel::back()
{
    if (shell_)
        shell_->back();
}

QUrl AfterSaleModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/AfterSale/AfterSaleView.qml"));
}

// --- row texts ---

QString AfterSaleModel::icon(const J &row)
{
    const QString kind = row["kind"].str();
    if (kind == QLatin1String("Discount"))
        return QStringLiteral("tags");
    if (kind == QLatin1String("Fee"))
        return QStringLiteral("landmark");
    if (kind == QLatin1String("Reschedule"))
        return QStringLiteral("calendar-days");
    if (kind == QLatin1String("WriteOff"))
        return QStringLiteral("triangle-alert");
    if (kind == WriteOffExit)
        return QStringLiteral("refresh-cw");
    // Used for "Return" and for any kind not tested above.
    return QStringLiteral("package");
}

QString AfterSaleModel::title(const J &row)
{
    return Bidi::line({row["kindLabel"].str(), row["customerName"].str()});
}

QString AfterSaleModel::meta(const J &row)
{
    QStringList parts;
    for (const char *key : {"no", "accountNo", "invoiceNo"})
        parts.append(Bidi::ltr(row[key].str()));
    parts.append(row["itemName"].str());
    parts.append(QStringLiteral("طلبه ") + Bidi::part(row["createdBy"].str()));
    // Empty until someone has decided the request, and then the part is left out.
    const QString decidedBy = row["decidedBy"].str();
    if (!decidedBy.isEmpty())
        parts.append(QStringLiteral("قرّر ") + Bidi::part(decidedBy));
    return Bidi::line(parts);
}

QString AfterSaleModel::amountText(const J &row)
{
    const QString money = Fmt::money(row["amount"]);
    // A reschedule shows how the amount is divided: over 6 months the money text is followed by "
    // ÷ 6".
    if (row["kind"].str() == QLatin1String("Reschedule"))
        return money + QStringLiteral(" ÷ ") + row["months"].str();
    return money;
}

QVariantMap AfterSaleModel::rowOf(const J &row)
{
    return {
        {QStringLiteral("id"), row.id()},
        {QStringLiteral("icon"), icon(row)},
        {QStringLiteral("title"), title(row)},
        {QStringLiteral("status"), row["status"].str()},
        {QStringLiteral("pending"), row["status"].str() == Pending},
        {QStringLiteral("reason"), row["reason"].str()},
        // The label in the palette's muted colour, the server's text escaped after it.
        {QStringLiteral("reasonLine"),
         Bidi::rtl(QStringLiteral("<font color=\"#7A8498\">السبب: </font>") + ShownText::escaped(Bidi::words(ShownText::bound(row["reason"].str()))))},
        // Sentences the server writes whole: an amount or a count inside reads as one block.
        {QStringLiteral("effect"), Bidi::rtl(Bidi::words(ShownText::bound(row["effect"].str())))},
        {QStringLiteral("meta"), meta(row)},
        {QStringLiteral("amount"), amountText(row)},
    };
}
