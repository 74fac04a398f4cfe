#pragma once

#include "JSON.h"
#include "PageModel.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <optional>

class ShellModel;

// The leave and staff requests page: the employees' requests by decision status, the day's and
// month's figures and the leave balances, and the decision on a pending request. What a decision
// does to the employee is the server's; the page sends it, says so and reloads.
class LeaveModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY changed)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY changed)
    Q_PROPERTY(QString toast READ toastText NOTIFY changed)
    Q_PROPERTY(bool canApprove READ canApprove NOTIFY changed)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY emptyChanged)
    Q_PROPERTY(QString pending READ pending NOTIFY changed)
    Q_PROPERTY(QString onLeaveToday READ onLeaveToday NOTIFY changed)
    Q_PROPERTY(QString approvedMonth READ approvedMonth NOTIFY changed)
    // The request cards: [{icon, title, status, when, meta, decides}].
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    // The balances card: [{fullName, sub, balance}].
    Q_PROPERTY(QVariantList balanceRows READ balanceRows NOTIFY rowsChanged)

public:
    explicit LeaveModel(ShellModel *shell);
    ~LeaveModel() override;

    QUrl view() const override;

    // The texts of one request card.
    static QString icon(const J &r);
    static QString when(const J &r);
    static QString meta(const J &r);
    static QString decided(const J &r);

    Q_INVOKABLE void load();
    // Approves or rejects one request, then reloads. Nothing while the page works: one decision
    // at a time, so a second click never sends it twice.
    void decide(const J &item, bool approve);
    Q_INVOKABLE void decideAt(int index, bool approve);

    QString filter() const { return filter_; }
    void setFilter(const QString &filter);
    QString type() const { return type_; }
    void setType(const QString &type);
    const std::optional<QString> &toast() const { return toast_; }
    QString toastText() const { return toast_.value_or(QString()); }
    const std::optional<J> &data() const { return data_; }
    const J::Array &items() const { return items_; }
    bool canApprove() const;
    bool isEmpty() const { return !isBusy() && items_.isEmpty(); }
    QString pending() const;
    QString onLeaveToday() const;
    QString approvedMonth() const;
    QVariantList rows() const;
    QVariantList balanceRows() const;

Q_SIGNALS:
    void changed();
    // The cards and balances: only a reply rebuilds them, so a card keeps its buttons (and the
    // keyboard) while the page works.
    void rowsChanged();
    void emptyChanged();

protected:
    void start() override;

private:
    QCoro::Task<> fetch();
    QCoro::Task<> deciding(J item, bool approve);
    QString listPath() const;
    QString figure(const char *key) const;

    QPointer<ShellModel> shell_;
    std::optional<J> data_;
    QString filter_ = QStringLiteral("Pending");
    QString type_;
    J::Array items_;
    // The filter and type of the list held, so a failed load for another choice empties it.
    QString heldKey_;
};
