/*
 * Holds one page of stock items and the units of a picked item, fetched over the API, and turns
 * them into texts for the view. The setters store a filter first; load() then builds the path from
 * all of them and starts fetch(). Item loads and unit loads take tokens from separate sources, so
 * a new pick never discards a list reply, nor the reverse. Replies are kept as JSON records, and
 * the display texts are made from them on demand, except the unit lines, which go to a row model
 * of their own. The signal changed() announces the state as a whole.
 */
#include "StockModel.h"
#include "Bidi.h"

#include "API.h"
#include "AppModel.h"
#include "Cancel.h"
#include "Figures.h"
#include "Fmt.h"
#include "controls/PagerRules.h"
#include "ShellModel.h"

StockModel::StockModel(ShellModel *shell) : shell_(shell)
{
    // The empty note hides while a load runs.
    connect(this, &PageModel::isBusyChanged, this, &StockModel::changed);
}

void StockModel::start()
{
    load();
}

QUrl StockModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Stock/StockView.qml"));
}

// --- filters ---

void StockModel::setQuery(const QString &text)
{
    if (text == query_)
        return;
    query_ = text;
    // A new text starts from the first page: page 4 of the old result may not exist in the new
    // one.
    page_ = 1;
    Q_EMIT changed();
    // The text shows at once but is sent after the delay; load() reads query_ when it runs, so it
    // sends the text as it stands then.
    debounce(searchDelayMs, [this] { load(); });
}

// The warehouse, category and switch reload only once the first reply was applied: before
// that the choices are stored and the next load sends them.
void StockModel::setWarehouse(std::optional<QString> id)
{
    if (id == warehouse_)
        return;
    warehouse_ = std::move(id);
    reload();
}

void StockModel::setWarehouseText(const QString &id)
{
    // An empty id becomes no value, for which the path leaves out the warehouse parameter; an
    // empty string kept as a value would send the parameter with nothing in it.
    setWarehouse(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

void StockModel::setCategory(const QString &name)
{
    if (name == category_)
        return;
    category_ = name;
    reload();
}

void StockModel::setLowOnly(bool on)
{
    if (on == lowOnly_)
        return;
    lowOnly_ = on;
    reload();
}

void StockModel::reload()
{
    if (loaded_) {
        page_ = 1;
        Q_EMIT changed();
        load();
    } else {
        Q_EMIT changed();
    }
}

void StockModel::setPage(int page)
{
    if (page == page_)
        return;
    // The number is not checked here; once a reply is applied, fetch() replaces it with what
    // PagerRules::served returns.
    page_ = page;
    Q_EMIT changed();
}

// --- loads ---

void StockModel::load()
{
    // The token, the page and the path are fixed before the task starts, so filters changed while
    // the request is out do not alter how its reply is read.
    const qint64 token = latest->next();
    const int page = page_;
    const QString path = Stock::listPath(warehouse_, query_, category_, lowOnly_, page);
    run([this, path, page, token] { return fetch(path, page, token); });
}

QCoro::Task<> StockModel::fetch(QString path, int page, qint64 token)
{
    // shell_ is a QPointer and turns null when the shell is destroyed, so it is tested before each
    // use; Cancelled ends the task.
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    auto getting = latest->newest(token, client->get(path));
    const std::optional<J> reply = co_await getting;
    // No value means that a newer load has taken over: this reply must leave the state as it is.
    if (!reply)
        co_return;
    const Stock::Reply r = Stock::Reply::read(*reply);
    data_ = reply;
    // At most one page is kept: of 25 items sent, the first 20 stay.
    items_ = r.items.mid(0, Stock::pageSize);
    totalItems_ = r.totalItems;
    page_ = PagerRules::served(r.page, page, Stock::pageSize);
    // The filter choices are taken from the first applied reply only and stay the same through
    // later loads. From here on reload() loads at once.
    if (!loaded_) {
        warehouses_ = r.warehouses;
        categories_ = r.categories;
        loaded_ = true;
    }
    Q_EMIT changed();
}

void StockModel::pick(const J &item)
{
    // The selection is announced before its units are asked for, so the panel need not wait for
    // the reply. The path carries the warehouse filter of this moment.
    selected_ = item;
    Q_EMIT changed();
    const qint64 token = unitsLatest_->next();
    const QString path = Stock::unitsPath(item["itemId"].str(), warehouse_);
    run([this, path, token] { return fetchUnits(path, token); });
}

void StockModel::pickRow(int index)
{
    // The index comes from the view and may be -1 or belong to a longer, earlier list; such a pick
    // does nothing.
    if (index >= 0 && index < items_.size())
        pick(items_.at(index));
}

void StockModel::closeUnits()
{
    if (!selected_)
        return;
    selected_.reset();
    Q_EMIT changed();
}

QCoro::Task<> StockModel::fetchUnits(QString path, qint64 token)
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    auto getting = unitsLatest_->newest(token, client->get(path));
    const std::optional<J> reply = co_await getting;
    if (!reply)
        co_return;
    // Sold and lost units are dropped before anything is stored, so the lines and unitsCount()
    // agree: InStock, Sold and Reserved give two lines and a count of 2.
    J::Array held;
    for (const J &unit : reply->arr()) {
        if (Stock::Unit::held(unit))
            held.append(unit);
    }
    units_ = held;
    QList<QVariantMap> lines;
    lines.reserve(units_.size());
    for (const J &unit : units_)
        lines.append(unitOf(unit));
    // A new list of the same length changes the rows in place; another length resets the view.
    unitRows_->setRows(std::move(lines));
    Q_EMIT changed();
}

// --- what the screen shows ---

QVariantMap StockModel::rowOf(const J &item)
{
    // One chip for each warehouse entry of the item; an item without entries gets an empty list.
    QVariantList chips;
    for (const J &w : item["byWarehouse"].arr())
        chips.append(QVariantMap{{QStringLiteral("warehouse"), w["warehouse"].str()}, {QStringLiteral("qty"), Fmt::figure(w["qty"])}});
    return {
        {QStringLiteral("itemId"), item["itemId"].str()},
        {QStringLiteral("name"), item["name"].str()},
        {QStringLiteral("sub"), item["code"].str() + QStringLiteral("  ·  ") + item["category"].str()},
        {QStringLiteral("subShown"), Bidi::line({Bidi::ltr(item["code"].str()), item["category"].str()}, QStringLiteral("  ·  "))},
        {QStringLiteral("cash"), Fmt::money(item["cashPrice"])},
        {QStringLiteral("price12"), Fmt::money(item["price12"])},
        {QStringLiteral("inStock"), Fmt::figure(item["inStock"])},
        {QStringLiteral("inTransit"), Fmt::figure(item["inTransit"])},
        {QStringLiteral("reserved"), Fmt::figure(item["reserved"])},
        {QStringLiteral("soldMonth"), Fmt::figure(item["soldMonth"])},
        {QStringLiteral("level"), item["level"].str()},
        {QStringLiteral("chips"), chips},
    };
}

QVariantMap StockModel::unitOf(const J &record)
{
    // The prefix for a reservation is added only when there is a name, so an unreserved unit gives
    // an empty text and not a lone label.
    const Stock::Unit u = Stock::Unit::read(record);
    return {
        {QStringLiteral("serial"), u.serial},
        {QStringLiteral("place"), u.warehouse + QStringLiteral("  ·  دخل ") + u.receivedOn},
        {QStringLiteral("reservedFor"), u.reservedFor.isEmpty() ? QString() : QStringLiteral("محفوظ لـ ") + u.reservedFor},
        {QStringLiteral("status"), u.status},
    };
}

QVariantList StockModel::rows() const
{
    const QString chosen = selectedId();
    QVariantList list;
    list.reserve(items_.size());
    for (const J &item : items_) {
        QVariantMap row = rowOf(item);
        // With nothing selected the chosen id is empty and would equal that of an item without an
        // id, hence the separate has_value() test.
        row.insert(QStringLiteral("selected"), selected_.has_value() && row.value(QStringLiteral("itemId")).toString() == chosen);
        list.append(row);
    }
    return list;
}

QVariantList StockModel::warehouseOptions() const
{
    // Each option is a pair of value and label. The empty value of the first one comes back
    // through setWarehouseText() as all warehouses.
    QVariantList options{QVariant(QVariantList{QString(), QStringLiteral("كل المخازن")})};
    for (const J &w : warehouses_) {
        const Stock::Warehouse record = Stock::Warehouse::read(w);
        options.append(QVariant(QVariantList{record.id, record.shopName}));
    }
    return options;
}

QVariantList StockModel::categoryItems() const
{
    // Categories have no id: the name is both the value sent and the label shown.
    QVariantList list{QVariant(QVariantList{QString(), QStringLiteral("كل الفئات")})};
    for (const QString &name : categories_)
        list.append(QVariant(QVariantList{name, name}));
    return list;
}

QString StockModel::selectedId() const
{
    return selected_ ? (*selected_)["itemId"].str() : QString();
}

QString StockModel::selectedName() const
{
    return selected_ ? (*selected_)["name"].str() : QString();
}

QString StockModel::unitsCountText(qsizetype n)
{
    return Bidi::rtl(Bidi::ltr(QString::number(n)) + QStringLiteral(" قطعة بأرقامها التسلسلية"));
}

QString StockModel::unitsCount() const
{
    return unitsCountText(units_.size());
}

QString StockModel::millions(double value)
{
    // 12,500,000 is handed to Fmt::one as 12.5.
    return Fmt::one(value / 1'000'000.0);
}

QString StockModel::totalUnits() const
{
    // A dash stands for the total until a reply is applied, so that an unknown total is not taken
    // for zero.
    return data_ ? Fmt::count((*data_)["totalUnits"].num()) : QStringLiteral("—");
}

QString StockModel::totalValue() const
{
    return data_ ? millions((*data_)["totalValue"].num()) : QStringLiteral("—");
}
