#pragma once

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

// The HTTP side of the map tiles: one per process (`OSMTiles::session()`), made on the first
// tile and kept to the end. Tiles once loaded are kept in memory as decoded pictures (64 MiB)
// and on disk as their bytes (200 MiB, the folder "osm-tiles" in the cache folder), and taken
// from there whatever their age; only what is in neither goes to the network. At most two
// requests run per host; the rest wait in a queue of our own, and a queued tile nobody wants any
// more is dropped. A body past `maxTileBytes` (announced or arriving) is broken off, and a
// redirect is followed only on the same scheme, host and port.
// Tiles are decoded once, on a pool of the session's own (`decodeThreads`), never on the
// window's thread; what the decoder takes is bounded before it starts (`decodeTile`). Only a
// status-200 reply that decodes is cached, so an error page never becomes a blank tile for good.
// Every request says "User-Agent: TeravoDesktop/1.0".
class TileSession : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 memoryBytes = 64 * 1024 * 1024;    // decoded: some 256 tiles
    static constexpr qint64 diskBytes = 200 * 1024 * 1024;
    static constexpr int perHost = 2;
    static constexpr int timeoutMs = 60000;     // the platform sessions' own default
    static constexpr int tilePixels = 256;      // a tile's width and height
    // More than any tile's body: a 256 × 256 picture with four channels is 256 KiB unpacked.
    static constexpr qint64 maxTileBytes = 1024 * 1024;
    // A progressive JPEG decodes every scan over the whole picture: a few dozen make a tile,
    // tens of thousands (a hostile server's) take seconds.
    static constexpr int maxJpegScans = 100;
    static constexpr int decodeThreads = 2;
    static const QByteArray userAgent;

    // A session whose disk cache lives in `cacheDir` (tests give a folder of their own).
    explicit TileSession(const QString &cacheDir, QObject *parent = nullptr);
    ~TileSession() override;

    // The folder the program's session caches in: "osm-tiles" under the cache location.
    static QString defaultCacheDir();

    using Done = std::function<void(const QImage &)>;
    using Wanted = std::function<bool()>;

    // Loads the tile at `url`. `done` runs later on this thread with the image, or a null image
    // when the tile cannot be had (no network, an error reply, a body that is no image), never
    // inside a call of the session's or of a reply's own, so it may let the session go. A
    // request still queued when `wanted` says false is dropped and its `done` never runs.
    void fetch(const QUrl &url, Wanted wanted, Done done);

    // Requests started on the network so far (memory and disk hits do not count).
    int networkRequests() const { return m_started; }

    // The tile the bytes hold, or a null image. Only PNG and JPEG are read, known by their first
    // bytes (never by a guess of the reader's); the picture's header must say 256 × 256 before
    // anything is decoded, and a JPEG may hold at most `maxJpegScans` scans. A PNG's data must
    // inflate to no more than its rows (checked without inflating further), and its decoder
    // sees only the image's own chunks: text and colour profiles, compressed too, are dropped
    // unread. Thread-safe.
    static QImage decodeTile(const QByteArray &bytes);

private:
    struct Waiter
    {
        Wanted wanted;
        Done done;
    };
    struct Job
    {
        QUrl url;
        QList<Waiter> waiters;
        bool tooLarge = false;
    };

    enum class Source { Disk, Network };

    void finishLater(const QList<Waiter> &waiters, const QImage &image);
    void enqueue(const std::shared_ptr<Job> &job);
    void pump(const QString &host);
    void start(const std::shared_ptr<Job> &job);
    void finished(QNetworkReply *reply, const std::shared_ptr<Job> &job);
    void decode(const QUrl &url, const QByteArray &bytes, Source source);
    void decoded(const QUrl &url, const QByteArray &bytes, Source source, const QImage &image);
    void finish(const QUrl &url, const QImage &image);
    QByteArray fromDisk(const QUrl &url);
    void store(const QUrl &url, const QByteArray &bytes, const QImage &image);

    QNetworkAccessManager *m_net;
    QNetworkDiskCache *m_disk;
    QCache<QUrl, QImage> m_memory;
    QHash<QUrl, std::shared_ptr<Job>> m_jobs;              // read, queued, running or decoding
    QHash<QString, QList<std::shared_ptr<Job>>> m_queues;   // waiting, by host
    QHash<QString, int> m_running;                         // running, by host
    int m_started = 0;
    // Last, so that it is the first to go: the session waits for the decodes under way.
    std::unique_ptr<QThreadPool> m_decoder;
};

// The map's tile layer: the standard OpenStreetMap tiles by the path "{z}/{x}/{y}.png" under
// the tile server's address (the environment's TERAVO_TILE_URL, else the build setting of the
// same name), rows counted from the north, no deeper than level 19.
class OSMTiles
{
public:
    static constexpr int maximumZ = 19;
    static constexpr int minimumZ = 0;

    OSMTiles();

    // The address template, "<server>/{z}/{x}/{y}.png".
    QString urlTemplate() const { return m_template; }
    // The template with the tile's place put in.
    QUrl urlFor(int x, int y, int z) const;

    // The shared session, made on first use.
    static TileSession &session();

    // Loads one tile through the shared session (see `TileSession::fetch`).
    void loadTile(int x, int y, int z, TileSession::Wanted wanted, TileSession::Done done) const;

private:
    QString m_template;
};
