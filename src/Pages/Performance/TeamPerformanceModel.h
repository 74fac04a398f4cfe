#pragma once

#include "JSON.h"
#include "ShopPeriodModel.h"

#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class ShellModel;

// The team ranking ("perf"): the shops for the shop filter, the team's figures for a period and a
// shop, the rows ranked by score, the attention list, and the way into one employee's page or
// price-watch case. The server computes every figure; the model ranks and words them.
class TeamPerformanceModel : public ShopPeriodModel
{
    Q_OBJECT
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

    const std::optional<J> &data() const { return data_; }
    bool hasData() const { return data_.has_value(); }

    // The team rows by score, highest first; equal scores keep the server's order.
    J::Array rows() const;

    // Opens one employee's page with the current period and ranking.
    Q_INVOKABLE void openEmployee(const QString &employeeId);
    // Opens one employee's price-watch case for the current period.
    Q_INVOKABLE void openWatch(const QString &employeeId);
    // An attention item's button: the price-watch case when the item says so, else the page.
    Q_INVOKABLE void openAttention(int index);

    QVariantList tiles() const;
    QString rowCount() const;
    QVariantList rankRows() const;
    QVariantList attention() const;
    // The signed-in user may open price-watch cases.
    bool watchesPrices() const;

protected:
    void take(const J &figures) override;

private:
    std::optional<J> data_;
};
