#include "OSMTiles.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkCacheMetaData>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTimer>

#ifndef TERAVO_TILE_URL_DEFAULT
#define TERAVO_TILE_URL_DEFAULT "https://tile.openstreetmap.org/"
#endif

const QByteArray TileSession::userAgent = QByteArrayLiteral("TeravoDesktop/1.0");

namespace {

QString hostOf(const QUrl &url)
{
    return url.scheme() + QStringLiteral("://") + url.host() + QLatin1Char(':') + QString::number(url.port());
}

// The tile, or a null image when the bytes are no picture of the tile size: the size is read
// from the picture's header before anything is decoded.
QImage decode(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > TileSession::maxTileBytes)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (reader.size() != QSize(TileSession::tilePixels, TileSession::tilePixels))
        return {};
    QImage image = reader.read();
    return image.size() == QSize(TileSession::tilePixels, TileSession::tilePixels) ? image : QImage();
}

} // namespace

TileSession::TileSession(const QString &cacheDir, QObject *parent)
    : QObject(parent), m_net(new QNetworkAccessManager(this)), m_disk(new QNetworkDiskCache(this)),
      m_memory(int(memoryBytes))
{
    QDir().mkpath(cacheDir);
    m_disk->setCacheDirectory(cacheDir);
    m_disk->setMaximumCacheSize(diskBytes);
    m_net->setTransferTimeout(timeoutMs);
    // The session keeps its cache itself (only good tiles go in), so the network object has none.
}

TileSession::~TileSession() = default;

QString TileSession::defaultCacheDir()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("osm-tiles"));
}

void TileSession::fetch(const QUrl &url, Wanted wanted, Done done)
{
    const Waiter waiter{std::move(wanted), std::move(done)};
    if (const QByteArray *bytes = m_memory.object(url)) {
        finishLater({waiter}, decode(*bytes));
        return;
    }
    const QByteArray cached = fromDisk(url);
    if (!cached.isEmpty()) {
        const QImage image = decode(cached);
        if (!image.isNull()) {
            m_memory.insert(url, new QByteArray(cached), int(cached.size()));
            finishLater({waiter}, image);
            return;
        }
        // Kept by an older run that took anything: asked for afresh.
        m_disk->remove(url);
    }
    if (const auto it = m_jobs.constFind(url); it != m_jobs.constEnd()) {
        (*it)->waiters.append(waiter);
        return;
    }
    auto job = std::make_shared<Job>(Job{url, {waiter}});
    m_jobs.insert(url, job);
    const QString host = hostOf(url);
    m_queues[host].append(job);
    pump(host);
}

void TileSession::finishLater(const QList<Waiter> &waiters, const QImage &image)
{
    // Always on a later turn, so a caller never sees its callback run inside its own call.
    QTimer::singleShot(0, this, [waiters, image] {
        for (const Waiter &w : waiters)
            w.done(image);
    });
}

void TileSession::pump(const QString &host)
{
    QList<std::shared_ptr<Job>> &queue = m_queues[host];
    while (m_running.value(host) < perHost && !queue.isEmpty()) {
        const std::shared_ptr<Job> job = queue.takeFirst();
        job->waiters.removeIf([](const Waiter &w) { return w.wanted && !w.wanted(); });
        if (job->waiters.isEmpty()) {
            m_jobs.remove(job->url);
            continue;
        }
        start(job);
    }
}

void TileSession::start(const std::shared_ptr<Job> &job)
{
    const QString host = hostOf(job->url);
    ++m_running[host];
    ++m_started;
    QNetworkRequest request(job->url);
    request.setRawHeader(QByteArrayLiteral("User-Agent"), userAgent);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = m_net->get(request);
    // Broken off as soon as the body is announced or grows past what a tile can be.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply, job](qint64 received, qint64 total) {
        if (!job->tooLarge && (received > maxTileBytes || total > maxTileBytes)) {
            job->tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, job] { finished(reply, job); });
}

void TileSession::finished(QNetworkReply *reply, const std::shared_ptr<Job> &job)
{
    reply->deleteLater();
    const QString host = hostOf(job->url);
    --m_running[host];
    m_jobs.remove(job->url);

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->error() == QNetworkReply::NoError && !job->tooLarge ? reply->readAll() : QByteArray();
    QImage image;
    if (status == 200) {
        image = decode(body);
        if (!image.isNull())
            store(job->url, body);
    }
    for (const Waiter &w : std::as_const(job->waiters))
        w.done(image);
    pump(host);
}

QByteArray TileSession::fromDisk(const QUrl &url)
{
    std::unique_ptr<QIODevice> device(m_disk->data(url));
    if (!device)
        return {};
    if (device->size() > maxTileBytes) {
        device.reset();
        m_disk->remove(url);
        return {};
    }
    return device->read(maxTileBytes + 1);
}

void TileSession::store(const QUrl &url, const QByteArray &bytes)
{
    m_memory.insert(url, new QByteArray(bytes), int(bytes.size()));
    QNetworkCacheMetaData meta;
    meta.setUrl(url);
    meta.setSaveToDisk(true);
    meta.setLastModified(QDateTime::currentDateTimeUtc());
    meta.setRawHeaders({{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("image/png")}});
    if (QIODevice *out = m_disk->prepare(meta)) {
        out->write(bytes);
        m_disk->insert(out);
    }
}

// --- OSMTiles -------------------------------------------------------------------------------

OSMTiles::OSMTiles()
{
    QString base = qEnvironmentVariable("TERAVO_TILE_URL");
    if (base.isEmpty())
        base = QStringLiteral(TERAVO_TILE_URL_DEFAULT);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    m_template = base + QStringLiteral("{z}/{x}/{y}.png");
}

QUrl OSMTiles::urlFor(int x, int y, int z) const
{
    QString s = m_template;
    s.replace(QStringLiteral("{z}"), QString::number(z));
    s.replace(QStringLiteral("{x}"), QString::number(x));
    s.replace(QStringLiteral("{y}"), QString::number(y));
    return QUrl(s);
}

TileSession &OSMTiles::session()
{
    // Made on the first tile (always on the main thread) and kept to the end of the program.
    static TileSession *shared = new TileSession(TileSession::defaultCacheDir());
    return *shared;
}

void OSMTiles::loadTile(int x, int y, int z, TileSession::Wanted wanted, TileSession::Done done) const
{
    if (z > maximumZ || z < minimumZ) {
        done(QImage());
        return;
    }
    session().fetch(urlFor(x, y, z), std::move(wanted), std::move(done));
}
