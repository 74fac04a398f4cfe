#pragma once

#include "JSON.h"
#include "PageModel.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class API;
class ShellModel;

// The team ranking ("perf"): the shops for the shop filter, the team's figures for a period and a
// shop, the rows ranked by score, the attention list, and the way into one employee's page or
// price-watch case. The server computes every figure; the model ranks and words them.
class TeamPerformanceModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString period READ period WRITE setPeriod NOTIFY periodChanged)
    Q_PROPERTY(QString shopId READ shopId WRITE setShopId NOTIFY shopIdChanged)
    // The shop drop-down: [key, label] pairs, "كل المحلات" (the empty key) first.
    Q_PROPERTY(QVariantList shopOptions READ shopOptions NOTIFY changed)
    // The period switch: [key, title] pairs.
    Q_PROPERTY(QVariantList periodItems READ periodItems CONSTANT)
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    // The four tiles: [{icon, label, value, note}].
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    Q_PROPERTY(QString rowCount READ rowCount NOTIFY changed)
    // The ranking as drawn (PerfScreen::rankRow), in rank order.
    Q_PROPERTY(QVariantList rankRows READ rankRows NOTIFY changed)
    // The attention items as drawn (PerfScreen::attentionItem), in the server's order.
    Q_PROPERTY(QVariantList attention READ attention NOTIFY changed)

public:
    explicit TeamPerformanceModel(ShellModel *shell);
    ~TeamPerformanceModel() override;

    QUrl view() const override;

    QString period() const { return period_; }
    void setPeriod(const QString &key);
    QString shopId() const { return shopId_; }
    void setShopId(const QString &id);
    const J::Array &shops() const { return shops_; }
    const std::optional<J> &data() const { return data_; }
    bool hasData() const { return data_.has_value(); }

    // The team rows by score, highest first; equal scores keep the server's order.
    J::Array rows() const;
    // The path of the team figures for the current period and shop.
    QString teamPath() const;

    // Opens one employee's page with the current period and ranking.
    Q_INVOKABLE void openEmployee(const QString &employeeId);
    // Opens one employee's price-watch case for the current period.
    Q_INVOKABLE void openWatch(const QString &employeeId);
    // An attention item's button: the price-watch case when the item says so, else the page.
    Q_INVOKABLE void openAttention(int index);

    QVariantList shopOptions() const;
    QVariantList periodItems() const;
    QVariantList tiles() const;
    QString rowCount() const;
    QVariantList rankRows() const;
    QVariantList attention() const;
    // The signed-in user may open price-watch cases.
    bool watchesPrices() const;

    void load();

Q_SIGNALS:
    void changed();
    void periodChanged();
    void shopIdChanged();

protected:
    void start() override;

private:
    QCoro::Task<> starting();
    QCoro::Task<> loading();
    std::shared_ptr<API> api() const;

    QPointer<ShellModel> shell_;
    QString period_ = QStringLiteral("week");
    QString shopId_;
    J::Array shops_;
    std::optional<J> data_;
};
