// The area map: its rules as tables (framing distance, the handle's rounding, the edge point,
// the 30-point margin, the label), and the map itself on the tests' X server in both looks:
// a click moves the centre (one write; none from the map's own buttons), a pin drag and a
// handle drag each write once at their end, the same focus key never reframes, an invalid
// centre changes nothing, marks stay within 30 points outside the map, and the picker's
// commands zoom no wider than 60 degrees and re-centre.

#include "KitTest.h"

#include "AreaMap.h"
#include "FakeServer.h"
#include "Geo.h"
#include "MapCommands.h"
#include "SampleMaps.h"
#include "TileMap.h"

#include <QTemporaryDir>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QByteArray scene = R"(
import Teravo.UI
import QtQuick
import Teravo.UI
Item {
    id: root
    width: 640; height: 420
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    property real lat: 36.75
    property real lon: 3.06
    property real radius: 80
    property string key: "s:1"
    property bool osm: false
    property var commands: null
    property int centerWrites: 0
    property int radiusWrites: 0
    AreaMapView {
        objectName: "view"
        anchors.fill: parent
        lat: root.lat; lon: root.lon; radius: root.radius; focusKey: root.key; osm: root.osm
        commands: root.commands
        onCenterEdited: (a, b) => { root.centerWrites++; root.lat = a; root.lon = b }
        onRadiusEdited: (r) => { root.radiusWrites++; root.radius = r }
    }
}
)";

bool same(Geo::Point a, Geo::Point b, double eps = 1e-9)
{
    return std::abs(a.lat - b.lat) < eps && std::abs(a.lon - b.lon) < eps;
}

QString text(Geo::Point p)
{
    return u"%1,%2"_s.arg(p.lat, 0, 'f', 7).arg(p.lon, 0, 'f', 7);
}

} // namespace

class TstAreaMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void framing_data();
    void framing();
    void handleRounding_data();
    void handleRounding();
    void edgePoint();
    void margin_data();
    void margin();
    void label();

    void initTestCase();
    void init();
    void framesOnFirstKey();
    void clickMovesCentre();
    void buttonsAreNoClick();
    void pinDragWritesOnce();
    void handleDragWritesOnce();
    void sameKeyKeepsView();
    void invalidCentreChangesNothing();
    void marksWithinMargin();
    void pickerLook();
    void cleanupTestCase();

private:
    Geo::Point center() const { return {m_root->property("lat").toDouble(), m_root->property("lon").toDouble()}; }
    void settle();
    void drag(QPointF from, QPointF to, int steps, const std::function<void(int)> &during = {});

    fake::FakeServer m_server;
    std::optional<KitTest::Warnings> m_warnings;     // any QML warning while the map is used fails the test
    KitTest::Scene m_scene;
    QQuickItem *m_root = nullptr;
    TileMap *m_tiles = nullptr;
    AreaMap *m_area = nullptr;
};

// --- the rules ----------------------------------------------------------------------------------

void TstAreaMap::framing_data()
{
    QTest::addColumn<double>("radius");
    QTest::addColumn<bool>("osm");
    QTest::addColumn<double>("metres");
    QTest::newRow("set-up floor") << 50.0 << false << 500.0;
    QTest::newRow("set-up just under the floor") << 71.4 << false << 500.0;
    QTest::newRow("set-up seven radii") << 80.0 << false << 560.0;
    QTest::newRow("picker floor") << 60.0 << true << 450.0;
    QTest::newRow("picker six radii") << 80.0 << true << 480.0;
    QTest::newRow("picker wide zone") << 400.0 << true << 2400.0;
}

void TstAreaMap::framing()
{
    QFETCH(double, radius);
    QFETCH(bool, osm);
    QFETCH(double, metres);
    QCOMPARE(AreaMap::framingDistance(radius, osm), metres);
}

void TstAreaMap::handleRounding_data()
{
    QTest::addColumn<double>("metres");
    QTest::addColumn<double>("radius");
    QTest::newRow("inward past the least") << 12.5 << 20.0;
    QTest::newRow("at the centre") << 0.0 << 20.0;
    QTest::newRow("a half step rounds away from zero") << 62.5 << 65.0;
    QTest::newRow("just under a half step") << 62.49 << 60.0;
    QTest::newRow("the least step up") << 22.5 << 25.0;
    QTest::newRow("past a kilometre") << 1002.5 << 1000.0;
    QTest::newRow("far out") << 5000.0 << 1000.0;
    QTest::newRow("just under the most") << 997.4 << 995.0;
}

void TstAreaMap::handleRounding()
{
    QFETCH(double, metres);
    QFETCH(double, radius);
    QCOMPARE(AreaMap::handleRadius(metres), radius);
}

void TstAreaMap::edgePoint()
{
    // Due east: the latitude stays, the longitude grows by the metres over the degree's length.
    const Geo::Point equator = AreaMap::edgeCoordinate({0, 0}, 111320);
    QCOMPARE(equator.lat, 0.0);
    QVERIFY(std::abs(equator.lon - 1) < 1e-12);
    const Geo::Point north = AreaMap::edgeCoordinate({60, 3}, 55660);
    QCOMPARE(north.lat, 60.0);
    QVERIFY(std::abs(north.lon - 4) < 1e-9);
    // About as far on the ground as asked.
    const Geo::Point algiers{36.75, 3.06};
    QVERIFY(std::abs(Geo::distance(algiers, AreaMap::edgeCoordinate(algiers, 250)) - 250) < 1);
}

void TstAreaMap::margin_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("drawn");
    // On a 400 × 300 map.
    QTest::newRow("inside") << QPointF(200, 150) << true;
    QTest::newRow("top-left corner of the margin") << QPointF(-30, -30) << true;
    QTest::newRow("just past it on the left") << QPointF(-30.01, 10) << false;
    QTest::newRow("just past it above") << QPointF(10, -30.5) << false;
    QTest::newRow("bottom-right corner of the margin") << QPointF(430, 330) << true;
    QTest::newRow("just past it on the right") << QPointF(430.01, 10) << false;
    QTest::newRow("just past it below") << QPointF(10, 331) << false;
}

void TstAreaMap::margin()
{
    QFETCH(QPointF, point);
    QFETCH(bool, drawn);
    QCOMPARE(AreaMap::admitted(point, {400, 300}), drawn);
}

void TstAreaMap::label()
{
    MapMarks marks;
    QCOMPARE(marks.radiusText(), u"80 m"_s);
    for (const auto &[radius, shown] : {std::pair{62.5, u"63 m"_s}, std::pair{20.0, u"20 m"_s}, std::pair{999.49, u"999 m"_s}}) {
        marks.publish(std::nullopt, std::nullopt, radius);
        QCOMPARE(marks.radiusText(), shown);
    }
}

// --- on the display -----------------------------------------------------------------------------

void TstAreaMap::initTestCase()
{
    m_server.fallback([](const fake::Request &r) {
        const QStringList p = r.path.split(u'/');
        if (p.size() != 4)
            return fake::Reply::empty(404);
        return fake::Reply::raw(SampleMaps::tile(p[1].toInt(), p[2].toInt(), p[3].chopped(4).toInt()), 200, "image/png");
    });
    QVERIFY(m_server.listen());
    qputenv("TERAVO_TILE_URL", (m_server.baseUrl() + u"tiles/"_s).toUtf8());
    m_warnings.emplace();
    QVERIFY(m_scene.load(scene, {640, 420}));
    m_root = m_scene.root;
    m_tiles = m_scene.find<TileMap>(u"areaTiles"_s);
    m_area = m_scene.find<AreaMap>(u"areaMap"_s);
    QVERIFY(m_tiles && m_area);
    settle();
}

void TstAreaMap::cleanupTestCase()
{
    QVERIFY2(m_warnings->all().isEmpty(), qPrintable(m_warnings->all().join(u'\n')));
    m_warnings.reset();
}

void TstAreaMap::settle()
{
    // The area map applies the screen's values and lays its marks out on the next turn.
    QCoreApplication::sendPostedEvents();
    fake::pastDelay(0);
    fake::pastDelay(0);
}

void TstAreaMap::init()
{
    m_root->setProperty("osm", false);
    m_root->setProperty("radius", 80);
    m_root->setProperty("lat", 36.75);
    m_root->setProperty("lon", 3.06);
    m_root->setProperty("key", u"init:%1"_s.arg(QTest::currentTestFunction()));
    m_root->setProperty("centerWrites", 0);
    m_root->setProperty("radiusWrites", 0);
    settle();
}

void TstAreaMap::drag(QPointF from, QPointF to, int steps, const std::function<void(int)> &during)
{
    QQuickWindow *w = m_scene.window.get();
    QTest::mousePress(w, Qt::LeftButton, {}, from.toPoint());
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(w, (from + (to - from) * i / steps).toPoint());
        if (during)
            during(i);
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, to.toPoint());
    settle();
}

void TstAreaMap::framesOnFirstKey()
{
    // Framed on its key: 560 m (seven radii of 80) across the 420-point side, centred.
    QVERIFY(same(m_tiles->center(), {36.75, 3.06}, 1e-9));
    QVERIFY(std::abs(Geo::metresPerPoint(36.75, m_tiles->zoom()) * 420 - 560) < 1e-6);
    QCOMPARE(m_area->focused(), m_root->property("key").toString());
    QVERIFY(m_area->marks()->hasPin());
    QCOMPARE(m_area->marks()->pin(), QPointF(320, 210));
    // The pin's tip on the centre; the handle and its label on the east edge, the label above.
    auto *pin = m_scene.find<QQuickItem>(u"areaPin"_s);
    auto *handle = m_scene.find<QQuickItem>(u"areaHandle"_s);
    auto *label = m_scene.find<QQuickItem>(u"areaRadiusLabel"_s);
    QCOMPARE(QPointF(pin->x() + 17, pin->y() + 44), QPointF(320, 210));
    QVERIFY(handle->isVisible() && label->isVisible());
    QVERIFY(std::abs(handle->x() + 15 - (320 + 80 / Geo::metresPerPoint(36.75, m_tiles->zoom()))) < 0.5);
    QCOMPARE(label->y() + label->height() / 2, handle->y() + 15 - 24);
    QTRY_COMPARE(m_tiles->loadedTiles(), int(m_tiles->visibleTiles().size()));
    m_scene.grab().save(QDir(QStringLiteral(TERAVO_UI_SHOTS)).filePath(u"areamap-setup.png"_s));
}

void TstAreaMap::clickMovesCentre()
{
    const double zoom = m_tiles->zoom();
    const Geo::Point target = m_tiles->coordinateAt({150, 120});
    QTest::mouseClick(m_scene.window.get(), Qt::LeftButton, {}, QPoint(150, 120));
    QTRY_COMPARE(m_root->property("centerWrites").toInt(), 1);
    QVERIFY2(same(center(), target, 1e-9), qPrintable(text(center())));
    // The radius kept, the view left where it was, the pin on the click.
    QCOMPARE(m_root->property("radius").toDouble(), 80.0);
    QCOMPARE(m_tiles->zoom(), zoom);
    QTRY_COMPARE(m_area->marks()->pin(), QPointF(150, 120));
    settle();
    QCOMPARE(m_root->property("centerWrites").toInt(), 1);
}

void TstAreaMap::buttonsAreNoClick()
{
    auto *in = m_scene.find<QQuickItem>(u"areaZoomIn"_s);
    QVERIFY(in && in->isVisible());
    const double zoom = m_tiles->zoom();
    const QPointF at = in->mapToScene(QPointF(in->width() / 2, in->height() / 2));
    QTest::mouseClick(m_scene.window.get(), Qt::LeftButton, {}, at.toPoint());
    settle();
    QCOMPARE(m_tiles->zoom(), zoom + 1);
    QCOMPARE(m_root->property("centerWrites").toInt(), 0);
    QVERIFY(same(center(), {36.75, 3.06}));
}

void TstAreaMap::pinDragWritesOnce()
{
    // Pressed on the pin's head, 30 points above its tip, and moved 90 right and 40 down.
    const QPointF tip = m_area->marks()->pin();
    const Geo::Point target = m_tiles->coordinateAt(tip + QPointF(90, 40));
    drag(tip - QPointF(0, 30), tip - QPointF(0, 30) + QPointF(90, 40), 10, [this](int step) {
        if (step < 3)
            return;
        settle();
        // While it moves: the shown centre follows, the screen's stays.
        QVERIFY(m_area->dragging());
        QCOMPARE(m_root->property("centerWrites").toInt(), 0);
        QVERIFY(same(center(), {36.75, 3.06}));
    });
    QCOMPARE(m_root->property("centerWrites").toInt(), 1);
    QVERIFY(!m_area->dragging());
    QVERIFY2(same(center(), target, 1e-9), qPrintable(text(center()) + u" / "_s + text(target)));
    const QPointF moved = m_area->marks()->pin() - (tip + QPointF(90, 40));
    QVERIFY(std::abs(moved.x()) < 1e-6 && std::abs(moved.y()) < 1e-6);
    QCOMPARE(m_root->property("radiusWrites").toInt(), 0);
}

void TstAreaMap::handleDragWritesOnce()
{
    const QPointF edge = m_area->marks()->edge();
    const QPointF centre = m_area->marks()->pin();
    auto *label = m_scene.find<QQuickItem>(u"areaRadiusLabel"_s);
    // Outward to some 230 m: the label shows the rounded radius live, the screen's waits.
    const double mpp = Geo::metresPerPoint(36.75, m_tiles->zoom());
    const QPointF out = centre + QPointF(230 / mpp, 0);
    drag(edge, out, 8, [&](int step) {
        if (step != 8)
            return;
        settle();
        QVERIFY(m_area->dragging());
        QCOMPARE(m_root->property("radius").toDouble(), 80.0);
        QCOMPARE(m_area->marks()->radiusText(),
                 u"%1 m"_s.arg(AreaMap::handleRadius(Geo::distance({36.75, 3.06}, m_tiles->coordinateAt(QPointF(out.toPoint()))))));
        QVERIFY(label->isVisible());
    });
    QCOMPARE(m_root->property("radiusWrites").toInt(), 1);
    const double written = m_root->property("radius").toDouble();
    QCOMPARE(written, AreaMap::handleRadius(Geo::distance({36.75, 3.06}, m_tiles->coordinateAt(QPointF(out.toPoint())))));
    QVERIFY(written >= 225 && written <= 235);
    QCOMPARE(std::fmod(written, 5), 0.0);
    // Inward onto the centre: the least radius.
    drag(m_area->marks()->edge(), centre, 6);
    QCOMPARE(m_root->property("radiusWrites").toInt(), 2);
    QCOMPARE(m_root->property("radius").toDouble(), 20.0);
    QCOMPARE(m_root->property("centerWrites").toInt(), 0);
}

void TstAreaMap::sameKeyKeepsView()
{
    // The user pans away; the same key again, and a new centre under it, leave the view alone.
    drag({500, 300}, {400, 250}, 6);
    const Geo::Point panned = m_tiles->center();
    const double zoom = m_tiles->zoom();
    m_root->setProperty("key", m_root->property("key"));
    m_root->setProperty("lat", 36.76);
    settle();
    QVERIFY(same(m_tiles->center(), panned));
    QCOMPARE(m_tiles->zoom(), zoom);
    // A new key frames the zone where it now is.
    m_root->setProperty("key", u"s:other"_s);
    settle();
    QVERIFY(same(m_tiles->center(), {36.76, 3.06}));
    QCOMPARE(m_area->focused(), u"s:other"_s);
}

void TstAreaMap::invalidCentreChangesNothing()
{
    const Geo::Point circle{m_area->circleLat(), m_area->circleLon()};
    const QPointF pin = m_area->marks()->pin();
    const Geo::Point view = m_tiles->center();
    const QString focused = m_area->focused();
    // A latitude of 95 typed, with a new key: nothing moves, nothing is framed.
    m_root->setProperty("lat", 95.0);
    m_root->setProperty("key", u"s:typed"_s);
    settle();
    QVERIFY(same({m_area->circleLat(), m_area->circleLon()}, circle));
    QCOMPARE(m_area->marks()->pin(), pin);
    QVERIFY(same(m_tiles->center(), view));
    QCOMPARE(m_area->focused(), focused);
    m_root->setProperty("lon", -181.0);
    m_root->setProperty("lat", 36.7);
    settle();
    QCOMPARE(m_area->focused(), focused);
    // Valid again: the waiting key frames it at once.
    m_root->setProperty("lon", 3.1);
    settle();
    QCOMPARE(m_area->focused(), u"s:typed"_s);
    QVERIFY(same(m_tiles->center(), {36.7, 3.1}));
    QVERIFY(same({m_area->circleLat(), m_area->circleLon()}, {36.7, 3.1}));
}

void TstAreaMap::marksWithinMargin()
{
    // Pan so the centre lies `beyond` points left of the map's edge.
    const auto panPinTo = [this](double x) {
        const QPointF pin = m_tiles->pointOf(Geo::Point{36.75, 3.06});
        m_tiles->setView(m_tiles->coordinateAt(QPointF(320 + pin.x() - x, 210)), m_tiles->zoom());
        settle();
    };
    panPinTo(-20);
    QVERIFY(m_area->marks()->hasPin());
    QVERIFY(m_scene.find<QQuickItem>(u"areaPin"_s)->isVisible());
    panPinTo(-45);
    QVERIFY(!m_area->marks()->hasPin());
    QVERIFY(!m_scene.find<QQuickItem>(u"areaPin"_s)->isVisible());
    // The handle east of it is still in: it stays, alone.
    QVERIFY(m_area->marks()->hasEdge());
    panPinTo(-29);
    QVERIFY(m_area->marks()->hasPin());
}

void TstAreaMap::pickerLook()
{
    MapCommands commands;
    m_root->setProperty("commands", QVariant::fromValue(&commands));
    m_root->setProperty("osm", true);
    m_root->setProperty("key", u"picker"_s);
    settle();
    QVERIFY(commands.installed());
    // Six radii of 80, 480 m across.
    QVERIFY(std::abs(Geo::metresPerPoint(36.75, m_tiles->zoom()) * 420 - 480) < 1e-6);
    QVERIFY(!m_scene.find<QQuickItem>(u"areaHandle"_s)->isVisible());
    QVERIFY(!m_scene.find<QQuickItem>(u"areaRadiusLabel"_s)->isVisible());
    QVERIFY(!m_scene.find<QQuickItem>(u"areaZoomIn"_s)->isVisible());
    QVERIFY(m_scene.find<QQuickItem>(u"areaCircle"_s)->property("dash").toList().isEmpty());
    QTRY_COMPARE(m_tiles->loadedTiles(), int(m_tiles->visibleTiles().size()));
    m_scene.grab().save(QDir(QStringLiteral(TERAVO_UI_SHOTS)).filePath(u"areamap-picker.png"_s));

    // Zoom in halves the span; out, again and again, never shows more than 60 degrees.
    const double span = m_tiles->longitudeSpan();
    commands.zoom(0.5);
    QTRY_VERIFY(std::abs(m_tiles->longitudeSpan() - span / 2) < 1e-9);
    for (int i = 0; i < 16; ++i) {
        const double before = m_tiles->zoom();
        commands.zoom(2.0);
        QTRY_VERIFY(m_tiles->zoom() == before || std::abs(m_tiles->longitudeSpan() - m_tiles->longitudeSpanAt(AreaMap::zoomBy(*m_tiles, 1))) < 1e-9);
        fake::pastDelay(300);
    }
    QVERIFY(m_tiles->longitudeSpan() <= 60 + 1e-6 && m_tiles->latitudeSpan() <= 60 + 1e-6);
    QVERIFY(m_tiles->longitudeSpan() > 59);

    // Re-centre goes back to the marker without changing the zoom or writing anything.
    m_tiles->setView({30, 10}, 12);
    commands.recenter();
    QTRY_VERIFY(same(m_tiles->center(), {36.75, 3.06}, 1e-9));
    QCOMPARE(m_tiles->zoom(), 12.0);
    QCOMPARE(m_root->property("centerWrites").toInt(), 0);
    m_root->setProperty("commands", QVariant());
    settle();
}

int main(int argc, char *argv[])
{
    return KitTest::runWithOwnCache<TstAreaMap>(argc, argv, QStringLiteral(TERAVO_UI_SHOTS));
}

#include "tst_areamap.moc"
