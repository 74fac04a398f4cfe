#pragma once

#include "Body.h"
#include "Cancel.h"
#include "JSON.h"
#include "Write.h"
#include "PageModel.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class ShellModel;

// After-sale requests on a customer's invoice (a discount, a fee, a rescheduling, a return, a
// write-off and its reversal): the list by status with the finance manager's decisions, and the
// request form, filled from the server's customer data. Every effect is the server's.
class AfterSaleModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QString pendingCount READ pendingCount NOTIFY listChanged)
    Q_PROPERTY(QString pendingAmount READ pendingAmount NOTIFY listChanged)
    Q_PROPERTY(QVariantList items READ itemList NOTIFY listChanged)
    // One map per request with every text its row shows (rowOf).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY listChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY emptyChanged)
    Q_PROPERTY(QString toast READ toastText NOTIFY toastChanged)
    Q_PROPERTY(bool creating READ creating WRITE setCreating NOTIFY formChanged)

    Q_PROPERTY(QString customerQuery READ customerQuery WRITE setCustomerQuery NOTIFY searchChanged)
    Q_PROPERTY(QVariantList customerResults READ resultRows NOTIFY searchChanged)
    Q_PROPERTY(bool hasCustomer READ hasCustomer NOTIFY formChanged)
    Q_PROPERTY(QString customerName READ customerName NOTIFY formChanged)
    Q_PROPERTY(QString customerMeta READ customerMeta NOTIFY formChanged)
    Q_PROPERTY(QVariantList invoiceOptions READ invoiceOptions NOTIFY formChanged)
    Q_PROPERTY(QString invoiceId READ invoiceId WRITE setInvoiceId NOTIFY formChanged)
    Q_PROPERTY(QVariantList lineOptions READ lineOptions NOTIFY formChanged)
    Q_PROPERTY(QString lineId READ lineId WRITE setLineId NOTIFY formChanged)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY formChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY formChanged)
    Q_PROPERTY(QString months READ months WRITE setMonths NOTIFY formChanged)
    Q_PROPERTY(QString firstDue READ firstDue WRITE setFirstDue NOTIFY formChanged)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY formChanged)
    Q_PROPERTY(bool needsInvoice READ needsInvoice NOTIFY formChanged)
    Q_PROPERTY(bool needsAmount READ needsAmount NOTIFY formChanged)
    Q_PROPERTY(QString amountLabel READ amountLabel NOTIFY formChanged)
    Q_PROPERTY(QString kindHint READ kindHint NOTIFY formChanged)
    Q_PROPERTY(bool canApprove READ canApprove CONSTANT)
    // A request or decisions are on their way: their buttons wait, so a double click sends once.
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    Q_PROPERTY(QStringList deciding READ deciding NOTIFY sendingChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY backChanged)

public:
    AfterSaleModel(ShellModel *shell, std::optional<QString> customerId, std::optional<QString> invoiceId);
    ~AfterSaleModel() override;

    static inline int searchDelayMs = 200;
    static constexpr int searchSize = 6;
    static QString noCustomerText();

    // --- the list ---
    QString filter() const { return filter_; }
    void setFilter(const QString &value);
    const std::optional<J> &data() const { return data_; }
    QVariant dataVariant() const { return data_ ? data_->toVariant() : QVariant(); }
    QString pendingCount() const;
    QString pendingAmount() const;
    const J::Array &items() const { return items_; }
    QVariantList itemList() const;
    QVariantList rows() const;
    bool isEmpty() const { return !isBusy() && items_.isEmpty(); }
    const std::optional<QString> &toast() const { return toast_; }
    QString toastText() const { return toast_.value_or(QString()); }
    bool canApprove() const;

    // --- the form ---
    bool creating() const { return creating_; }
    void setCreating(bool on);
    QString customerQuery() const { return customerQuery_; }
    void setCustomerQuery(const QString &text);
    const J::Array &customerResults() const { return customerResults_; }
    QVariantList resultRows() const;
    const std::optional<J> &customer() const { return customer_; }
    void setCustomer(std::optional<J> customer);
    bool hasCustomer() const { return customer_.has_value(); }
    QString customerName() const { return customer_ ? (*customer_)["fullName"].str() : QString(); }
    QString customerMeta() const;
    const J::Array &invoices() const { return invoices_; }
    void setInvoices(J::Array invoices);
    QVariantList invoiceOptions() const;
    QString invoiceId() const { return invoiceId_; }
    void setInvoiceId(const QString &id);
    const J::Array &lines() const { return lines_; }
    QVariantList lineOptions() const;
    QString lineId() const { return lineId_; }
    void setLineId(const QString &id);
    QString kind() const { return kind_; }
    void setKind(const QString &kind);
    QString amount() const { return amount_; }
    void setAmount(const QString &text);
    QString months() const { return months_; }
    void setMonths(const QString &text);
    QString firstDue() const { return firstDue_; }
    void setFirstDue(const QString &text);
    QString reason() const { return reason_; }
    void setReason(const QString &text);
    bool needsInvoice() const;
    bool needsAmount() const;
    QString amountLabel() const;
    QString kindHint() const;
    bool sending() const { return sending_; }
    QStringList deciding() const { return QStringList(deciding_.cbegin(), deciding_.cend()); }

    // The body of POST "api/aftersale" for what the form holds; a value that does not apply to
    // the kind is null.
    Body requestBody() const;

    // --- operations ---
    void pick(const J &result);
    Q_INVOKABLE void pickAt(int index);
    // The clear mark of the chosen customer: back to searching, no invoice, no line.
    Q_INVOKABLE void clearCustomer();
    Q_INVOKABLE void submit();
    void decide(const J &row, bool approve);
    Q_INVOKABLE void decideAt(int index, bool approve);
    void print(const J &row);
    Q_INVOKABLE void printAt(int index);
    Q_INVOKABLE void openCustomer(int index);
    // The shell's back stack: the page came from another one (a customer's file).
    bool canGoBack() const;
    Q_INVOKABLE void back();

    QUrl view() const override;

    // --- row texts ---
    static QString icon(const J &row);
    static QString title(const J &row);
    static QString meta(const J &row);
    static QString amountText(const J &row);
    static QVariantMap rowOf(const J &row);

Q_SIGNALS:
    void filterChanged();
    void listChanged();
    void emptyChanged();
    void toastChanged();
    void formChanged();
    void searchChanged();
    void sendingChanged();
    void backChanged();

protected:
    void start() override;

private:
    QCoro::Task<> initAsync(QString customerId, std::optional<QString> invoiceId);
    void load();
    QCoro::Task<> fetch();
    void search();
    static QCoro::Task<> searching(std::weak_ptr<PageModel> page, Cancel cancel, QString text);
    QCoro::Task<> pickCustomer(QString id, std::optional<QString> invoiceId);
    void fillLines();
    QCoro::Task<> send(Body body);
    QCoro::Task<> sendDecision(J row, bool approve);
    void setToast(std::optional<QString> text);
    void setSending(bool on);

    QPointer<ShellModel> shell_; // not owned; null once the shell is gone (sign-out, expiry)
    WriteOnce create_{{QStringLiteral("الطلب"), false}}; // its create's key while the outcome is unknown
    const std::optional<QString> startCustomer_;
    const std::optional<QString> startInvoice_;

    std::optional<J> data_;
    QString filter_ = QStringLiteral("Pending");
    bool creating_ = false;
    J::Array items_;
    QString customerQuery_;
    J::Array customerResults_;
    std::optional<J> customer_;
    J::Array invoices_;
    QString invoiceId_;
    J::Array lines_;
    QString lineId_;
    QString kind_ = QStringLiteral("Discount");
    QString amount_;
    QString months_ = QStringLiteral("12");
    QString firstDue_;
    QString reason_;
    Cancel search_;
    // The kind in the form before a written-off customer's pick set "WriteOffExit"; kept while
    // the kind is still the one that pick set.
    std::optional<QString> kindBeforeBadDebt_;
    bool sending_ = false;
    QSet<QString> deciding_;
};
