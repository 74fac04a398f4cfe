#pragma once

#include "JSON.h"
#include "ShopPeriodModel.h"

#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class ShellModel;

// The price watch ("watch"): how the employees look up sale prices in the phone application, for
// a period and a shop against the previous period: the alerts, the figures, a row per employee
// and the hours of the day. A row or an alert opens the employee's case file on top of it.
// Alerts the user dismissed stay hidden for as long as the page lives, whatever is reloaded.
class PriceWatchModel : public ShopPeriodModel
{
    Q_OBJECT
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

    // Opens the employee's case file with the page's period.
    Q_INVOKABLE void open(const QString &employeeId);
    // Hides the employee's alert for as long as the page lives.
    Q_INVOKABLE void dismiss(const QString &employeeId);

    QVariantMap alertBanner() const;
    QVariantList tiles() const;
    QVariantList tableRows() const;
    QVariantList hourLines() const;
    QVariantList heatLegend() const;
    QString ratioText() const;

    // One table row as the screen draws it: texts, colours and the bar's two fractions.
    QVariantMap tableRow(const J &row) const;

protected:
    void take(const J &figures) override;

private:
    std::optional<J> page_;
    QSet<QString> dismissed_;
};
