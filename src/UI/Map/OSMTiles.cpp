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

#include <algorithm>
#include <optional>

#include <zlib.h>

#ifndef TERAVO_TILE_URL_DEFAULT
#define TERAVO_TILE_URL_DEFAULT "https://tile.openstreetmap.org/"
#endif

const QByteArray TileSession::userAgent = QByteArrayLiteral("TeravoDesktop/1.0");

namespace {

QString hostOf(const QUrl &url)
{
    return url.scheme() + QStringLiteral("://") + url.host() + QLatin1Char(':') + QString::number(url.port());
}

// The scans (start-of-scan markers) of a JPEG, counted as its reader finds them: segments are
// skipped by their length, anything else up to the next marker (a scan's coded data) is passed
// over. Counting stops past `limit`.
int jpegScans(const QByteArray &bytes, int limit)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 2;    // past the start-of-image marker
    int scans = 0;
    while (scans <= limit) {
        while (i < n && p[i] != 0xFF)
            ++i;
        while (i < n && p[i] == 0xFF)
            ++i;
        if (i >= n)
            break;
        const uchar marker = p[i++];
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;   // a stuffed byte of coded data, or a marker without a segment
        if (marker == 0xD9)
            break;      // end of image
        if (i + 2 > n)
            break;
        const int length = (p[i] << 8) | p[i + 1];
        if (marker == 0xDA)
            ++scans;
        i += std::max(length, 2);
    }
    return scans;
}

quint32 bigEndian(const uchar *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// The bytes of a PNG's rows once inflated, filter bytes included, from its header; 0 for a
// header no PNG reader takes.
qint64 pngRowBytes(const uchar *header)
{
    const qint64 width = bigEndian(header);
    const qint64 height = bigEndian(header + 4);
    const int depth = header[8];
    const int colour = header[9];
    const int interlace = header[12];
    int channels = 0;
    switch (colour) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 3: channels = 1; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return 0;
    }
    if ((depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) || interlace > 1 || width < 1
        || height < 1 || width > TileSession::tilePixels || height > TileSession::tilePixels)
        return 0;
    const auto rows = [channels, depth](qint64 w, qint64 h) {
        return w < 1 || h < 1 ? 0 : h * (1 + (w * channels * depth + 7) / 8);
    };
    if (interlace == 0)
        return rows(width, height);
    // The seven passes of Adam7: their first column and row, and their steps.
    static constexpr int pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    qint64 total = 0;
    for (const auto &[x, y, dx, dy] : pass)
        total += rows((width - x + dx - 1) / dx, (height - y + dy - 1) / dy);
    return total;
}

// Whether a zlib stream ends within `most` bytes inflated. Never inflates more than that (and
// one buffer): a megabyte of image data can inflate to a gibibyte.
bool inflatesWithin(const QByteArray &stream, qint64 most)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.constData()));
    z.avail_in = uInt(stream.size());
    static constexpr int bufferBytes = 64 * 1024;
    QByteArray buffer(bufferBytes, Qt::Uninitialized);
    qint64 out = 0;
    int ret = Z_OK;
    while (ret == Z_OK && out <= most) {
        z.next_out = reinterpret_cast<Bytef *>(buffer.data());
        z.avail_out = bufferBytes;
        ret = inflate(&z, Z_NO_FLUSH);
        out += bufferBytes - z.avail_out;
        if (ret == Z_BUF_ERROR && z.avail_in == 0)
            break;   // cut short
    }
    inflateEnd(&z);
    return ret == Z_STREAM_END && out <= most;
}

// The PNG as its decoder may see it: the image's own chunks (header, palette, transparency,
// data, end) and nothing else, since text and colour profiles are compressed too and inflate
// to whatever size they like; and only when its data inflates to no more than its rows. None
// for a PNG whose chunks do not add up or whose data goes on past its rows.
std::optional<QByteArray> boundedPng(const QByteArray &bytes)
{
    static constexpr qsizetype signature = 8;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    QByteArray kept = bytes.first(signature);
    QByteArray data;
    qint64 rows = 0;
    bool ended = false;
    for (qsizetype i = signature; !ended;) {
        if (n - i < 12)
            return std::nullopt;
        const qint64 length = bigEndian(p + i);
        if (length > n - i - 12)
            return std::nullopt;
        const QByteArray type = bytes.mid(i + 4, 4);
        const qsizetype whole = 12 + qsizetype(length);
        if (i == signature) {
            if (type != "IHDR" || length != 13 || (rows = pngRowBytes(p + i + 8)) == 0)
                return std::nullopt;
        }
        if (type == "IDAT")
            data += bytes.mid(i + 8, length);
        ended = type == "IEND";
        if (type == "IHDR" || type == "PLTE" || type == "tRNS" || type == "IDAT" || ended)
            kept += bytes.mid(i, whole);
        i += whole;
    }
    if (!inflatesWithin(data, rows))
        return std::nullopt;
    return kept;
}

} // namespace

QImage TileSession::decodeTile(const QByteArray &bytes)
{
    static const QByteArray png = QByteArrayLiteral("\x89PNG\r\n\x1A\n");
    static const QByteArray jpeg = QByteArrayLiteral("\xFF\xD8\xFF");
    if (bytes.isEmpty() || bytes.size() > maxTileBytes)
        return {};
    QByteArray format;
    QByteArray decoded = bytes;
    if (bytes.startsWith(png)) {
        const std::optional<QByteArray> bounded = boundedPng(bytes);
        if (!bounded)
            return {};
        decoded = *bounded;
        format = QByteArrayLiteral("png");
    } else if (bytes.startsWith(jpeg)) {
        if (jpegScans(bytes, maxJpegScans) > maxJpegScans)
            return {};
        format = QByteArrayLiteral("jpeg");
    } else {
        // An icon or any other container may hold a picture of another size than its header says.
        return {};
    }
    QBuffer buffer;
    buffer.setData(decoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    const QSize tile(tilePixels, tilePixels);
    if (reader.size() != tile)
        return {};
    QImage image = reader.read();
    return image.size() == tile ? image : QImage();
}

TileSession::TileSession(const QString &cacheDir, QObject *parent)
    : QObject(parent), m_net(new QNetworkAccessManager(this)), m_disk(new QNetworkDiskCache(this)),
      m_memory(memoryBytes), m_decoder(std::make_unique<QThreadPool>())
{
    QDir().mkpath(cacheDir);
    m_disk->setCacheDirectory(cacheDir);
    m_disk->setMaximumCacheSize(diskBytes);
    m_net->setTransferTimeout(timeoutMs);
    // A redirect is followed only on the tile server itself (scheme, host and port).
    m_net->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    m_decoder->setMaxThreadCount(decodeThreads);
    // The session keeps its cache itself (only good tiles go in), so the network object has none.
}

TileSession::~TileSession()
{
    // A decode under way posts its outcome to this session, which drops it as it goes.
    m_decoder->clear();
    m_decoder->waitForDone();
}

QString TileSession::defaultCacheDir()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("osm-tiles"));
}

void TileSession::fetch(const QUrl &url, Wanted wanted, Done done)
{
    const Waiter waiter{std::move(wanted), std::move(done)};
    if (const QImage *image = m_memory.object(url)) {
        finishLater({waiter}, *image);
        return;
    }
    if (const auto it = m_jobs.constFind(url); it != m_jobs.constEnd()) {
        (*it)->waiters.append(waiter);
        return;
    }
    auto job = std::make_shared<Job>(Job{url, {waiter}});
    m_jobs.insert(url, job);
    const QByteArray cached = fromDisk(url);
    if (!cached.isEmpty())
        decode(url, cached, Source::Disk);
    else
        enqueue(job);
}

void TileSession::finishLater(const QList<Waiter> &waiters, const QImage &image)
{
    // Always on a later turn, so a caller never sees its callback run inside its own call.
    QTimer::singleShot(0, this, [waiters, image] {
        for (const Waiter &w : waiters)
            w.done(image);
    });
}

void TileSession::enqueue(const std::shared_ptr<Job> &job)
{
    const QString host = hostOf(job->url);
    m_queues[host].append(job);
    pump(host);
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
    // Taken up on a later turn: an abort emits `finished` inside its own call, and the callbacks
    // the tile's end runs may let the session, and so the reply, go.
    connect(reply, &QNetworkReply::finished, this, [this, reply, job] { finished(reply, job); }, Qt::QueuedConnection);
}

void TileSession::finished(QNetworkReply *reply, const std::shared_ptr<Job> &job)
{
    reply->deleteLater();
    const QString host = hostOf(job->url);
    --m_running[host];

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->error() == QNetworkReply::NoError && !job->tooLarge ? reply->readAll() : QByteArray();
    // The queue moves first: the callbacks of a tile's end may let the session go.
    pump(host);
    if (status == 200 && !body.isEmpty())
        decode(job->url, body, Source::Network);
    else
        finish(job->url, QImage());
}

void TileSession::decode(const QUrl &url, const QByteArray &bytes, Source source)
{
    m_decoder->start([this, url, bytes, source] {
        const QImage image = decodeTile(bytes);
        // Queued to the session's thread; dropped there if the session has gone meanwhile.
        QMetaObject::invokeMethod(this, [this, url, bytes, source, image] { decoded(url, bytes, source, image); },
                                  Qt::QueuedConnection);
    });
}

void TileSession::decoded(const QUrl &url, const QByteArray &bytes, Source source, const QImage &image)
{
    if (!image.isNull()) {
        if (source == Source::Network)
            store(url, bytes, image);
        else
            m_memory.insert(url, new QImage(image), image.sizeInBytes());
        finish(url, image);
        return;
    }
    if (source == Source::Disk) {
        // Kept by an older run that took anything: asked for afresh.
        m_disk->remove(url);
        if (const std::shared_ptr<Job> job = m_jobs.value(url)) {
            enqueue(job);
            return;
        }
    }
    finish(url, QImage());
}

void TileSession::finish(const QUrl &url, const QImage &image)
{
    const std::shared_ptr<Job> job = m_jobs.take(url);
    if (!job)
        return;
    for (const Waiter &w : std::as_const(job->waiters))
        w.done(image);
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

void TileSession::store(const QUrl &url, const QByteArray &bytes, const QImage &image)
{
    m_memory.insert(url, new QImage(image), image.sizeInBytes());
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
