#include "ShopPeriodModel.h"

#include "API.h"
#include "APIError.h"
#include "AppModel.h"
#include "Cancel.h"
#include "ShellModel.h"
#include "WatchEmployeeModel.h"
#include "WatchPeriod.h"

ShopPeriodModel::ShopPeriodModel(ShellModel *shell, QString base) : shell_(shell), base_(std::move(base)) {}

std::shared_ptr<API> ShopPeriodModel::api() const
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        return nullptr;
    return shell_->app->api;
}

void ShopPeriodModel::start()
{
    // Busy from the first frame: the shops come first, then the figures.
    run([this] { return starting(); });
}

QCoro::Task<> ShopPeriodModel::starting()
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
    auto loadingFigures = loading();
    co_await loadingFigures;
}

void ShopPeriodModel::setPeriod(const QString &key)
{
    if (period_ == key)
        return;
    period_ = key;
    Q_EMIT periodChanged();
    load();
}

void ShopPeriodModel::setShopId(const QString &id)
{
    if (shopId_ == id)
        return;
    shopId_ = id;
    Q_EMIT shopIdChanged();
    load();
}

QString ShopPeriodModel::figuresPath() const
{
    const QString q = WatchPeriod::query(period_, shopId_);
    return q.isEmpty() ? base_ : base_ + u'?' + q;
}

void ShopPeriodModel::load()
{
    run([this] { return loading(); });
}

QCoro::Task<> ShopPeriodModel::loading()
{
    // A quick change of period or shop overlaps loads: only the newest reply is shown, so an
    // older one that arrives last cannot stand under the newer choice.
    const qint64 token = latest->next();
    auto client = api();
    if (!client)
        throw Cancelled();
    auto getting = latest->newest(token, client->get(figuresPath()));
    const std::optional<J> figures = co_await getting;
    if (figures)
        take(*figures);
}

void ShopPeriodModel::openCase(const QString &employeeId)
{
    if (!shell_)
        return;
    // Its case file shown already (a double click's second click): no second page, no request.
    if (const auto *shown = dynamic_cast<const WatchEmployeeModel *>(shell_->page().get()); shown && shown->employeeId == employeeId)
        return;
    std::optional<QString> periodQuery;
    if (period_ != QLatin1String("week"))
        periodQuery = WatchPeriod::query(period_);
    shell_->open<WatchEmployeeModel>(employeeId, periodQuery, period_);
}

QVariantList ShopPeriodModel::shopOptions() const
{
    QVariantList out{QVariant(QVariantList{QString(), QStringLiteral("كل المحلات")})};
    for (const J &shop : shops_)
        out.append(QVariant(QVariantList{shop.id(), shop["name"].str()}));
    return out;
}

QVariantList ShopPeriodModel::periodItems() const
{
    QVariantList out;
    for (const auto &[key, title] : WatchPeriod::items())
        out.append(QVariant(QVariantList{key, title}));
    return out;
}
