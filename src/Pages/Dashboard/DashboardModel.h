#pragma once

#include "JSON.h"
#include "PageModel.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <utility>

class API;
class ShellModel;

// The home page: the month's figures of the company and, for a user who may approve, the first
// pending approvals, which can be approved or rejected from here. The server computes every
// figure; the model picks them out of its one reply, scales and words them. Every derived text
// is made anew on each read, from the reply, the shell's user and the clock.
class DashboardModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    Q_PROPERTY(QString period READ period WRITE setPeriod NOTIFY periodChanged)
    Q_PROPERTY(QString greeting READ greeting NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
    Q_PROPERTY(QString salesTitle READ salesTitle NOTIFY changed)
    Q_PROPERTY(QString sales READ sales NOTIFY changed)
    Q_PROPERTY(QString salesNote READ salesNote NOTIFY changed)
    Q_PROPERTY(QString rate READ rate NOTIFY changed)
    Q_PROPERTY(double rateValue READ rateValue NOTIFY changed)
    Q_PROPERTY(QString rateNote READ rateNote NOTIFY changed)
    Q_PROPERTY(QString overdue READ overdue NOTIFY changed)
    Q_PROPERTY(QString overdueCaption READ overdueCaption NOTIFY changed)
    Q_PROPERTY(QString overdueNote READ overdueNote NOTIFY changed)
    Q_PROPERTY(bool hasAwaiting READ hasAwaiting NOTIFY changed)
    Q_PROPERTY(QString awaitingNote READ awaitingNote NOTIFY changed)
    Q_PROPERTY(QString awaitingAmount READ awaitingAmount NOTIFY changed)
    Q_PROPERTY(QString newCustomers READ newCustomers NOTIFY changed)
    Q_PROPERTY(QString newCustomersNote READ newCustomersNote NOTIFY changed)
    // The charts: [{label, due, collected}] and [{value, color}], as the kit's charts take them.
    Q_PROPERTY(QVariantList trendPoints READ trendPoints NOTIFY changed)
    Q_PROPERTY(QVariantList sliceList READ sliceList NOTIFY changed)
    // The ring's legend: [{label, pct, color}].
    Q_PROPERTY(QVariantList bucketRows READ bucketRows NOTIFY changed)
    // The shop sales: [{name, amount, bar}], bar the length in points against a 150-point best.
    Q_PROPERTY(QVariantList shopRows READ shopRows NOTIFY changed)
    Q_PROPERTY(QString pending READ pending NOTIFY changed)
    // The pending approvals: [{id, icon, title, sub}].
    Q_PROPERTY(QVariantList approvalRows READ approvalRows NOTIFY changed)
    Q_PROPERTY(bool hasRec READ hasRec NOTIFY changed)
    Q_PROPERTY(QVariantMap recView READ recView NOTIFY changed)

public:
    // The longest shop bar, and the shortest, in points.
    static constexpr double shopBarBest = 150;
    static constexpr double shopBarLeast = 6;
    static constexpr int shopsShown = 6;
    static constexpr int approvalsKept = 3;

    explicit DashboardModel(ShellModel *shell);
    ~DashboardModel() override;

    QUrl view() const override;

    // The slices' and the legend's colours, by a bucket's position modulo 5.
    static const QList<QColor> &bucketColors();
    // A trend month's label: the month name of the two characters after "yyyy-", no year.
    static QString trendLabel(const QString &month);
    // "دون تغيير", "زيادة 12.5%" or "تراجع 3.2%".
    static QString changePhrase(const J &value);
    // The icon of an approval row's kind.
    static QString kindIcon(const QString &kind);

    // --- state ---
    const std::optional<J> &data() const { return data_; }
    bool hasData() const { return data_.has_value(); }
    const J::Array &approvals() const { return approvals_; }
    QString period() const { return period_; }
    void setPeriod(const QString &key);

    // Fetches the figures and, for a user who may approve, the pending approvals.
    Q_INVOKABLE void load();
    // Approves or rejects one row, then loads again. Nothing while the page works: one decision
    // at a time, and none on a row the screen is about to replace.
    void decide(const J &row, bool approve);
    Q_INVOKABLE void decideAt(int index, bool approve);
    // The reconciliation card's button.
    Q_INVOKABLE void openReconciliation();

    // --- derived ---
    struct TrendPoint
    {
        QString label;
        double due = 0;
        double collected = 0;
    };
    QString greeting() const;
    QString subtitle() const;
    QList<TrendPoint> trend() const;
    QList<std::pair<double, QColor>> slices() const;
    QString sales() const;
    QString salesNote() const;
    QString rate() const;
    double rateValue() const;
    QString rateNote() const;
    QString overdue() const;
    QString overdueCaption() const;
    QString overdueNote() const;
    bool hasAwaiting() const;
    QString awaitingNote() const;
    QString awaitingAmount() const;
    QString newCustomers() const;
    QString newCustomersNote() const;
    QString monthTitle() const;
    QString salesTitle() const;
    std::optional<J> rec() const;
    double recMatchedPct() const;
    bool hasRec() const { return rec().has_value(); }

    QVariantList trendPoints() const;
    QVariantList sliceList() const;
    QVariantList bucketRows() const;
    QVariantList shopRows() const;
    QString pending() const;
    QVariantList approvalRows() const;
    QVariantMap recView() const;

Q_SIGNALS:
    void changed();
    void periodChanged();

protected:
    void start() override;

private:
    QCoro::Task<> loading();
    QCoro::Task<> deciding(J row, bool approve);
    std::shared_ptr<API> api() const;
    J user() const;

    QPointer<ShellModel> shell_;
    std::optional<J> data_;
    J::Array approvals_;
    QString period_ = QStringLiteral("month");
};
