// The map's arithmetic and its tiles' HTTP side against the test server: the projection, the
// tile address, the header every tile request carries, two requests at most at once, the
// memory and disk caches (a restart included, whatever the tiles' age), error replies
// that are never cached, and what a tile may be before it is decoded (off the test's thread).

#include "FakeServer.h"
#include "Geo.h"
#include "OSMTiles.h"
#include "SampleMaps.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

// Collects what a tile fetch delivered.
struct Outcome
{
    bool done = false;
    QImage image;
};

TileSession::Done into(const std::shared_ptr<Outcome> &o)
{
    return [o](const QImage &image) {
        o->done = true;
        o->image = image;
    };
}

QImage fetched(TileSession &session, const QUrl &url)
{
    auto o = std::make_shared<Outcome>();
    session.fetch(url, {}, into(o));
    if (!QTest::qWaitFor([&] { return o->done; }))
        qWarning("tile never arrived: %s", qPrintable(url.toString()));
    return o->image;
}

// A PNG of the given size, drawn in one colour (1 bit a pixel, so that a large one is quick to
// make and small to send).
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.fill(1);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The picture in the given format.
QByteArray encoded(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x88, 0xCC));
    return image;
}

// A 256 × 256 grey progressive JPEG of `scans` scans, made by hand: a scan of the DC
// coefficients, then the same AC scan again and again, 12 bytes each (one run of 1024 empty
// blocks). Each scan makes the decoder go over the whole picture once more.
QByteArray progressiveJpeg(int scans)
{
    QByteArray b("\xFF\xD8", 2);
    const auto segment = [&b](uchar marker, const QByteArray &body) {
        const int length = int(body.size()) + 2;
        b += char(0xFF);
        b += char(marker);
        b += char(length >> 8);
        b += char(length & 0xFF);
        b += body;
    };
    segment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\1'));                  // quantisation: all ones
    segment(0xC2, QByteArray("\x08\x01\x00\x01\x00\x01\x01\x11\x00", 9));     // progressive, 256 × 256 grey
    // Huffman tables of one code each ("0"): DC difference 0; AC run of 2^10 empty blocks.
    segment(0xC4, QByteArray("\x00\x01", 2) + QByteArray(15, '\0') + QByteArray(1, '\0'));
    segment(0xC4, QByteArray("\x10\x01", 2) + QByteArray(15, '\0') + QByteArray(1, char(0xA0)));
    segment(0xDA, QByteArray("\x01\x01\x00\x00\x00\x00", 6));
    b += QByteArray(128, '\0');    // 1024 blocks, one bit each
    for (int i = 1; i < scans; ++i) {
        segment(0xDA, QByteArray("\x01\x01\x00\x01\x3F\x00", 6));
        b += QByteArray("\x00\x1F", 2);  // the code, ten zero bits (1024 blocks), then padding
    }
    b += QByteArray("\xFF\xD9", 2);
    return b;
}

// An icon file whose one entry says 256 × 256 (a size byte of 0) and holds `inner`.
QByteArray icon(const QByteArray &inner)
{
    QByteArray b("\0\0\1\0\1\0", 6);
    b += QByteArray("\0\0\0\0\1\0\x20\0", 8);
    const quint32 size = quint32(inner.size());
    for (int i = 0; i < 4; ++i)
        b += char((size >> (8 * i)) & 0xFF);
    b += QByteArray("\x16\0\0\0", 4);     // the picture starts at byte 22
    return b + inner;
}

// The longest time the thread's event loop went without turning while it was watched.
class Heartbeat
{
public:
    Heartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.restart());
        });
        m_since.start();
        m_timer.start(5);
    }
    qint64 longest()
    {
        m_longest = std::max(m_longest, m_since.restart());
        return m_longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

// The body in one chunk of its own framing: no length is announced before it arrives.
fake::Reply chunked(const QByteArray &body)
{
    fake::Reply r = fake::Reply::raw(QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n0\r\n\r\n", 200,
                                     "image/png");
    r.headers.append(std::pair<QByteArray, QByteArray>("Transfer-Encoding", "chunked"));
    return r;
}

// A PNG chunk: its length, type, data and check sum.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray c;
    const auto word = [&c](quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            c += char((v >> shift) & 0xFF);
    };
    word(quint32(data.size()));
    const QByteArray body = type + data;
    c += body;
    word(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))));
    return c;
}

// A zlib stream of `n` zero bytes, made of one compressed mebibyte repeated (each starts afresh
// after a full flush), so that a gibibyte costs a megabyte to send and nothing to make.
QByteArray zeros(qint64 n)
{
    const auto deflated = [](qint64 size) {
        QByteArray out(qsizetype(size / 512 + 256), '\0');
        const QByteArray in(qsizetype(size), '\0');
        z_stream z{};
        deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        z.avail_in = uInt(in.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, Z_FULL_FLUSH);
        out.truncate(qsizetype(z.total_out));
        deflateEnd(&z);
        return out;
    };
    constexpr qint64 mebibyte = 1024 * 1024;
    QByteArray s("\x78\xDA", 2);
    const QByteArray block = deflated(mebibyte);
    for (qint64 i = 0; i < n / mebibyte; ++i)
        s += block;
    if (n % mebibyte)
        s += deflated(n % mebibyte);
    s += QByteArray("\x03\x00", 2);    // the last block: empty
    // The check sum of zeros: its first half stays 1, the second counts them.
    const quint32 adler = (quint32(n % 65521) << 16) | 1;
    for (int shift = 24; shift >= 0; shift -= 8)
        s += char((adler >> shift) & 0xFF);
    return s;
}

// A black 256 × 256 grey PNG whose image data inflates to `dataBytes` (65,792 are its rows,
// 66,016 when interlaced), with the chunks given before its data.
QByteArray greyPng(qint64 dataBytes, bool interlaced = false, const QByteArray &before = {})
{
    QByteArray header("\0\0\1\0\0\0\1\0\x08\0\0\0\0", 13);
    header[12] = interlaced ? 1 : 0;
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", header) + before + pngChunk("IDAT", zeros(dataBytes))
           + pngChunk("IEND", {});
}

} // namespace

Q_DECLARE_METATYPE(fake::Reply)

class TstTiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void projection_data();
    void projection();
    void roundTrip();
    void metres();
    void tileAddress();
    void userAgent();
    void twoAtOnce();
    void cachedAcrossRestart();
    void errorsNotCached();
    void unwantedDropped();
    void sessionMayGoInItsCallback_data();
    void sessionMayGoInItsCallback();
    void redirects_data();
    void redirects();
    void bounds_data();
    void bounds();
    void formats_data();
    void formats();
    void pngTextUnread();
};

void TstTiles::projection_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("tileX");
    QTest::addColumn<int>("tileY");
    // Tiles as the standard slippy-map numbering gives them.
    QTest::newRow("world centre") << 0.0 << 0.0 << 1 << 1 << 1;
    QTest::newRow("north-west corner") << 85.0 << -180.0 << 3 << 0 << 0;
    QTest::newRow("london z10") << 51.5074 << -0.1278 << 10 << 511 << 340;
    QTest::newRow("algiers z16") << 36.7538 << 3.0588 << 16 << 33324 << 25564;
    QTest::newRow("south of the equator") << -33.8688 << 151.2093 << 12 << 3768 << 2457;
    QTest::newRow("past the mercator edge") << 89.9 << 0.0 << 4 << 8 << 0;
}

void TstTiles::projection()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(int, zoom);
    QFETCH(int, tileX);
    QFETCH(int, tileY);
    const QPointF w = Geo::project({lat, lon}, zoom);
    QCOMPARE(int(std::floor(w.x() / Geo::tileSize)), tileX);
    QCOMPARE(int(std::floor(w.y() / Geo::tileSize)), tileY);
}

void TstTiles::roundTrip()
{
    const QList<Geo::Point> points{{36.7538, 3.0588}, {-12.5, -77.03}, {0, 179.999}, {84.9, -179.5}};
    for (const Geo::Point &p : points) {
        for (double z : {0.0, 7.5, 19.0}) {
            const Geo::Point back = Geo::unproject(Geo::project(p, z), z);
            QVERIFY2(std::abs(back.lat - p.lat) < 1e-9 && std::abs(back.lon - p.lon) < 1e-9,
                     qPrintable(u"%1,%2 at %3"_s.arg(p.lat).arg(p.lon).arg(z)));
        }
    }
    // A point a world east comes back wrapped.
    const Geo::Point wrapped = Geo::unproject(Geo::project({10, 20}, 2) + QPointF(1024, 0), 2);
    QCOMPARE(qRound(wrapped.lon * 1e6), 20000000);
}

void TstTiles::metres()
{
    // One point on the equator at level 0 covers the well-known 156,543 m.
    QCOMPARE(qRound(Geo::metresPerPoint(0, 0)), 156543);
    QCOMPARE(qRound(Geo::metresPerPoint(60, 1) * 4), 156543);     // halved by cos 60°, halved by the level
    // A degree of latitude is some 111.2 km; a degree of longitude at 60° half that.
    QCOMPARE(qRound(Geo::distance({0, 0}, {1, 0}) / 100), 1112);
    QCOMPARE(qRound(Geo::distance({60, 0}, {60, 1}) / 100), 556);
    // The zoom at which 500 m fill a 500-point view at the equator: 1 m per point.
    QVERIFY(std::abs(Geo::metresPerPoint(0, Geo::zoomForSpan(0, 500, {800, 500})) - 1) < 1e-9);
    QVERIFY(!Geo::valid(90.000001, 0));
    QVERIFY(!Geo::valid(0, -180.5));
    QVERIFY(!Geo::valid(NAN, 0));
    QVERIFY(Geo::valid(-90, 180));
}

void TstTiles::tileAddress()
{
    qputenv("TERAVO_TILE_URL", "http://127.0.0.1:1/maps/tiles");
    QCOMPARE(OSMTiles().urlTemplate(), u"http://127.0.0.1:1/maps/tiles/{z}/{x}/{y}.png"_s);
    QCOMPARE(OSMTiles().urlFor(33324, 25564, 16).toString(), u"http://127.0.0.1:1/maps/tiles/16/33324/25564.png"_s);
    qunsetenv("TERAVO_TILE_URL");
    // The build's own setting: the public tile server over https.
    QVERIFY(OSMTiles().urlTemplate().startsWith(u"https://"_s));
    QVERIFY(OSMTiles().urlTemplate().endsWith(u"/{z}/{x}/{y}.png"_s));
}

void TstTiles::userAgent()
{
    fake::FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", u"t/3/4/2.png"_s, fake::Reply::raw(SampleMaps::tile(3, 4, 2), 200, "image/png"));
    QTemporaryDir dir;
    TileSession session(dir.path());
    const QImage image = fetched(session, QUrl(server.baseUrl() + u"t/3/4/2.png"_s));
    QCOMPARE(image.size(), QSize(256, 256));
    const QList<fake::Request> log = server.requests("GET", u"t/3/4/2.png"_s);
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.first().header("User-Agent"), QByteArray("TeravoDesktop/1.0"));
    QVERIFY(!log.first().hasHeader("Authorization"));
}

void TstTiles::twoAtOnce()
{
    fake::FakeServer server;
    QVERIFY(server.listen());
    // Each tile answers 150 ms after it arrives; the handler notes when each arrived.
    constexpr int delay = 150;
    QMutex mutex;
    QList<qint64> arrivals;
    QElapsedTimer clock;
    clock.start();
    server.fallback([&](const fake::Request &r) {
        {
            QMutexLocker lock(&mutex);
            arrivals.append(clock.elapsed());
        }
        const QStringList parts = r.path.split(u'/');
        return fake::Reply::raw(SampleMaps::tile(5, parts.value(2).toInt(), 3), 200, "image/png").delayed(delay);
    });
    QTemporaryDir dir;
    TileSession session(dir.path());
    QList<std::shared_ptr<Outcome>> outcomes;
    for (int x = 0; x < 7; ++x) {
        outcomes.append(std::make_shared<Outcome>());
        session.fetch(QUrl(server.baseUrl() + u"t/5/%1/3.png"_s.arg(x)), {}, into(outcomes.last()));
    }
    QTRY_VERIFY(std::all_of(outcomes.cbegin(), outcomes.cend(), [](const auto &o) { return o->done; }));
    for (const auto &o : std::as_const(outcomes))
        QVERIFY(!o->image.isNull());
    QMutexLocker lock(&mutex);
    QCOMPARE(arrivals.size(), 7);
    // A request arriving while two earlier ones are still unanswered would make three at once.
    // A request can only follow an answered one, at least `delay` later (half of it is allowed,
    // for a timer that fires early); requests running side by side arrive together.
    for (int i = 0; i < arrivals.size(); ++i) {
        int open = 0;
        for (int j = 0; j < i; ++j) {
            if (arrivals[j] + delay / 2 > arrivals[i])
                ++open;
        }
        QVERIFY2(open <= 1, qPrintable(u"request %1 arrived with %2 others open"_s.arg(i).arg(open)));
    }
}

void TstTiles::cachedAcrossRestart()
{
    fake::FakeServer server;
    QVERIFY(server.listen());
    // Told to be stale at once: the tile is still taken from the cache from then on.
    fake::Reply stale = fake::Reply::raw(SampleMaps::tile(6, 10, 20), 200, "image/png");
    stale.headers = {{"Cache-Control", "no-cache, max-age=0"}, {"Expires", "Thu, 01 Jan 1970 00:00:00 GMT"},
                     {"Content-Type", "image/png"}};
    server.on("GET", u"t/6/10/20.png"_s, stale);
    const QUrl url(server.baseUrl() + u"t/6/10/20.png"_s);
    QTemporaryDir dir;
    QImage first;
    {
        TileSession session(dir.path());
        first = fetched(session, url);
        QVERIFY(!first.isNull());
        // From memory, the picture decoded the first time.
        QCOMPARE(fetched(session, url).cacheKey(), first.cacheKey());
        QCOMPARE(server.count("GET", u"t/6/10/20.png"_s), 1);
        QCOMPARE(session.networkRequests(), 1);
    }
    // The program again: the disk answers.
    TileSession again(dir.path());
    const QImage second = fetched(again, url);
    QCOMPARE(second, first);
    QCOMPARE(server.count("GET", u"t/6/10/20.png"_s), 1);
    QCOMPARE(again.networkRequests(), 0);
}

void TstTiles::errorsNotCached()
{
    fake::FakeServer server;
    QVERIFY(server.listen());
    const QByteArray png = SampleMaps::tile(7, 1, 1);
    // An error page, a 200 that is no image, an image sent with an error status, then the tile.
    server.on("GET", u"t/7/1/1.png"_s, QList<fake::Reply>{
        fake::Reply::raw("<html>busy</html>", 503, "text/html"),
        fake::Reply::raw("<html>a portal's login page</html>", 200, "text/html"),
        fake::Reply::raw(png, 404, "image/png"),
        fake::Reply::raw(png, 200, "image/png"),
    });
    const QUrl url(server.baseUrl() + u"t/7/1/1.png"_s);
    QTemporaryDir dir;
    TileSession session(dir.path());
    QVERIFY(fetched(session, url).isNull());
    QVERIFY(fetched(session, url).isNull());
    QVERIFY(fetched(session, url).isNull());
    QVERIFY(!fetched(session, url).isNull());
    QVERIFY(!fetched(session, url).isNull());
    QCOMPARE(server.count("GET", u"t/7/1/1.png"_s), 4);

    // Nothing answering at all: no image, and no message beyond it.
    QVERIFY(fetched(session, QUrl(u"http://127.0.0.1:9/t/1/0/0.png"_s)).isNull());

    // Only the good tile reached the disk.
    TileSession again(dir.path());
    QVERIFY(!fetched(again, url).isNull());
    QCOMPARE(again.networkRequests(), 0);
}

void TstTiles::unwantedDropped()
{
    fake::FakeServer server;
    QVERIFY(server.listen());
    server.fallback([](const fake::Request &) {
        return fake::Reply::raw(SampleMaps::tile(2, 0, 0), 200, "image/png").delayed(100);
    });
    QTemporaryDir dir;
    TileSession session(dir.path());
    // Two take the slots; of the three queued behind them, the map stops wanting the middle one.
    bool middleWanted = true;
    QList<std::shared_ptr<Outcome>> outcomes;
    for (int x = 0; x < 5; ++x) {
        outcomes.append(std::make_shared<Outcome>());
        TileSession::Wanted wanted;
        if (x == 3)
            wanted = [&middleWanted] { return middleWanted; };
        session.fetch(QUrl(server.baseUrl() + u"t/3/%1/0.png"_s.arg(x)), wanted, into(outcomes.last()));
    }
    middleWanted = false;
    QTRY_VERIFY(outcomes[4]->done);
    QVERIFY(!outcomes[3]->done);
    QCOMPARE(server.count("GET", u"t/3/3/0.png"_s), 0);
    QCOMPARE(session.networkRequests(), 4);
}

// A tile's end is told on a later turn, never inside its reply's own call: the callback may let
// the session, and with it the network and the reply, go.
void TstTiles::sessionMayGoInItsCallback_data()
{
    QTest::addColumn<fake::Reply>("reply");
    QTest::addColumn<bool>("shown");
    QTest::newRow("a tile") << fake::Reply::raw(SampleMaps::tile(4, 1, 1), 200, "image/png") << true;
    QTest::newRow("an error page") << fake::Reply::raw("<html>busy</html>", 503, "text/html") << false;
    // Broken off inside the reply's own progress signal.
    QTest::newRow("a body past the bound")
        << fake::Reply::raw(QByteArray(2 * TileSession::maxTileBytes, 'x'), 200, "image/png") << false;
}

void TstTiles::sessionMayGoInItsCallback()
{
    QFETCH(fake::Reply, reply);
    QFETCH(bool, shown);
    fake::FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", u"t/4/1/1.png"_s, reply);
    QTemporaryDir dir;
    auto session = std::make_unique<TileSession>(dir.path());
    auto o = std::make_shared<Outcome>();
    session->fetch(QUrl(server.baseUrl() + u"t/4/1/1.png"_s), {}, [&session, o](const QImage &image) {
        o->done = true;
        o->image = image;
        session.reset();
    });
    QTRY_VERIFY(o->done);
    QVERIFY(!session);
    QCOMPARE(!o->image.isNull(), shown);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A redirect is followed on the tile server's own scheme, host and port only.
void TstTiles::redirects_data()
{
    QTest::addColumn<bool>("elsewhere");
    QTest::newRow("on the server") << false;
    QTest::newRow("to another port") << true;
}

void TstTiles::redirects()
{
    QFETCH(bool, elsewhere);
    fake::FakeServer server;
    fake::FakeServer other;
    QVERIFY(server.listen());
    QVERIFY(other.listen());
    const fake::Reply tile = fake::Reply::raw(SampleMaps::tile(3, 2, 1), 200, "image/png");
    server.on("GET", u"moved/3/2/1.png"_s, tile);
    other.on("GET", u"moved/3/2/1.png"_s, tile);
    fake::Reply moved = fake::Reply::empty(302);
    moved.headers = {{"Location", ((elsewhere ? other.baseUrl() : server.baseUrl()) + u"moved/3/2/1.png"_s).toUtf8()}};
    server.on("GET", u"t/3/2/1.png"_s, moved);
    QTemporaryDir dir;
    TileSession session(dir.path());
    QCOMPARE(fetched(session, QUrl(server.baseUrl() + u"t/3/2/1.png"_s)).isNull(), elsewhere);
    QCOMPARE(other.log().size(), 0);
}

void TstTiles::bounds_data()
{
    QTest::addColumn<fake::Reply>("reply");
    QTest::addColumn<bool>("shown");
    // A tile is 256 × 256 and a body of at most a mebibyte; anything else is refused before it
    // is decoded or kept.
    const QByteArray tile = SampleMaps::tile(5, 3, 4);
    QTest::newRow("a tile") << fake::Reply::raw(tile, 200, "image/png") << true;
    QTest::newRow("a tile, in chunks") << chunked(tile) << true;
    QTest::newRow("512 × 512") << fake::Reply::raw(png(512, 512), 200, "image/png") << false;
    QTest::newRow("256 × 255") << fake::Reply::raw(png(256, 255), 200, "image/png") << false;
    QTest::newRow("5000 × 5000") << fake::Reply::raw(png(5000, 5000), 200, "image/png") << false;
    // A good tile followed by more than any tile can weigh (a decoder stops at its end).
    const QByteArray heavy = tile + QByteArray(2 * TileSession::maxTileBytes, '\0');
    QTest::newRow("a heavy body, announced") << fake::Reply::raw(heavy, 200, "image/png") << false;
    QTest::newRow("a heavy body, in chunks") << chunked(heavy) << false;
    QTest::newRow("a JPEG tile") << fake::Reply::raw(encoded(picture(256, 256), "jpeg"), 200, "image/jpeg") << true;
    // A megabyte of scans: seconds of decoding for whoever decodes it.
    QTest::newRow("83,289 scans") << fake::Reply::raw(progressiveJpeg(83289), 200, "image/jpeg") << false;
    // The header of an icon says 256 × 256, the picture in it is far larger.
    QTest::newRow("an icon holding 5000 × 5000") << fake::Reply::raw(icon(png(5000, 5000)), 200, "image/png")
                                                 << false;
}

void TstTiles::bounds()
{
    QFETCH(fake::Reply, reply);
    QFETCH(bool, shown);
    fake::FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", u"t/5/3/4.png"_s, reply);
    const QUrl url(server.baseUrl() + u"t/5/3/4.png"_s);
    QTemporaryDir dir;
    {
        TileSession session(dir.path());
        Heartbeat beat;
        const QImage image = fetched(session, url);
        // The fetching thread never waits on a decoder (the scans above held it for seconds).
        QVERIFY2(beat.longest() < fake::patient(1000), qPrintable(u"the thread stood still %1 ms"_s.arg(beat.longest())));
        QCOMPARE(!image.isNull(), shown);
        if (shown)
            QCOMPARE(image.size(), QSize(256, 256));
        fetched(session, url);
        QCOMPARE(session.networkRequests(), shown ? 1 : 2);   // a refused tile is not kept in memory
    }
    // Nor on disk: the next run asks again.
    TileSession again(dir.path());
    QCOMPARE(fetched(again, url).isNull(), !shown);
    QCOMPARE(again.networkRequests(), shown ? 0 : 1);
}

void TstTiles::formats_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("taken");
    const QImage tile = picture(256, 256);
    QTest::newRow("PNG") << encoded(tile, "png") << true;
    QTest::newRow("JPEG") << encoded(tile, "jpeg") << true;
    QTest::newRow("progressive JPEG") << encoded(tile, "jpeg", true) << true;
    QTest::newRow("as many scans as a tile may have") << progressiveJpeg(TileSession::maxJpegScans) << true;
    QTest::newRow("one scan more") << progressiveJpeg(TileSession::maxJpegScans + 1) << false;
    QTest::newRow("83,289 scans") << progressiveJpeg(83289) << false;
    // Formats no tile server sends, each a way round the header's size or a decoder of its own.
    QTest::newRow("an icon holding a tile") << icon(encoded(tile, "png")) << false;
    QTest::newRow("an icon holding 5000 × 5000") << icon(png(5000, 5000)) << false;
    QTest::newRow("WebP") << encoded(tile, "webp") << false;
    QTest::newRow("BMP") << encoded(tile, "bmp") << false;
    QTest::newRow("PNG named by nothing else") << QByteArray("\x89PNG") << false;
    QTest::newRow("a JPEG cut short") << encoded(tile, "jpeg").left(200) << false;
    QTest::newRow("PNG 512 × 512") << encoded(picture(512, 512), "png") << false;
    // A PNG's data inflates to its rows and no further: a megabyte of it can make a gibibyte.
    QTest::newRow("PNG data of its rows") << greyPng(65'792) << true;
    QTest::newRow("PNG data past its rows") << greyPng(65'792 + 1) << false;
    QTest::newRow("PNG data of 800 MiB") << greyPng(800LL << 20) << false;
    QTest::newRow("PNG data short of its rows") << greyPng(65'791) << false;
    QTest::newRow("interlaced PNG data of its rows") << greyPng(66'016, true) << true;
    QTest::newRow("interlaced PNG data past its rows") << greyPng(66'016 + 1, true) << false;
}

void TstTiles::formats()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, taken);
    const QImage image = TileSession::decodeTile(bytes);
    QCOMPARE(!image.isNull(), taken);
    if (taken)
        QCOMPARE(image.size(), QSize(256, 256));
}

// Text and colour profiles are compressed too, and nothing bounds what they inflate to: the
// decoder never reads them.
void TstTiles::pngTextUnread()
{
    const QByteArray text = pngChunk("tEXt", "Title\0a tile"_ba)
                            + pngChunk("zTXt", "Comment\0\0"_ba + zeros(4 << 20))
                            + pngChunk("iCCP", "icc\0\0"_ba + zeros(4 << 20));
    const QImage image = TileSession::decodeTile(greyPng(65'792, false, text));
    QCOMPARE(image.size(), QSize(256, 256));
    QCOMPARE(image.textKeys(), QStringList());
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    TstTiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tiles.moc"
