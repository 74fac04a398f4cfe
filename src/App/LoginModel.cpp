/*
 * Fills the sign-in page from the saved settings, checks the server, loads its companies and signs
 * the user in. A load starts with the page and again after a change of server; its token lets
 * results of an overtaken load be dropped. Waiting code copies the client and input it needs, then
 * checks that the app still exists before touching it. A successful sign-in saves the choices and
 * hands over to the app, which replaces this page.
 */
#include "LoginModel.h"

#include "API.h"
#include "AppModel.h"
#include "Bidi.h"

#include <QUrl>

LoginModel::LoginModel(AppModel *app) : app(app)
{
    if (app) {
        username_ = app->settings.lastUsername.value_or(QString());
        serverUrl_ = app->settings.serverUrl;
    }
}

std::shared_ptr<LoginModel> LoginModel::create(AppModel *app)
{
    return PageModel::make<LoginModel>(app);
}

void LoginModel::start()
{
    if (app && app->holdsLoads()) {
        // The connection captures only this, so waiting for the frame does not keep the page
        // alive, and it ends with the page.
        connect(app, &AppModel::firstFrameShown, this, [this] {
            loading(std::static_pointer_cast<LoginModel>(shared_from_this()));
        }, Qt::SingleShotConnection);
        return;
    }
    loading(std::static_pointer_cast<LoginModel>(shared_from_this()));
}

QString LoginModel::missingFieldsText()
{
    return QStringLiteral("أدخل اسم المستخدم وكلمة المرور.");
}

QVariantList LoginModel::companyList() const
{
    QVariantList out;
    for (const J &c : companies_)
        out.append(c.toVariant());
    return out;
}

void LoginModel::setSelectedCompany(std::optional<QString> id)
{
    if (selectedCompany_ == id)
        return;
    selectedCompany_ = std::move(id);
    Q_EMIT selectedCompanyChanged();
}

void LoginModel::setSelectedCompanyText(const QString &id)
{
    // The view has only text, so an empty one stands for "no company chosen".
    setSelectedCompany(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

void LoginModel::setUsername(const QString &v)
{
    if (username_ != v) {
        username_ = v;
        Q_EMIT usernameChanged();
    }
}

void LoginModel::setPassword(const QString &v)
{
    if (password_ != v) {
        password_ = v;
        Q_EMIT passwordChanged();
    }
}

void LoginModel::setServerUrl(const QString &v)
{
    if (serverUrl_ != v) {
        serverUrl_ = v;
        Q_EMIT serverUrlChanged();
    }
}

void LoginModel::setRemember(bool v)
{
    if (remember_ != v) {
        remember_ = v;
        Q_EMIT rememberChanged();
    }
}

void LoginModel::setShowServer(bool v)
{
    if (showServer_ != v) {
        showServer_ = v;
        Q_EMIT showServerChanged();
    }
}

void LoginModel::setConnected(bool v)
{
    if (connected_ != v) {
        connected_ = v;
        Q_EMIT connectedChanged();
    }
}

QString LoginModel::serverHost() const
{
    const QUrl url(serverUrl_);
    if (!url.isValid() || url.host().isEmpty())
        return serverUrl_;
    // QUrl reports -1 when no port is written: host shop with port 8080 gives shop:8080, without
    // one just shop.
    return url.port() >= 0 ? url.host() + QLatin1Char(':') + QString::number(url.port()) : url.host();
}

QString LoginModel::serverLine() const
{
    return Bidi::rtl(QStringLiteral("الخادم · ") + Bidi::ltr(serverHost()));
}

QCoro::Task<> LoginModel::loading(std::shared_ptr<LoginModel> self)
{
    // Holding self keeps the page alive until the load ends, as loadCompanies itself holds no
    // reference.
    auto load = self->loadCompanies();
    co_await load;
}

QCoro::Task<> LoginModel::loadCompanies()
{
    // The copy keeps both requests on one client even if useServer replaces it between them.
    const std::shared_ptr<API> api = app ? app->api : nullptr;
    if (!api)
        co_return;
    // After a change of server two loads may overlap: the newest one decides.
    const qint64 token = companiesLatest_.next();
    auto pinging = api->ping();
    const bool reachable = co_await pinging;
    // If applyServer starts load 2 while load 1 still waits for its ping, load 1 stops here and
    // cannot overwrite connected.
    if (!companiesLatest_.isCurrent(token))
        co_return;
    setConnected(reachable);
    if (!reachable)
        co_return;

    J reply;
    try {
        const QString path = QStringLiteral("api/auth/companies");
        const Cancel none;
        auto fetching = api->get(path, none);
        reply = co_await fetching;
    } catch (...) {
        // The server did answer the ping, so connected stays true and the earlier company list
        // remains.
        co_return;
    }
    if (!companiesLatest_.isCurrent(token) || !app)
        co_return;
    companies_ = reply.arr();
    Q_EMIT companiesChanged();

    std::optional<QString> chosen;
    const auto saved = app->settings.lastCompanyId;
    if (saved) {
        for (const J &c : companies_) {
            if (c.id() == *saved) {
                chosen = c.id();
                break;
            }
        }
    }
    // A saved company missing from the list gives way to the first one; an empty list clears the
    // selection.
    if (!chosen && !companies_.isEmpty())
        chosen = companies_.first().id();
    setSelectedCompany(chosen);
}

void LoginModel::applyServer()
{
    if (!app)
        return;
    // Must come before the load, which takes its client from the app.
    app->useServer(trimBlanks(serverUrl_));
    setShowServer(false);
    loading(std::static_pointer_cast<LoginModel>(shared_from_this()));
}

void LoginModel::login()
{
    run([this] { return signIn(); });
}

QCoro::Task<> LoginModel::signIn()
{
    // Only the name is trimmed; blanks in the password are sent as typed.
    const QString name = trimBlanks(username_);
    if (name.isEmpty() || password_.isEmpty()) {
        setError(missingFieldsText());
        co_return;
    }
    const std::shared_ptr<API> api = app ? app->api : nullptr;
    if (!api)
        co_return;
    // What is saved is what was signed in with: a company load that ends meanwhile may move
    // the choice.
    const QString password = password_;
    const std::optional<QString> company = selectedCompany_;
    const bool remember = remember_;
    auto signingIn = api->login(name, password, company);
    // A refused or failed login that throws leaves the coroutine here, before any setting is
    // changed.
    co_await signingIn;
    // A second press of Return while the first sign-in waited must not make a second shell.
    if (!app || app->login().get() != this)
        co_return;
    // Signing in without "remember" also erases a name stored earlier, while the company is stored
    // either way.
    app->settings.lastUsername = remember ? std::optional<QString>(name) : std::nullopt;
    app->settings.lastCompanyId = company;
    app->saveSettings();
    // Comes last, because it makes the app drop this page and the settings must be saved by then.
    app->signedIn();
}
