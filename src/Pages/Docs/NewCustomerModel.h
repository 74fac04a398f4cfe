#pragma once

#include "JSON.h"
#include "Write.h"
#include "PageModel.h"

#include <QPointer>
#include <QString>
#include <QVariantList>

class API;
class ShellModel;

// The new-customer form: identity, contact and collection data, sent once on save; the new
// customer's file then opens on its documents tab in the form's place. No draft is kept.
class NewCustomerModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString fullName MEMBER fullName NOTIFY changed)
    Q_PROPERTY(QString nationalId MEMBER nationalId NOTIFY changed)
    Q_PROPERTY(QString phone MEMBER phone NOTIFY changed)
    Q_PROPERTY(QString address MEMBER address NOTIFY changed)
    Q_PROPERTY(QString employer MEMBER employer NOTIFY changed)
    Q_PROPERTY(QString area MEMBER area NOTIFY changed)
    Q_PROPERTY(QString postalAccount MEMBER postalAccount NOTIFY changed)
    Q_PROPERTY(QString deductionAccount MEMBER deductionAccount NOTIFY changed)
    Q_PROPERTY(QVariantList employerOptions READ employerOptions NOTIFY lookupsChanged)
    Q_PROPERTY(QVariantList areaOptions READ areaOptions NOTIFY lookupsChanged)
    Q_PROPERTY(QVariantList postalAccountOptions READ postalAccountOptions NOTIFY lookupsChanged)
    Q_PROPERTY(bool needsApproval READ needsApproval CONSTANT)

public:
    explicit NewCustomerModel(ShellModel *shell);

    QString fullName;
    QString nationalId;
    QString phone;
    QString address;
    QString employer;
    QString area;
    QString postalAccount;
    QString deductionAccount;

    const J::Array &employers() const { return employers_; }
    const J::Array &areas() const { return areas_; }
    const J::Array &postalAccounts() const { return postalAccounts_; }
    // A picker's options: the placeholder as the empty value, then [id, name] per element.
    static QVariantList options(const J::Array &list, const QString &placeholder);
    QVariantList employerOptions() const;
    QVariantList areaOptions() const;
    QVariantList postalAccountOptions() const;

    // The user cannot approve customer files: the form shows the management's step.
    bool needsApproval() const;

    // Empty, or 18 numeric characters of any script.
    static bool nationalIdOk(const QString &trimmed);
    // The body of POST "api/customers": nine keys, null for what is empty.
    J body() const;

    Q_INVOKABLE void save();
    Q_INVOKABLE void back();
    QUrl view() const override;

Q_SIGNALS:
    void changed();
    void lookupsChanged();

protected:
    void start() override;

private:
    static QCoro::Task<> loadLookups(std::shared_ptr<NewCustomerModel> self);
    QCoro::Task<> saveWork();
    std::shared_ptr<API> api() const;

    QPointer<ShellModel> shell_; // not owned; null once the shell is gone (sign-out, expiry)
    WriteOnce create_{{QStringLiteral("العميل"), false}}; // its create's key while the outcome is unknown
    J::Array employers_;
    J::Array areas_;
    J::Array postalAccounts_;
};
