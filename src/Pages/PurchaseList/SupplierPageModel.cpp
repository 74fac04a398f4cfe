/*
 * Drives a supplier's page: it fetches the supplier's file with one page of moves, turns them into
 * texts and rows for the view, and sends payment vouchers. On start, fetch() fills file_, page_
 * and moves_, from which the read methods build their values on demand, while loadBoxes() fills
 * the boxes a payment draws on. A change of tab or page is written to tab_ or page_ before load(),
 * because path() reads both. A payment ends in another fetch(), so that the figures follow it.
 * Edits and payments set changed_, which back() passes on to the owner.
 */
#include "SupplierPageModel.h"

#include "VouchersFormModel.h"

#include "API.h"
#include "AppModel.h"
#include "Bidi.h"
#include "Clock.h"
#include "Fmt.h"
#include "controls/PagerRules.h"
#include "PurchaseInvoiceModel.h"
#include "PurchaseDetailModel.h"
#include "PurchaseReturnModel.h"
#include "PurchasesModel.h"
#include "ShellModel.h"
#include "SupplierFormModel.h"

#include <cmath>
#include "Figures.h"

namespace {

// A left-to-right mark. Put before a signed amount, it keeps the sign to the left of the digits
// inside right-to-left text.
const QString lrm = QStringLiteral("\u200E");

// The statement is printed by the shell, which reports a failure on the page it shows.
QCoro::Task<> printing(QPointer<ShellModel> shell, QString id)
{
    // The caller drops this task, so an exception would reach nobody; it ends here.
    try {
        if (!shell)
            co_return;
        auto task = shell->print(QStringLiteral("supplier"), std::move(id));
        co_await task;
    } catch (...) {
    }
}

QVariantMap card(const QString &title, const QString &value, const QString &tone, bool owed, const QString &sub)
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("value"), value},
            {QStringLiteral("tone"), tone},
            {QStringLiteral("owed"), owed},
            {QStringLiteral("sub"), sub}};
}

} // namespace

// The owner is held weakly, so an open supplier page does not keep the purchases page alive.
SupplierPageModel::SupplierPageModel(ShellModel *shell, QString id, std::weak_ptr<PurchasesModel> owner)
    : supplierId(std::move(id)), shell_(shell), owner_(std::move(owner))
{
    // The empty note hides while a load runs.
    connect(this, &PageModel::isBusyChanged, this, &SupplierPageModel::changed);
}

SupplierPageModel::~SupplierPageModel() = default;

QUrl SupplierPageModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/PurchaseList/SupplierPageView.qml"));
}

// The boxes are asked for outside run() and with a weak pointer: their failure does not become an
// error of the page, and a slow answer does not hold a page that was left.
void SupplierPageModel::start()
{
    load();
    if (canPay())
        loadBoxes(weak_from_this());
}

// Throws Cancelled once the shell, its app or its client is gone. Steps under run() let it pass;
// loadBoxes() and editSupplier() work outside run() and catch it themselves.
std::shared_ptr<API> SupplierPageModel::api() const
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    return shell_->app->api;
}

// The year of the local date, not of UTC: at 23:30 UTC on 31 December a clock one hour ahead
// already gives the new year.
QString SupplierPageModel::yearText() const
{
    return QString::number(Clock::now().toLocalTime().date().year());
}

bool SupplierPageModel::canPay() const
{
    return shell_ && shell_->can(QStringLiteral("vouchers.manage"));
}

// --- loading -----------------------------------------------------------------------------------

QString SupplierPageModel::kindOf(const QString &tab)
{
    if (tab == QLatin1String("invoices"))
        return QStringLiteral("Purchase");
    if (tab == QLatin1String("returns"))
        return QStringLiteral("Return");
    if (tab == QLatin1String("payments"))
        return QStringLiteral("Payment");
    // The tab of all moves, like an unknown key, has no kind, and path() then leaves the filter
    // out.
    return {};
}

// Page 2 of the "returns" tab asks for api/suppliers/<id>?page=2&size=20&kind=Return. The id and
// the kind are encoded, as they become parts of a URL.
QString SupplierPageModel::path() const
{
    QString p = QStringLiteral("api/suppliers/") + API::seg(supplierId) + QStringLiteral("?page=") + QString::number(page_)
                + QStringLiteral("&size=") + QString::number(pageSize);
    const QString kind = kindOf(tab_);
    if (!kind.isEmpty())
        p += QStringLiteral("&kind=") + API::q(kind);
    return p;
}

void SupplierPageModel::load()
{
    run([this] { return fetch(); });
}

QCoro::Task<> SupplierPageModel::fetch()
{
    // The token is drawn before the request leaves, so that two fetches under way, say after two
    // quick tab changes, can be told apart. Without a reply to use, the file, page and moves stay
    // as they are.
    const qint64 token = latest->next();
    auto client = api();
    auto getting = latest->newest(token, client->get(path()));
    const std::optional<J> reply = co_await getting;
    if (!reply)
        co_return;
    file_ = reply;
    // The page number is settled from the reply, not left as go() asked for it, so the pager and
    // the next path() start from what was served.
    page_ = PagerRules::served((*reply)["page"].integer(), page_, pageSize);
    moves_ = movesOf(*reply);
    // Two signals, because moveRows listens to movesChanged() alone while the figures, tabs and
    // pager listen to changed().
    Q_EMIT changed();
    Q_EMIT movesChanged();
}

// Walks the moves once and gives the heading to the first migrated one. It is shown only if a
// current move stands above it on the same page: two moves of 2025 followed by a migrated one
// dated 2024-12-30 show a heading that starts with 2024, while a page that opens with migrated
// moves keeps the heading hidden.
QList<PMove> SupplierPageModel::movesOf(const J &reply)
{
    QList<PMove> out;
    bool currentBefore = false;
    bool headed = false;
    const J::Array list = reply["moves"].arr();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const J &m = list[i];
        PMove move{int(i), m, std::nullopt, false};
        const bool migrated = m.kind() == J::Kind::Obj && m["legacy"].boolean();
        if (migrated && !headed) {
            headed = true;
            move.header = m["date"].str().left(4) + QStringLiteral(" وما قبلها · من قيلاتو");
            move.showHeader = currentBefore;
        }
        if (!migrated)
            currentBefore = true;
        out.append(std::move(move));
    }
    return out;
}

// The page number belongs to the list being left, so the new tab starts at page 1. The rows are
// cleared before the request, otherwise the old tab's moves would stand under the new tab until
// the reply came.
void SupplierPageModel::setTab(const QString &tab)
{
    if (tab == tab_)
        return;
    tab_ = tab;
    page_ = 1;
    moves_.clear();
    Q_EMIT changed();
    Q_EMIT movesChanged();
    load();
}

// The number is set before load(), which builds its request from it. The rows of the earlier page
// stay in view until fetch() replaces them.
void SupplierPageModel::go(int page)
{
    page_ = page;
    Q_EMIT changed();
    load();
}

QCoro::Task<> SupplierPageModel::loadBoxes(std::weak_ptr<PageModel> page)
{
    std::shared_ptr<API> client;
    {
        // The page is locked only inside this block, just long enough to take the client. Past it
        // the wait holds the client and not the page, which may therefore go away; it is locked
        // again once the answer is in.
        const auto self = std::static_pointer_cast<SupplierPageModel>(page.lock());
        if (!self)
            co_return;
        try {
            client = self->api();
        } catch (...) {
            co_return;
        }
    }
    J reply;
    try {
        auto getting = client->get(QStringLiteral("api/finance/boxes"));
        reply = co_await getting;
    } catch (...) {
        // No box offered; paying says so.
        if (const auto self = std::static_pointer_cast<SupplierPageModel>(page.lock()))
            self->boxesAnswered_ = true;
        co_return;
    }
    if (const auto self = std::static_pointer_cast<SupplierPageModel>(page.lock()))
        self->applyBoxes(reply);
}

// Keeps the boxes held in DZD and picks one in advance: the first bank, or else the first box.
// With a DZD cash box, a EUR bank and a DZD bank, two boxes remain and the DZD bank is picked.
// With none, payBox_ stays empty and sendVoucher() asks for a box.
void SupplierPageModel::applyBoxes(const J &reply)
{
    boxes_.clear();
    for (const J &box : reply["boxes"].arr())
        if (box["currency"].str() == QLatin1String("DZD"))
            boxes_.append(box);
    payBox_.clear();
    for (const J &box : boxes_)
        if (box["kind"].str() == QLatin1String("Bank")) {
            payBox_ = box.id();
            break;
        }
    if (payBox_.isEmpty() && !boxes_.isEmpty())
        payBox_ = boxes_.first().id();
    boxesAnswered_ = true;
    Q_EMIT changed();
}

// --- texts -------------------------------------------------------------------------------------

std::pair<QString, QString> SupplierPageModel::badge(const J &move)
{
    // Tested before the kind, so a migrated purchase or payment carries the badge of the migrated
    // records and not that of its kind.
    if (move["legacy"].boolean())
        return {QStringLiteral("grey"), QStringLiteral("قيلاتو")};
    const QString kind = move["kind"].str();
    if (kind == QLatin1String("Purchase"))
        return {QStringLiteral("blue"), QStringLiteral("شراء")};
    // A payment counts as settled unless its status is exactly "Pending".
    if (kind == QLatin1String("Payment"))
        return move["status"].str() == QLatin1String("Pending")
                   ? std::pair{QStringLiteral("Pending"), QStringLiteral("تسديد معلّق")}
                   : std::pair{QStringLiteral("Approved"), QStringLiteral("تسديد")};
    if (kind == QLatin1String("Return"))
        return {QStringLiteral("gold"), QStringLiteral("مردود")};
    if (kind == QLatin1String("Opening"))
        return {QStringLiteral("grey"), QStringLiteral("رصيد سابق")};
    // A kind not named above still gets a badge, with a general label.
    return {QStringLiteral("grey"), QStringLiteral("قيد")};
}

// Credit is looked at first, so a move with both sides set shows its credit. A credit of 1500
// gives a plus sign and the tone "ink", a debit of 1500 a minus sign and the tone "ok".
std::pair<QString, QString> SupplierPageModel::amount(const J &move)
{
    const double credit = move["credit"].num();
    const double debit = move["debit"].num();
    if (credit > 0)
        return {lrm + QStringLiteral("+ ") + Fmt::amount(credit) + QStringLiteral(" DA"), QStringLiteral("ink")};
    if (debit > 0)
        return {lrm + QStringLiteral("\u2212 ") + Fmt::amount(debit) + QStringLiteral(" DA"), QStringLiteral("ok")};
    // With neither side above zero there is no figure to show, so the text says that the move
    // awaits approval.
    return {QStringLiteral("ينتظر الاعتماد"), QStringLiteral("part")};
}

// A field that is empty adds no row, so the list holds from none to four entries.
QVariantList SupplierPageModel::details() const
{
    const J s = supplier();
    QVariantList out;
    auto add = [&out](const QString &icon, const QString &text) {
        out.append(QVariantMap{{QStringLiteral("icon"), icon}, {QStringLiteral("text"), text}});
    };
    if (!s["phone"].str().isEmpty())
        add(QStringLiteral("phone"), Bidi::ltr(Fmt::phone(s["phone"].str())));
    if (!s["address"].str().isEmpty())
        add(QStringLiteral("map-pin"), s["address"].str());
    // Register numbers mix digits, slashes and letters: embedded left to right, they read as written.
    const QString ltr = QStringLiteral("\u202A"), pop = QStringLiteral("\u202C");
    if (!s["rc"].str().isEmpty())
        add(QStringLiteral("file-text"), QStringLiteral("س.ت ") + ltr + s["rc"].str() + pop);
    if (!s["nif"].str().isEmpty())
        add(QStringLiteral("hash"), QStringLiteral("ر.ج ") + ltr + s["nif"].str() + pop);
    return out;
}

// The returned figure is read from the file itself, the other three from its supplier. The balance
// card takes both its tone and its owed flag from owed(): a balance of 0.004 stays "ink", one of
// 0.01 turns "late".
QVariantList SupplierPageModel::cards() const
{
    if (!file_)
        return {};
    const J s = supplier();
    const QString year = yearText();
    const bool isOwed = owed(s);
    const qint64 pending = s["pendingPayments"].integer();
    const QString last = s["lastPurchase"].str();
    // A blank sub-line keeps the four cards the same height.
    const QString none = QStringLiteral(" ");
    return {
        card(QStringLiteral("المستحق له"), Fmt::money(s["balance"]), isOwed ? QStringLiteral("late") : QStringLiteral("ink"), isOwed,
             pending > 0 ? QString::number(pending) + QStringLiteral(" تسديد ينتظر الاعتماد") : none),
        card(QStringLiteral("مشتريات ") + year, Fmt::money(s["purchasedYear"]), QStringLiteral("ink"), false,
             last.isEmpty() ? none : QStringLiteral("آخر شراء ") + Fmt::date(last)),
        card(QStringLiteral("المسدد في ") + year, Fmt::money(s["paidYear"]), QStringLiteral("ok"), false, none),
        card(QStringLiteral("مردودات ") + year, Fmt::money((*file_)["returnedYear"]), QStringLiteral("ink"), false, none),
    };
}

QVariantList SupplierPageModel::tabItems() const
{
    auto item = [this](const QString &key, const QString &label, const QString &count) {
        QVariantMap m{{QStringLiteral("key"), key}, {QStringLiteral("label"), label}};
        // The count is left out until the file is there, and the tab of all moves names no count
        // at all, so a reader must allow for a missing "badge".
        if (file_ && !count.isEmpty())
            m.insert(QStringLiteral("badge"), Fmt::count((*file_)[count].num()));
        return m;
    };
    return {item(QStringLiteral("moves"), QStringLiteral("الحركات"), QString()),
            item(QStringLiteral("invoices"), QStringLiteral("فواتير الشراء"), QStringLiteral("purchasesCount")),
            item(QStringLiteral("returns"), QStringLiteral("المردودات"), QStringLiteral("returnsCount")),
            item(QStringLiteral("payments"), QStringLiteral("التسديدات"), QStringLiteral("paymentsCount"))};
}

// The index in a row is the move's place in moves_, the same number that openMoveAt() takes to
// find the move again.
QVariantList SupplierPageModel::moveRows() const
{
    QVariantList out;
    for (const PMove &move : moves_) {
        const J &m = move.m;
        const auto [code, label] = badge(m);
        const auto [sum, tone] = amount(m);
        out.append(QVariantMap{
            {QStringLiteral("index"), move.id},
            {QStringLiteral("date"), Fmt::date(m["date"])},
            // Codes and numbers in the server's texts keep their written order.
            {QStringLiteral("text"), Bidi::words(m["text"].str())},
            {QStringLiteral("ref"), Bidi::words(m["ref"].str())},
            {QStringLiteral("badgeCode"), code},
            {QStringLiteral("badgeLabel"), label},
            {QStringLiteral("amount"), sum},
            {QStringLiteral("tone"), tone},
            {QStringLiteral("balance"), Fmt::money(m["balance"])},
            {QStringLiteral("opens"), opens(m)},
            {QStringLiteral("header"), move.header.value_or(QString())},
            {QStringLiteral("showHeader"), move.showHeader && move.header.has_value()},
        });
    }
    return out;
}

QVariantList SupplierPageModel::boxOptions() const
{
    QVariantList out;
    // The inner QVariant keeps each id and label together as one entry. Appending a QVariantList
    // directly would join its two elements to the outer list instead.
    for (const J &box : boxes_)
        out.append(QVariant(QVariantList{box.id(), box["name"].str() + QStringLiteral("  ·  ") + Fmt::money(box["balance"])}));
    return out;
}

// --- actions -----------------------------------------------------------------------------------

void SupplierPageModel::openMoveAt(int index)
{
    // The rows may have been cleared or replaced by setTab() or fetch() since the index was read,
    // so it is checked against the present list.
    if (index >= 0 && index < moves_.size())
        openMove(moves_[index].m);
}

void SupplierPageModel::openMove(const J &move)
{
    if (!shell_ || move.kind() != J::Kind::Obj || !opens(move))
        return;
    const QString docId = move["docId"].str();
    const QString kind = move["kind"].str();
    if (kind == QLatin1String("Purchase")) {
        shell_->open<PurchaseDetailModel>(docId);
        return;
    }
    // A return is opened by its own id, the second argument, without naming a purchase. A move of
    // another kind opens nothing here, even if it has a document.
    if (kind == QLatin1String("Return"))
        shell_->open<PurchaseReturnModel>(std::nullopt, docId, std::nullopt);
}

void SupplierPageModel::editSupplier()
{
    if (!file_)
        return;
    std::shared_ptr<API> client;
    try {
        client = api();
    } catch (...) {
        return;
    }
    // The form is owned by this page and keeps both callbacks. Were they to hold the page
    // strongly, the two would keep each other alive.
    std::weak_ptr<PageModel> page = weak_from_this();
    supplierForm_ = SupplierFormModel::make(
        client, supplier(), std::nullopt, false,
        [page](const J &) {
            // After a save the form is dropped, the change is noted for back(), and the file is
            // loaded again, since the name, details and cards are read from file_ and not from the
            // form.
            const auto m = std::static_pointer_cast<SupplierPageModel>(page.lock());
            if (!m)
                return;
            m->supplierForm_.reset();
            m->toast_ = QStringLiteral("حُفظت بيانات المورد.");
            m->changed_ = true;
            Q_EMIT m->changed();
            m->load();
        },
        [page] {
            const auto m = std::static_pointer_cast<SupplierPageModel>(page.lock());
            if (!m)
                return;
            m->supplierForm_.reset();
            Q_EMIT m->changed();
        });
    Q_EMIT changed();
}

QObject *SupplierPageModel::supplierFormObject() const
{
    return supplierForm_.get();
}

// The return opens with a supplier but no invoice and no earlier return, so it starts at its
// invoice picker, with the search limited to this supplier.
void SupplierPageModel::newReturn()
{
    if (!file_ || !shell_)
        return;
    shell_->open<PurchaseReturnModel>(std::nullopt, std::nullopt, supplier());
}

void SupplierPageModel::newInvoice()
{
    if (!file_ || !shell_)
        return;
    const J s = supplier();
    // A null supplier is passed as no supplier, so the invoice page does not take an empty record
    // for a chosen one.
    shell_->open<PurchaseInvoiceModel>(std::nullopt, true, s.isNull() ? std::nullopt : std::optional<J>(s));
}

void SupplierPageModel::printSupplier()
{
    printing(shell_, supplierId);
}

QVariant SupplierPageModel::toastVar() const
{
    return toast_ ? QVariant(*toast_) : QVariant();
}

void SupplierPageModel::setToast(std::optional<QString> text)
{
    toast_ = std::move(text);
    Q_EMIT changed();
}

// Opens the payment card, or closes it if it is open. The amount is filled in anew from the
// balance each time, so a figure typed earlier does not linger; a balance of zero or below leaves
// the field empty.
void SupplierPageModel::startPay()
{
    const double balance = supplier()["balance"].num();
    payAmount_ = balance > 0 ? Fmt::amount(balance) : QString();
    paying_ = !paying_;
    // The card opens as another payment: a key of its own, and a word when the last one's
    // outcome is unknown, so that it is not paid twice.
    if (paying_) {
        const QString earlier = create_.newForm();
        if (!earlier.isEmpty())
            setError(earlier);
    }
    Q_EMIT changed();
}

// An equal value ends the call, here and in the setters below, so a field that writes back what it
// has just read raises no further signal.
void SupplierPageModel::setPayBox(const QString &id)
{
    if (id == payBox_)
        return;
    payBox_ = id;
    Q_EMIT changed();
}

void SupplierPageModel::setPayAmount(const QString &text)
{
    if (text == payAmount_)
        return;
    payAmount_ = text;
    Q_EMIT changed();
}

void SupplierPageModel::setPayMethod(const QString &code)
{
    if (code == payMethod_)
        return;
    payMethod_ = code;
    Q_EMIT changed();
}

void SupplierPageModel::setPayCheque(const QString &text)
{
    if (text == payCheque_)
        return;
    payCheque_ = text;
    Q_EMIT changed();
}

// The cheque number goes out only with the method "Cheque" and is null otherwise. A number typed
// before the user switched to a transfer stays in the field but is not sent.
Body SupplierPageModel::voucher(double amount) const
{
    const J s = supplier();
    return Body{
        {QStringLiteral("kind"), QStringLiteral("Payment")},
        {QStringLiteral("cashBoxId"), payBox_},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("category"), QStringLiteral("تسديد مورد")},
        {QStringLiteral("method"), payMethod_},
        {QStringLiteral("chequeNo"), payMethod_ == QLatin1String("Cheque") ? Body(payCheque_) : Body(nullptr)},
        {QStringLiteral("supplierId"), s.id()},
        {QStringLiteral("description"), QStringLiteral("تسديد للمورد ") + s["name"].str()},
    };
}

void SupplierPageModel::pay()
{
    // One voucher at a time, whichever way it is asked for (the button or Return in a field).
    if (isBusy())
        return;
    run([this] { return sendVoucher(); });
}

QCoro::Task<> SupplierPageModel::sendVoucher()
{
    if (!file_)
        co_return;
    // Without a box the voucher cannot be sent; say so rather than ignore the click.
    if (payBox_.isEmpty()) {
        setError(QStringLiteral("اختر الصندوق."));
        co_return;
    }
    // Text that is no number, an infinite value, zero and a negative amount all stop here, before
    // a request is made.
    const std::optional<double> typed = Fmt::number(payAmount_);
    if (!typed || !std::isfinite(*typed) || *typed <= 0) {
        setError(QStringLiteral("أدخل المبلغ."));
        co_return;
    }
    const double sum = *typed;
    auto client = api();
    // The voucher is named by its number; a corrected retry is told by what it shows, its method
    // by the label the form shows.
    WriteOnce::Lookup lookup;
    // One body serves both the lookup of an earlier try and the request itself, so the two speak
    // of the same voucher.
    const Body body = voucher(sum);
    lookup.shown = Write::echoed(body.clean(), create_.firstSent(), true);
    lookup.shown.append(Write::Shown::label(QStringLiteral("method"), QStringLiteral("methodLabel"),
                                            [](const J &code) { return VouchersFormModel::methodLabel(code.str()); }));
    auto posting = create_.create(client, QStringLiteral("api/finance/vouchers"), body, lookup, {},
                                  [](const J &v) { return !v["no"].str().isEmpty(); });
    const J reply = co_await posting;
    // The toast tells the voucher the server holds: as first sent, without the correction, when
    // the retry of a lost reply brought that back; by its number alone when nothing tells which.
    const bool kept = create_.firstKept();
    if (create_.unsureKept()) {
        toast_ = Bidi::rtl(Write::unsureText(create_.noun(), Bidi::ltr(reply["no"].str()),
                                             QStringLiteral("تجده في صفحة السندات بانتظار الاعتماد.")));
    } else {
        // The amount shown is the one in the reply; failing that, the amount first sent if the
        // server kept it, or else the one just typed. If 5000 was sent, the reply was lost, and a
        // retry with 4000 brought the first voucher back, a reply without an amount shows 5000.
        const double held = reply["amount"].numOpt().value_or(kept ? create_.firstSent()["amount"].num() : sum);
        toast_ = Bidi::rtl(QStringLiteral("أُرسل سند الصرف ") + Bidi::ltr(reply["no"].str()) + QStringLiteral(" (")
                           + Bidi::ltr(Fmt::amount(held) + QStringLiteral(" DA"))
                           + QStringLiteral(") للمدير المالي. يُنقص من المستحق عند اعتماده.")
                           + (kept ? QLatin1Char(' ') + Write::firstSentNote(create_.noun()) : QString()));
    }
    // Reached only once the voucher is in. A failed create leaves by exception before this, so the
    // card stays open with what was typed.
    paying_ = false;
    changed_ = true;
    Q_EMIT changed();
    // The reload comes last, so the toast and the closed card stand even if it fails.
    co_await fetch();
}

void SupplierPageModel::back()
{
    // Leaving lets the shell drop this page: hold it until the owner has been told.
    const auto self = shared_from_this();
    // The owner is locked before the shell moves on, so it too lasts until the call at the end. If
    // it has already gone, there is nobody to tell.
    const auto owner = owner_.lock();
    if (shell_) {
        if (shell_->canGoBack())
            shell_->back();
        else
            shell_->openPurchases(QStringLiteral("suppliers"));
    }
    if (changed_ && owner)
        owner->supplierChanged();
}

// A total past any count is unknown (-1): the pager stays and reads "—".
int SupplierPageModel::movesTotal() const
{
    if (!file_)
        return 0;
    // The total is handed over as the number received, not cut to an int first, so the rule can
    // judge a value too large for one.
    return PagerRules::total((*file_)["movesTotal"].num());
}
