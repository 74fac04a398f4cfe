// The map picker's panel on the tests' X server over a page in a right-to-left window, its
// tiles and address search from the sample server: a search by keyboard shows the results
// (screenshot), a result moves the marker, the map's buttons move nothing, the hint chip lets a
// click through to the map, the backdrop swallows clicks, the slider gives tens of metres,
// "حفظ الموقع" saves the whole-metre radius (a double click once, nothing reaching the page
// beneath), and Escape, "x" and "إلغاء" only close. Any QML
// warning fails the test.

#include "KitTest.h"

#include "AreaMap.h"
#include "Bidi.h"
#include "Geo.h"
#include "MapPickerModel.h"
#include "SampleMaps.h"
#include "SampleServer.h"
#include "TileMap.h"

#include <QTemporaryDir>

#include <cmath>

Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray scene = R"(
import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI
Item {
    id: root
    width: 1180; height: 760
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    property var m: null
    property int behind: 0
    // The page under the picker.
    MouseArea { anchors.fill: parent; onClicked: root.behind++ }
    MapPickerHost {
        anchors.fill: parent
        picker: root.m
    }
}
)";

} // namespace

class TstMapPickerView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void asksOnlyForItsPlace();
    void searchAndPick();
    void buttonsMoveNothing();
    void chipPassesClicks();
    void backdropSwallowsClicks();
    void sliderAndSave();
    void doubleClickedSave();
    void onlyClose_data();
    void onlyClose();
    void cleanupTestCase();

private:
    void open(double radius = 80);
    QQuickItem *item(const QString &name) const { return KitTest::findItem(m_scene.root, name); }
    QPoint centreOf(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i ? i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint() : QPoint();
    }
    void click(const QString &name) { QTest::mouseClick(m_scene.window.get(), Qt::LeftButton, {}, centreOf(name)); }
    void settle()
    {
        fake::pastDelay(0);
        fake::pastDelay(0);
    }

    SampleServer m_server;
    std::optional<KitTest::Warnings> m_warnings;
    KitTest::Scene m_scene;
    QPointer<MapPickerModel> m_model;
    int m_saves = 0;
    int m_closes = 0;
    Geo::Point m_saved;
    double m_savedRadius = -1;
};

void TstMapPickerView::initTestCase()
{
    QVERIFY(m_server.loadError().isEmpty());
    QVERIFY(m_server.listen());
    qputenv("TERAVO_TILE_URL", (m_server.baseUrl() + u"tiles/"_s).toUtf8());
    qputenv("TERAVO_GEOCODER_URL", (m_server.baseUrl() + u"nominatim/"_s).toUtf8());
    m_warnings.emplace();
    QVERIFY(m_scene.load(scene, {1180, 760}));
}

void TstMapPickerView::cleanupTestCase()
{
    QVERIFY2(m_warnings->all().isEmpty(), qPrintable(m_warnings->all().join(u'\n')));
    m_warnings.reset();
}

void TstMapPickerView::open(double radius)
{
    m_saves = m_closes = 0;
    // The owner: both callbacks drop the picker, as the shops set-up page does.
    const auto drop = [this] {
        m_scene.root->setProperty("m", QVariant());
        if (m_model)
            m_model->deleteLater();
    };
    m_model = new MapPickerModel(u"محل باب الزوار"_s, {36.7213, 3.1826}, radius,
        [this, drop](Geo::Point at, double r) { ++m_saves, m_saved = at, m_savedRadius = r, drop(); },
        [this, drop] { ++m_closes, drop(); });
    m_scene.root->setProperty("m", QVariant::fromValue<QObject *>(m_model));
    QTRY_VERIFY(item(u"mapPicker"_s) && item(u"mapPicker"_s)->isVisible());
    auto *tiles = m_scene.find<TileMap>(u"areaTiles"_s);
    QVERIFY(tiles);
    QTRY_VERIFY(tiles->loadedTiles() > 0 && tiles->loadedTiles() == tiles->visibleTiles().size());
    settle();
}

// Opened on a shop at 36.72° N, 3.18° E: every tile asked for lies around it, none of the
// world view the map stands at before it is placed.
void TstMapPickerView::asksOnlyForItsPlace()
{
    m_server.fake().clearLog();
    open();
    const QList<SampleMaps::Asked> asked = SampleMaps::tilesAsked(m_server.fake().log());
    for (const SampleMaps::Asked &t : asked)
        QVERIFY2(t.z >= 10 && t.x > 0.5 && t.x < 0.52 && t.y > 0.35 && t.y < 0.45, qPrintable(t.path));
    QVERIFY(!asked.isEmpty());
    m_scene.root->setProperty("m", QVariant());
}

void TstMapPickerView::searchAndPick()
{
    open();
    QCOMPARE(item(u"mapPickerTitle"_s)->property("text").toString(), u"موقع محل باب الزوار"_s);
    // Typed into the search box and sent with Return; typing alone sends nothing.
    m_server.fake().clearLog();
    click(u"mapPickerQuery"_s);
    KitTest::type(m_scene.window.get(), u"الجزائر"_s);
    QCOMPARE(m_model->query(), u"الجزائر"_s);
    settle();
    QCOMPARE(m_server.fake().count("GET", u"nominatim/search"_s), 0);
    QTest::keyClick(m_scene.window.get(), Qt::Key_Return);
    QTRY_VERIFY(item(u"mapPickerHits"_s)->isVisible());
    QCOMPARE(m_model->hits().size(), 4);
    QVERIFY(!item(u"mapPickerNote"_s)->isVisible());
    QTRY_VERIFY(KitTest::still(item(u"mapPicker"_s)));
    m_scene.grab().save(QDir(QStringLiteral(TERAVO_UI_SHOTS)).filePath(u"mappicker-results.png"_s));

    // The second result: the marker goes there, the texts follow, the list closes.
    const MapPickerModel::Hit second = m_model->hits()[1];
    click(u"mapPickerHit1"_s);
    QCOMPARE(m_model->lat(), std::round(second.coord.lat * 1e6) / 1e6);
    QCOMPARE(m_model->latText(), QString::asprintf("%.6f", second.coord.lat));
    QVERIFY(!item(u"mapPickerHits"_s)->isVisible());
    auto *area = m_scene.find<AreaMap>(u"areaMap"_s);
    QTRY_COMPARE(area->focused(), m_model->focus());
    auto *tiles = m_scene.find<TileMap>(u"areaTiles"_s);
    QVERIFY(std::abs(tiles->centerLat() - m_model->lat()) < 1e-9);

    // A search that finds nothing shows its note under the box.
    click(u"mapPickerQuery"_s);
    KitTest::type(m_scene.window.get(), u"ستان"_s);
    QTest::keyClick(m_scene.window.get(), Qt::Key_Return);
    QTRY_VERIFY(item(u"mapPickerNote"_s)->isVisible());
    QCOMPARE(m_model->note(), MapPickerModel::noResultNote);
    QVERIFY(!item(u"mapPickerHits"_s)->isVisible());
    m_scene.grab().save(QDir(QStringLiteral(TERAVO_UI_SHOTS)).filePath(u"mappicker-note.png"_s));
    m_model->cancel();
}

void TstMapPickerView::buttonsMoveNothing()
{
    open();
    auto *tiles = m_scene.find<TileMap>(u"areaTiles"_s);
    const Geo::Point centre = m_model->center();
    const QString lat = m_model->latText();
    const double zoom = tiles->zoom();
    click(u"mapPickerZoomIn"_s);
    QTRY_COMPARE(tiles->zoom(), zoom + 1);
    click(u"mapPickerZoomOut"_s);
    QTRY_COMPARE(tiles->zoom(), zoom);
    tiles->setView({36.6, 3.0}, zoom);
    click(u"mapPickerRecenter"_s);
    QTRY_VERIFY(std::abs(tiles->centerLat() - centre.lat) < 1e-9 && std::abs(tiles->centerLon() - centre.lon) < 1e-9);
    settle();
    QCOMPARE(m_model->center(), centre);
    QCOMPARE(m_model->latText(), lat);
    m_model->cancel();
}

void TstMapPickerView::chipPassesClicks()
{
    open();
    auto *tiles = m_scene.find<TileMap>(u"areaTiles"_s);
    const QPoint at = centreOf(u"mapPickerChip"_s);
    // The chip stands at the bottom right of the map in the right-to-left panel.
    QVERIFY(at.x() > tiles->mapToScene(QPointF(tiles->width() / 2, 0)).x());
    const Geo::Point under = tiles->coordinateAt(tiles->mapFromScene(at));
    QTest::mouseClick(m_scene.window.get(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(std::abs(m_model->lat() - under.lat) < 1e-9 && std::abs(m_model->lng() - under.lon) < 1e-9);
    QCOMPARE(m_model->latText(), QString::asprintf("%.6f", under.lat));
    m_model->cancel();
}

void TstMapPickerView::backdropSwallowsClicks()
{
    open();
    const Geo::Point centre = m_model->center();
    QTest::mouseClick(m_scene.window.get(), Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseClick(m_scene.window.get(), Qt::LeftButton, {}, QPoint(1170, 750));
    settle();
    QCOMPARE(m_scene.root->property("behind").toInt(), 0);
    QCOMPARE(m_model->center(), centre);
    QCOMPARE(m_closes + m_saves, 0);
    m_model->cancel();
}

void TstMapPickerView::sliderAndSave()
{
    open(57.5);
    // Untouched, the starting radius stands in the text and is saved in whole metres.
    QCOMPARE(Bidi::bare(item(u"mapPickerRadius"_s)->property("text").toString()), u"58 م"_s);
    click(u"mapPickerSave"_s);
    QCOMPARE(m_saves, 1);
    QCOMPARE(m_savedRadius, 58.0);
    QCOMPARE(m_saved, (Geo::Point{36.7213, 3.1826}));
    QTRY_VERIFY(!item(u"mapPicker"_s));

    open(80);
    // A press on the slider a third of the way along gives tens of metres.
    QQuickItem *slider = item(u"mapPickerSlider"_s);
    const QPoint third = slider->mapToScene(QPointF(slider->width() / 3, slider->height() / 2)).toPoint();
    QTest::mousePress(m_scene.window.get(), Qt::LeftButton, {}, third);
    QTest::mouseMove(m_scene.window.get(), third + QPoint(7, 0));
    QTest::mouseRelease(m_scene.window.get(), Qt::LeftButton, {}, third + QPoint(7, 0));
    const double radius = m_model->radius();
    QVERIFY2(radius != 80 && std::fmod(radius, 10) == 0 && radius >= 20 && radius <= 400, qPrintable(QString::number(radius)));
    QCOMPARE(Bidi::bare(item(u"mapPickerRadius"_s)->property("text").toString()), u"%1 م"_s.arg(radius));
    click(u"mapPickerSave"_s);
    QCOMPARE(m_saves, 1);
    QCOMPARE(m_savedRadius, radius);
    QCOMPARE(m_closes, 0);
}

// A double click on "حفظ الموقع" saves once; its second click, after the picker has closed,
// reaches nothing beneath it. A click after a double click's time does.
void TstMapPickerView::doubleClickedSave()
{
    open();
    const QPoint at = centreOf(u"mapPickerSave"_s);
    QTest::mouseDClick(m_scene.window.get(), Qt::LeftButton, {}, at);
    QCOMPARE(m_saves, 1);
    QCOMPARE(m_closes, 0);
    QTRY_VERIFY(!item(u"mapPicker"_s));
    QCOMPARE(m_scene.root->property("behind").toInt(), 0);
    QTRY_VERIFY(!item(u"mapPickerClosing"_s)->isVisible());
    QTest::mouseClick(m_scene.window.get(), Qt::LeftButton, {}, at);
    QCOMPARE(m_scene.root->property("behind").toInt(), 1);
    m_scene.root->setProperty("behind", 0);
}

void TstMapPickerView::onlyClose_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << u"escape"_s;
    QTest::newRow("x") << u"mapPickerClose"_s;
    QTest::newRow("cancel") << u"mapPickerCancel"_s;
}

void TstMapPickerView::onlyClose()
{
    QFETCH(QString, how);
    open();
    // A typed latitude not yet saved: closing keeps nothing.
    click(u"mapPickerLat"_s);
    QTest::keyClick(m_scene.window.get(), Qt::Key_End);
    QTest::keyClick(m_scene.window.get(), Qt::Key_1);
    settle();
    if (how == u"escape"_s)
        QTest::keyClick(m_scene.window.get(), Qt::Key_Escape);
    else
        click(how);
    QCOMPARE(m_closes, 1);
    QCOMPARE(m_saves, 0);
    QTRY_VERIFY(!item(u"mapPicker"_s));
    QCOMPARE(m_scene.root->property("behind").toInt(), 0);
}

int main(int argc, char *argv[])
{
    return KitTest::runWithOwnCache<TstMapPickerView>(argc, argv, QStringLiteral(TERAVO_UI_SHOTS));
}

#include "tst_mappicker_view.moc"
