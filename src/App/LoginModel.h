#pragma once

#include "JSON.h"
#include "PageModel.h"

#include <QList>
#include <QPointer>
#include <QVariantList>

#include <optional>

class AppModel;

// The sign-in page: server check, companies, remembered choices, the server row and sign-in.
class LoginModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QVariantList companies READ companyList NOTIFY companiesChanged)
    Q_PROPERTY(QString selectedCompany READ selectedCompanyText WRITE setSelectedCompanyText NOTIFY selectedCompanyChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString serverUrl READ serverUrl WRITE setServerUrl NOTIFY serverUrlChanged)
    Q_PROPERTY(QString serverHost READ serverHost NOTIFY serverUrlChanged)
    Q_PROPERTY(QString serverLine READ serverLine NOTIFY serverUrlChanged)
    Q_PROPERTY(bool remember READ remember WRITE setRemember NOTIFY rememberChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
    Q_PROPERTY(bool showServer READ showServer WRITE setShowServer NOTIFY showServerChanged)

public:
    // Use create(): the first load of the companies starts once the model is shared.
    explicit LoginModel(AppModel *app);
    static std::shared_ptr<LoginModel> create(AppModel *app);

    const QPointer<AppModel> app;

    const QList<J> &companies() const { return companies_; }
    QVariantList companyList() const;
    const std::optional<QString> &selectedCompany() const { return selectedCompany_; }
    QString selectedCompanyText() const { return selectedCompany_.value_or(QString()); }
    void setSelectedCompany(std::optional<QString> id);
    void setSelectedCompanyText(const QString &id);
    QString username() const { return username_; }
    void setUsername(const QString &v);
    QString password() const { return password_; }
    void setPassword(const QString &v);
    QString serverUrl() const { return serverUrl_; }
    void setServerUrl(const QString &v);
    bool remember() const { return remember_; }
    void setRemember(bool v);
    bool connected() const { return connected_; }
    bool showServer() const { return showServer_; }
    void setShowServer(bool v);

    // The host of the typed address, with ":port" when it names one; the text as typed when it
    // is not an address with a host.
    QString serverHost() const;
    // "الخادم · " and the host, the host isolated left to right: an address as typed that ends
    // in slashes or dots keeps them at its own end, not at the start of the Arabic line.
    QString serverLine() const;

    // Checks the server, then loads its companies. Only the newest load applies its results.
    QCoro::Task<> loadCompanies();
    Q_INVOKABLE void applyServer();
    Q_INVOKABLE void login();

    static QString missingFieldsText();

Q_SIGNALS:
    void companiesChanged();
    void selectedCompanyChanged();
    void usernameChanged();
    void passwordChanged();
    void serverUrlChanged();
    void rememberChanged();
    void connectedChanged();
    void showServerChanged();

protected:
    void start() override;

private:
    static QCoro::Task<> loading(std::shared_ptr<LoginModel> self);
    QCoro::Task<> signIn();
    void setConnected(bool v);

    QList<J> companies_;
    std::optional<QString> selectedCompany_;
    QString username_;
    QString password_;
    QString serverUrl_;
    bool remember_ = true;
    bool connected_ = false;
    bool showServer_ = false;
    Latest companiesLatest_;
};
