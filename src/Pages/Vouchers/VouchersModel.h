#pragma once

#include "JSON.h"
#include "PageModel.h"
#include "VouchersFormModel.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class ShellModel;

// The receipt, payment and transfer vouchers: the list by status or kind with its search, the
// boxes summary of the header, the approval decisions, printing, and the new-voucher form.
class VouchersModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY listChanged)
    Q_PROPERTY(int total READ total NOTIFY listChanged)
    Q_PROPERTY(QString toast READ toastText WRITE setToastText NOTIFY toastChanged)
    Q_PROPERTY(bool creating READ creating WRITE setCreating NOTIFY creatingChanged)
    Q_PROPERTY(QVariant summary READ summaryVariant NOTIFY summaryChanged)
    Q_PROPERTY(QVariantList items READ itemList NOTIFY listChanged)
    // One map per voucher with every text its row shows.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY listChanged)
    Q_PROPERTY(QStringList cancelling READ cancellingList NOTIFY cancellingChanged)
    Q_PROPERTY(QVariantMap reasons READ reasonMap NOTIFY cancellingChanged)
    Q_PROPERTY(VouchersFormModel *form READ formObject CONSTANT)
    Q_PROPERTY(bool canApprove READ canApprove CONSTANT)
    Q_PROPERTY(QString pendingText READ pendingText NOTIFY summaryChanged)
    Q_PROPERTY(QString pageText READ pageText NOTIFY listChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY listChanged)
    Q_PROPERTY(bool deciding READ deciding NOTIFY decidingChanged)

public:
    static constexpr int PageSize = 40;

    explicit VouchersModel(ShellModel *shell);
    ~VouchersModel() override;

    const std::shared_ptr<VouchersFormModel> form;

    QString filter() const { return filter_; }
    void setFilter(const QString &value);
    QString query() const { return query_; }
    void setQuery(const QString &value);
    int page() const { return page_; }
    void setPage(int value);
    int total() const { return total_; }
    const std::optional<QString> &toast() const { return toast_; }
    void setToast(std::optional<QString> value);
    bool creating() const { return creating_; }
    void setCreating(bool value);
    const std::optional<J> &summary() const { return summary_; }
    const J::Array &items() const { return items_; }
    const QSet<QString> &cancelling() const { return cancelling_; }
    const QHash<QString, QString> &reasons() const { return reasons_; }
    Q_INVOKABLE void setReason(const QString &id, const QString &text);

    bool canApprove() const;
    QString pendingText() const;
    QString pageText() const;
    bool isEmpty() const { return !isBusy() && items_.isEmpty(); }
    bool deciding() const { return deciding_ > 0; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void next();
    // The list's previous-page button: nothing on the first page.
    Q_INVOKABLE void previous();
    // A row's customer file, pushed over this page so that going back returns here.
    Q_INVOKABLE void openCustomer(int index);
    // Called by the form with the saved voucher: closes the card, says so, refreshes.
    QCoro::Task<> created(J voucher, QString note = {});
    void decide(const J &voucher, const QString &action, std::optional<QString> note);
    // From the screen: approve and reject carry no note; a cancel carries the typed reason.
    Q_INVOKABLE void decideAt(int index, const QString &action);
    Q_INVOKABLE void toggleCancel(const QString &id);
    Q_INVOKABLE void print(const QString &id);

    QUrl view() const override;

    static QString pageTextOf(int page, int total);
    static QString createdText(const J &voucher);
    static QString decidedText(const QString &action, const J &reply);

Q_SIGNALS:
    void filterChanged();
    void queryChanged();
    void listChanged();
    void toastChanged();
    void creatingChanged();
    void summaryChanged();
    void cancellingChanged();
    void decidingChanged();

protected:
    void start() override;

private:
    QCoro::Task<> firstLoad();
    QCoro::Task<> fetch();
    QCoro::Task<> refresh();
    QCoro::Task<> send(J voucher, QString action, std::optional<QString> note);
    QCoro::Task<> printing(QString id);
    QCoro::Task<J> boxes();
    void setSummary(J reply);

    VouchersFormModel *formObject() const { return form.get(); }
    QString toastText() const { return toast_.value_or(QString()); }
    void setToastText(const QString &v) { setToast(v.isEmpty() ? std::nullopt : std::optional(v)); }
    QVariant summaryVariant() const { return summary_ ? summary_->toVariant() : QVariant(); }
    QVariantList itemList() const;
    QVariantList rows() const;
    QStringList cancellingList() const { return QStringList(cancelling_.cbegin(), cancelling_.cend()); }
    QVariantMap reasonMap() const;

    QPointer<ShellModel> shell_; // not owned; null once the shell is gone
    QString filter_ = QStringLiteral("All");
    QString query_;
    int page_ = 1;
    int total_ = 0;
    bool creating_ = false;
    std::optional<J> summary_;
    J::Array items_;
    QSet<QString> cancelling_;
    QHash<QString, QString> reasons_;
    int deciding_ = 0; // decisions in flight: their buttons stay disabled, a second click sends nothing
};
