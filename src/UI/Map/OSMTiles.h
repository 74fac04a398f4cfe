#pragma once

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

// The HTTP side of the map tiles: one per process (`OSMTiles::session()`), made on the first
// tile and kept to the end. Tiles once loaded are kept in memory (16 MiB of encoded tiles) and
// on disk (200 MiB, the folder "osm-tiles" in the cache folder) and taken from there whatever
// their age; only what is in neither goes to the network. At most two requests run per host;
// the rest wait in a queue of our own, and a queued tile nobody wants any more is dropped.
// Only a status-200 reply whose body is an image of the tile size (256 × 256) is cached, so an
// error page never becomes a blank tile for good, and a picture no tile can be (5000 × 5000, say)
// is never decoded nor kept. A body past `maxTileBytes` (announced or arriving) is broken off.
// Every request says "User-Agent: TeravoDesktop/1.0".
class TileSession : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 memoryBytes = 16 * 1024 * 1024;
    static constexpr qint64 diskBytes = 200 * 1024 * 1024;
    static constexpr int perHost = 2;
    static constexpr int timeoutMs = 60000;     // the platform sessions' own default
    static constexpr int tilePixels = 256;      // a tile's width and height
    // More than any tile's body: a 256 × 256 picture with four channels is 256 KiB unpacked.
    static constexpr qint64 maxTileBytes = 1024 * 1024;
    static const QByteArray userAgent;

    // A session whose disk cache lives in `cacheDir` (tests give a folder of their own).
    explicit TileSession(const QString &cacheDir, QObject *parent = nullptr);
    ~TileSession() override;

    // The folder the program's session caches in: "osm-tiles" under the cache location.
    static QString defaultCacheDir();

    using Done = std::function<void(const QImage &)>;
    using Wanted = std::function<bool()>;

    // Loads the tile at `url`. `done` runs later on this thread with the image, or a null image
    // when the tile cannot be had (no network, an error reply, a body that is no image). A
    // request still queued when `wanted` says false is dropped and its `done` never runs.
    void fetch(const QUrl &url, Wanted wanted, Done done);

    // Requests started on the network so far (memory and disk hits do not count).
    int networkRequests() const { return m_started; }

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

    void finishLater(const QList<Waiter> &waiters, const QImage &image);
    void pump(const QString &host);
    void start(const std::shared_ptr<Job> &job);
    void finished(QNetworkReply *reply, const std::shared_ptr<Job> &job);
    QByteArray fromDisk(const QUrl &url);
    void store(const QUrl &url, const QByteArray &bytes);

    QNetworkAccessManager *m_net;
    QNetworkDiskCache *m_disk;
    QCache<QUrl, QByteArray> m_memory;
    QHash<QUrl, std::shared_ptr<Job>> m_jobs;              // queued or running, by address
    QHash<QString, QList<std::shared_ptr<Job>>> m_queues;   // waiting, by host
    QHash<QString, int> m_running;                         // running, by host
    int m_started = 0;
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
