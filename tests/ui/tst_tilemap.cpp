// The map item on the tests' X server, its tiles from the test server: tiles cover the view,
// no level past 19 is asked, points and coordinates agree, a circle in metres and a marker sit
// where they belong in a right-to-left window, a drag pans without a click, a click is one
// click, the wheel zooms around the pointer, and regions and framing wait for a size.

#include "KitTest.h"

#include "FakeServer.h"
#include "Geo.h"
#include "MapPlace.h"
#include "SampleMaps.h"
#include "TileMap.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QByteArray scene = R"(
import Teravo.UI
import QtQuick
import Teravo.UI
Item {
    width: 600; height: 400
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    Item {
        anchors.fill: parent
        // The map and what is drawn on it are laid out left to right whatever the page's direction.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        TileMap { id: map; objectName: "map"; anchors.fill: parent; centerLat: 36.75; centerLon: 3.06; zoom: 15 }
        MapCircle {
            objectName: "circle"; map: map; lat: 36.75; lon: 3.06; metres: 200
            fill: Qt.rgba(0.08, 0.25, 0.49, 0.14); stroke: Qt.rgba(0.08, 0.25, 0.49, 0.9); strokeWidth: 2; dash: [6, 5]
        }
        MapMarker { objectName: "east"; map: map; lat: 36.75; lon: 3.065; label: "الموظف"; color: C.primary }
    }
}
)";

bool same(Geo::Point a, Geo::Point b)
{
    return std::abs(a.lat - b.lat) < 1e-9 && std::abs(a.lon - b.lon) < 1e-9;
}

// A colour close to another, allowing for the screen's rounding.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
}

} // namespace

class TstTileMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void tilesCoverTheView();
    void noLevelPast19();
    void pointsAndPlaces();
    void dragPansClickClicks();
    void wheelZoomsAroundPointer();
    void waitsForSize();
    void framesWithPadding();

private:
    fake::FakeServer m_server;
    KitTest::Scene m_scene;
    TileMap *m_map = nullptr;
};

void TstTileMap::initTestCase()
{
    m_server.fallback([](const fake::Request &r) {
        const QStringList p = r.path.split(u'/');      // tiles/z/x/y.png
        if (p.size() != 4 || p[0] != u"tiles"_s)
            return fake::Reply::empty(404);
        return fake::Reply::raw(SampleMaps::tile(p[1].toInt(), p[2].toInt(), p[3].chopped(4).toInt()), 200, "image/png");
    });
    QVERIFY(m_server.listen());
    qputenv("TERAVO_TILE_URL", (m_server.baseUrl() + u"tiles/"_s).toUtf8());
    KitTest::Warnings warnings;
    QVERIFY(m_scene.load(scene, {600, 400}));
    m_map = m_scene.find<TileMap>(u"map"_s);
    QVERIFY(m_map);
    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

void TstTileMap::tilesCoverTheView()
{
    m_map->setView({36.75, 3.06}, 15);
    QTRY_COMPARE(m_map->loadedTiles(), int(m_map->visibleTiles().size()));
    QVERIFY(m_map->visibleTiles().size() >= 6);
    for (const fake::Request &r : m_server.log())
        QCOMPARE(r.header("User-Agent"), QByteArray("TeravoDesktop/1.0"));
    // No patch of the blank under the tiles shows anywhere.
    QImage shot;
    QTRY_VERIFY((shot = m_scene.grab(), !near(shot.pixelColor(5, 5), QColor(0xE8, 0xE6, 0xE1))));
    for (int y = 5; y < 400; y += 37) {
        for (int x = 5; x < 600; x += 41)
            QVERIFY2(!near(shot.pixelColor(x, y), QColor(0xE8, 0xE6, 0xE1)), qPrintable(u"%1,%2"_s.arg(x).arg(y)));
    }
    shot.save(QDir(QStringLiteral(TERAVO_UI_SHOTS)).filePath(u"tilemap.png"_s));
}

void TstTileMap::noLevelPast19()
{
    m_server.clearLog();
    m_map->setView({36.75, 3.06}, 20);
    QCOMPARE(m_map->zoom(), 20.0);
    QCOMPARE(m_map->tileLevel(), 19);
    QTRY_COMPARE(m_map->loadedTiles(), int(m_map->visibleTiles().size()));
    QVERIFY(!m_server.log().isEmpty());
    for (const fake::Request &r : m_server.log())
        QVERIFY2(r.path.startsWith(u"tiles/19/"_s), qPrintable(r.path));
    m_map->setView({36.75, 3.06}, 15);
}

void TstTileMap::pointsAndPlaces()
{
    m_map->setView({36.75, 3.06}, 15);
    // The centre is the middle of the view, and each point names its own coordinate back.
    QCOMPARE(m_map->pointOf(36.75, 3.06), QPointF(300, 200));
    for (const QPointF p : {QPointF(0, 0), QPointF(599, 17), QPointF(123.5, 388)}) {
        const QPointF back = m_map->pointOf(m_map->coordinateAt(p));
        QVERIFY(std::abs(back.x() - p.x()) < 1e-6 && std::abs(back.y() - p.y()) < 1e-6);
    }
    // The circle: 200 m each way around its centre.
    auto *circle = m_scene.find<MapPlace>(u"circle"_s);
    QVERIFY(circle);
    const double side = 400 / Geo::metresPerPoint(36.75, 15);
    QVERIFY(std::abs(circle->width() - side) < 1e-6);
    QVERIFY(std::abs(circle->x() + circle->width() / 2 - 300) < 1e-6);
    QVERIFY(std::abs(circle->y() + circle->height() / 2 - 200) < 1e-6);
    // The marker to the east stands right of the centre in a right-to-left window.
    auto *east = m_scene.find<MapPlace>(u"east"_s);
    QVERIFY(east);
    QVERIFY(east->x() + east->width() / 2 > 300 + 10);
    QCOMPARE(east->point(), m_map->pointOf(36.75, 3.065));
    // A zoom in doubles the circle.
    m_map->setZoom(16);
    QVERIFY(std::abs(circle->width() - 2 * side) < 1e-6);
    m_map->setZoom(15);
}

void TstTileMap::dragPansClickClicks()
{
    m_map->setView({36.75, 3.06}, 15);
    QSignalSpy clicks(m_map, &TileMap::clicked);
    QQuickWindow *w = m_scene.window.get();
    const Geo::Point grabbed = m_map->coordinateAt({200, 150});
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(200, 150));
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(w, QPoint(200 + 10 * i, 150 + 6 * i));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(300, 210));
    // What was under the pointer stayed under it.
    const QPointF now = m_map->pointOf(grabbed);
    QVERIFY2(std::abs(now.x() - 300) < 0.5 && std::abs(now.y() - 210) < 0.5,
             qPrintable(u"%1,%2"_s.arg(now.x()).arg(now.y())));
    QCOMPARE(clicks.count(), 0);
    QVERIFY(!m_map->panning());

    const Geo::Point before = m_map->center();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(120, 90));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.first().first().toPointF(), QPointF(120, 90));
    QCOMPARE(m_map->center(), before);
}

void TstTileMap::wheelZoomsAroundPointer()
{
    m_map->setView({36.75, 3.06}, 15);
    QQuickWindow *w = m_scene.window.get();
    const QPointF at(450, 120);
    const Geo::Point under = m_map->coordinateAt(at);
    QWheelEvent up(at, w->mapToGlobal(at), {}, QPoint(0, 240), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(w, &up);
    QCOMPARE(m_map->zoom(), 16.0);
    const QPointF still = m_map->pointOf(under);
    QVERIFY(std::abs(still.x() - at.x()) < 1e-6 && std::abs(still.y() - at.y()) < 1e-6);
    // Not past the upper limit.
    QWheelEvent far(at, w->mapToGlobal(at), {}, QPoint(0, 120 * 20), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(w, &far);
    QCOMPARE(m_map->zoom(), m_map->maxZoom());
    m_map->setView({36.75, 3.06}, 15);
}

void TstTileMap::waitsForSize()
{
    TileMap map;
    map.showRegion({36.75, 3.06}, 900);
    QCOMPARE(map.center(), Geo::Point{});
    map.setSize({500, 300});
    QVERIFY(same(map.center(), {36.75, 3.06}));
    // 900 m fill the shorter side, 300 points.
    QVERIFY(std::abs(Geo::metresPerPoint(36.75, map.zoom()) * 300 - 900) < 1e-6);
    // The spans of what shows, in degrees.
    QVERIFY(std::abs(map.longitudeSpan() - 500 / Geo::worldSize(map.zoom()) * 360) < 1e-12);
    QVERIFY(map.latitudeSpan() > 0 && map.latitudeSpan() < 0.01);
}

void TstTileMap::framesWithPadding()
{
    TileMap map;
    map.setSize({600, 400});
    const QList<Geo::Point> points{{36.70, 3.00}, {36.76, 3.20}, {36.74, 3.05}};
    map.fitPoints(points, 40);
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (const Geo::Point &p : points) {
        const QPointF at = map.pointOf(p);
        left = std::min(left, at.x()), right = std::max(right, at.x());
        top = std::min(top, at.y()), bottom = std::max(bottom, at.y());
    }
    QVERIFY(left >= 40 - 1e-6 && right <= 560 + 1e-6 && top >= 40 - 1e-6 && bottom <= 360 + 1e-6);
    // The wider way fills the space between the paddings.
    QVERIFY(std::abs(right - left - 520) < 1e-6 || std::abs(bottom - top - 320) < 1e-6);
    // One point alone: centred, at a street's zoom.
    map.fitPoints(QList<Geo::Point>{{36.71, 3.1}}, 40);
    QVERIFY(same(map.center(), {36.71, 3.1}));
    QCOMPARE(map.zoom(), 17.0);

    // A chip over the top edge and a legend over the bottom: the points keep clear of both, the
    // taller box filling what is left between them.
    const QList<Geo::Point> tall{{36.70, 3.10}, {36.76, 3.11}};
    map.fitPoints(tall, 40, 38, 50);
    const QPointF north = map.pointOf(tall.at(1));
    const QPointF south = map.pointOf(tall.at(0));
    QVERIFY2(std::abs(north.y() - (40 + 38)) < 1e-6, qPrintable(QString::number(north.y())));
    QVERIFY2(std::abs(south.y() - (400 - 40 - 50)) < 1e-6, qPrintable(QString::number(south.y())));
    // A single point sits in the middle of what the insets leave.
    map.fitPoints(QList<Geo::Point>{{36.71, 3.1}}, 40, 38, 0);
    QVERIFY(std::abs(map.pointOf({36.71, 3.1}).y() - (200 + 19)) < 1e-6);
}

int main(int argc, char *argv[])
{
    return KitTest::runWithOwnCache<TstTileMap>(argc, argv, QStringLiteral(TERAVO_UI_SHOTS));
}

#include "tst_tilemap.moc"
