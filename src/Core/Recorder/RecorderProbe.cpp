// The recorder probes: a TCP connection to its RTSP port and its HTTP clock page.
#include "RecorderPull.h"

#include "Later.h"
#include "Rtsp.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

namespace RecorderPull {

namespace {

// Its own pool: a slow name lookup must not hold up the pool that decodes the server's replies.
QThreadPool &probePool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(4);
        return p;
    }();
    return *pool;
}

bool connects(const QByteArray &host, const QByteArray &service)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.constData(), service.constData(), &hints, &found) != 0 || !found)
        return false;
    bool ok = false;
    const int fd = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    if (fd >= 0) {
        const int flags = ::fcntl(fd, F_GETFL, 0);
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        ::connect(fd, found->ai_addr, found->ai_addrlen);
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 3000) == 1) {
            int error = 0;
            socklen_t length = sizeof error;
            ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return ok;
}

} // namespace

QCoro::Task<bool> canReach(QString host, qint64 port)
{
    DvrConfig cfg;
    cfg.host = host;
    cfg.port = port;
    // The resolver would take a port past the highest modulo 65536, another port altogether.
    if (cfg.effectivePort() > DvrConfig::maxPort)
        co_return false;
    const QByteArray name = cfg.hostPart().toUtf8();
    const QByteArray service = QByteArray::number(cfg.effectivePort());
    // (Awaited as a statement of its own: GCC 12 mishandles temporaries inside a co_await.)
    QFuture<bool> trying = QtConcurrent::run(&probePool(), [name, service] { return connects(name, service); });
    const bool ok = co_await trying;
    co_return ok;
}

Login::Login(QString user, QString password, QObject *parent)
    : QObject(parent), user_(std::move(user)), password_(std::move(password))
{
}

void Login::answer(QNetworkReply *reply, QAuthenticator *authenticator)
{
    // A second challenge means the first answer was refused: asking again cannot help.
    if (++challenges_ > 1)
        return;
    const QByteArray scheme = reply ? reply->rawHeader("WWW-Authenticate").trimmed().toLower() : QByteArray();
    const bool known = scheme.isEmpty() || scheme.contains("basic") || scheme.contains("digest");
    if (!known)
        return;
    authenticator->setUser(user_);
    authenticator->setPassword(password_);
}

QCoro::Task<std::optional<QDateTime>> readClock(DvrConfig cfg)
{
    const QString brand = cfg.brand.toLower();
    QString path;
    if (brand == QLatin1String("hikvision"))
        path = QStringLiteral("/ISAPI/System/time");
    else if (brand == QLatin1String("dahua"))
        path = QStringLiteral("/cgi-bin/global.cgi?action=getCurrentTime");
    else
        co_return std::nullopt;

    QUrl url(QStringLiteral("http://") + cfg.hostPart() + path, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        co_return std::nullopt;
    if (clockPort != 80)
        url.setPort(clockPort);

    // A client of its own for this one request: nothing of the login is kept after it. It goes
    // later, since the time-out resumes this task inside the reply's own abort.
    const auto nam = makeLater<QNetworkAccessManager>();
    nam->setTransferTimeout(clockTimeoutMs);
    Login login(cfg.user, cfg.password);
    QObject::connect(nam.get(), &QNetworkAccessManager::authenticationRequired, &login, &Login::answer);

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply *reply = nam->get(request);
    // The whole exchange, challenges included, within the time.
    QTimer::singleShot(clockTimeoutMs, reply, &QNetworkReply::abort);
    co_await reply;

    std::optional<QDateTime> clock;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status == 200) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString body = decoder(reply->readAll());
        static const QRegularExpression stamp(QStringLiteral("\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}:\\d{2}"));
        const QRegularExpressionMatch m = decoder.hasError() ? QRegularExpressionMatch() : stamp.match(body);
        if (m.hasMatch()) {
            QString text = m.captured(0);
            text.replace(QLatin1Char('T'), QLatin1Char(' '));
            const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
            const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
            // Read as the recorder's wall clock; whatever zone the page names after it is ignored.
            if (date.isValid() && time.isValid())
                clock = QDateTime(date, time, Rtsp::recorderZone());
        }
    }
    co_return clock; // the client goes on the next turn, and its reply with it
}

} // namespace RecorderPull
