#pragma once

#include "JSON.h"
#include "PageModel.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class API;
class ShellModel;

// The price watch ("watch"): how the employees look up sale prices in the phone application, for
// a period and a shop against the previous period: the alerts, the figures, a row per employee
// and the hours of the day. A row or an alert opens the employee's case file on top of it.
// Alerts the user dismissed stay hidden for as long as the page lives, whatever is reloaded.
class PriceWatchModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString period READ period WRITE setPeriod NOTIFY periodChanged)
    Q_PROPERTY(QString shopId READ shopId WRITE setShopId NOTIFY shopIdChanged)
    // The shop drop-down: [key, label] pairs, "كل المحلات" (the empty key) first.
    Q_PROPERTY(QVariantList shopOptions READ shopOptions NOTIFY changed)
    Q_PROPERTY(QVariantList periodItems READ periodItems CONSTANT)
    Q_PROPERTY(bool hasPage READ hasPage NOTIFY changed)
    // The banner of the first alert not dismissed: {employeeId, title, detail}; empty for none.
    Q_PROPERTY(QVariantMap alertBanner READ alertBanner NOTIFY changed)
    // The four figure tiles: [{icon, label, value, valueColor, note, lead, leadColor}].
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    // The table's rows as drawn (see tableRow).
    Q_PROPERTY(QVariantList tableRows READ tableRows NOTIFY changed)
    // The hours grid: [{name, cells: [colour]}], and the legend's five colours.
    Q_PROPERTY(QVariantList hourLines READ hourLines NOTIFY changed)
    Q_PROPERTY(QVariantList heatLegend READ heatLegend CONSTANT)
    // The first alert rule's value ("ضعفين", "2.5 أضعاف").
    Q_PROPERTY(QString ratioText READ ratioText NOTIFY changed)

public:
    explicit PriceWatchModel(ShellModel *shell);
    ~PriceWatchModel() override;

    QUrl view() const override;

    QString period() const { return period_; }
    void setPeriod(const QString &key);
    QString shopId() const { return shopId_; }
    void setShopId(const QString &id);
    const J::Array &shops() const { return shops_; }
    const std::optional<J> &page() const { return page_; }
    bool hasPage() const { return page_.has_value(); }
    const QSet<QString> &dismissed() const { return dismissed_; }

    // The reply's "rows"; empty without a page.
    J::Array rows() const;
    // The first alert whose employee was not dismissed.
    std::optional<J> alert() const;
    // The most look-ups of a row, never below 1.
    double maxViews() const;
    // "+20%", "−12%" (a minus sign, not a hyphen): the total against the previous period; none
    // without a previous total above 0.
    std::optional<QString> changeText() const;
    // The path of the figures for the current period and shop.
    QString watchPath() const;

    void load();
    // Opens the employee's case file with the page's period.
    Q_INVOKABLE void open(const QString &employeeId);
    // Hides the employee's alert for as long as the page lives.
    Q_INVOKABLE void dismiss(const QString &employeeId);

    QVariantList shopOptions() const;
    QVariantList periodItems() const;
    QVariantMap alertBanner() const;
    QVariantList tiles() const;
    QVariantList tableRows() const;
    QVariantList hourLines() const;
    QVariantList heatLegend() const;
    QString ratioText() const;

    // One table row as the screen draws it: texts, colours and the bar's two fractions.
    QVariantMap tableRow(const J &row) const;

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
    std::optional<J> page_;
    QSet<QString> dismissed_;
};
