#include "API.h"

#include "Updater.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool isBlankOrTab(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimBlanks(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && isBlankOrTab(text.at(from)))
        ++from;
    while (to > from && isBlankOrTab(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

bool unreserved(char32_t c)
{
    return c == '-' || c == '.' || c == '_' || c == '~';
}

void percentEncode(QString &out, char32_t c)
{
    const QByteArray utf8 = QString::fromUcs4(&c, 1).toUtf8();
    for (char b : utf8)
        out += QLatin1Char('%') + QString::asprintf("%02X", uchar(b));
}

// Whether every number in the value is finite. JSON has no infinity, but a number too large
// for a double (1e400) parses as one, and an amount read from it would show as 0.
bool finite(const J &value)
{
    switch (value.kind()) {
    case J::Kind::Num:
        return std::isfinite(value.rawNum());
    case J::Kind::Arr:
        return std::all_of(value.rawArr().begin(), value.rawArr().end(), finite);
    case J::Kind::Obj:
        return std::all_of(value.rawObj().begin(), value.rawObj().end(), finite);
    default:
        return true;
    }
}

// The body of a reply, parsed away from the main thread; nothing when it is not JSON or holds
// a number out of range.
// (A plain function: GCC 12 mishandles a co_await nested inside a larger expression, so callers
// await the future as a statement of its own.)
QFuture<std::optional<J>> decode(const QByteArray &body)
{
    return QtConcurrent::run([body]() -> std::optional<J> {
        std::optional<J> value = J::parse(body);
        if (value && !finite(*value))
            return std::nullopt;
        return value;
    });
}

// A request body that can be read only once. When the connection closes after a request went
// out and before any byte of its reply, Qt's HTTP/1.1 channel rewinds the body and sends the
// request again by itself, unseen by the caller. That is harmless for reads, but a write sent
// twice makes a second record or meets its own first try's change and is refused; a body that
// refuses to rewind turns the second send into an error (ContentReSendError) that reaches the
// caller.
class OnceBody : public QIODevice
{
public:
    explicit OnceBody(QByteArray data) : data_(std::move(data)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return data_.size() - at_ + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 n = qMin(max, qint64(data_.size()) - at_);
        memcpy(out, data_.constData() + at_, size_t(n));
        at_ += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray data_;
    qint64 at_ = 0;
};

} // namespace

// The refresh in flight, shared by every request that meets a 401 meanwhile.
struct API::RefreshOp : QObject
{
    Q_OBJECT
public:
    bool done = false;
    bool result = false;
Q_SIGNALS:
    void finished();
};

std::shared_ptr<API> API::create(const QString &baseURL)
{
    return std::shared_ptr<API>(new API(baseURL));
}

QUrl API::normalise(const QString &text)
{
    QString t = trimBlanks(text);
    while (t.endsWith(u'/'))
        t.chop(1);
    t += u'/';
    QUrl u(t, QUrl::StrictMode);
    if (!u.isValid() || u.isRelative() || u.host().isEmpty())
        u = QUrl(QStringLiteral(TERAVO_DEFAULT_SERVER));
    return u;
}

API::API(const QString &baseURL)
    : baseURL(normalise(baseURL)),
      nam_(makeLater<QNetworkAccessManager>()),
      clientHeader_("macos/" + Updater::currentText().toUtf8())
{
    // A bearer header must never follow a redirect to another host.
    nam_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

API::~API() = default;

QUrl API::url(const QString &path) const
{
    // A "." or ".." segment (also percent-encoded, which the address parser decodes) would move
    // the request to another path of the server.
    const QString pathPart = path.left(path.indexOf(QRegularExpression(QStringLiteral("[?#]"))));
    for (const QString &segment : pathPart.split(u'/')) {
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded == QLatin1String(".") || decoded == QLatin1String(".."))
            return baseURL;
    }
    const QUrl rel(path, QUrl::TolerantMode);
    if (!rel.isValid())
        return baseURL;
    const QUrl abs = baseURL.resolved(rel);
    // A path is always under the server: anything that resolves elsewhere is refused.
    if (abs.scheme() != baseURL.scheme() || abs.host() != baseURL.host() || abs.port() != baseURL.port())
        return baseURL;
    return abs;
}

bool API::secureFor(const QUrl &url) const
{
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress addr(host);
    return !addr.isNull() && addr.isLoopback();
}

QString API::q(const std::optional<QString> &value)
{
    if (!value)
        return {};
    const QString t = trimBlanks(*value);
    QString out;
    out.reserve(t.size());
    for (char32_t c : t.toUcs4()) {
        const auto cat = QChar::category(c);
        const bool keep = (cat >= QChar::Mark_NonSpacing && cat <= QChar::Number_Other)
                          || (cat >= QChar::Letter_Uppercase && cat <= QChar::Letter_Other) || unreserved(c);
        if (keep)
            out += QString::fromUcs4(&c, 1);
        else
            percentEncode(out, c);
    }
    return out;
}

QString API::seg(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

bool API::isSoon(const QString &key) const
{
    if (revealAll && key != QLatin1String("print"))
        return false;
    if (!user)
        return false;
    return (*user)["soon"].strings().contains(key);
}

// ---- requests -------------------------------------------------------------------------------

API::Req API::jsonReq(const QByteArray &method, const QString &path, const Body &body) const
{
    Req r;
    r.method = method;
    r.url = url(path);
    r.timeoutMs = timeouts.json;
    if (!body.isAbsent()) {
        r.body = body.toJson(); // written once; the repeat after a refresh sends the same bytes
        r.contentType = "application/json";
    }
    return r;
}

QCoro::Task<J> API::get(QString path, Cancel cancel)
{
    Req req = jsonReq("GET", path, Body());
    J reply = co_await core(std::move(req), true, std::move(cancel));
    co_return reply;
}

QCoro::Task<J> API::post(QString path, Body body, Cancel cancel, Headers headers)
{
    Req req = jsonReq("POST", path, body);
    req.headers = std::move(headers);
    J reply = co_await core(std::move(req), true, std::move(cancel));
    co_return reply;
}

QCoro::Task<J> API::put(QString path, Body body, Cancel cancel)
{
    Req req = jsonReq("PUT", path, body);
    J reply = co_await core(std::move(req), true, std::move(cancel));
    co_return reply;
}

QCoro::Task<J> API::del(QString path, Body body, Cancel cancel)
{
    Req req = jsonReq("DELETE", path, body);
    J reply = co_await core(std::move(req), true, std::move(cancel));
    co_return reply;
}

QCoro::Task<J> API::send(Req req, bool auth, Cancel cancel)
{
    J reply = co_await core(std::move(req), auth, std::move(cancel));
    co_return reply;
}

QCoro::Task<API::Reply> API::once(Req req, bool auth, Cancel cancel)
{
    const auto self = shared_from_this(); // a request keeps its client until it ends
    cancel.check();

    QNetworkRequest r(req.url);
    r.setRawHeader("X-Client", clientHeader_);
    r.setRawHeader("Accept", "application/json");
    if (!req.contentType.isEmpty())
        r.setRawHeader("Content-Type", req.contentType);
    const bool bearer = auth && accessToken_.has_value();
    if (bearer)
        r.setRawHeader("Authorization", "Bearer " + accessToken_->toUtf8());
    for (const auto &[name, value] : req.headers)
        r.setRawHeader(name, value);
    if ((bearer || req.secret) && !secureFor(req.url))
        throw APIError::insecure();

    QNetworkReply *reply = nullptr;
    if (req.method != "GET" && req.method != "HEAD") {
        // Every write, also one without a body: an empty body that cannot be rewound
        // (Content-Length 0).
        auto *body = new OnceBody(req.body.value_or(QByteArray()));
        r.setHeader(QNetworkRequest::ContentLengthHeader, qint64(req.body ? req.body->size() : 0));
        r.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        reply = nam_->sendCustomRequest(r, req.method, body);
        body->setParent(reply);
    } else {
        reply = req.body ? nam_->sendCustomRequest(r, req.method, *req.body) : nam_->sendCustomRequest(r, req.method);
    }
    const Later<QNetworkReply> owner(reply);

    // Our own idle timer, so that a time-out can be told apart from an abort.
    bool timedOut = false;
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(req.timeoutMs > 0 ? req.timeoutMs : timeouts.session);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, &timedOut] {
        if (reply->isFinished())
            return; // a complete reply that is only waiting to be taken up
        timedOut = true;
        reply->abort();
    });
    // A reply past the limit is cut off as soon as its size is known, before it fills memory.
    bool tooLarge = false;
    const qint64 maxBytes = req.maxBytes > 0 ? req.maxBytes : limits.json;
    const auto refuse = [reply, &tooLarge] {
        if (reply->isFinished() || tooLarge)
            return;
        tooLarge = true;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, refuse] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes)
            refuse();
    });
    // Nothing is read before the end, so what is available is all that has arrived. (Not
    // downloadProgress: Qt holds that back for 100 ms after the request starts.)
    QObject::connect(reply, &QIODevice::readyRead, reply, [reply, maxBytes, refuse] {
        if (reply->bytesAvailable() > maxBytes)
            refuse();
    });
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer, qOverload<>(&QTimer::start));
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, qOverload<>(&QTimer::start));
    timer->start();
    if (cancel)
        QObject::connect(cancel.signal(), &CancelSignal::cancelled, reply, &QNetworkReply::abort);

    co_await reply;
    timer->stop();

    if (cancel.isCancelled())
        throw Cancelled();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (timedOut) {
        transported(false);
        throw APIError::timeout();
    }
    if (tooLarge || reply->bytesAvailable() > maxBytes) {
        transported(true);
        throw APIError::tooLarge(status.toInt());
    }
    if (!status.isValid()) {
        transported(false);
        throw APIError::offline();
    }
    const QNetworkReply::NetworkError e = reply->error();
    // Errors that come with an HTTP status are replies too; anything else is a transfer failure.
    if (e != QNetworkReply::NoError && e < QNetworkReply::ContentAccessDenied) {
        transported(false);
        throw APIError::offline();
    }
    // A success whose transfer still failed: a body that could not be unpacked (a corrupt gzip
    // stream, or one Qt stops as a decompression bomb) ends with status 200 and error 299, and
    // what arrived is only the start of the body.
    const int code = status.toInt();
    if (e != QNetworkReply::NoError && code >= 200 && code <= 299) {
        transported(true);
        throw APIError::decoding(code);
    }
    transported(true);
    co_return Reply{code, reply->readAll()};
}

void API::transported(bool reachable)
{
    reachable_ = reachable;
    if (onTransport) {
        const auto report = onTransport; // the handler may replace itself
        report(reachable);
    }
}

QCoro::Task<J> API::core(Req req, bool auth, Cancel cancel)
{
    const auto self = shared_from_this();
    const quint64 epoch = sessionEpoch_;
    Reply reply = co_await once(req, auth, cancel);
    if (reply.status == 401 && auth) {
        const bool renewed = co_await refresh();
        cancel.check();
        if (renewed)
            reply = co_await once(req, true, cancel);
    }

    if (reply.status >= 200 && reply.status <= 299) {
        if (reply.body.isEmpty())
            co_return J();
        auto parsing = decode(reply.body);
        const std::optional<J> value = co_await parsing;
        cancel.check();
        if (!value)
            throw APIError::decoding(reply.status);
        co_return *value;
    }

    // A request of a session that has since been replaced does not end the new one.
    if (reply.status == 401 && auth && onSessionExpired && epoch == sessionEpoch_) {
        const auto expired = onSessionExpired; // the action may replace the handler
        expired();
    }
    J value;
    if (!reply.body.isEmpty()) {
        auto parsing = decode(reply.body);
        const std::optional<J> parsed = co_await parsing;
        value = parsed.value_or(J());
    }
    const auto message = value["message"].opt();
    const auto code = value["code"].opt();
    APIError failure(reply.status, code.value_or(QStringLiteral("error")),
                     message.value_or(reply.status == 403 ? QStringLiteral("ليست لديك صلاحية لهذا الإجراء.")
                                                          : QStringLiteral("حدث خطأ غير متوقع.")));
    failure.fromServer = message && !message->trimmed().isEmpty();
    throw failure;
}

QCoro::Task<bool> API::refresh()
{
    const auto self = shared_from_this();
    if (auto op = refreshTask_) {
        if (!op->done) {
            auto finished = qCoro(op.get(), &RefreshOp::finished);
            co_await finished;
        }
        co_return op->result;
    }
    auto op = std::make_shared<RefreshOp>();
    refreshTask_ = op;

    bool ok = false;
    if (refreshToken_) {
        const quint64 epoch = sessionEpoch_;
        Req req = jsonReq("POST", QStringLiteral("api/auth/refresh"), Body{{"refreshToken", *refreshToken_}});
        req.secret = true;
        try {
            const Cancel none;
            const J reply = co_await send(req, false, none);
            // A sign-out, sign-in or switch meanwhile owns the session now: keep out of it.
            if (epoch == sessionEpoch_) {
                accept(reply);
                ok = true;
            }
        } catch (...) {
            // Any failure is a refresh that did not happen; the waiters must still resume.
        }
    }

    op->result = ok;
    op->done = true;
    if (refreshTask_ == op)
        refreshTask_.reset();
    Q_EMIT op->finished();
    co_return ok;
}

// A sign-in, switch or sign-out: a refresh still running belongs to the old session, so new
// requests must not join it.
void API::newSession()
{
    ++sessionEpoch_;
    refreshTask_.reset();
}

void API::accept(const J &reply)
{
    accessToken_ = reply["accessToken"].opt();
    refreshToken_ = reply["refreshToken"].opt();
    user = reply["user"];
}

// ---- session --------------------------------------------------------------------------------

QCoro::Task<bool> API::ping()
{
    const auto self = shared_from_this();
    Req req;
    req.method = "GET";
    req.url = url(QStringLiteral("api/health"));
    req.timeoutMs = timeouts.health;
    try {
        const Cancel none;
        const Reply reply = co_await once(req, false, none);
        co_return reply.status == 200;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<J> API::login(QString username, QString password, std::optional<QString> companyId)
{
    const auto self = shared_from_this();
    QString device = QSysInfo::machineHostName();
    if (device.isEmpty())
        device = QStringLiteral("Mac");
    Body body{{"username", username}, {"password", password}, {"deviceName", device}, {"companyId", companyId}};
    Req req = jsonReq("POST", QStringLiteral("api/auth/login"), body);
    req.secret = true;
    const Cancel none;
    const J reply = co_await send(req, false, none);
    newSession();
    accept(reply);
    co_return reply["user"];
}

QCoro::Task<J> API::switchCompany(QString companyId)
{
    const auto self = shared_from_this();
    const Body body{{QStringLiteral("companyId"), companyId}};
    const QString path = QStringLiteral("api/auth/switch-company");
    const Cancel none;
    const J reply = co_await post(path, body, none);
    newSession();
    accept(reply);
    co_return reply["user"];
}

QCoro::Task<void> API::logout()
{
    const auto self = shared_from_this();
    // Forget the session before anything else, so that a refresh finishing meanwhile cannot
    // bring it back.
    const auto token = refreshToken_;
    newSession();
    accessToken_.reset();
    refreshToken_.reset();
    user.reset();
    if (token) {
        Req req = jsonReq("POST", QStringLiteral("api/auth/logout"), Body{{"refreshToken", *token}});
        req.secret = true;
        try {
            const Cancel none;
            co_await send(req, false, none);
        } catch (...) {
        }
    }
}

// ---- files ----------------------------------------------------------------------------------

namespace {

// Names go inside a quoted header parameter: quotes and line breaks are escaped the way browsers
// do, so they cannot end the parameter or the header line.
QByteArray quotedParam(const QString &text)
{
    QByteArray out;
    for (char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "%22"; break;
        case '\r': out += "%0D"; break;
        case '\n': out += "%0A"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

QByteArray API::newBoundary()
{
    return "Teravo-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
}

QByteArray API::formBody(const QByteArray &boundary, const QList<std::pair<QString, QString>> &fields,
                         const FormFile &file)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + quotedParam(name) + "\"\r\n\r\n";
        body += value.toUtf8() + "\r\n";
    }
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + quotedParam(file.name) + "\"; filename=\""
            + quotedParam(file.filename) + "\"\r\n";
    body += "Content-Type: application/octet-stream\r\n\r\n";
    body += file.data;
    body += "\r\n--" + boundary + "--\r\n";
    return body;
}

QCoro::Task<J> API::postForm(QString path, QList<std::pair<QString, QString>> fields, FormFile file, Cancel cancel,
                             Headers headers)
{
    const QByteArray boundary = newBoundary();
    Req req;
    req.headers = std::move(headers);
    req.method = "POST";
    req.url = url(path);
    req.timeoutMs = timeouts.json;
    req.body = formBody(boundary, fields, file);
    req.contentType = "multipart/form-data; boundary=" + boundary;
    J reply = co_await core(std::move(req), true, std::move(cancel));
    co_return reply;
}

QCoro::Task<J> API::putFile(QString path, QByteArray data, QString contentType, Cancel cancel)
{
    Req req;
    req.method = "PUT";
    req.url = url(path);
    req.timeoutMs = timeouts.upload;
    req.body = std::move(data);
    req.contentType = contentType.toUtf8();
    J reply = co_await core(std::move(req), true, std::move(cancel));
    co_return reply;
}

QCoro::Task<QByteArray> API::getBytes(QString path, Cancel cancel)
{
    const auto self = shared_from_this();
    Req req;
    req.method = "GET";
    req.url = url(path);
    req.timeoutMs = timeouts.json;
    req.maxBytes = limits.file;
    Reply reply = co_await once(req, true, cancel);
    if (reply.status == 401) {
        const bool renewed = co_await refresh();
        cancel.check();
        if (renewed)
            reply = co_await once(req, true, cancel);
    }
    if (reply.status < 200 || reply.status > 299)
        throw APIError::fileFailed(reply.status);
    co_return reply.body;
}

QCoro::Task<API::Authorized> API::authorized(QString path)
{
    const auto self = shared_from_this();
    try {
        const QString me = QStringLiteral("api/me");
        const Cancel none;
        co_await get(me, none);
    } catch (...) {
    }
    Authorized out{url(path), {}};
    if (accessToken_ && secureFor(out.url))
        out.headers.insert("Authorization", "Bearer " + accessToken_->toUtf8());
    co_return out;
}

#include "API.moc"
