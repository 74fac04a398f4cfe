#include "PurchasesModel.h"

#include "API.h"
#include "AppModel.h"
#include "Clock.h"
#include "Fmt.h"
#include "PurchaseInvoiceModel.h"
#include "ShellModel.h"
#include "SupplierPageModel.h"

#include <algorithm>
#include <cmath>

const QList<std::pair<QString, QString>> PurchasesModel::periods = {
    {QStringLiteral("30"), QStringLiteral("آخر 30 يوماً")},
    {QStringLiteral("month"), QStringLiteral("هذا الشهر")},
    {QStringLiteral("year"), QStringLiteral("هذه السنة")},
    {QStringLiteral("all"), QStringLiteral("كل الفترات")},
};

PurchasesModel::PurchasesModel(ShellModel *shell, QString tab) : shell_(shell), tab_(std::move(tab)) {}

QUrl PurchasesModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/PurchaseList/PurchasesStand.qml"));
}

void PurchasesModel::start()
{
    run([this] { return firstLoad(); });
}

QCoro::Task<> PurchasesModel::firstLoad()
{
    co_await runAsync([this] { return loadChoices(); });
    co_await loadSummary();
    co_await loadTab();
}

QCoro::Task<J> PurchasesModel::get(QString path)
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    co_return co_await client->get(path);
}

QCoro::Task<> PurchasesModel::loadChoices()
{
    const J warehouses = co_await get(QStringLiteral("api/purchases/warehouses"));
    warehouseChoices_ = warehouses.arr();
    Q_EMIT changed();
    const J suppliers = co_await get(QStringLiteral("api/suppliers"));
    supplierChoices_ = sortedByName(suppliers.arr());
    Q_EMIT changed();
}

J::Array PurchasesModel::sortedByName(J::Array suppliers)
{
    // Compared as Unicode scalars after NFC, never by the user's locale: the order is the same on
    // every computer, and a name typed in decomposed form sorts with its composed twin.
    std::vector<std::pair<std::u32string, J>> keyed;
    keyed.reserve(suppliers.size());
    for (const J &s : suppliers) {
        const QList<uint> scalars = s["name"].str().normalized(QString::NormalizationForm_C).toUcs4();
        keyed.emplace_back(std::u32string(scalars.begin(), scalars.end()), s);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    J::Array out;
    out.reserve(qsizetype(keyed.size()));
    for (auto &k : keyed)
        out.push_back(std::move(k.second));
    return out;
}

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
    const qint64 token = latest->next();
    QString path = QStringLiteral("api/purchases/rows?status=")
                   + (tab_ == QLatin1String("drafts") ? QStringLiteral("drafts") : QString())
                   + QStringLiteral("&q=") + API::q(query_) + QStringLiteral("&page=") + QString::number(page_);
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
        failed(std::current_exception());
        co_return;
    }
    if (!latest->isCurrent(token))
        co_return;
    if (reply.kind() == J::Kind::Obj) {
        rows_ = reply["items"].arr();
        total_ = int(reply["total"].integer());
        sum_ = reply["sum"].num();
    } else {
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
        reply = co_await get(QStringLiteral("api/purchase-returns?page=") + QString::number(page_));
    } catch (...) {
        failed(std::current_exception());
        co_return;
    }
    if (!latest->isCurrent(token))
        co_return;
    if (reply.kind() == J::Kind::Obj) {
        returns_ = reply["items"].arr();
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
        reply = co_await get(QStringLiteral("api/purchases/summary"));
    } catch (...) {
        failed(std::current_exception());
        co_return;
    }
    if (!summaryLatest_.isCurrent(token))
        co_return;
    summary_ = reply;
    Q_EMIT changed();
}

QCoro::Task<> PurchasesModel::searchSuppliers()
{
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
    suppliersOwed_ = 0;
    for (const J &s : suppliers_) {
        const double balance = s["balance"].num();
        if (balance > 0)
            suppliersOwed_ += balance;
    }
    const int pages = std::max(1, int((suppliers_.size() + supplierPageSize - 1) / supplierPageSize));
    supplierPage_ = std::min(supplierPage_, pages);
    suppliersLoaded_ = true;
    Q_EMIT changed();
}

void PurchasesModel::setTab(const QString &tab)
{
    if (tab == tab_)
        return;
    tab_ = tab;
    tabChanged();
}

void PurchasesModel::tabChanged()
{
    page_ = 1;
    rowsLoaded_ = false;
    Q_EMIT changed();
    run([this] { return loadTab(); });
}

void PurchasesModel::reloadRows()
{
    run([this] { return loadRows(); });
}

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
    page_ = 1;
    Q_EMIT changed();
    std::weak_ptr<PageModel> weak = weak_from_this();
    typing_.run(false, [weak] { return typedRows(weak); });
}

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

void PurchasesModel::setSupplierPage(int page)
{
    if (page == supplierPage_)
        return;
    supplierPage_ = page;
    Q_EMIT changed();
}

void PurchasesModel::nextPage()
{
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

QCoro::Task<> PurchasesModel::suppliersThenSummary()
{
    co_await searchSuppliers();
    co_await loadSummary();
}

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
    const qint64 a = qint64(page_) * pageSize - (pageSize - 1);
    const qint64 b = std::min<qint64>(total_, qint64(page_) * pageSize);
    return QString::number(a) + QStringLiteral(" – ") + QString::number(b) + QStringLiteral(" من ") + Fmt::count(total_);
}

QString PurchasesModel::monthName() const
{
    const int month = std::clamp(Clock::now().toLocalTime().date().month(), 1, 12);
    return Fmt::monthNames[size_t(month - 1)].toString();
}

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
    const QString t = trimBlanks(supplierQuery_);
    const QString n = Fmt::count(double(suppliers_.size()));
    const QString label = t.isEmpty() ? n + QStringLiteral(" مورد · المستحق لهم: ")
                                      : n + QStringLiteral(" مورد يطابق «") + t + QStringLiteral("» · المستحق لهم: ");
    return {label, QStringLiteral("\u200E") + Fmt::amount(suppliersOwed_) + QStringLiteral(" DA")};
}

void PurchasesModel::openRow(const J &row)
{
    if (!shell_)
        return;
    // A draft opens in the invoice editor; received and cancelled invoices get their details page.
    if (row["status"].str() == QLatin1String("Draft"))
        shell_->push(PageModel::make<PurchaseInvoiceModel>(shell_.data(), row.id(), false, std::nullopt));
}

void PurchasesModel::newInvoice()
{
    if (shell_)
        shell_->push(PageModel::make<PurchaseInvoiceModel>(shell_.data(), std::nullopt, true, std::nullopt));
}

void PurchasesModel::openSupplier(const QString &id, const QString &toast)
{
    if (!shell_)
        return;
    auto file = PageModel::make<SupplierPageModel>(shell_.data(), id, std::static_pointer_cast<PurchasesModel>(shared_from_this()));
    if (!toast.isEmpty())
        file->setToast(toast);
    shell_->push(file);
}
