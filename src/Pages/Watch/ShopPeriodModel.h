#pragma once

#include "JSON.h"
#include "PageModel.h"

#include <QPointer>
#include <QString>
#include <QVariantList>

#include <memory>

class API;
class ShellModel;

// The start the price watch and the team ranking share: figures for a period and a shop. The
// page is busy from its start; it reads the shops for its filter once ("api/setup"), then the
// figures, and a new period or shop reads them again. Only the newest load's reply reaches
// take().
class ShopPeriodModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString period READ period WRITE setPeriod NOTIFY periodChanged)
    Q_PROPERTY(QString shopId READ shopId WRITE setShopId NOTIFY shopIdChanged)
    // The shop drop-down: [key, label] pairs, "كل المحلات" (the empty key) first.
    Q_PROPERTY(QVariantList shopOptions READ shopOptions NOTIFY changed)
    // The period switch: [key, title] pairs.
    Q_PROPERTY(QVariantList periodItems READ periodItems CONSTANT)

public:
    QString period() const { return period_; }
    void setPeriod(const QString &key);
    QString shopId() const { return shopId_; }
    void setShopId(const QString &id);
    const J::Array &shops() const { return shops_; }

    // The path of the figures for the current period and shop.
    QString figuresPath() const;

    void load();

    QVariantList shopOptions() const;
    QVariantList periodItems() const;

Q_SIGNALS:
    void changed();
    void periodChanged();
    void shopIdChanged();

protected:
    // `base`: the figures' path without the period's and shop's query.
    ShopPeriodModel(ShellModel *shell, QString base);

    void start() override;
    std::shared_ptr<API> api() const;
    // Opens the employee's price-watch case file on top, for the page's period.
    void openCase(const QString &employeeId);
    // Takes in the newest figures.
    virtual void take(const J &figures) = 0;

    QPointer<ShellModel> shell_;

private:
    QCoro::Task<> starting();
    QCoro::Task<> loading();

    const QString base_;
    QString period_ = QStringLiteral("week");
    QString shopId_;
    J::Array shops_;
};
