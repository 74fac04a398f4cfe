#include "TeamPerformanceModel.h"

#include "API.h"
#include "Bidi.h"
#include "AppModel.h"
#include "EmployeePerformanceModel.h"
#include "PerfScreen.h"
#include "ShellModel.h"
#include "WatchEmployeeModel.h"
#include "WatchPeriod.h"

#include <algorithm>

TeamPerformanceModel::TeamPerformanceModel(ShellModel *shell) : shell_(shell) {}

TeamPerformanceModel::~TeamPerformanceModel() = default;

QUrl TeamPerformanceModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Performance/TeamPerformanceView.qml"));
}

std::shared_ptr<API> TeamPerformanceModel::api() const
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        return nullptr;
    return shell_->app->api;
}

void TeamPerformanceModel::start()
{
    // Busy from the start: the shops come first, then the figures.
    run([this] { return starting(); });
}

QCoro::Task<> TeamPerformanceModel::starting()
{
    if (auto client = api()) {
        try {
            auto getting = client->get(QStringLiteral("api/setup"));
            const J setup = co_await getting;
            shops_ = setup["shops"].arr();
            Q_EMIT changed();
        } catch (const APIError &) {
            // Without the shops the filter offers all shops alone; the figures still load.
        }
    }
    co_await loading();
}

void TeamPerformanceModel::setPeriod(const QString &key)
{
    if (period_ == key)
        return;
    period_ = key;
    Q_EMIT periodChanged();
    load();
}

void TeamPerformanceModel::setShopId(const QString &id)
{
    if (shopId_ == id)
        return;
    shopId_ = id;
    Q_EMIT shopIdChanged();
    load();
}

QString TeamPerformanceModel::teamPath() const
{
    const QString q = WatchPeriod::query(period_, shopId_);
    QString path = QStringLiteral("api/performance/team");
    if (!q.isEmpty())
        path += u'?' + q;
    return path;
}

void TeamPerformanceModel::load()
{
    run([this] { return loading(); });
}

QCoro::Task<> TeamPerformanceModel::loading()
{
    // A quick change of period or shop overlaps loads: only the newest reply is shown.
    const qint64 token = latest->next();
    auto client = api();
    if (!client)
        throw Cancelled();
    try {
        auto getting = client->get(teamPath());
        const J reply = co_await getting;
        if (!latest->isCurrent(token))
            co_return;
        data_ = reply;
        Q_EMIT changed();
    } catch (const APIError &) {
        if (!latest->isCurrent(token))
            throw Cancelled();
        throw;
    }
}

J::Array TeamPerformanceModel::rows() const
{
    if (!data_)
        return {};
    J::Array list = (*data_)["rows"].arr();
    std::stable_sort(list.begin(), list.end(), [](const J &a, const J &b) { return a["score"].num() > b["score"].num(); });
    return list;
}

bool TeamPerformanceModel::watchesPrices() const
{
    auto client = api();
    return client && client->user && (*client->user)["permissions"].strings().contains(QStringLiteral("watch.prices"));
}

void TeamPerformanceModel::openEmployee(const QString &employeeId)
{
    if (shell_)
        shell_->push(PageModel::make<EmployeePerformanceModel>(shell_.data(), employeeId, period_, rows()));
}

void TeamPerformanceModel::openWatch(const QString &employeeId)
{
    if (!shell_)
        return;
    std::optional<QString> periodQuery;
    if (period_ != QLatin1String("week"))
        periodQuery = WatchPeriod::query(period_);
    shell_->push(PageModel::make<WatchEmployeeModel>(shell_.data(), employeeId, periodQuery, period_));
}

void TeamPerformanceModel::openAttention(int index)
{
    const QVariantList items = attention();
    if (index < 0 || index >= items.size())
        return;
    const QVariantMap item = items.at(index).toMap();
    const QString id = item.value(QStringLiteral("employeeId")).toString();
    if (item.value(QStringLiteral("watch")).toBool())
        openWatch(id);
    else
        openEmployee(id);
}

QVariantList TeamPerformanceModel::shopOptions() const
{
    QVariantList out{QVariant(QVariantList{QString(), QStringLiteral("كل المحلات")})};
    for (const J &shop : shops_)
        out.append(QVariant(QVariantList{shop.id(), shop["name"].str()}));
    return out;
}

QVariantList TeamPerformanceModel::periodItems() const
{
    QVariantList out;
    for (const auto &[key, title] : WatchPeriod::items())
        out.append(QVariant(QVariantList{key, title}));
    return out;
}

QVariantList TeamPerformanceModel::tiles() const
{
    if (!data_)
        return {};
    const J &d = *data_;
    const auto tile = [](const char *icon, const QString &label, const QString &value, const QString &note) {
        return QVariant(QVariantMap{{QStringLiteral("icon"), QString::fromLatin1(icon)},
                                    {QStringLiteral("label"), label},
                                    {QStringLiteral("value"), value},
                                    {QStringLiteral("note"), note}});
    };
    const qint64 done = d["countsDone"].integer();
    return {
        tile("fingerprint", QStringLiteral("نسبة الحضور"), PerfScreen::percent(d["attendanceRate"].integer()),
             QStringLiteral("من أيام العمل في الفترة")),
        tile("list-checks", QStringLiteral("المهام في وقتها"), PerfScreen::percent(d["tasksOnTimeRate"].integer()),
             QStringLiteral("من المهام المطلوبة")),
        tile("clipboard-list", QStringLiteral("الجرد المنجز"),
             Bidi::ltr(QString::number(done) + u'/' + QString::number(d["countsTotal"].integer())),
             QStringLiteral("مهام الجرد في الفترة")),
        tile("target", QStringLiteral("دقة الجرد"), done == 0 ? QStringLiteral("—") : PerfScreen::percent(d["countAccuracy"].integer()),
             QStringLiteral("مطابقة العدّ للنتيجة المعتمدة")),
    };
}

QString TeamPerformanceModel::rowCount() const
{
    return u'(' + QString::number(rows().size()) + u')';
}

QVariantList TeamPerformanceModel::rankRows() const
{
    QVariantList out;
    int place = 0;
    for (const J &row : rows())
        out.append(PerfScreen::rankRow(++place, row));
    return out;
}

QVariantList TeamPerformanceModel::attention() const
{
    if (!data_)
        return {};
    QVariantList out;
    const bool watch = watchesPrices();
    for (const J &item : (*data_)["attention"].arr())
        out.append(PerfScreen::attentionItem(item, watch));
    return out;
}
