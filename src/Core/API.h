#pragma once

#include "APIError.h"
#include "Body.h"
#include "Cancel.h"
#include "JSON.h"
#include "Later.h"

#include <QByteArray>
#include <QHash>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// The only client of the company's server: JSON over HTTPS under "api/", bearer tokens with one
// shared refresh, uploads and byte downloads. One instance per server address, used on the main
// thread; create it with API::create, since every request keeps its client alive until it ends.
//
// Every request may take a Cancel token of its caller: calling it off aborts the transfer and the
// request ends with `Cancelled` rather than an APIError.
class API : public std::enable_shared_from_this<API>
{
public:
    static std::shared_ptr<API> create(const QString &baseURL);
    ~API();
    API(const API &) = delete;
    API &operator=(const API &) = delete;

    const QUrl baseURL;

    // The user object of the last sign-in, refresh or company switch; absent when signed out.
    std::optional<J> user;
    // Run (on the main thread) when an authorised request still ends with 401.
    std::function<void()> onSessionExpired;
    // Run (on the main thread) after every transfer: true when the server answered (any
    // status), false when it could not be reached ("offline" or "timeout"). Cancelled
    // transfers and those refused before sending report nothing.
    std::function<void(bool reachable)> onTransport;
    // The outcome of the last transfer; true until one fails.
    bool reachable() const { return reachable_; }
    // Shows the features the server marks as coming soon, printing excepted.
    bool revealAll = false;

    // Per-request idle time-outs in milliseconds; tests shorten them. A request kind without an
    // interval of its own gets the session's.
    struct Timeouts
    {
        int session = 300'000;
        int json = 60'000;
        int upload = 600'000;
        int health = 15'000;
    } timeouts;

    // Extra header lines of one request, such as "Idempotency-Key".
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    // The longest reply body taken, in bytes; a longer one (by its Content-Length, or once that
    // much has arrived) is aborted and ends in APIError::tooLarge, nothing of it decoded. Tests
    // lower them.
    struct Limits
    {
        qint64 json = 32LL << 20;      // any reply but a file's
        qint64 file = 256LL << 20;     // getBytes
    } limits;

    // JSON requests, authorised. Without a body (an absent Body) nothing is sent and there is no
    // "Content-Type"; Body::object() sends "{}". No write (any method but GET) is sent a second
    // time by the transport: when the connection closes before the reply, it fails ("offline").
    QCoro::Task<J> get(QString path, Cancel cancel = {});
    QCoro::Task<J> post(QString path, Body body = {}, Cancel cancel = {}, Headers headers = {});
    QCoro::Task<J> put(QString path, Body body = {}, Cancel cancel = {});
    QCoro::Task<J> del(QString path, Body body = {}, Cancel cancel = {});

    // Session.
    QCoro::Task<bool> ping();
    QCoro::Task<J> login(QString username, QString password, std::optional<QString> companyId);
    QCoro::Task<J> switchCompany(QString companyId);
    QCoro::Task<void> logout();
    bool isSoon(const QString &key) const;
    bool signedIn() const { return accessToken_.has_value(); }

    // Files.
    struct FormFile
    {
        QString name;
        QString filename;
        QByteArray data;
    };
    QCoro::Task<J> postForm(QString path, QList<std::pair<QString, QString>> fields, FormFile file,
                            Cancel cancel = {}, Headers headers = {});
    QCoro::Task<J> putFile(QString path, QByteArray data, QString contentType, Cancel cancel = {});
    QCoro::Task<QByteArray> getBytes(QString path, Cancel cancel = {});
    struct Authorized
    {
        QUrl url;
        QHash<QByteArray, QByteArray> headers;
    };
    QCoro::Task<Authorized> authorized(QString path);

    // A value for after "=" in a query: trimmed, everything but letters, marks, digits and
    // "-._~" percent-encoded.
    static QString q(const std::optional<QString> &value);
    // An id for one path segment ("api/customers/" + API::seg(id)); UUIDs come out unchanged.
    static QString seg(const QString &id);

    // The multipart body (exposed for tests).
    static QByteArray formBody(const QByteArray &boundary, const QList<std::pair<QString, QString>> &fields,
                               const FormFile &file);
    static QByteArray newBoundary();

    QUrl url(const QString &path) const;

    // The normalised base address of a typed server address, or the default one.
    static QUrl normalise(const QString &text);

private:
    explicit API(const QString &baseURL);

    struct Req
    {
        QByteArray method;
        QUrl url;
        std::optional<QByteArray> body;
        QByteArray contentType;
        int timeoutMs = 0;             // 0: the session's
        qint64 maxBytes = 0;           // 0: limits.json
        bool secret = false;           // carries the password or a token in its body
        Headers headers;
    };
    struct Reply
    {
        int status = 0;
        QByteArray body;
    };
    struct RefreshOp;

    Req jsonReq(const QByteArray &method, const QString &path, const Body &body) const;
    QCoro::Task<J> send(Req req, bool auth, Cancel cancel);
    QCoro::Task<J> core(Req req, bool auth, Cancel cancel);
    QCoro::Task<Reply> once(Req req, bool auth, Cancel cancel);
    QCoro::Task<bool> refresh();
    void accept(const J &reply);
    void newSession();
    bool secureFor(const QUrl &url) const;
    void transported(bool reachable);

    // Goes later: the last request may end, and release the client, inside its reply's abort.
    Later<QNetworkAccessManager> nam_;
    const QByteArray clientHeader_;
    std::optional<QString> accessToken_;
    std::optional<QString> refreshToken_;
    std::shared_ptr<RefreshOp> refreshTask_;
    quint64 sessionEpoch_ = 0;         // moves on every sign-in, switch and sign-out
    bool reachable_ = true;
};
