/*
 * Loads the orders of the chosen status, turns each into the texts of a card and sends the
 * decisions on them. A load runs from load through fetch to setOrders, whose ordersChanged signal
 * makes OrderCards drop its cards; they are built again by cardOf when a view asks. A decision
 * runs from decide to send, which posts it, forgets the stored discount choice and fetches the
 * list again. choose has to come before the approval of an order with a proposed discount, and
 * deciding_ holds back a second decision until the first has ended.
 */
#include "OrdersModel.h"
#include "Bidi.h"

#include "API.h"
#include "AppModel.h"
#include "Body.h"
#include "Cancel.h"
#include "CustomerFileModel.h"
#include "Figures.h"
#include "SaleModel.h"
#include "ShellModel.h"
#include "Write.h"

namespace {

const QString Pending = QStringLiteral("Pending");
const QString Draft = QStringLiteral("Draft");

bool isCash(const J &o)
{
    // An order with no months to pay over counts as cash whatever its plan says, so amount and
    // plan show no instalments for it.
    return o["plan"].str() == QLatin1String("Cash") || o["months"].integer() == 0;
}

// The figures after the proposed discount apply unless the discount was turned down; an
// undecided proposal counts as applied.
bool discounted(const J &o)
{
    // With no decision yet the figures after the discount are shown; only "Rejected" brings back
    // the original ones.
    return OrdersModel::hasDiscount(o) && o["discountDecision"].str() != QLatin1String("Rejected");
}

// Isolate marks: figures keep their order inside Arabic text.
const QChar RLM(0x200F);
// Everything between this mark and PDI is laid out left to right as one block, apart from the text
// around it.
const QChar LRI(0x2066);
const QChar PDI(0x2069);

} // namespace

OrderCards::OrderCards(const OrdersModel *orders) : orders_(orders) {}

int OrderCards::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a row has no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(cards_.size());
}

QVariant OrderCards::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    // Both lengths are checked because the orders are replaced just before reset resizes the
    // cards; a view that asks in between must not read past either list.
    if (role != CardRole || row < 0 || size_t(row) >= cards_.size() || row >= orders_->orders().size())
        return {};
    // A reference, so that a card built below stays in the cache. Each card is built on first
    // request and kept until reset, which spares a long list the work for rows nobody scrolls to.
    std::optional<QVariant> &card = cards_[size_t(row)];
    if (!card)
        card = OrdersModel::cardOf(orders_->orders().at(row));
    return *card;
}

QHash<int, QByteArray> OrderCards::roleNames() const
{
    return {{CardRole, "card"}};
}

void OrderCards::reset()
{
    beginResetModel();
    // Empties each slot, even where an order has not changed, and gives the cache the new length.
    // It has to stand between begin and end, so that views discard their old rows.
    cards_.assign(size_t(orders_->orders().size()), std::nullopt);
    endResetModel();
}

OrdersModel::OrdersModel(ShellModel *shell) : shell_(shell), cards_(new OrderCards(this))
{
    // OrderCards takes no parent in its constructor; from here on this model owns and deletes it.
    cards_->setParent(this);
    // emptyChanged goes out when the busy state changes too, not only when setOrders finds the
    // list newly empty or newly filled.
    connect(this, &PageModel::isBusyChanged, this, &OrdersModel::emptyChanged);
    // However the orders change, their cards follow.
    connect(this, &OrdersModel::ordersChanged, cards_, &OrderCards::reset);
}

OrdersModel::~OrdersModel() = default;

void OrdersModel::start()
{
    load();
}

QString OrdersModel::needsChoiceText()
{
    return QStringLiteral("اختر قبول التخفيض المقترح أو رفضه قبل الاعتماد.");
}

void OrdersModel::setFilter(const QString &value)
{
    if (value == filter_)
        return;
    // Set before load, because fetch builds its path from filter_ and not from an argument.
    filter_ = value;
    Q_EMIT filterChanged();
    load();
}

QVariantList OrdersModel::orderList() const
{
    QVariantList list;
    list.reserve(orders_.size());
    for (const J &o : orders_)
        list.append(o.toVariant());
    return list;
}

QVariantMap OrdersModel::choices() const
{
    QVariantMap map;
    // Orders without a choice are absent from the map, which keeps undecided apart from "reject".
    for (auto it = choice_.cbegin(); it != choice_.cend(); ++it)
        map.insert(it.key(), it.value() ? QStringLiteral("accept") : QStringLiteral("reject"));
    return map;
}

bool OrdersModel::canApprove() const
{
    // Until there is a client with a signed-in user the answer is no.
    if (!shell_ || !shell_->app || !shell_->app->api || !shell_->app->api->user)
        return false;
    return (*shell_->app->api->user)["permissions"].strings().contains(QStringLiteral("orders.approve"));
}

void OrdersModel::setOrders(J::Array rows)
{
    // Taken before the list is replaced. ordersChanged goes out first, so the cards are already
    // reset when emptyChanged arrives.
    const bool wasEmpty = orders_.isEmpty();
    orders_ = std::move(rows);
    Q_EMIT ordersChanged();
    if (wasEmpty != orders_.isEmpty())
        Q_EMIT emptyChanged();
}

J OrdersModel::at(int index) const
{
    // An index outside the list gives a default J, so a row that vanished in a reload does not
    // read past the end.
    return index >= 0 && index < orders_.size() ? orders_.at(index) : J();
}

// --- loading ---

void OrdersModel::load()
{
    run([this] { return fetch(); });
}

// Loads may overlap (two quick tab changes, a tab change during a decision's reload): only the
// newest one's reply is shown, so a list never shows under another tab's title.
QCoro::Task<> OrdersModel::fetch()
{
    // Taken before the first wait, so the order of the calls counts and not that of the replies.
    // If Pending is asked first and All second, a late reply for Pending comes back empty and the
    // function returns without touching the list.
    const qint64 token = latest->next();
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    // "All" is no status of the server's: it is sent as an empty value.
    const QString path = QStringLiteral("api/orders?status=")
                         + (filter_ == QLatin1String("All") ? QString() : API::q(filter_));
    auto getting = latest->newest(token, client->get(path));
    const std::optional<J> reply = co_await getting;
    if (!reply)
        co_return;
    setOrders(reply->arr());
}

// --- decisions ---

void OrdersModel::decide(const J &order, bool approve)
{
    // A second decision is dropped without a message while one is on its way, for this order or
    // another.
    if (deciding_ > 0)
        return;
    Body body = Body::object();
    // Only an approval needs the choice. A rejection, or an order without a proposed discount,
    // goes out with an empty object.
    if (approve && hasDiscount(order)) {
        const auto found = choice_.constFind(order.id());
        // A missing choice stops the approval before anything is sent; the message stays until
        // choose clears it or another takes its place.
        if (found == choice_.constEnd()) {
            setError(needsChoiceText());
            return;
        }
        body.set(QStringLiteral("acceptDiscount"), found.value());
    }
    // Raised here and not inside send, so a second click is refused even before the coroutine
    // starts. send lowers it again, so nothing that could return early may come between this line
    // and run.
    ++deciding_;
    // The order is captured by value: the reload at the end of send replaces the list it came
    // from.
    run([this, order, approve, body] { return send(order, approve, body); });
}

void OrdersModel::decideAt(int index, bool approve)
{
    if (index >= 0 && index < orders_.size())
        decide(orders_.at(index), approve);
}

// The arguments are taken by value because the coroutine outlives the call that started it and
// needs them after each wait.
QCoro::Task<> OrdersModel::send(J order, bool approve, Body body)
{
    // Lowers the count however the coroutine ends, by return or by exception. As it lives to the
    // end of the function, the count stays up through the reload, and the next decision meets the
    // fresh list.
    struct Done
    {
        int &n;
        ~Done() { --n; }
    } done{deciding_};
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    const QString path = QStringLiteral("api/orders/") + API::seg(order.id()) + u'/'
                         + (approve ? QStringLiteral("approve") : QStringLiteral("reject"));
    // A decision refused as already made, or whose reply was lost, is read back from the order.
    const QString asked = approve ? QStringLiteral("Approved") : QStringLiteral("Rejected");
    const QString orderPath = QStringLiteral("api/orders/") + API::seg(order.id());
    // The first function sends the decision; the second reads the order and answers yes if it
    // already has the asked status, whoever set it.
    auto deciding = Write::change(
        [client, path, body]() { return client->post(path, body); },
        [client, orderPath, asked]() -> QCoro::Task<bool> {
            auto fetching = client->get(orderPath);
            const J stored = co_await fetching;
            co_return stored["status"].str() == asked;
        },
        Write::Noun{QStringLiteral("القرار"), false});
    co_await deciding;
    // Reached only when the decision went through. If it throws, the choice stays and the user can
    // try again without choosing anew.
    if (choice_.remove(order.id()) > 0)
        Q_EMIT choicesChanged();
    // Calls fetch and not load, so the reload belongs to the same run as the decision. It reads
    // filter_ at this moment, so a tab changed meanwhile gets its own list.
    auto reloading = fetch();
    co_await reloading;
}

QString OrdersModel::choiceOf(const J &order) const
{
    // Three answers are possible: empty for no choice yet, "accept" and "reject".
    const auto found = choice_.constFind(order.id());
    if (found == choice_.constEnd())
        return {};
    return found.value() ? QStringLiteral("accept") : QStringLiteral("reject");
}

void OrdersModel::choose(const J &order, const QString &value)
{
    // Any value other than "accept" is stored as a rejection. The key is the order's id, not its
    // row, so the choice survives a reload and a change of tab.
    choice_.insert(order.id(), value == QLatin1String("accept"));
    Q_EMIT choicesChanged();
    // Takes away the request for a choice that decide may have left, along with any other error
    // shown.
    setError(std::nullopt);
}

void OrdersModel::chooseAt(int index, const QString &value)
{
    if (index >= 0 && index < orders_.size())
        choose(orders_.at(index), value);
}

// --- the statement ---

void OrdersModel::openStatement(const J &order)
{
    // Besides ignoring an order without files, this is what lets download take the first element
    // without a test of its own.
    if (order["statement"].arr().isEmpty())
        return;
    run([this, order] { return download(order); });
}

void OrdersModel::openStatementAt(int index)
{
    if (index >= 0 && index < orders_.size())
        openStatement(orders_.at(index));
}

QCoro::Task<> OrdersModel::download(J order)
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    // Only the first file is opened, even when the card counts several.
    const J doc = order["statement"].arr().first();
    const QString path = QStringLiteral("api/customers/") + API::seg(order["customerAccountId"].str())
                         + QStringLiteral("/documents/") + API::seg(doc.id()) + QStringLiteral("/file");
    auto getting = client->getBytes(path);
    // The whole file is in memory before openTemp gets it, under the name the server gave.
    const QByteArray bytes = co_await getting;
    SaleModel::openTemp(bytes, doc["fileName"].str());
}

// --- other pages ---

void OrdersModel::openCustomer(int index)
{
    // The customer's page is opened by the account id in the order, not by the order's own id.
    if (shell_ && index >= 0 && index < orders_.size())
        shell_->open<CustomerFileModel>(orders_.at(index)["customerAccountId"].str(), std::nullopt);
}

void OrdersModel::completeDraft(int index)
{
    // The sale page gets no customer here, only the id of the draft to go on with.
    if (shell_ && index >= 0 && index < orders_.size())
        shell_->open<SaleModel>(std::nullopt, orders_.at(index).id());
}

QUrl OrdersModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Orders/OrdersView.qml"));
}

// --- row texts ---

bool OrdersModel::hasDiscount(const J &o)
{
    // Zero and negative amounts count as no discount, so such an order needs no choice and shows
    // no discount box.
    return o["proposedDiscount"].num() > 0;
}

QString OrdersModel::items(const J &o)
{
    QStringList names;
    for (const J &line : o["lines"].arr())
        names.append(line["itemName"].str());
    return names.isEmpty() ? QString() : Bidi::line(names, QStringLiteral(" + "));
}

QString OrdersModel::meta(const J &o)
{
    const auto created = Fmt::isoDate(o["createdAt"].str());
    // A date that cannot be read shows as a dash, and the shop and the author still appear.
    const QString when = created ? Fmt::out(*created, QStringLiteral("dd/MM HH:mm")) : QStringLiteral("—");
    return Bidi::line({o["shopName"].str(), o["createdBy"].str(), Bidi::ltr(when)});
}

double OrdersModel::amount(const J &o)
{
    // Cash is tested first, so a discount never changes the amount of a cash order. Otherwise,
    // with 100000 financed and 95000 after the discount, the card shows 95000 while the proposal
    // is open or accepted and 100000 once it is rejected.
    if (isCash(o))
        return o["total"].num();
    return discounted(o) ? o["financedAfterDiscount"].num() : o["financed"].num();
}

QString OrdersModel::plan(const J &o)
{
    if (isCash(o))
        return QStringLiteral("يُدفع نقداً كاملاً");
    const double down = o["downPayment"].num();
    const QString first = down > 0 ? Bidi::ltr(Fmt::money(down)) + QStringLiteral(" دفعة أولى") : QStringLiteral("دون دفعة أولى");
    // Follows the same rule as amount, so the instalment and the financed sum on one card belong
    // together.
    const double monthly = discounted(o) ? o["monthlyAfterDiscount"].num() : o["monthly"].num();
    // Each part reads right to left in the line, its amounts and count each as one block.
    return Bidi::line({Bidi::rtl(first),
                       Bidi::rtl(Bidi::ltr(Fmt::money(monthly)) + QStringLiteral(" × ") + Bidi::ltr(QString::number(o["months"].integer())))});
}

QString OrdersModel::planIcon(const J &o)
{
    // Goes by the plan's name alone, unlike isCash: an order of another plan with zero months
    // keeps that plan's icon. Plans not named here, "Ccp" among them, share the last one.
    const QString plan = o["plan"].str();
    if (plan == QLatin1String("Cash"))
        return QStringLiteral("banknote");
    if (plan == QLatin1String("General"))
        return QStringLiteral("store");
    if (plan == QLatin1String("Agreement"))
        return QStringLiteral("handshake");
    return QStringLiteral("landmark");
}

std::optional<QString> OrdersModel::referral(const J &o)
{
    const QString kind = o["referral"].str();
    if (kind == QLatin1String("Direct"))
        return QStringLiteral("مباشر");
    // An unknown or empty kind gives no text, which cardOf turns into an empty string.
    if (kind != QLatin1String("Intermediary"))
        return std::nullopt;
    QStringList names;
    for (const char *key : {"intermediaryFirstName", "intermediaryLastName"}) {
        const QString name = o[key].str();
        // Empty parts are left out, so a missing first or last name leaves no stray space.
        if (!name.isEmpty())
            names.append(name);
    }
    QString text = QStringLiteral("عن طريق وسيط: ") + names.join(u' ');
    const QString relation = o["intermediaryRelation"].str();
    if (!relation.isEmpty())
        text += QStringLiteral(" · ") + relation;
    return text;
}

std::optional<QString> OrdersModel::recentSale(const J &o)
{
    const J sale = o["recentSale"];
    // The invoice number decides whether there was a recent sale at all; the other fields are not
    // asked.
    if (sale["invoiceNo"].str().isEmpty())
        return std::nullopt;
    return QStringLiteral("آخر بيعة قبل ") + Fmt::count(sale["daysAgo"].num()) + QStringLiteral(" يوماً");
}

QString OrdersModel::recentSaleHelp(const J &o)
{
    // Builds its text without testing for a sale, so the result means something only where
    // recentSale gives a value.
    const J sale = o["recentSale"];
    QString text = QStringLiteral("آخر عملية بيع بتاريخ ") + Fmt::date(sale["date"]) + QStringLiteral(" · فاتورة ")
                   + sale["invoiceNo"].str() + QStringLiteral(" · ") + sale["description"].str();
    const qint64 months = sale["months"].integer();
    // A sale without months, as one paid in full, ends after its description.
    if (months >= 1)
        text += QStringLiteral(" · ") + Fmt::months(months);
    return text;
}

std::optional<QString> OrdersModel::discountDecided(const J &o)
{
    if (!hasDiscount(o))
        return std::nullopt;
    const QString decision = o["discountDecision"].str();
    const QString money = Fmt::money(o["proposedDiscount"]);
    if (decision == QLatin1String("Accepted"))
        return QStringLiteral("التخفيض ") + money + QStringLiteral(" مقبول");
    if (decision == QLatin1String("Rejected"))
        return QStringLiteral("التخفيض ") + money + QStringLiteral(" مرفوض");
    // An open proposal gets no text here; while the order is pending, the card's discount box
    // shows it instead.
    return std::nullopt;
}

QString OrdersModel::customer(const J &o)
{
    return Bidi::line({Fmt::capped(o["customerName"].str()), Fmt::capped(o["customerEmployer"].str())});
}

bool OrdersModel::showStatementChip(const J &o)
{
    const QString status = o["status"].str();
    // Orders in any other status, rejected ones for instance, show no statement chip even if they
    // hold files.
    if (status != Draft && status != Pending && status != QLatin1String("Approved"))
        return false;
    // The "Ccp" plan shows the chip even without a file, so that a missing statement is seen;
    // other plans show it only when there is something to open.
    return o["plan"].str() == QLatin1String("Ccp") || !o["statement"].arr().isEmpty();
}

QString OrdersModel::statementText(const J &o)
{
    const qsizetype n = o["statement"].arr().size();
    // Two texts for no file: one where the order requires a statement, the other where the shop
    // may do without.
    if (n == 0)
        return o["statementRequired"].boolean() ? QStringLiteral("بدون كشف الحساب")
                                                : QStringLiteral("بدون كشف (مسموح لهذا المحل)");
    const QString noun = n == 1 ? QStringLiteral("ملف") : n == 2 ? QStringLiteral("ملفان") : QStringLiteral("ملفات");
    return QStringLiteral("كشف الحساب: ") + QString::number(n) + u' ' + noun;
}

QString OrdersModel::statementStatus(const J &o)
{
    if (!o["statement"].arr().isEmpty())
        return QStringLiteral("ok");
    // Matches the two texts of statementText: "late" where a required statement is missing, "grey"
    // where none is required.
    return o["statementRequired"].boolean() ? QStringLiteral("late") : QStringLiteral("grey");
}

QVariantMap OrdersModel::cardOf(const J &o)
{
    // The card depends on the order alone, which is why OrderCards may keep it until the orders
    // change. The user's discount choice is therefore not in it but in choices; a value that
    // depends on the model's state would go stale here.
    const QString status = o["status"].str();
    const bool pending = status == Pending;
    const QString decision = o["discountDecision"].str();
    // These three may have no value; below they become empty strings, so each key is present in
    // every card.
    const auto ref = referral(o);
    const auto decided = discountDecided(o);
    const auto recent = recentSale(o);
    return {
        {QStringLiteral("id"), o.id()},
        {QStringLiteral("no"), o["no"].str()},
        {QStringLiteral("pending"), pending},
        {QStringLiteral("draft"), status == Draft},
        // A pending order's badge says it waits for this page, not the kit's own "Pending".
        {QStringLiteral("badge"), pending ? QStringLiteral("blue") : status},
        {QStringLiteral("badgeText"), pending ? QVariant(QStringLiteral("بانتظار الاعتماد")) : QVariant()},
        {QStringLiteral("customer"), customer(o)},
        {QStringLiteral("items"), items(o)},
        {QStringLiteral("meta"), meta(o)},
        {QStringLiteral("amount"), Fmt::money(amount(o))},
        {QStringLiteral("plan"), plan(o)},
        {QStringLiteral("showStatement"), showStatementChip(o)},
        {QStringLiteral("statementFiles"), int(o["statement"].arr().size())},
        {QStringLiteral("statementText"), statementText(o)},
        {QStringLiteral("statementStatus"), statementStatus(o)},
        // The chips' texts read right to left, though a count or a Latin name may open them.
        {QStringLiteral("planLabel"), Bidi::rtl(o["planLabel"].str())},
        {QStringLiteral("planIcon"), planIcon(o)},
        {QStringLiteral("referral"), Bidi::rtl(ref.value_or(QString()))},
        {QStringLiteral("referralIcon"), o["referral"].str() == QLatin1String("Direct") ? QStringLiteral("user") : QStringLiteral("users")},
        {QStringLiteral("decided"), Bidi::rtl(decided.value_or(QString()))},
        {QStringLiteral("decidedAccepted"), decision == QLatin1String("Accepted")},
        {QStringLiteral("recentSale"), Bidi::rtl(recent.value_or(QString()))},
        {QStringLiteral("recentSaleHelp"), recentSaleHelp(o)},
        {QStringLiteral("discountBox"), pending && hasDiscount(o)},
        {QStringLiteral("proposed"), QStringLiteral("تخفيض مقترح: ") + Fmt::money(o["proposedDiscount"])},
        {QStringLiteral("basis"), QString(RLM) + LRI + Fmt::oneOpt(o["discountPct"].num()) + u'%' + PDI + QStringLiteral(" من الدفعة الأولى (")
                                      + Fmt::money(o["downPayment"]) + QStringLiteral(") · حسبه النظام تلقائياً")},
        {QStringLiteral("financed"), Fmt::money(o["financed"])},
        {QStringLiteral("monthly"), Fmt::money(o["monthly"])},
    };
}
