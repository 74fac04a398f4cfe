#include "ClipRelay.h"

#include <QHostAddress>
#include <QNetworkReply>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorosignal.h>

namespace {

constexpr qint64 headLimit = 16 * 1024;      // a request head longer than this is refused
constexpr qint64 buffered = 1024 * 1024;     // what may wait for the player before reading stops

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
    for (const QByteArray name : {QByteArray("Content-Range"), QByteArray("Content-Length"), QByteArray("Content-Type"),
                                  QByteArray("Accept-Ranges")}) {
        if (reply->hasRawHeader(name))
            head += name + ": " + reply->rawHeader(name) + "\r\n";
    }
    return head + "Connection: close\r\n\r\n";
}

} // namespace

// One request of the player, passed on and answered.
struct RelayTransfer
{
    static QCoro::Task<> run(QPointer<ClipRelay> relay, QPointer<QTcpSocket> socket, std::shared_ptr<API> api,
                             QByteArray method, QUrl url, API::Headers headers)
    {
        // The player hanging up (or the relay closing its side) calls the transfer off.
        const Cancel cancel = Cancel::make();
        QObject::connect(socket.data(), &QTcpSocket::disconnected, socket.data(), [cancel] { cancel.cancel(); });
        QObject::connect(socket.data(), &QObject::destroyed, [cancel] { cancel.cancel(); });
        ++relay->transfers_;
        try {
            auto opening = api->stream(method, url, headers, cancel);
            API::Streamed reply = co_await opening;
            if (!socket)
                throw Cancelled();
            socket->write(headOf(reply.get()));
            reply->setReadBufferSize(buffered / 2);
            QNetworkReply *r = reply.get();
            QTcpSocket *s = socket.data();
            const auto pump = [r, s] {
                while (r->bytesAvailable() > 0 && s->bytesToWrite() < buffered)
                    s->write(r->read(256 * 1024));
            };
            QObject::connect(r, &QIODevice::readyRead, s, pump);
            QObject::connect(s, &QIODevice::bytesWritten, r, pump);
            pump();
            if (!r->isFinished()) {
                auto ending = qCoro(r, &QNetworkReply::finished);
                co_await ending;
            }
            if (socket && !cancel.isCancelled()) {
                socket->write(r->readAll());
                socket->disconnectFromHost(); // after what waits is written
            }
        } catch (const APIError &) {
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                answer(socket, "502 Bad Gateway");
        } catch (...) {
            if (socket)
                socket->abort();
        }
        if (relay)
            --relay->transfers_;
    }
};

ClipRelay::ClipRelay(std::weak_ptr<API> api, QObject *parent) : QObject(parent), api_(std::move(api)) {}

ClipRelay::~ClipRelay()
{
    stop();
}

QUrl ClipRelay::serve(const QUrl &upstream, const QHash<QByteArray, QByteArray> &headers)
{
    stop();
    if (!server_) {
        server_ = new QTcpServer(this);
        connect(server_, &QTcpServer::newConnection, this, &ClipRelay::accept);
    }
    if (!server_->isListening() && !server_->listen(QHostAddress::LocalHost, 0))
        return {};
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    path_ = '/' + QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
    upstream_ = upstream;
    headers_.clear();
    for (auto it = headers.begin(); it != headers.end(); ++it)
        headers_.append({it.key(), it.value()});
    // The clip is passed on as stored, so that lengths and ranges stay the server's.
    headers_.append({"Accept-Encoding", "identity"});
    QUrl local;
    local.setScheme(QStringLiteral("http"));
    local.setHost(QStringLiteral("127.0.0.1"));
    local.setPort(server_->serverPort());
    local.setPath(QString::fromLatin1(path_));
    return local;
}

void ClipRelay::stop()
{
    path_.clear();
    upstream_.clear();
    headers_.clear();
    if (!server_)
        return;
    for (QTcpSocket *socket : server_->findChildren<QTcpSocket *>()) {
        socket->abort();
        socket->deleteLater();
    }
}

void ClipRelay::accept()
{
    while (QTcpSocket *socket = server_->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QIODevice::readyRead, this, [this, socket] { read(socket); });
    }
}

void ClipRelay::read(QTcpSocket *socket)
{
    if (socket->property("teravoTaken").toBool())
        return; // one request per connection; what follows it is ignored
    const qint64 end = [&] {
        const QByteArray seen = socket->peek(headLimit);
        return qint64(seen.indexOf("\r\n\r\n"));
    }();
    if (end < 0) {
        if (socket->bytesAvailable() >= headLimit)
            answer(socket, "431 Request Header Fields Too Large");
        return;
    }
    socket->setProperty("teravoTaken", true);
    const QList<QByteArray> lines = socket->read(end + 4).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    const QByteArray method = first.value(0);
    const QByteArray target = first.value(1);
    if (method != "GET" && method != "HEAD") {
        answer(socket, "405 Method Not Allowed");
        return;
    }
    const auto api = api_.lock();
    if (path_.isEmpty() || target != path_ || !api) {
        answer(socket, "404 Not Found");
        return;
    }
    API::Headers headers = headers_;
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare("Range", Qt::CaseInsensitive) == 0)
            headers.append({"Range", line.mid(colon + 1).trimmed()});
    }
    RelayTransfer::run(this, socket, api, method, upstream_, std::move(headers));
}
