/*
 * Drives the purchases screen: it fetches lists and totals from the server, keeps the replies, and
 * words them for display. A change of tab, filter or page updates the state, emits `changed()` and
 * starts a load; the reply is stored and `changed()` goes out again. Each `changed()` also
 * rebuilds the three display lists, so stored data has to be in place before the signal. Invoices,
 * drafts and returns share one page number, one total and one request counter, while suppliers and
 * the summary have counters of their own. Failed loads leave the previous data standing.
 */
#include "PurchasesModel.h"

#include "API.h"
#include "AppModel.h"
#include "Bidi.h"
#include "Clock.h"
#include "Fmt.h"
#include "PWords.h"
#include "PurchaseDetailModel.h"
#include "PurchaseInvoiceModel.h"
#include "PurchaseReturnModel.h"
#include "ShellModel.h"
#include "SupplierFormModel.h"
#include "SupplierPageModel.h"

#include <algorithm>
#include <cmath>

// The keys are what `rangeFrom()` tests, so a new key also needs a branch there; without one it
// filters nothing, just as "all" does.
const QList<std::pair<QString, QString>> PurchasesModel::periods = {
    {QStringLiteral("30"), QStringLiteral("آخر 30 يوماً")},
    {QStringLiteral("month"), QStringLiteral("هذا الشهر")},
    {QStringLiteral("year"), QStringLiteral("هذه السنة")},
    {QStringLiteral("all"), QStringLiteral("كل الفترات")},
};

PurchasesModel::PurchasesModel(ShellModel *shell, QString tab) : shell_(shell), tab_(std::move(tab))
{
    // Connected before anyone else can connect to this object, so with direct connections the row
    // lists are already rebuilt when later listeners hear the signal.
    connect(this, &PurchasesModel::changed, this, &PurchasesModel::refreshLists);
}

QUrl PurchasesModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/PurchaseList/PurchasesView.qml"));
}

void PurchasesModel::start()
{
    run([this] { return firstLoad(); });
}

// The steps run one after another. `loadSummary()` handles its own failures, so a summary that
// can't be fetched still lets the tab load.
QCoro::Task<> PurchasesModel::firstLoad()
{
    auto choosing = runAsync([this] { return loadChoices(); });
    co_await choosing;
    co_await loadSummary();
    co_await loadTab();
}

// Every request of this page goes through here. With no shell, app or client left it throws
// `Cancelled`, which the loads that catch it pass to `failed()`, where it stays silent.
QCoro::Task<J> PurchasesModel::get(QString path)
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    // Kept in a local so that nothing after this point goes back through `shell_`, which can
    // become null while the reply is awaited.
    auto client = shell_->app->api;
    auto getting = client->get(path);
    co_return co_await getting;
}

QCoro::Task<> PurchasesModel::loadChoices()
{
    auto gettingWarehouses = get(QStringLiteral("api/purchases/warehouses"));
    const J warehouses = co_await gettingWarehouses;
    warehouseChoices_ = warehouses.arr();
    // Signalled before the suppliers are requested, so the warehouse choices can be used without
    // waiting for the second reply.
    Q_EMIT changed();
    auto gettingSuppliers = get(QStringLiteral("api/suppliers"));
    const J suppliers = co_await gettingSuppliers;
    supplierChoices_ = sortedByName(suppliers.arr());
    Q_EMIT changed();
}

J::Array PurchasesModel::sortedByName(J::Array suppliers)
{
    // Compared as Unicode scalars after NFC, never by the user's locale: the order is the same on
    // every computer, and a name typed in decomposed form sorts with its composed twin.
    std::vector<std::pair<std::u32string, J>> keyed;
    // Each key is worked out once and sorted along with its record; normalising inside the
    // comparison would repeat the work for every pair compared.
    keyed.reserve(suppliers.size());
    for (const J &s : suppliers) {
        // UCS-4 rather than QString's UTF-16 order: a character beyond U+FFFF is stored there as
        // surrogates from 0xD800 up, and would sort before U+FB50 although its scalar value is
        // higher.
        const QList<uint> scalars = s["name"].str().normalized(QString::NormalizationForm_C).toUcs4();
        keyed.emplace_back(std::u32string(scalars.begin(), scalars.end()), s);
    }
    // Only the names are compared, and the sort is stable, so suppliers with equal names stay in
    // the order the server sent.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    J::Array out;
    out.reserve(qsizetype(keyed.size()));
    for (auto &k : keyed)
        out.push_back(std::move(k.second));
    return out;
}

// Must be given a live exception, as the load methods do from inside their catch blocks.
// Rethrowing it is how its type is found: an `APIError` becomes the page's error text, anything
// else is dropped.
void PurchasesModel::failed(const std::exception_ptr &e)
{
    try {
        std::rethrow_exception(e);
    } catch (const APIError &err) {
        setError(err.description());
    } catch (...) {
        // A cancelled request says nothing.
    }
}

// Any tab key other than "returns" and "suppliers" loads invoice rows; `loadRows()` then tells
// "drafts" from the rest.
QCoro::Task<> PurchasesModel::loadTab()
{
    if (tab_ == QLatin1String("returns"))
        co_await loadReturns();
    else if (tab_ == QLatin1String("suppliers"))
        co_await searchSuppliers();
    else
        co_await loadRows();
}

QCoro::Task<> PurchasesModel::loadRows()
{
    // Taken before the request goes out. If the user types "ab" and then "abc", the second load
    // takes a newer token, and a late reply for "ab" fails the check below instead of replacing
    // the newer rows.
    const qint64 token = latest->next();
    // The status is left empty for every tab but "drafts". Typed text goes through `API::q` so
    // that characters such as & can't split the query string.
    QString path = QStringLiteral("api/purchases/rows?status=")
                   + (tab_ == QLatin1String("drafts") ? QStringLiteral("drafts") : QString())
                   + QStringLiteral("&q=") + API::q(query_) + QStringLiteral("&page=") + QString::number(page_);
    // An empty filter means all, so its parameter is left out rather than sent blank.
    if (!supplierFilter_.isEmpty())
        path += QStringLiteral("&supplierId=") + API::q(supplierFilter_);
    if (!warehouseFilter_.isEmpty())
        path += QStringLiteral("&warehouseId=") + API::q(warehouseFilter_);
    if (const auto from = rangeFrom(period_))
        path += QStringLiteral("&from=") + *from;
    J reply;
    try {
        reply = co_await get(path);
    } catch (...) {
        // Returning here leaves `rowsLoaded_` as it was. After a tab change that is false, so a
        // failed load is not shown as an empty list.
        failed(std::current_exception());
        co_return;
    }
    if (!latest->isCurrent(token))
        co_return;
    if (reply.kind() == J::Kind::Obj) {
        // Capped at one page, so the rows can't outnumber the range that `rangeText()` announces.
        rows_ = reply["items"].arr().mid(0, pageSize);
        total_ = int(reply["total"].integer());
        sum_ = reply["sum"].num();
    } else {
        // A reply that is not an object counts as an empty result: rows, total and sum are cleared
        // together so that no old total stands over an empty list.
        rows_.clear();
        total_ = 0;
        sum_ = 0;
    }
    rowsLoaded_ = true;
    Q_EMIT changed();
}

QCoro::Task<> PurchasesModel::loadReturns()
{
    // The returns share the rows' counter: a late reply of the other list, or of another page,
    // must not show its rows or total under this one.
    const qint64 token = latest->next();
    J reply;
    try {
        auto getting = get(QStringLiteral("api/purchase-returns?page=") + QString::number(page_));
        reply = co_await getting;
    } catch (...) {
        failed(std::current_exception());
        co_return;
    }
    if (!latest->isCurrent(token))
        co_return;
    if (reply.kind() == J::Kind::Obj) {
        // `rows_` is left alone here; only the total and the loaded flag are shared with the
        // invoice list.
        returns_ = reply["items"].arr().mid(0, pageSize);
        total_ = int(reply["total"].integer());
    } else {
        returns_.clear();
        total_ = 0;
    }
    rowsLoaded_ = true;
    Q_EMIT changed();
}

QCoro::Task<> PurchasesModel::loadSummary()
{
    // The newest request wins, not the last reply to arrive.
    const qint64 token = summaryLatest_.next();
    J reply;
    try {
        auto getting = get(QStringLiteral("api/purchases/summary"));
        reply = co_await getting;
    } catch (...) {
        failed(std::current_exception());
        co_return;
    }
    if (!summaryLatest_.isCurrent(token))
        co_return;
    // Until the first reply is stored the summary is null, which `cards()`, `draftsCard()` and
    // `tabItems()` test to show a dash or no badge instead of zeros.
    summary_ = reply;
    Q_EMIT changed();
}

QCoro::Task<> PurchasesModel::searchSuppliers()
{
    // A counter separate from the rows' one, so a supplier search and a rows load never cancel
    // each other.
    const qint64 token = supplierLatest_.next();
    const QString path = QStringLiteral("api/suppliers?q=") + API::q(supplierQuery_) + QStringLiteral("&filter=")
                         + (supplierFilterKey_ == QLatin1String("all") ? QString() : API::q(supplierFilterKey_));
    J reply;
    try {
        reply = co_await get(path);
    } catch (...) {
        failed(std::current_exception());
        co_return;
    }
    if (!supplierLatest_.isCurrent(token))
        co_return;
    suppliers_ = reply.arr();
    // Only positive balances are added; a credit with one supplier does not lower what is owed to
    // others. Balances of 500, -120 and 80 give 580.
    suppliersOwed_ = 0;
    for (const J &s : suppliers_) {
        const double balance = s["balance"].num();
        if (balance > 0)
            suppliersOwed_ += balance;
    }
    // Rounds up, with at least one page: 41 suppliers give (41 + 19) / 20 = 3 pages, and none give
    // 1.
    const int pages = std::max(1, int((suppliers_.size() + supplierPageSize - 1) / supplierPageSize));
    // A shorter list can leave the current page past the end; with page 3 open and 25 suppliers
    // returned, it falls back to page 2.
    supplierPage_ = std::min(supplierPage_, pages);
    suppliersLoaded_ = true;
    Q_EMIT changed();
}

void PurchasesModel::setTab(const QString &tab)
{
    // Setting the same tab again does nothing, not even a reload; `onSupplierSaved()` has to allow
    // for this.
    if (tab == tab_)
        return;
    tab_ = tab;
    tabChanged();
}

void PurchasesModel::tabChanged()
{
    // Reset before the load starts, because the load reads `page_` for its request. Clearing
    // `rowsLoaded_` holds back the "empty" notices, as the old list's state says nothing about the
    // new tab.
    page_ = 1;
    rowsLoaded_ = false;
    Q_EMIT changed();
    run([this] { return loadTab(); });
}

void PurchasesModel::reloadRows()
{
    run([this] { return loadRows(); });
}

// Used by the pager buttons, which move only the server-paged lists; supplier pages are cut from
// memory and need no request.
void PurchasesModel::reloadPage()
{
    if (tab_ == QLatin1String("returns"))
        run([this] { return loadReturns(); });
    else
        reloadRows();
}

void PurchasesModel::setQuery(const QString &text)
{
    if (text == query_)
        return;
    query_ = text;
    // New text can match fewer rows, so the old page number might lie past the end of the result.
    page_ = 1;
    Q_EMIT changed();
    // The delayed search holds only a weak pointer, so waiting for the typing to pause does not
    // keep a closed page alive.
    std::weak_ptr<PageModel> weak = weak_from_this();
    typing_.run(false, [weak] { return typedRows(weak); });
}

// `field` is a reference to the member being changed, which lets the three setters below share the
// same compare, store and reload steps.
void PurchasesModel::setRowsFilter(QString &field, const QString &value)
{
    if (value == field)
        return;
    field = value;
    page_ = 1;
    Q_EMIT changed();
    reloadRows();
}

void PurchasesModel::setSupplierFilter(const QString &id) { setRowsFilter(supplierFilter_, id); }
void PurchasesModel::setWarehouseFilter(const QString &id) { setRowsFilter(warehouseFilter_, id); }
void PurchasesModel::setPeriod(const QString &key) { setRowsFilter(period_, key); }

void PurchasesModel::setSupplierQuery(const QString &text)
{
    if (text == supplierQuery_)
        return;
    supplierQuery_ = text;
    supplierPage_ = 1;
    Q_EMIT changed();
    std::weak_ptr<PageModel> weak = weak_from_this();
    supplierTyping_.run(false, [weak] { return typedSuppliers(weak); });
}

void PurchasesModel::setSupplierFilterKey(const QString &key)
{
    if (key == supplierFilterKey_)
        return;
    supplierFilterKey_ = key;
    supplierPage_ = 1;
    Q_EMIT changed();
    run([this] { return searchSuppliers(); });
}

// No request is made: `changed()` makes `refreshLists()` cut the new page from the suppliers
// already held. The number is not clamped here; `supplierRows()` returns nothing for a page out of
// range.
void PurchasesModel::setSupplierPage(int page)
{
    if (page == supplierPage_)
        return;
    supplierPage_ = page;
    Q_EMIT changed();
}

void PurchasesModel::nextPage()
{
    // Stops when the current page already reaches the total: with 61 rows, page 2 ends at 60 and
    // may advance, page 3 covers up to 90 and may not. The product is 64-bit so a large page
    // number can't overflow. `canNext()` applies the same test.
    if (qint64(page_) * pageSize >= total_)
        return;
    ++page_;
    Q_EMIT changed();
    reloadPage();
}

void PurchasesModel::prevPage()
{
    if (page_ < 2)
        return;
    --page_;
    Q_EMIT changed();
    reloadPage();
}

void PurchasesModel::supplierChanged()
{
    run([this] { return suppliersThenSummary(); });
}

// In sequence, so the list shows its new balances first and the summary cards follow.
QCoro::Task<> PurchasesModel::suppliersThenSummary()
{
    co_await searchSuppliers();
    co_await loadSummary();
}

// Static, with the weak pointer taken by value, so the coroutine owns its copy. If the page is
// gone it ends at once; otherwise `self` keeps the page alive until the load has finished.
QCoro::Task<> PurchasesModel::typedRows(std::weak_ptr<PageModel> page)
{
    if (auto self = std::static_pointer_cast<PurchasesModel>(page.lock()))
        co_await self->loadRows();
}

QCoro::Task<> PurchasesModel::typedSuppliers(std::weak_ptr<PageModel> page)
{
    if (auto self = std::static_pointer_cast<PurchasesModel>(page.lock()))
        co_await self->searchSuppliers();
}

std::optional<QString> PurchasesModel::rangeFrom(const QString &period)
{
    // The user's local day, not UTC, so the ranges turn over at local midnight. On 15 March of a
    // common year, "30" starts at 13 February, "month" at 1 March and "year" at 1 January.
    const QDate today = Clock::now().toLocalTime().date();
    QDate from;
    if (period == QLatin1String("30"))
        from = today.addDays(-30);
    else if (period == QLatin1String("month"))
        from = QDate(today.year(), today.month(), 1);
    else if (period == QLatin1String("year"))
        from = QDate(today.year(), 1, 1);
    else
        return std::nullopt;
    return from.toString(QStringLiteral("yyyy-MM-dd"));
}

QString PurchasesModel::rangeText() const
{
    if (total_ == 0)
        return tab_ == QLatin1String("returns") ? QStringLiteral("لا مردودات") : QStringLiteral("لا فواتير");
    // With page 2 and a total of 45, the first is 60 - 29 = 31 and the last is min(45, 60) = 45,
    // so the last page shows its true end.
    const qint64 a = qint64(page_) * pageSize - (pageSize - 1);
    const qint64 b = std::min<qint64>(total_, qint64(page_) * pageSize);
    return QString::number(a) + QStringLiteral(" – ") + QString::number(b) + QStringLiteral(" من ") + Fmt::count(total_);
}

QString PurchasesModel::monthName() const
{
    // An invalid date has month 0, which would index before the start of the table; the clamp
    // keeps the index within 0 to 11.
    const int month = std::clamp(Clock::now().toLocalTime().date().month(), 1, 12);
    return Fmt::monthNames[size_t(month - 1)].toString();
}

// One page of the supplier list: with 45 suppliers, page 3 runs from 40 to min(45, 60) and gives 5
// rows. Page 0 or below, or a page past the end, gives an empty array.
J::Array PurchasesModel::supplierRows() const
{
    const qsizetype from = qsizetype(supplierPage_ - 1) * supplierPageSize;
    if (from < 0 || from >= suppliers_.size())
        return {};
    const qsizetype to = std::min<qsizetype>(suppliers_.size(), qsizetype(supplierPage_) * supplierPageSize);
    return suppliers_.mid(from, to - from);
}

std::pair<QString, QString> PurchasesModel::suppliersFooter() const
{
    // A query of blanks counts as none, so the label then leaves out the "matching" wording. Count
    // and amount cover the whole list, not just the page on view.
    const QString t = trimBlanks(supplierQuery_);
    const QString n = Fmt::count(double(suppliers_.size()));
    const QString label = t.isEmpty() ? n + QStringLiteral(" مورد · المستحق لهم: ")
                                      : n + QStringLiteral(" مورد يطابق «") + t + QStringLiteral("» · المستحق لهم: ");
    return {label, Fmt::money(suppliersOwed_)};
}

void PurchasesModel::openRow(const J &row)
{
    if (!shell_)
        return;
    // A draft opens in the invoice editor; received and cancelled invoices get their details page.
    if (row["status"].str() == QLatin1String("Draft"))
        shell_->open<PurchaseInvoiceModel>(row.id(), false, std::nullopt);
    else
        shell_->open<PurchaseDetailModel>(row.id());
}

void PurchasesModel::openReturn(const J &row)
{
    if (!shell_)
        return;
    shell_->open<PurchaseReturnModel>(row["purchaseId"].opt(), row.id(), std::nullopt);
}

void PurchasesModel::openRowAt(int index)
{
    // The index comes from the screen and may be out of date after a reload, so it is checked
    // against the rows held now.
    if (index >= 0 && index < rows_.size())
        openRow(rows_[index]);
}

void PurchasesModel::openReturnAt(int index)
{
    if (index >= 0 && index < returns_.size())
        openReturn(returns_[index]);
}

void PurchasesModel::openSupplierAt(int index)
{
    // The index counts within the visible page, so it is applied to the same slice the screen
    // shows: index 3 on page 2 is `suppliers_[23]`.
    const J::Array shown = supplierRows();
    if (index >= 0 && index < shown.size())
        openSupplierFile(shown[index].id(), std::nullopt);
}

void PurchasesModel::openSupplierFile(const QString &id, std::optional<QString> toast)
{
    openSupplier(id, toast.value_or(QString()));
}

void PurchasesModel::newReturn()
{
    if (shell_)
        shell_->open<PurchaseReturnModel>(std::nullopt, std::nullopt, std::nullopt);
}

void PurchasesModel::newSupplier()
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        return;
    // The page owns the form, so its callbacks hold the page weakly; strong pointers kept inside
    // the form would make a cycle that frees neither.
    std::weak_ptr<PageModel> weak = weak_from_this();
    supplierForm_ = SupplierFormModel::make(
        shell_->app->api, std::nullopt, std::nullopt, false,
        [weak](const J &reply) {
            if (auto self = std::static_pointer_cast<PurchasesModel>(weak.lock()))
                self->onSupplierSaved(reply);
        },
        [weak] {
            if (auto self = std::static_pointer_cast<PurchasesModel>(weak.lock())) {
                self->supplierForm_.reset();
                Q_EMIT self->changed();
            }
        });
    Q_EMIT changed();
}

void PurchasesModel::onSupplierSaved(const J &saved)
{
    supplierForm_.reset();
    Q_EMIT changed();
    // `setTab()` ignores the tab already open, so in that case the list is searched again
    // directly; otherwise the switch itself loads it.
    if (tab_ == QLatin1String("suppliers"))
        run([this] { return searchSuppliers(); });
    else
        setTab(QStringLiteral("suppliers"));
    // The supplier count on the tab comes from the summary, so it has to be fetched again too.
    run([this] { return loadSummary(); });
    const J s = saved["supplier"];
    openSupplierFile(s.id(), Bidi::rtl(QStringLiteral("أُضيف المورد ") + Bidi::part(s["name"].str()) + QStringLiteral(" برمز ")
                                       + Bidi::ltr(s["code"].str()) + QStringLiteral(".")));
}

// Defined here because the header only forward-declares the form's class, and turning its pointer
// into a `QObject *` needs the full type.
QObject *PurchasesModel::supplierFormObject() const
{
    return supplierForm_.get();
}

// --- what the screen shows ---

void PurchasesModel::refreshLists()
{
    QList<QVariantMap> rows;
    for (const J &r : rows_)
        rows.append(rowTexts(r));
    rowList_.setRows(std::move(rows));
    QList<QVariantMap> returns;
    for (const J &r : returns_)
        returns.append(returnTexts(r));
    returnList_.setRows(std::move(returns));
    QList<QVariantMap> suppliers;
    // Only the visible page of suppliers is worded, while the other two lists already hold a
    // single page.
    for (const J &s : supplierRows())
        suppliers.append(supplierTexts(s, supplierQuery_));
    supplierList_.setRows(std::move(suppliers));
}

QVariantMap PurchasesModel::rowTexts(const J &row)
{
    const bool draft = row["status"].str() == QLatin1String("Draft");
    const auto [code, label] = PWordsRules::badge(row);
    return {
        {QStringLiteral("id"), row["id"].str()},   // the record, for the keyboard to stay on
        {QStringLiteral("draft"), draft},
        {QStringLiteral("first"), draft ? QStringLiteral("مسودة") : row["no"].str()},
        {QStringLiteral("ref"), PWordsRules::rowRef(row)},
        {QStringLiteral("supplier"), row["supplierName"].str()},
        {QStringLiteral("sub"), PWordsRules::rowSub(row)},
        {QStringLiteral("date"), Fmt::date(row["date"])},
        {QStringLiteral("warehouse"), row["warehouse"].str()},
        {QStringLiteral("units"), Fmt::count(row["units"].num())},
        {QStringLiteral("total"), Fmt::money(row["total"])},
        {QStringLiteral("badgeCode"), code},
        {QStringLiteral("badgeLabel"), label},
        {QStringLiteral("dot"), !row["legacy"].boolean()},
        {QStringLiteral("returned"), row["returned"].num() > 0},
    };
}

QVariantMap PurchasesModel::returnTexts(const J &row)
{
    const auto [code, label] = PWordsRules::returnBadge(row);
    // The note stands in when no reason was recorded.
    const QString reason = row["reason"].str();
    return {
        {QStringLiteral("no"), row["no"].str()},
        {QStringLiteral("supplier"), row["supplierName"].str()},
        {QStringLiteral("from"), PWordsRules::returnFrom(row)},
        {QStringLiteral("date"), Fmt::date(row["date"])},
        {QStringLiteral("reason"), reason.isEmpty() ? row["note"].str() : reason},
        {QStringLiteral("pieces"), PWordsRules::returnPieces(row)},
        {QStringLiteral("total"), Fmt::money(row["total"])},
        {QStringLiteral("badgeCode"), code},
        {QStringLiteral("badgeLabel"), label},
        {QStringLiteral("dot"), !row["legacy"].boolean()},
    };
}

QVariantMap PurchasesModel::supplierTexts(const J &supplier, const QString &query)
{
    const QString name = supplier["name"].str();
    // Finds the part of the name that matches the query; its start and length go to the screen as
    // separate values.
    const QVariantMap mark = PWordsRules::mark(name, query);
    const QString phone = supplier["phone"].str();
    const QString last = supplier["lastPurchase"].str();
    // U+200E before the phone is the left-to-right mark, which keeps the number in reading order
    // within Arabic text. `owes` needs a balance above 0.005, so a tiny floating-point remainder
    // such as 0.001 is not flagged as a debt.
    return {
        {QStringLiteral("name"), name},
        {QStringLiteral("markFrom"), mark.value(QStringLiteral("from"))},
        {QStringLiteral("markLength"), mark.value(QStringLiteral("length"))},
        {QStringLiteral("code"), supplier["code"].str()},
        {QStringLiteral("phone"), phone.isEmpty() ? QStringLiteral("—") : QStringLiteral("\u200E") + Fmt::phone(phone)},
        {QStringLiteral("lastPurchase"), last.isEmpty() ? QStringLiteral("—") : Fmt::date(last)},
        {QStringLiteral("lastKnown"), !last.isEmpty()},
        {QStringLiteral("purchased"), Fmt::money(supplier["purchasedYear"])},
        {QStringLiteral("paid"), Fmt::money(supplier["paidYear"])},
        {QStringLiteral("balance"), Fmt::money(supplier["balance"])},
        {QStringLiteral("owes"), supplier["balance"].num() > 0.005},
    };
}

QVariantList PurchasesModel::supplierOptions() const
{
    // The first choice has an empty key, which `loadRows()` reads as no supplier filter.
    QVariantList out{QVariantMap{{QStringLiteral("key"), QString()}, {QStringLiteral("label"), QStringLiteral("كل الموردين")}}};
    for (const J &s : supplierChoices_)
        out.append(QVariantMap{{QStringLiteral("key"), s.id()}, {QStringLiteral("label"), s["name"].str()}});
    return out;
}

QVariantList PurchasesModel::warehouseOptions() const
{
    QVariantList out{QVariantMap{{QStringLiteral("key"), QString()}, {QStringLiteral("label"), QStringLiteral("كل المخازن")}}};
    for (const J &w : warehouseChoices_)
        out.append(QVariantMap{{QStringLiteral("key"), w.id()}, {QStringLiteral("label"), w["shopName"].str()}});
    return out;
}

QVariantList PurchasesModel::periodOptions() const
{
    QVariantList out;
    for (const auto &[key, label] : periods)
        out.append(QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), label}});
    return out;
}

QVariantList PurchasesModel::cards() const
{
    // Captured by value in the helper below, so all the cards switch together from placeholders to
    // figures once the summary has come.
    const bool none = summary_.isNull();
    const J &s = summary_;
    auto card = [none](QString label, const J &amount, const QString &sub, const char *tone) {
        return QVariantMap{{QStringLiteral("label"), label},
                           {QStringLiteral("value"), none ? QStringLiteral("—") : Fmt::money(amount)},
                           {QStringLiteral("sub"), none ? QStringLiteral(" ") : sub},
                           {QStringLiteral("tone"), QString::fromLatin1(tone)}};
    };
    const QString month = monthName();
    return {
        card(QStringLiteral("المستحق للموردين"), s["owedTotal"],
             QStringLiteral("عند ") + QString::number(s["owedSuppliers"].integer()) + QStringLiteral(" مورداً"), "late"),
        card(QStringLiteral("مشتريات ") + month, s["purchasedMonth"],
             QString::number(s["receivedMonth"].integer()) + QStringLiteral(" فاتورة مستلمة"), "ink"),
        card(QStringLiteral("المسدد للموردين في ") + month, s["paidMonth"],
             QString::number(s["paymentsMonth"].integer()) + QStringLiteral(" تسديدات"), "ok"),
    };
}

QVariantMap PurchasesModel::draftsCard() const
{
    const QString last = summary_["lastDraft"].str();
    return {{QStringLiteral("value"), summary_.isNull() ? QStringLiteral("—") : summary_["drafts"].str()},
            {QStringLiteral("sub"), last.isEmpty() ? QStringLiteral("لا مسودات مفتوحة") : QStringLiteral("آخرها ") + last}};
}

QVariantList PurchasesModel::tabItems() const
{
    const bool none = summary_.isNull();
    auto tab = [](const char *key, QString label, QString badge) {
        return QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)}, {QStringLiteral("label"), label},
                           {QStringLiteral("badge"), badge}};
    };
    return {
        tab("invoices", QStringLiteral("فواتير الشراء"), {}),
        tab("drafts", QStringLiteral("المسودات"), none ? QString() : summary_["drafts"].str()),
        tab("returns", QStringLiteral("المردودات"), {}),
        tab("suppliers", QStringLiteral("الموردون"), none ? QString() : Fmt::count(summary_["suppliers"].num())),
    };
}

// Uses the total the server reported, so it counts all the pages and not just the rows held.
QString PurchasesModel::countText() const
{
    return Fmt::count(total_) + QStringLiteral(" فاتورة · ");
}

QString PurchasesModel::sumText() const
{
    return Fmt::money(sum_);
}

void PurchasesModel::newInvoice()
{
    if (shell_)
        shell_->open<PurchaseInvoiceModel>(std::nullopt, true, std::nullopt);
}

void PurchasesModel::openSupplier(const QString &id, const QString &toast)
{
    if (!shell_)
        return;
    // Needs the page to be owned by a `shared_ptr`, or `shared_from_this()` throws. The supplier's
    // file gets only a weak pointer, so it does not keep this page alive.
    const std::weak_ptr<PurchasesModel> owner = std::static_pointer_cast<PurchasesModel>(shared_from_this());
    auto file = shell_->open<SupplierPageModel>(id, owner);
    if (file && !toast.isEmpty())
        file->setToast(toast);
}
