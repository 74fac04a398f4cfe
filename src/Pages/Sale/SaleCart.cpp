/*
 * Holds the contents and terms of one sale and turns them into a request body, display texts and
 * lists for QML. An edit such as addItem, setCash or setShop stores its value, calls touch() on
 * the page, marks the submission dirty and schedules a preview through the page's delayed task.
 * previewNow() then posts request(false) and stores the reply, from which the monthly, financed
 * and discount figures are read. Stock and line prices are fetched by separate coroutines that
 * compare the shop again after waiting, because the seller may have switched. takeSetup() supplies
 * the shops, agreements and durations, and picks the first shop.
 */
#include "SaleCart.h"

#include "API.h"
#include "APIError.h"
#include "Fmt.h"
#include "SaleModel.h"
#include "SaleQml.h"

namespace {

const QString zeroId = QStringLiteral("00000000-0000-0000-0000-000000000000");

// Empty text is sent as null rather than as an empty string, so an unfilled optional field reads
// as absent in the request.
Body orNull(const QString &text)
{
    return text.isEmpty() ? Body(nullptr) : Body(text);
}

} // namespace

// The page is the QObject parent, so the cart is destroyed with it and page_ can be a plain
// reference. Relaying the page's signal lets the cart's properties, which name changed() as their
// notifier, refresh whenever the page reports a change.
SaleCart::SaleCart(SaleModel &page) : QObject(&page), page_(page)
{
    connect(&page, &SaleModel::changed, this, &SaleCart::changed);
}

void SaleCart::setAllAgreements(QList<J> agreements)
{
    allAgreements_ = std::move(agreements);
    // Goes out on the page's signal, which the constructor's connection passes on as the cart's
    // own. The order itself is not marked dirty.
    Q_EMIT page_.changed();
}

void SaleCart::takeSetup(const J &setup)
{
    shops_ = setup["shops"].arr();
    allAgreements_ = setup["agreements"].arr();
    const J sale = setup["sale"];
    QList<qint64> offered;
    for (const J &d : sale["durations"].arr()) {
        // Durations of zero or less are dropped. If none is left, the current list stays, so
        // durations_ is never empty and first() below has an element to return.
        if (d.integer() > 0)
            offered.append(d.integer());
    }
    if (!offered.isEmpty())
        durations_ = offered;
    if (sale["deductionDay"].integer() > 0)
        deductionDay_ = sale["deductionDay"].integer();
    discountPct_ = sale["discountPct"].num();
    page_.touch();
    // The chosen months are kept when they are still offered; otherwise 12 is preferred, then the
    // first offered. With 6, 9 and 18 on offer and months_ at 12, the choice becomes 6.
    if (!durations_.contains(months_))
        setMonths(durations_.contains(12) ? 12 : durations_.first());
    // The user's own shop wins if it is in the list, then the first shop, then an empty id when
    // there are no shops. setShop() comes last because it filters the agreements by shop and
    // starts the loads that depend on it.
    const QString own = page_.user()["shopId"].str();
    QString choice = shops_.isEmpty() ? QString() : shops_.first().id();
    for (const J &s : shops_) {
        if (s.id() == own) {
            choice = s.id();
            break;
        }
    }
    setShop(choice);
}

QVariantMap SaleCartLine::toVariant() const
{
    return {{QStringLiteral("id"), id()},
            {QStringLiteral("item"), item.toVariant()},
            {QStringLiteral("quantity"), quantity},
            {QStringLiteral("serial"), serial}};
}

// --- items and cart ---

void SaleCart::addItem(const QVariant &item)
{
    addItem(SaleQml::fromQml(item));
}

// An item already in the cart gains one piece instead of a second line, and keeps its stored
// record and serial. Lines are therefore unique by id here, which lets the other methods stop at
// the first match.
void SaleCart::addItem(const J &item)
{
    const QString id = item.id();
    bool found = false;
    for (SaleCartLine &line : lines_) {
        if (line.id() == id) {
            ++line.quantity;
            found = true;
            break;
        }
    }
    if (!found)
        lines_.append(SaleCartLine{item, 1, QString()});
    page_.touch();
    page_.submission_->markDirty();
    schedulePreview();
}

void SaleCart::remove(const QString &lineId)
{
    lines_.removeIf([&](const SaleCartLine &l) { return l.id() == lineId; });
    page_.touch();
    page_.submission_->markDirty();
    schedulePreview();
}

void SaleCart::changeQuantity(const QString &lineId, int step)
{
    for (SaleCartLine &line : lines_) {
        if (line.id() == lineId) {
            // The quantity never falls below 1: a step of -1 on a single piece leaves 1, and
            // taking the line out needs remove(). An unknown line id changes nothing and schedules
            // nothing.
            line.quantity = qMax<qint64>(1, line.quantity + step);
            page_.touch();
            page_.submission_->markDirty();
            schedulePreview();
            return;
        }
    }
}

QString SaleCart::serial(const QString &lineId) const
{
    for (const SaleCartLine &line : lines_) {
        if (line.id() == lineId)
            return line.serial;
    }
    return {};
}

void SaleCart::setSerial(const QString &lineId, const QString &text)
{
    for (SaleCartLine &line : lines_) {
        if (line.id() == lineId) {
            // Unlike an added item or a new quantity, a serial marks the order dirty without
            // scheduling a preview.
            line.serial = text;
            page_.touch();
            page_.submission_->markDirty();
            return;
        }
    }
}

// Neither marks the order dirty nor schedules a preview, so a caller that needs fresh figures must
// ask for them itself.
void SaleCart::setLines(QList<SaleCartLine> lines)
{
    lines_ = std::move(lines);
    page_.touch();
}

// Runs only for users allowed to manage the inventory. stockFor_ is set before the request starts,
// so calling again for the same shop sends nothing more.
void SaleCart::loadStock()
{
    if (!page_.can(QStringLiteral("inventory.manage")) || shop_.isEmpty() || shop_ == stockFor_)
        return;
    stockFor_ = shop_;
    stockTask(page_.self(), shop_, shopName());
}

// Static, with its arguments held by value, because the task outlives the call that started it and
// a reference to the caller's data could dangle after the first wait. The locked pointer stays in
// the coroutine for its whole run and keeps the page, and with it the cart, alive across the
// waits.
QCoro::Task<> SaleCart::stockTask(std::weak_ptr<SaleModel> page, QString shop, QString name)
{
    const auto model = page.lock();
    if (!model)
        co_return;
    SaleCart &cart = *model->cart();
    try {
        auto client = model->api();
        J list;
        auto listing = client->get(QStringLiteral("api/stock?page=1&pageSize=0"));
        list = co_await listing;
        // A warehouse names its shop by id where the server sends one; a name is matched only
        // when it is not empty, so an unnamed warehouse never stands for an unknown shop.
        std::optional<J> warehouse;
        for (const J &w : list["warehouses"].arr()) {
            const QString shopId = w["shopId"].str();
            if (!shopId.isEmpty() ? shopId == shop : (!name.isEmpty() && w["shopName"].str() == name)) {
                warehouse = w;
                break;
            }
        }
        // A reply for a shop the seller has left must not wipe the figures of the one now shown.
        if (cart.stockFor_ != cart.shop_ || cart.shop_ != shop)
            co_return;
        // With no matching warehouse, or one without units, the old figures are cleared and the
        // second request is skipped. Cleared means "no figures", which stockVariant() keeps
        // distinct from an empty table.
        if (!warehouse || (*warehouse)["units"].integer() <= 0) {
            cart.stock_.reset();
            model->touch();
            co_return;
        }
        J items;
        auto loading = client->get(QStringLiteral("api/stock?warehouseId=") + API::q(warehouse->id()));
        items = co_await loading;
        // The shop may have changed during the second wait as well, so the test is repeated before
        // stock_ is overwritten.
        if (cart.stockFor_ != cart.shop_ || cart.shop_ != shop)
            co_return;
        QHash<QString, qint64> map;
        for (const J &e : items["items"].arr())
            map.insert(e["itemId"].str(), e["inStock"].integer());
        cart.stock_ = map;
        model->touch();
    } catch (...) {
        // Stock figures are a convenience: a failure keeps what was shown.
    }
}

// In cash mode a price of zero or less counts as no price. For instalments, only an entry for
// exactly months_ matches: with prices for 6 and 12 months and months_ at 9 the result is empty,
// and no neighbouring duration is used.
std::optional<double> SaleCart::unitPrice(const J &item) const
{
    if (cash_) {
        const double p = item["cashPrice"].num();
        return p > 0 ? std::optional<double>(p) : std::nullopt;
    }
    for (const J &entry : item["prices"].arr()) {
        if (entry["months"].integer() == months_)
            return entry["price"].num();
    }
    return std::nullopt;
}

QVariant SaleCart::unitPrice(const QVariant &item) const
{
    const auto p = unitPrice(SaleQml::fromQml(item));
    return p ? QVariant(*p) : QVariant();
}

QString SaleCart::priceText(std::optional<double> price)
{
    return price ? Fmt::money(*price) : QStringLiteral("لا يوجد سعر");
}

QString SaleCart::amountText(std::optional<double> price, qint64 quantity)
{
    return price ? Fmt::money(*price * double(quantity)) : QStringLiteral("—");
}

QStringList SaleCart::priceTexts() const
{
    QStringList out;
    for (const SaleCartLine &line : lines_)
        out << priceText(unitPrice(line.item));
    return out;
}

QStringList SaleCart::amountTexts() const
{
    QStringList out;
    for (const SaleCartLine &line : lines_)
        out << amountText(unitPrice(line.item), line.quantity);
    return out;
}

qint64 SaleCart::pieces() const
{
    qint64 n = 0;
    for (const SaleCartLine &line : lines_)
        n += line.quantity;
    return n;
}

// Arabic counts change form with the number: one and two have their own wording without a digit, 3
// to 10 take the plural, and 0 or 11 and above take the singular. Lines of 2 and 5 pieces give 7
// and so the plural.
QString SaleCart::piecesText() const
{
    const qint64 n = pieces();
    if (n == 1)
        return QStringLiteral("قطعة واحدة");
    if (n == 2)
        return QStringLiteral("قطعتان");
    if (n >= 3 && n <= 10)
        return QString::number(n) + QStringLiteral(" قطع");
    return QString::number(n) + QStringLiteral(" قطعة");
}

QString SaleCart::priceHeader() const
{
    return cash_ ? QStringLiteral("سعر الوحدة · نقداً") : QStringLiteral("سعر الوحدة · ") + Fmt::months(months_);
}

QString SaleCart::priceNote() const
{
    const QString first = cash_ ? QStringLiteral("أسعار نقداً") : QStringLiteral("أسعار ") + Fmt::months(months_);
    return first + QStringLiteral(" · تسعيرة محل ") + shopName();
}

QString SaleCart::cartTotal() const
{
    // The server's total wins once a preview is there. Until then the lines are added up from
    // their own prices, and a line without a price counts as 0.
    if (preview_)
        return Fmt::money((*preview_)["total"]);
    Fmt::MoneySum sum;
    for (const SaleCartLine &line : lines_)
        sum.add(unitPrice(line.item).value_or(0) * double(line.quantity));
    return sum.text();
}

QString SaleCart::resultsPriceHeader() const
{
    return cash_ ? QStringLiteral("السعر نقداً") : QStringLiteral("سعر ") + Fmt::months(months_);
}

// --- plan, referral, shop, agreement ---

void SaleCart::setCash(bool value)
{
    if (value == cash_)
        return;
    cash_ = value;
    page_.touch();
    schedulePreview();
    page_.submission_->markDirty();
}

void SaleCart::setKindValue(const QString &value)
{
    if (value == kind_)
        return;
    kind_ = value;
    page_.touch();
    schedulePreview();
    page_.submission_->markDirty();
}

// The call for a user's choice of kind. On top of storing it, this opens the agreement list when
// an agreement plan has no agreement yet, even if the kind was already set; setKindValue() leaves
// the list alone.
void SaleCart::setKind(const QString &kind)
{
    setKindValue(kind);
    if (kind == QLatin1String("Agreement") && agreement_.isEmpty() && !agreementOpen_) {
        agreementOpen_ = true;
        page_.touch();
    }
}

void SaleCart::setDownPayment(const QString &value)
{
    if (value == downPayment_)
        return;
    downPayment_ = value;
    page_.touch();
    schedulePreview();
    page_.submission_->markDirty();
}

void SaleCart::setMonths(qint64 value)
{
    if (value == months_)
        return;
    months_ = value;
    page_.touch();
    page_.submission_->markDirty();
}

// Generates the setters for text that describes how the customer came. They mark the order dirty
// but schedule no preview. The macro is undefined right after its last use so that it cannot leak
// further down.
#define SALE_DIRTY_SETTER(Name, field)           \
    void SaleCart::Name(const QString &value)    \
    {                                            \
        if (value == field)                      \
            return;                              \
        field = value;                           \
        page_.touch();                           \
        page_.submission_->markDirty();              \
    }
SALE_DIRTY_SETTER(setReferral, referral_)
SALE_DIRTY_SETTER(setIntermediaryFirst, intermediaryFirst_)
SALE_DIRTY_SETTER(setIntermediaryLast, intermediaryLast_)
SALE_DIRTY_SETTER(setIntermediaryRelation, intermediaryRelation_)
#undef SALE_DIRTY_SETTER

void SaleCart::setAgreement(const QString &id)
{
    if (id == agreement_)
        return;
    agreement_ = id;
    // Choosing an agreement closes the list and clearing it opens the list again, so setShop()
    // brings the choice back when it drops an agreement.
    agreementOpen_ = id.isEmpty();
    page_.touch();
    page_.submission_->markDirty();
}

void SaleCart::setAgreementOpen(bool open)
{
    if (open == agreementOpen_)
        return;
    agreementOpen_ = open;
    page_.touch();
}

void SaleCart::pickAgreement(const QVariant &agreement)
{
    // A row of the screen's list carries the key it was listed under.
    const QVariantMap row = agreement.toMap();
    if (const auto key = row.constFind(QStringLiteral("key")); key != row.constEnd()) {
        setAgreement(key->toString());
        setAgreementOpen(false);
        return;
    }
    pickAgreement(SaleQml::fromQml(agreement));
}

void SaleCart::pickAgreement(const J &agreement)
{
    setAgreement(agreement.id());
    // Needed even though setAgreement() closes the list: that call returns early when the same
    // agreement is picked again, and the list would then stay open.
    setAgreementOpen(false);
}

void SaleCart::setShop(const QString &id)
{
    if (id == shop_)
        return;
    shop_ = id;
    page_.touch();
    // shop_ must already hold the new id here, since agreements() filters by it. An agreement that
    // the new shop does not offer is dropped, so the order cannot carry it over from the previous
    // shop.
    if (!agreement_.isEmpty()) {
        bool offered = false;
        for (const J &a : agreements())
            offered = offered || a.id() == agreement_;
        if (!offered)
            setAgreement(QString());
    }
    // What follows depends on the shop: the item search, the records of the lines already in the
    // cart, the stock figures and the preview. Each must start after shop_ is set, or it would
    // work for the previous shop.
    page_.restart(page_.itemTask_, SaleModel::delays.item, &SaleModel::searchItems);
    refreshCartPrices();
    loadStock();
    schedulePreview();
    page_.submission_->markDirty();
}

// An agreement that lists no shops is offered at every shop; otherwise the current shop must be
// among its ids.
QList<J> SaleCart::agreements() const
{
    QList<J> out;
    for (const J &a : allAgreements_) {
        const QStringList ids = a["shopIds"].strings();
        if (ids.isEmpty() || ids.contains(shop_))
            out.append(a);
    }
    return out;
}

QString SaleCart::agreementShops(const J &agreement) const
{
    const QStringList ids = agreement["shopIds"].strings();
    if (ids.isEmpty())
        return QStringLiteral("كل المحلات");
    QStringList names;
    for (const QString &id : ids) {
        for (const J &s : shops_) {
            if (s.id() == id) {
                names.append(s["name"].str());
                break;
            }
        }
    }
    if (names.size() == 1)
        return QStringLiteral("محل ") + names.first();
    return QStringLiteral("محلات ") + names.join(QStringLiteral("، "));
}

QString SaleCart::agreementShops(const QVariant &agreement) const
{
    return agreementShops(SaleQml::fromQml(agreement));
}

// The shop is fixed for a user who lacks the all-shops permission and belongs to a shop. Without a
// shop of their own they may still choose, since otherwise they could not set one.
bool SaleCart::shopLocked() const
{
    if (page_.can(QStringLiteral("scope.all_shops")))
        return false;
    return !page_.user()["shopId"].str().isEmpty();
}

std::optional<J> SaleCart::shopObj() const
{
    for (const J &s : shops_) {
        if (s.id() == shop_)
            return s;
    }
    return std::nullopt;
}

QString SaleCart::shopName() const
{
    const auto s = shopObj();
    return s ? (*s)["name"].str() : QString();
}

QStringList SaleCart::relations()
{
    return {QStringLiteral("قريب"), QStringLiteral("زميل في العمل"), QStringLiteral("جار"),
            QStringLiteral("صديق"), QStringLiteral("زبون قديم"), QStringLiteral("صاحب المحل المجاور")};
}

QString SaleCart::plan() const
{
    return cash_ ? QStringLiteral("Cash") : kind_;
}

// --- preview and body ---

Body SaleCart::request(bool draft) const
{
    // Only the id, quantity and serial of a line are sent. Prices stay out, so the server works
    // out the money from its own records.
    Body lines = Body::array();
    for (const SaleCartLine &line : lines_) {
        lines.append(Body::object({{QStringLiteral("itemId"), Body(line.id())},
                                   {QStringLiteral("quantity"), Body(line.quantity)},
                                   {QStringLiteral("serial"), orNull(PageModel::trimBlanks(line.serial))}}));
    }
    // Names typed before the referral or plan was switched stay in their fields but are sent as
    // null, so switching back restores them without the server receiving stale values.
    const bool viaIntermediary = !cash_ && referral_ == QLatin1String("Intermediary");
    const auto named = [&](const QString &text) { return viaIntermediary ? orNull(PageModel::trimBlanks(text)) : Body(nullptr); };
    // The agreement id goes out only with the agreement plan: with kind "Ccp" and an agreement
    // still stored, the body holds null.
    const bool agreementPlan = plan() == QLatin1String("Agreement") && !agreement_.isEmpty();
    // For cash, the months and down payment are sent as 0 and the agreement and referral as null,
    // whatever the fields hold. A down payment that cannot be read as a number is sent as 0, and a
    // missing customer or shop is replaced by zeroId.
    return Body::object({
        {QStringLiteral("draft"), Body(draft)},
        {QStringLiteral("plan"), Body(plan())},
        {QStringLiteral("customerAccountId"), Body(page_.customer_ ? page_.customer_->id() : zeroId)},
        {QStringLiteral("shopId"), Body(shop_.isEmpty() ? zeroId : shop_)},
        {QStringLiteral("months"), Body(cash_ ? qint64(0) : months_)},
        {QStringLiteral("downPayment"), Body(cash_ ? 0.0 : Fmt::number(downPayment_).value_or(0.0))},
        {QStringLiteral("agreementId"), agreementPlan ? Body(agreement_) : Body(nullptr)},
        {QStringLiteral("referral"), cash_ || referral_.isEmpty() ? Body(nullptr) : Body(referral_)},
        {QStringLiteral("intermediaryFirstName"), named(intermediaryFirst_)},
        {QStringLiteral("intermediaryLastName"), named(intermediaryLast_)},
        {QStringLiteral("intermediaryRelation"), named(intermediaryRelation_)},
        {QStringLiteral("lines"), lines},
    });
}

void SaleCart::schedulePreview()
{
    page_.restart(page_.previewTask_, SaleModel::delays.preview, &SaleModel::previewStep);
}

void SaleCart::setPreview(std::optional<J> value)
{
    preview_ = std::move(value);
    page_.touch();
}

// Posts the order and stores the reply. With no lines or no shop there is nothing to price, so the
// old preview and the priced durations are cleared without a request. A second round is used only
// for the fallback to 12 months below.
QCoro::Task<> SaleCart::previewNow(Cancel cancel)
{
    for (int round = 0; round < 2; ++round) {
        if (lines_.isEmpty() || shop_.isEmpty()) {
            priced_.clear();
            setPreview(std::nullopt);
            co_return;
        }
        page_.setError(std::nullopt);
        const Body body = request(false);
        J reply;
        std::optional<APIError> failure;
        try {
            auto client = page_.api();
            auto posting = client->post(QStringLiteral("api/orders/preview"), body, cancel);
            reply = co_await posting;
        } catch (const APIError &e) {
            failure = e;
        } catch (...) {
            // Superseded (Cancelled) or anything else: the figures stay as they were.
            co_return;
        }
        // The request may finish with a reply or an APIError although it was cancelled meanwhile;
        // neither may then touch the state, which belongs to a newer run.
        if (cancel.isCancelled())
            co_return;
        if (!failure) {
            // Remembers which durations the server returned totals for, so that the screen can
            // tell them from the others.
            QSet<qint64> months;
            for (const J &t : reply["totalsByMonths"].arr())
                months.insert(t["months"].integer());
            priced_ = months;
            page_.submission_->stalled_ = false;
            setPreview(reply);
            // stalled_ is cleared and the preview stored first, so that edits still waiting are
            // marked again at a point where their figures exist.
            if (page_.submission_->dirty_)
                page_.submission_->markDirty();
            co_return;
        }
        // If 18 months has no price and 12 is offered, the order moves to 12 and the loop builds
        // the body again from the new months_. The round test limits this to one retry; a second
        // failure falls through to the error below.
        if (failure->code == QLatin1String("no_price") && round == 0 && !cash_ && months_ != 12 && durations_.contains(12)) {
            setMonths(12);
            continue;
        }
        setPreview(std::nullopt);
        page_.setError(failure->message);
        // Edits waiting for this preview cannot be saved without it: the save line says so,
        // and the page tries again later.
        if (page_.submission_->unsavedEdits()) {
            page_.submission_->stalled_ = true;
            page_.touch();
            // Only a failure that passing() accepts arms the retry; others stay stalled until a
            // later preview succeeds.
            if (SaleModel::passing(*failure))
                page_.submission_->armRetry();
        }
        co_return;
    }
}

// Starts the task without waiting for it and hands over a copy of the lines, because the cart can
// be edited while it runs.
void SaleCart::refreshCartPrices()
{
    if (lines_.isEmpty() || shop_.isEmpty() || page_.loading_)
        return;
    repriceTask(page_.self(), lines_, shop_);
}

QCoro::Task<> SaleCart::repriceTask(std::weak_ptr<SaleModel> page, QList<SaleCartLine> lines, QString shop)
{
    const auto model = page.lock();
    if (!model)
        co_return;
    SaleCart &cart = *model->cart();
    QHash<QString, J> fresh;
    for (const SaleCartLine &line : lines) {
        try {
            auto client = model->api();
            // The search goes by code and may return several items, so the reply is scanned for
            // the line's own id. Lines are fetched one after another, and a line that finds no
            // match keeps its record.
            const QString path = QStringLiteral("api/items?shopId=") + API::q(shop) + QStringLiteral("&q=")
                                 + API::q(line.item["code"].str());
            J reply;
            auto fetching = client->get(path);
            reply = co_await fetching;
            const QString id = line.id();
            for (const J &item : reply.arr()) {
                if (item.id() == id) {
                    fresh.insert(id, item);
                    break;
                }
            }
        } catch (...) {
            // That line keeps its old record.
        }
    }
    // The prices belong to the shop given at the start, so the whole batch is discarded if the
    // seller has moved to another shop.
    if (cart.shop_ != shop)
        co_return;
    // The new records go into the cart as it is now, line by line, so that lines added,
    // removed or changed while the prices were fetched stay as the seller left them.
    for (SaleCartLine &line : cart.lines_) {
        const auto it = fresh.constFind(line.id());
        if (it != fresh.constEnd())
            line.item = *it;
    }
    model->touch();
    model->submission_->markDirty();
}

double SaleCart::discount() const
{
    if (!preview_ || cash_)
        return 0;
    return (*preview_)["proposedDiscount"].num();
}

// Uses the discounted instalment only when a discount above zero is proposed. The "after discount"
// field is not read otherwise, and without a preview the value is 0.
double SaleCart::monthlyValue() const
{
    if (!preview_)
        return 0;
    return discount() > 0 ? (*preview_)["monthlyAfterDiscount"].num() : (*preview_)["monthly"].num();
}

QString SaleCart::heroLabel() const
{
    return cash_ ? QStringLiteral("المبلغ الإجمالي · نقداً") : QStringLiteral("القسط الشهري · ") + Fmt::months(months_);
}

QString SaleCart::heroAmount() const
{
    if (!preview_)
        return QStringLiteral("—");
    return cash_ ? Fmt::amount((*preview_)["total"].num()) : Fmt::amount(monthlyValue());
}

SaleCart::Tag SaleCart::heroTag() const
{
    const QString p = plan();
    if (p == QLatin1String("Cash"))
        return {QStringLiteral("banknote"), QStringLiteral("يُدفع كاملاً في المحل")};
    if (p == QLatin1String("General"))
        return {QStringLiteral("store"), QStringLiteral("تقسيط عام · يدفع الأقساط في المحل")};
    if (p == QLatin1String("Agreement")) {
        // Looked up among all agreements rather than those of the current shop. When no id
        // matches, the tag asks the seller to choose one.
        for (const J &a : allAgreements_) {
            if (a.id() == agreement_)
                return {QStringLiteral("handshake"), QStringLiteral("اتفاقية ") + a["name"].str()};
        }
        return {QStringLiteral("handshake"), QStringLiteral("اتفاقية · اختر الاتفاقية")};
    }
    // Any kind other than the three above ends here, including the initial "Ccp". With the initial
    // deductionDay_ the text names day 30.
    return {QStringLiteral("landmark"), QStringLiteral("تقسيط CCP · اقتطاع يوم ") + QString::number(deductionDay_)};
}

QString SaleCart::total() const
{
    return preview_ ? Fmt::money((*preview_)["total"]) : QStringLiteral("—");
}

QString SaleCart::financed() const
{
    if (!preview_)
        return QStringLiteral("—");
    const double v = discount() > 0 ? (*preview_)["financedAfterDiscount"].num() : (*preview_)["financed"].num();
    return Fmt::money(v);
}

// The financed amount and instalment without the discount, shown next to the discounted ones. Both
// are empty before a preview.
std::pair<QString, QString> SaleCart::ifRejected() const
{
    if (!preview_)
        return {};
    return {Fmt::money((*preview_)["financed"]), Fmt::money((*preview_)["monthly"])};
}

// The percentage comes from the preview when there is one, and from the setup until then.
QString SaleCart::discountNote() const
{
    const double pct = preview_ ? (*preview_)["discountPct"].num() : discountPct_;
    // The sign inside the isolate: outside it, the right-to-left line puts it before the figure.
    return QString(QChar(0x2066)) + Fmt::oneOpt(pct) + QLatin1Char('%') + QString(QChar(0x2069))
           + QStringLiteral(" من الدفعة الأولى · يُحسب تلقائياً ولا يُعدَّل هنا · ");
}

// Cash needs no further choice. Instalments need at least one month, and the agreement kind also
// needs an agreement.
bool SaleCart::typeOk() const
{
    if (cash_)
        return true;
    if (months_ < 1)
        return false;
    return kind_ != QLatin1String("Agreement") || !agreement_.isEmpty();
}


// A referral that is still empty fails too, so the seller has to pick one. "Intermediary" needs
// all three texts, compared after trimming just as request() sends them.
bool SaleCart::intermediaryOk() const
{
    if (referral_ == QLatin1String("Direct"))
        return true;
    if (referral_ != QLatin1String("Intermediary"))
        return false;
    return !PageModel::trimBlanks(intermediaryFirst_).isEmpty() && !PageModel::trimBlanks(intermediaryLast_).isEmpty()
           && !PageModel::trimBlanks(intermediaryRelation_).isEmpty();
}


// --- QML views ---

QVariant SaleCart::previewVariant() const { return SaleQml::variant(preview_); }
QVariantList SaleCart::shopsList() const { return SaleQml::keyed(shops_); }
QVariantList SaleCart::agreementsList() const { return SaleQml::keyed(agreements()); }
QVariantList SaleCart::allAgreementsList() const { return SaleQml::keyed(allAgreements_); }

// Returns an invalid variant when no figures are loaded, so QML can tell "unknown" from a loaded
// table that lacks an item.
QVariant SaleCart::stockVariant() const
{
    if (!stock_)
        return {};
    QVariantMap map;
    for (auto it = stock_->cbegin(); it != stock_->cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

QVariantList SaleCart::linesList() const
{
    QVariantList out;
    for (const SaleCartLine &line : lines_)
        out.append(line.toVariant());
    return out;
}

// priced_ is a hash set, so the order of this list is unspecified; use it for membership and not
// for display order.
QVariantList SaleCart::pricedList() const
{
    QVariantList out;
    for (qint64 m : priced_)
        out.append(m);
    return out;
}

QVariantList SaleCart::durationsList() const
{
    QVariantList out;
    for (qint64 m : durations_)
        out.append(m);
    return out;
}

QVariantMap SaleCart::heroTagMap() const
{
    const Tag t = heroTag();
    return {{QStringLiteral("icon"), t.icon}, {QStringLiteral("text"), t.text}};
}

// A list of exactly two strings, the financed amount first and the instalment second; QML reads
// them by position.
QStringList SaleCart::ifRejectedList() const
{
    const auto [a, b] = ifRejected();
    return {a, b};
}

