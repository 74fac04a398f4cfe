#pragma once

#include "JSON.h"
#include "Write.h"
#include "PageModel.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class ShellModel;
class VouchersModel;

// The new-voucher form of the vouchers page: a receipt, a payment or a transfer between boxes.
// It chooses the box and the purpose, asks for a customer or a supplier where the purpose needs
// one, checks the input in a fixed order and posts the voucher; the page is told of each save.
class VouchersFormModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QString boxId READ boxIdText WRITE setBoxIdText NOTIFY changed)
    Q_PROPERTY(QString toBoxId READ toBoxIdText WRITE setToBoxIdText NOTIFY changed)
    Q_PROPERTY(QString amount MEMBER amount_ NOTIFY changed)
    Q_PROPERTY(QString rate MEMBER rate_ NOTIFY changed)
    Q_PROPERTY(QString toAmount MEMBER toAmount_ NOTIFY changed)
    Q_PROPERTY(QString category READ categoryText WRITE setCategoryText NOTIFY changed)
    Q_PROPERTY(QString method MEMBER method_ NOTIFY changed)
    Q_PROPERTY(QString chequeNo MEMBER chequeNo_ NOTIFY changed)
    Q_PROPERTY(QString party MEMBER party_ NOTIFY changed)
    Q_PROPERTY(QString description MEMBER description_ NOTIFY changed)
    Q_PROPERTY(QString customerQuery READ customerQuery WRITE setCustomerQuery NOTIFY changed)
    Q_PROPERTY(QVariant customer READ customerVariant NOTIFY changed)
    Q_PROPERTY(QString supplierId READ supplierIdText WRITE setSupplierIdText NOTIFY changed)
    Q_PROPERTY(QVariantList suppliers READ supplierList NOTIFY changed)
    Q_PROPERTY(QVariantList allBoxes READ boxList NOTIFY changed)
    Q_PROPERTY(QStringList categories READ categories NOTIFY changed)
    Q_PROPERTY(QVariantList customerResults READ resultList NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(QString boxBalance READ boxBalance NOTIFY changed)
    Q_PROPERTY(bool needsToAmount READ needsToAmount NOTIFY changed)
    Q_PROPERTY(bool forCustomer READ forCustomer NOTIFY changed)
    Q_PROPERTY(bool forSupplier READ forSupplier NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    // What the card shows, ready made: the box and supplier choices ({id, text, muted}), the
    // caption labels, whether the rate is asked, the chosen customer's chip and the results.
    Q_PROPERTY(QVariantList boxOptions READ boxOptions NOTIFY changed)
    Q_PROPERTY(QVariantList supplierOptions READ supplierOptions NOTIFY changed)
    Q_PROPERTY(QString currencyLabel READ currencyLabel NOTIFY changed)
    Q_PROPERTY(QString toCurrencyLabel READ toCurrencyLabel NOTIFY changed)
    Q_PROPERTY(bool asksRate READ asksRate NOTIFY changed)
    Q_PROPERTY(QVariantMap customerChip READ customerChip NOTIFY changed)
    Q_PROPERTY(QVariantList resultRows READ resultRows NOTIFY changed)

public:
    explicit VouchersFormModel(ShellModel *shell);
    ~VouchersFormModel() override;

    std::weak_ptr<VouchersModel> owner;

    // A payment method's code as the form's choice names it ("Cash": "نقداً").
    static QString methodLabel(const QString &method);

    // Boxes, categories and the default box from the boxes reply; replaces the chosen box.
    void load(const J &boxesReply);
    // Newer balances after a save: the boxes only, every choice kept.
    void refreshBoxes(const J &boxesReply);

    QString kind() const { return kind_; }
    void setKind(const QString &value);
    const std::optional<QString> &boxId() const { return boxId_; }
    void setBoxId(std::optional<QString> value);
    const std::optional<QString> &toBoxId() const { return toBoxId_; }
    void setToBoxId(std::optional<QString> value);
    const std::optional<QString> &category() const { return category_; }
    void setCategory(std::optional<QString> value);
    QString customerQuery() const { return customerQuery_; }
    void setCustomerQuery(const QString &value);
    const std::optional<J> &customer() const { return customer_; }
    const std::optional<QString> &supplierId() const { return supplierId_; }
    void setSupplierId(std::optional<QString> value);
    const J::Array &suppliers() const { return suppliers_; }
    const J::Array &allBoxes() const { return allBoxes_; }
    QStringList categories() const { return categories_; }
    const J::Array &customerResults() const { return customerResults_; }

    void setAmount(const QString &v) { amount_ = v; Q_EMIT changed(); }
    void setRate(const QString &v) { rate_ = v; Q_EMIT changed(); }
    void setToAmount(const QString &v) { toAmount_ = v; Q_EMIT changed(); }
    void setMethod(const QString &v) { method_ = v; Q_EMIT changed(); }
    void setChequeNo(const QString &v) { chequeNo_ = v; Q_EMIT changed(); }
    void setParty(const QString &v) { party_ = v; Q_EMIT changed(); }
    void setDescription(const QString &v) { description_ = v; Q_EMIT changed(); }
    QString amount() const { return amount_; }

    std::optional<J> box() const;
    std::optional<J> toBox() const;
    QString currency() const;
    QString boxBalance() const;
    bool needsToAmount() const;
    bool forCustomer() const;
    bool forSupplier() const;
    QString title() const;
    QString hint() const;
    QVariantList boxOptions() const;
    QVariantList supplierOptions() const;
    QString currencyLabel() const;
    QString toCurrencyLabel() const;
    bool asksRate() const;
    QVariantMap customerChip() const;
    QVariantList resultRows() const;
    Q_INVOKABLE void pickAt(int index);
    Q_INVOKABLE void clearCustomer();

    Q_INVOKABLE void pick(const QVariant &customer);
    void pick(const J &customer);
    Q_INVOKABLE void save();

    // The checks before sending, in their order: the message of the first that fails.
    std::optional<QString> check() const;
    // The body of the voucher as the form stands (after the checks passed).
    J body() const;

Q_SIGNALS:
    void changed();

private:
    void kindChanged();
    void categoryChanged();
    void search();
    std::optional<J> boxById(const std::optional<QString> &id) const;
    QCoro::Task<> fetchSuppliers();
    QCoro::Task<> fetchCustomers(QString q, qint64 token);
    QCoro::Task<> send();

    QString boxIdText() const { return boxId_.value_or(QString()); }
    void setBoxIdText(const QString &v) { setBoxId(v.isEmpty() ? std::nullopt : std::optional(v)); }
    QString toBoxIdText() const { return toBoxId_.value_or(QString()); }
    void setToBoxIdText(const QString &v) { setToBoxId(v.isEmpty() ? std::nullopt : std::optional(v)); }
    QString categoryText() const { return category_.value_or(QString()); }
    void setCategoryText(const QString &v) { setCategory(v.isEmpty() ? std::nullopt : std::optional(v)); }
    QString supplierIdText() const { return supplierId_.value_or(QString()); }
    void setSupplierIdText(const QString &v) { setSupplierId(v.isEmpty() ? std::nullopt : std::optional(v)); }
    QVariant customerVariant() const { return customer_ ? customer_->toVariant() : QVariant(); }
    QVariantList supplierList() const;
    QVariantList boxList() const;
    QVariantList resultList() const;
    bool holds(const QString &permission) const;

    QPointer<ShellModel> shell_; // not owned
    WriteOnce create_{{QStringLiteral("السند"), false}}; // its create's key while the outcome is unknown
    QString kind_ = QStringLiteral("Receipt");
    std::optional<QString> boxId_;
    std::optional<QString> toBoxId_;
    QString amount_;
    QString rate_;
    QString toAmount_;
    std::optional<QString> category_;
    QString method_ = QStringLiteral("Cash");
    QString chequeNo_;
    QString party_;
    QString description_;
    QString customerQuery_;
    std::optional<J> customer_;
    std::optional<QString> supplierId_;
    J::Array suppliers_;
    J::Array allBoxes_;
    QStringList categories_;
    J::Array customerResults_;
    QStringList allCategories_;
    const std::shared_ptr<Latest> searchLatest_ = std::make_shared<Latest>();
    bool fetchingSuppliers_ = false;
};
