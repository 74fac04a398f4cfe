/*
 * Holds the state of the new-voucher form and saves it. Loading fills the boxes and categories and
 * starts a chain: the kind filters the categories, the first match is chosen, and a supplier
 * category fetches the suppliers. The customer search runs beside this, delayed and numbered so
 * that late replies are dropped. Lists, labels and rules are worked out from the state on each
 * call, and changed tells the screen to read them again. Saving checks the fields, posts the body
 * and hands the reply to the owning page.
 */
#include "VouchersFormModel.h"

#include "API.h"
#include "AppModel.h"
#include "Bidi.h"
#include "Body.h"
#include "Cancel.h"
#include "Fmt.h"
#include "ShellModel.h"
#include "VouchersModel.h"
#include "VouchersRowInfo.h"

namespace {

const QString Receipt = QStringLiteral("Receipt");
const QString Payment = QStringLiteral("Payment");
const QString Transfer = QStringLiteral("Transfer");
// The category texts are compared whole with the server's categories, so a different wording there
// would switch off the customer or supplier part of the form.
const QString Collect = QStringLiteral("تحصيل قسط");
const QString Refund = QStringLiteral("إرجاع سحب زائد");
const QString SettleSupplier = QStringLiteral("تسديد مورد");

QVariantList variants(const J::Array &rows)
{
    QVariantList out;
    out.reserve(rows.size());
    for (const J &r : rows)
        out.append(r.toVariant());
    return out;
}

Body optionalText(const std::optional<QString> &v)
{
    return v ? Body(*v) : Body(nullptr);
}

// An absent figure, such as text that Fmt::number cannot read, becomes null rather than zero.
Body optionalNumber(const std::optional<double> &v)
{
    return v ? Body(*v) : Body(nullptr);
}

} // namespace

VouchersFormModel::VouchersFormModel(ShellModel *shell) : shell_(shell) {}

VouchersFormModel::~VouchersFormModel() = default;

// Denies when there is no shell, app, API or user, so nothing that depends on a permission appears
// before sign-in.
bool VouchersFormModel::holds(const QString &permission) const
{
    if (!shell_ || !shell_->app || !shell_->app->api || !shell_->app->api->user)
        return false;
    return (*shell_->app->api->user)["permissions"].strings().contains(permission);
}

// --- loading ---

void VouchersFormModel::load(const J &boxesReply)
{
    allBoxes_ = boxesReply["boxes"].arr();
    allCategories_ = boxesReply["categories"].strings();
    // The starting box is the first one of the user's shop, whatever its kind; failing that the
    // first cash box; failing that none.
    const std::optional<QString> shop = shell_ ? shell_->user()["shopName"].opt() : std::nullopt;
    std::optional<QString> chosen;
    // The test is needed because two absent values compare equal: without it, a user with no shop
    // would be given the first box that has no shop name.
    if (shop) {
        for (const J &b : allBoxes_) {
            if (b["shopName"].opt() == shop) {
                chosen = b.id();
                break;
            }
        }
    }
    if (!chosen) {
        for (const J &b : allBoxes_) {
            if (b["kind"].str() == QLatin1String("Cash")) {
                chosen = b.id();
                break;
            }
        }
    }
    boxId_ = chosen;
    Q_EMIT changed();
    // The categories have just been replaced, so the filtered list and the chosen category are
    // rebuilt for the current kind.
    kindChanged();
}

// Replaces the boxes but keeps the chosen ids, so the user's choice survives with fresh balances.
// If a chosen box is no longer listed, box() gives nothing and the check asks for one again.
void VouchersFormModel::refreshBoxes(const J &boxesReply)
{
    allBoxes_ = boxesReply["boxes"].arr();
    Q_EMIT changed();
}

// --- choices ---

void VouchersFormModel::setKind(const QString &value)
{
    // The value is not compared with the old one: setting the same kind again also puts the
    // category back to the first.
    kind_ = value;
    Q_EMIT changed();
    kindChanged();
}

void VouchersFormModel::kindChanged()
{
    // Categories arrive as kind, colon, name. For "Receipt:" the first 8 characters are cut and
    // the rest is the name; entries of other kinds are skipped.
    const QString prefix = kind_ + u':';
    QStringList list;
    for (const QString &c : std::as_const(allCategories_)) {
        if (c.startsWith(prefix))
            list << c.mid(prefix.size());
    }
    categories_ = list;
    Q_EMIT changed();
    // A category of the old kind must not stay chosen, so the first of the new list replaces it,
    // or none if the list is empty. This call also leads on to the supplier fetch.
    setCategory(list.isEmpty() ? std::nullopt : std::optional(list.first()));
}

void VouchersFormModel::setBoxId(std::optional<QString> value)
{
    boxId_ = std::move(value);
    Q_EMIT changed();
}

void VouchersFormModel::setToBoxId(std::optional<QString> value)
{
    toBoxId_ = std::move(value);
    Q_EMIT changed();
}

void VouchersFormModel::setCategory(std::optional<QString> value)
{
    category_ = std::move(value);
    Q_EMIT changed();
    categoryChanged();
}

void VouchersFormModel::setSupplierId(std::optional<QString> value)
{
    supplierId_ = std::move(value);
    Q_EMIT changed();
}

void VouchersFormModel::categoryChanged()
{
    // Suppliers are fetched only when the category needs them, none are held and no fetch is under
    // way. An empty or failed reply leaves the list empty, so choosing the category again asks
    // again.
    if (!forSupplier() || !suppliers_.isEmpty() || fetchingSuppliers_)
        return;
    // Set before the call, because the coroutine runs at once up to its first wait and may even
    // finish there; set afterwards, the flag could stay true and block later fetches.
    fetchingSuppliers_ = true;
    fetchSuppliers();
}

QCoro::Task<> VouchersFormModel::fetchSuppliers()
{
    // The form lives as long as its page; the task holds it so that a late reply lands safely.
    auto self = shared_from_this();
    try {
        if (!shell_ || !shell_->app || !shell_->app->api)
            throw Cancelled();
        auto client = shell_->app->api;
        // Only the reply's supplier list is used.
        auto getting = client->get(QStringLiteral("api/purchases?status=Draft"));
        const J reply = co_await getting;
        suppliers_ = reply["suppliers"].arr();
        Q_EMIT changed();
    } catch (const APIError &e) {
        setError(e.message);
    } catch (...) {
    }
    // No path above returns early, so the flag is cleared after success, error and cancellation
    // alike.
    fetchingSuppliers_ = false;
}

// --- the customer search ---

void VouchersFormModel::setCustomerQuery(const QString &value)
{
    if (value == customerQuery_)
        return;
    customerQuery_ = value;
    Q_EMIT changed();
    search();
}

void VouchersFormModel::search()
{
    const QString q = trimBlanks(customerQuery_);
    // The number is taken before the length is tested, so shortening or emptying the query also
    // outdates a request already on its way.
    const qint64 token = searchLatest_->next();
    // At least two characters are needed once the blanks at the ends are gone; the earlier results
    // stay up until the new reply lands.
    if (q.size() > 1) {
        // The waiting timer holds only a weak pointer, so it does not keep a closed form alive; if
        // the form has gone, nothing is sent.
        std::weak_ptr<PageModel> weak = weak_from_this();
        debounce(200, [weak, q, token] {
            if (auto page = weak.lock())
                static_cast<VouchersFormModel &>(*page).fetchCustomers(q, token);
        });
        return;
    }
    customerResults_.clear();
    Q_EMIT changed();
}

QCoro::Task<> VouchersFormModel::fetchCustomers(QString q, qint64 token)
{
    // The timer's locked pointer goes when its callback returns, which is at the first wait here,
    // so the task needs one of its own.
    auto self = shared_from_this();
    try {
        if (!shell_ || !shell_->app || !shell_->app->api)
            throw Cancelled();
        auto client = shell_->app->api;
        auto getting = client->get(QStringLiteral("api/customers?pageSize=5&q=") + API::q(q));
        const J reply = co_await getting;
        // If "ali" was typed after "al", the reply for "al" carries an old number and is dropped,
        // even when it arrives last.
        if (!searchLatest_->isCurrent(token))
            co_return;
        customerResults_ = reply["items"].arr().mid(0, 5);
        Q_EMIT changed();
    } catch (const APIError &e) {
        setError(e.message);
    } catch (...) {
    }
}

void VouchersFormModel::pick(const QVariant &customer)
{
    pick(J::convert(customer));
}

void VouchersFormModel::pick(const J &customer)
{
    // The customer may be a row of the results cleared below: read it from the copy kept.
    customer_ = customer;
    const double overdue = (*customer_)["overdue"].num();
    customerResults_.clear();
    Q_EMIT changed();
    // Emptying the query also runs search(), which outdates any reply under way, so the list
    // cannot reappear after the pick. With the query already empty this does nothing, which is why
    // the results are cleared separately above.
    setCustomerQuery(QString());
    // The overdue sum is only a proposal: with 1500 overdue an empty amount becomes 1500, while an
    // amount already typed stays.
    if (amount_.isEmpty() && overdue > 0)
        amount_ = Fmt::plain(overdue);
    Q_EMIT changed();
}

// --- computed ---

std::optional<J> VouchersFormModel::boxById(const std::optional<QString> &id) const
{
    // No id and an id that is not in the list both give an empty result, so callers have one case
    // to handle.
    if (!id)
        return std::nullopt;
    for (const J &b : allBoxes_) {
        if (b.id() == *id)
            return b;
    }
    return std::nullopt;
}

std::optional<J> VouchersFormModel::box() const { return boxById(boxId_); }
std::optional<J> VouchersFormModel::toBox() const { return boxById(toBoxId_); }

QString VouchersFormModel::currency() const
{
    const auto b = box();
    const QString code = b ? (*b)["currency"].str() : QString();
    // Dinars stand in both for a box without a currency and for no box at all.
    return code.isEmpty() ? QStringLiteral("DZD") : code;
}

QString VouchersFormModel::boxBalance() const
{
    const auto b = box();
    if (!b)
        return {};
    return QStringLiteral("الرصيد ") + Fmt::money((*b)["balance"], (*b)["currency"].opt());
}

bool VouchersFormModel::needsToAmount() const
{
    const auto from = box();
    const auto to = toBox();
    // The second amount concerns transfers alone, and only once both boxes are known; a transfer
    // from a DZD box to a EUR box asks for it.
    if (kind_ != Transfer || !from || !to)
        return false;
    // An empty currency is dinars, so it never differs from "DZD".
    const auto code = [](const J &b) {
        const QString c = b["currency"].str();
        return c.isEmpty() ? QStringLiteral("DZD") : c;
    };
    return code(*from) != code(*to);
}

bool VouchersFormModel::forCustomer() const
{
    // Kind and category must match as a pair. With no category chosen, neither comparison holds
    // and no customer is required.
    return (kind_ == Receipt && category_ == Collect) || (kind_ == Payment && category_ == Refund);
}

bool VouchersFormModel::forSupplier() const
{
    // Without the permission the category can still be chosen, but suppliers are neither fetched,
    // required nor put in the body.
    return kind_ == Payment && category_ == SettleSupplier && holds(QStringLiteral("purchases.manage"));
}

QString VouchersFormModel::title() const
{
    if (kind_ == Receipt)
        return QStringLiteral("سند قبض جديد");
    if (kind_ == Payment)
        return QStringLiteral("طلب سند صرف");
    return QStringLiteral("تحويل بين الصناديق");
}

QString VouchersFormModel::hint() const
{
    if (kind_ == Receipt)
        return QStringLiteral("يُسجَّل فوراً. وإن كان تحصيل قسط يُوزَّع على أقساط العميل الأقدم استحقاقاً.");
    if (kind_ == Payment)
        return QStringLiteral("يُرسل للمدير المالي للاعتماد، ولا يخرج المال من الصندوق قبل ذلك.");
    return QStringLiteral("يُرسل للاعتماد. وبين عملتين أدخل المبلغ الواصل بعملة الصندوق الآخر.");
}

QVariantList VouchersFormModel::supplierList() const { return variants(suppliers_); }
QVariantList VouchersFormModel::boxList() const { return variants(allBoxes_); }
QVariantList VouchersFormModel::resultList() const { return variants(customerResults_); }

// --- for the screen ---

QVariantList VouchersFormModel::boxOptions() const
{
    QVariantList out;
    for (const J &b : allBoxes_) {
        out.append(QVariantMap{{QStringLiteral("id"), b.id()},
                               {QStringLiteral("text"), b["name"].str()},
                               {QStringLiteral("muted"), Bidi::rtl(QStringLiteral("  ·  ") + Bidi::ltr(Fmt::currencyLabel(b["currency"].opt())))}});
    }
    return out;
}

QVariantList VouchersFormModel::supplierOptions() const
{
    QVariantList out;
    for (const J &s : suppliers_) {
        out.append(QVariantMap{{QStringLiteral("id"), s.id()},
                               {QStringLiteral("text"), s["name"].str()},
                               // The balance is a figure: the name gives way before it does.
                               {QStringLiteral("muted"), Bidi::rtl(QStringLiteral("  ·  مستحق ") + Bidi::ltr(Fmt::money(s["balance"])))}});
    }
    return out;
}

QString VouchersFormModel::currencyLabel() const
{
    return Fmt::currencyLabel(currency());
}

QString VouchersFormModel::toCurrencyLabel() const
{
    const auto to = toBox();
    return Fmt::currencyLabel(to ? (*to)["currency"].opt() : std::nullopt);
}

// A box without a currency holds dinars: no rate is asked for it.
bool VouchersFormModel::asksRate() const
{
    return box().has_value() && currency() != QLatin1String("DZD");
}

QVariantMap VouchersFormModel::customerChip() const
{
    // An empty map tells the screen that no customer is picked.
    if (!customer_)
        return {};
    return {{QStringLiteral("name"), (*customer_)["fullName"].str()},
            {QStringLiteral("overdue"), Fmt::money((*customer_)["overdue"])}};
}

QVariantList VouchersFormModel::resultRows() const
{
    QVariantList out;
    for (const J &c : customerResults_) {
        out.append(QVariantMap{{QStringLiteral("name"), c["fullName"].str()},
                               {QStringLiteral("rest"), Bidi::rtl(QStringLiteral("  ·  ") + Bidi::ltr(c["accountNo"].str())
                                                                      + QStringLiteral("  ·  متأخر ") + Bidi::ltr(Fmt::money(c["overdue"])))}});
    }
    return out;
}

void VouchersFormModel::pickAt(int index)
{
    // The index comes from the screen, whose row may belong to results that have since been
    // replaced or cleared.
    if (index >= 0 && index < customerResults_.size())
        pick(customerResults_.at(index));
}

void VouchersFormModel::clearCustomer()
{
    customer_.reset();
    Q_EMIT changed();
}

// --- saving ---

std::optional<QString> VouchersFormModel::check() const
{
    // Gives the first message that applies, in this order, or nothing when the form may be sent.
    // The box is looked up rather than its id tested, so an id no longer in the list fails too.
    if (!box())
        return QStringLiteral("اختر الصندوق.");
    // Empty or unreadable text gives no figure; "0" and negative amounts are read but refused.
    const auto figure = Fmt::number(amount_);
    if (!figure || *figure <= 0)
        return QStringLiteral("أدخل المبلغ.");
    if (forCustomer() && !customer_)
        return QStringLiteral("اختر العميل.");
    if (forSupplier() && !supplierId_)
        return QStringLiteral("اختر المورد.");
    return std::nullopt;
}

// Builds the request from the fields as they stand now. Values left over from an earlier choice
// stay in the form but go out as null: after switching from a transfer to a receipt, toBoxId_ may
// still be set while toCashBoxId is null.
J VouchersFormModel::body() const
{
    const auto b = box();
    const auto to = toBox();
    const bool transfer = kind_ == Transfer;
    // A box without a currency holds dinars: no rate is asked for or sent.
    const bool foreign = b && !VouchersRowInfo::isDinar((*b)["currency"].str());
    const QString party = trimBlanks(party_);
    Body body = Body::object();
    body.set(QStringLiteral("kind"), Body(kind_));
    body.set(QStringLiteral("cashBoxId"), b ? Body(b->id()) : Body(nullptr));
    body.set(QStringLiteral("toCashBoxId"), transfer && to ? Body(to->id()) : Body(nullptr));
    body.set(QStringLiteral("amount"), optionalNumber(Fmt::number(amount_)));
    body.set(QStringLiteral("rate"), foreign ? optionalNumber(Fmt::number(rate_)) : Body(nullptr));
    body.set(QStringLiteral("toAmount"), needsToAmount() ? optionalNumber(Fmt::number(toAmount_)) : Body(nullptr));
    body.set(QStringLiteral("category"), Body(category_.value_or(QString())));
    body.set(QStringLiteral("method"), Body(method_));
    // A number typed before the method was switched away from cheque stays in the field but is
    // left out here.
    body.set(QStringLiteral("chequeNo"), method_ == QLatin1String("Cheque") ? Body(chequeNo_) : Body(nullptr));
    body.set(QStringLiteral("customerAccountId"), forCustomer() && customer_ ? Body(customer_->id()) : Body(nullptr));
    body.set(QStringLiteral("supplierId"), forSupplier() ? optionalText(supplierId_) : Body(nullptr));
    // The trimmed copy only decides whether there is a party at all; the text itself goes as
    // typed.
    body.set(QStringLiteral("party"), party.isEmpty() ? Body(nullptr) : Body(party_));
    body.set(QStringLiteral("description"), Body(description_));
    return body.clean();
}

QString VouchersFormModel::methodLabel(const QString &method)
{
    if (method == QLatin1String("Cash"))
        return QStringLiteral("نقداً");
    if (method == QLatin1String("Cheque"))
        return QStringLiteral("شيك");
    if (method == QLatin1String("Transfer"))
        return QStringLiteral("تحويل");
    // A method not known here is shown by its own code rather than as an empty label.
    return method;
}

void VouchersFormModel::save()
{
    // One save at a time: a second click while the first is on its way sends nothing.
    if (isBusy())
        return;
    run([this] { return send(); });
}

QCoro::Task<> VouchersFormModel::send()
{
    // A refused form ends here normally, with its message set and before any request is made.
    if (const auto message = check()) {
        setError(*message);
        co_return;
    }
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    // This copy of the pointer serves the request across the wait, without reading the shell
    // again.
    auto client = shell_->app->api;
    // The voucher is named by its number; a corrected retry is told by what the voucher shows,
    // its method by the label the form itself shows.
    WriteOnce::Lookup lookup;
    lookup.shown = Write::echoed(body(), create_.firstSent(), true);
    lookup.shown.append(Write::Shown::label(QStringLiteral("method"), QStringLiteral("methodLabel"),
                                            [](const J &code) { return methodLabel(code.str()); }));
    auto posting = create_.create(client, QStringLiteral("api/finance/vouchers"), Body(body()), lookup, {},
                                  [](const J &v) { return !v["no"].str().isEmpty(); });
    const J reply = co_await posting;
    if (create_.firstKept() || create_.unsureKept()) {
        // The server holds the voucher, as first sent or unsure which: the toast names it, the
        // list shows it, and the form keeps the correction, which it may not hold.
        const QString note = create_.firstKept() ? Write::firstSentNote(create_.noun())
                                                 : Write::unsureNote(create_.noun(), QStringLiteral("تجده في قائمة السندات."));
        // The page is held weakly: if it has closed meanwhile, the voucher stands and there is
        // just nobody to tell.
        if (auto page = owner.lock()) {
            auto telling = page->created(reply, note);
            co_await telling;
        }
        co_return;
    }
    // Only what belongs to the one voucher is emptied. Kind, category, boxes, method and supplier
    // stay, ready for the next voucher of the same sort.
    amount_.clear();
    rate_.clear();
    toAmount_.clear();
    chequeNo_.clear();
    party_.clear();
    description_.clear();
    customer_.reset();
    Q_EMIT changed();
    // The page is told after the form has been emptied, so the saved figures are not still on show
    // while its work is awaited.
    if (auto page = owner.lock()) {
        auto telling = page->created(reply);
        co_await telling;
    }
}
