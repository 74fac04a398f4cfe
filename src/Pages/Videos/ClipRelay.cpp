#include "ClipRelay.h"

#include "API.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <atomic>

namespace {

constexpr qint64 headLimit = 16 * 1024;      // a request head longer than this is refused
constexpr qint64 buffered = 1024 * 1024;     // what may wait for the player before reading stops

using Headers = QList<std::pair<QByteArray, QByteArray>>;

void answer(QTcpSocket *socket, const QByteArray &status)
{
    socket->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}

QByteArray headOf(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QByteArray reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    reason.replace('\r', ' ').replace('\n', ' ');
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    for (const QByteArray &name : {QByteArray("Content-Range"), QByteArray("Content-Length"), QByteArray("Content-Type"),
                                   QByteArray("Accept-Ranges")}) {
        if (reply->hasRawHeader(name))
            head += name + ": " + reply->rawHeader(name) + "\r\n";
    }
    return head + "Connection: close\r\n\r\n";
}

} // namespace

class RelayTransfer;

// The relay's side on its own thread: the listening socket, the network and the transfers.
class RelayWorker : public QObject
{
    Q_OBJECT
public:
    std::atomic<int> transfers{0};
    std::atomic<int> connections{0};
    QTcpServer *server = nullptr;
    QList<QPointer<QTcpSocket>> open;   // the player's connections, oldest first
    QNetworkAccessManager *nam = nullptr;
    QByteArray path;                  // "/<32 hex digits>", empty while nothing is served
    QUrl upstream;
    Headers headers;
    QList<QPointer<RelayTransfer>> waiting;   // refused for the token, until it is renewed
    bool renewed = false;             // the token was renewed once for this clip

    Q_INVOKABLE quint16 start()
    {
        server = new QTcpServer(this);
        nam = new QNetworkAccessManager(this);
        // The bearer never follows a redirect to another host.
        nam->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        connect(server, &QTcpServer::newConnection, this, &RelayWorker::accept);
        return server->listen(QHostAddress::LocalHost, 0) ? server->serverPort() : 0;
    }
    Q_INVOKABLE void set(const QByteArray &newPath, const QUrl &newUpstream, const Headers &newHeaders)
    {
        cut();
        path = newPath;
        upstream = newUpstream;
        headers = newHeaders;
        renewed = false;
    }
    Q_INVOKABLE void cut();
    Q_INVOKABLE void renew(const Headers &fresh);
    Q_INVOKABLE void close()
    {
        cut();
        delete server;
        server = nullptr;
    }

    void accept();
    void read(QTcpSocket *socket);
    void refused(RelayTransfer *transfer);

Q_SIGNALS:
    void unauthorized();
};

// One request of the player, passed on and answered. It lives with its socket.
class RelayTransfer : public QObject
{
    Q_OBJECT
public:
    RelayTransfer(RelayWorker *worker, QTcpSocket *socket, QByteArray method, Headers extra)
        : QObject(socket), worker_(worker), socket_(socket), method_(std::move(method)), extra_(std::move(extra))
    {
        ++worker_->transfers;
        // The player hanging up calls the transfer off.
        connect(socket_, &QTcpSocket::disconnected, this, &RelayTransfer::drop);
    }
    ~RelayTransfer() override
    {
        drop();
        --worker_->transfers;
    }

    void send()
    {
        QNetworkRequest r(worker_->upstream);
        for (const auto &[name, value] : worker_->headers)
            r.setRawHeader(name, value);
        for (const auto &[name, value] : extra_)
            r.setRawHeader(name, value);
        reply_ = worker_->nam->sendCustomRequest(r, method_);
        reply_->setReadBufferSize(buffered / 2);
        connect(reply_, &QNetworkReply::metaDataChanged, this, &RelayTransfer::head);
        connect(reply_, &QIODevice::readyRead, this, &RelayTransfer::pump);
        connect(reply_, &QNetworkReply::finished, this, &RelayTransfer::finish);
        connect(socket_, &QIODevice::bytesWritten, this, &RelayTransfer::pump, Qt::UniqueConnection);
    }

private:
    int status() const { return reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }
    void head()
    {
        if (headSent_ || !reply_)
            return;
        const int code = status();
        if (code == 0 || (code >= 300 && code <= 399))
            return; // a redirect's head, or none yet
        if (code == 401 && !worker_->renewed)
            return; // asked again with a fresh token once this reply ends

        headSent_ = true;
        socket_->write(headOf(reply_));
        pump();
    }
    void pump()
    {
        if (!headSent_ || !reply_)
            return;
        while (reply_->bytesAvailable() > 0 && socket_->bytesToWrite() < buffered)
            socket_->write(reply_->read(256 * 1024));
        if (reply_->isFinished() && reply_->bytesAvailable() == 0 && !closing_) {
            closing_ = true;
            socket_->disconnectFromHost(); // after what waits is written
        }
    }
    void finish()
    {
        if (!reply_)
            return;
        if (!headSent_) {
            // No answer, or a redirect elsewhere that the network refused to follow: the player
            // hears at once rather than at its own time-out.
            const int code = status();
            if (code == 0 || (code >= 300 && code <= 399)) {
                answer(socket_, "502 Bad Gateway");
                return;
            }
            if (status() == 401 && !worker_->renewed) {
                reply_->disconnect(this);
                reply_->deleteLater();
                reply_ = nullptr;
                worker_->refused(this);
                return;
            }
            head();
        }
        pump();
    }
    void drop()
    {
        if (reply_) {
            reply_->disconnect(this);
            reply_->abort();
            reply_->deleteLater();
            reply_ = nullptr;
        }
    }

    RelayWorker *worker_;
    QTcpSocket *socket_;
    QByteArray method_;
    Headers extra_;
    QNetworkReply *reply_ = nullptr;
    bool headSent_ = false;
    bool closing_ = false;

    friend class RelayWorker;
};

void RelayWorker::cut()
{
    waiting.clear();
    if (!server)
        return;
    for (QTcpSocket *socket : server->findChildren<QTcpSocket *>()) {
        socket->abort();
        socket->deleteLater();
    }
}

void RelayWorker::refused(RelayTransfer *transfer)
{
    waiting.append(transfer);
    if (waiting.size() == 1)
        Q_EMIT unauthorized();
}

void RelayWorker::renew(const Headers &fresh)
{
    renewed = true;
    if (!fresh.isEmpty())
        headers = fresh;
    const auto again = std::exchange(waiting, {});
    for (const QPointer<RelayTransfer> &t : again) {
        if (t)
            t->send();
    }
}

void RelayWorker::accept()
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        open.removeAll(nullptr);
        if (open.size() >= ClipRelay::maxConnections) {
            // Room for the newcomer: the oldest connection that has asked nothing yet goes.
            const auto idle = std::find_if(open.begin(), open.end(),
                                           [](const QPointer<QTcpSocket> &s) { return !s->property("teravoTaken").toBool(); });
            if (idle != open.end()) {
                QTcpSocket *old = *idle;
                open.erase(idle);
                old->abort();
                old->deleteLater();
            }
        }
        if (open.size() >= ClipRelay::maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        open.append(socket);
        ++connections;
        connect(socket, &QObject::destroyed, this, [this] { --connections; });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QIODevice::readyRead, this, [this, socket] { read(socket); });
        // A connection that does not ask within the time is closed.
        QTimer::singleShot(ClipRelay::headTimeoutMs, socket, [socket] {
            if (!socket->property("teravoTaken").toBool()) {
                socket->abort();
                socket->deleteLater();
            }
        });
    }
}

namespace {

// "bytes=" and one or more ranges "a-b", "a-" or "-n", nothing else (no line break can pass).
bool wellFormedRange(const QByteArray &value)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral("bytes=(?:[0-9]{1,19}-[0-9]{0,19}|-[0-9]{1,19})(?:[ \\t]*,[ \\t]*(?:[0-9]{1,19}-[0-9]{0,19}|-[0-9]{1,19}))*")));
    return form.match(QString::fromLatin1(value)).hasMatch();
}

} // namespace

void RelayWorker::read(QTcpSocket *socket)
{
    if (socket->property("teravoTaken").toBool())
        return; // one request per connection; what follows it is ignored
    const qsizetype end = socket->peek(headLimit).indexOf("\r\n\r\n");
    if (end < 0) {
        if (socket->bytesAvailable() >= headLimit)
            answer(socket, "431 Request Header Fields Too Large");
        return;
    }
    socket->setProperty("teravoTaken", true);
    const QList<QByteArray> lines = socket->read(end + 4).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    const QByteArray method = first.value(0);
    if (method != "GET" && method != "HEAD") {
        answer(socket, "405 Method Not Allowed");
        return;
    }
    if (path.isEmpty() || first.value(1) != path) {
        answer(socket, "404 Not Found");
        return;
    }
    // The clip is passed on as stored, so that lengths and ranges stay the server's.
    Headers extra{{QByteArray("Accept-Encoding"), QByteArray("identity")}};
    bool ranged = false;
    for (QByteArray line : lines.mid(1)) {
        if (line.endsWith('\r'))
            line.chop(1);
        // A CR alone ends a line for some servers: no such head is passed on.
        if (line.contains('\r')) {
            answer(socket, "400 Bad Request");
            return;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare("Range", Qt::CaseInsensitive) == 0) {
            // It goes up with the bearer: one value of the one form, or nothing is asked.
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (ranged || !wellFormedRange(value)) {
                answer(socket, "400 Bad Request");
                return;
            }
            ranged = true;
            extra.append({QByteArray("Range"), value});
        }
    }
    (new RelayTransfer(this, socket, method, std::move(extra)))->send();
}

// --- the main thread's side ----------------------------------------------------------------

ClipRelay::ClipRelay(std::weak_ptr<API> api, QObject *parent)
    : QObject(parent), api_(std::move(api)), thread_(new QThread(this)), worker_(new RelayWorker)
{
    qRegisterMetaType<Headers>("Headers");
    thread_->setObjectName(QStringLiteral("clip relay"));
    worker_->moveToThread(thread_);
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &RelayWorker::unauthorized, this, &ClipRelay::renew);
    thread_->start();
}

ClipRelay::~ClipRelay()
{
    QMetaObject::invokeMethod(worker_, &RelayWorker::close, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
}

int ClipRelay::transfers() const
{
    return worker_->transfers.load();
}

int ClipRelay::connections() const
{
    return worker_->connections.load();
}

QUrl ClipRelay::serve(const QUrl &upstream, const QHash<QByteArray, QByteArray> &headers)
{
    stop();
    const auto api = api_.lock();
    // Only the server's own addresses get the bearer.
    if (!api || upstream.scheme() != api->baseURL.scheme() || upstream.host() != api->baseURL.host()
        || upstream.port() != api->baseURL.port())
        return {};
    if (port_ == 0)
        QMetaObject::invokeMethod(worker_, &RelayWorker::start, Qt::BlockingQueuedConnection, &port_);
    if (port_ == 0)
        return {};
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray path = '/' + QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
    Headers up;
    for (auto it = headers.begin(); it != headers.end(); ++it)
        up.append({it.key(), it.value()});
    upstream_ = upstream;
    // Set before the address is handed out: the player asks at once.
    QMetaObject::invokeMethod(worker_, "set", Qt::BlockingQueuedConnection, Q_ARG(QByteArray, path), Q_ARG(QUrl, upstream),
                              Q_ARG(Headers, up));
    QUrl local;
    local.setScheme(QStringLiteral("http"));
    local.setHost(QStringLiteral("127.0.0.1"));
    local.setPort(port_);
    local.setPath(QString::fromLatin1(path));
    return local;
}

void ClipRelay::stop()
{
    if (upstream_.isEmpty())
        return;
    upstream_.clear();
    QMetaObject::invokeMethod(worker_, "set", Qt::BlockingQueuedConnection, Q_ARG(QByteArray, QByteArray()),
                              Q_ARG(QUrl, QUrl()), Q_ARG(Headers, Headers()));
}

namespace {

// Reads "api/me" (a 401 there renews the token) and hands the present bearer to the relay.
QCoro::Task<> renewing(QPointer<ClipRelay> relay, std::shared_ptr<API> api, QString path, QPointer<RelayWorker> worker,
                       bool *busy)
{
    API::Authorized fresh;
    try {
        auto asking = api->authorized(path);
        fresh = co_await asking;
    } catch (...) {
    }
    if (!relay || !worker)
        co_return;
    *busy = false;
    Headers headers;
    for (auto it = fresh.headers.begin(); it != fresh.headers.end(); ++it)
        headers.append({it.key(), it.value()});
    QMetaObject::invokeMethod(worker, "renew", Qt::QueuedConnection, Q_ARG(Headers, headers));
}

} // namespace

void ClipRelay::renew()
{
    const auto api = api_.lock();
    if (!api || renewing_) {
        if (!api)
            QMetaObject::invokeMethod(worker_, "renew", Qt::QueuedConnection, Q_ARG(Headers, Headers()));
        return;
    }
    renewing_ = true;
    const QString base = api->baseURL.toString(QUrl::FullyEncoded);
    const QString path = upstream_.toString(QUrl::FullyEncoded).mid(base.size());
    renewing(this, api, path, worker_, &renewing_);
}

#include "ClipRelay.moc"
