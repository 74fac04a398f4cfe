// The price watch in the shell against the sample server, on a real display at 1180 x 760: the
// watch page from the menu (tiles, the alert and its dismissal, the table's hot and outside rows,
// the hours and the rules, no figure cut), a row opening the case file; the case file with its
// players in two and three columns, the clip tiles, the empty box and an outside look-up's map,
// the list by keyboard, and the closing form through to the closed case. Any QML warning fails
// the test; screenshots go to the build folder.

#include "ShellScene.h"

#include "Bidi.h"
#include "PriceWatchModel.h"
#include "SampleMaps.h"
#include "TileMap.h"
#include "WatchEmployeeModel.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QQuickItem>
#include <QQuickStyle>
#include <QtTest>

#include <cmath>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

const QString yacine = QStringLiteral("e5000000-0000-4000-8000-000000000001");

struct WatchScreen : Screen
{
    WatchScreen() { size = QSize(1180, 760); }

    PriceWatchModel *watch() const { return qobject_cast<PriceWatchModel *>(shell()->page().get()); }
    WatchEmployeeModel *file() const { return qobject_cast<WatchEmployeeModel *>(shell()->page().get()); }

    bool settled(const char *first) const { return pageSettled(QString::fromLatin1(first)); }
    QString text(const QString &name) const
    {
        return shown(name) ? Bidi::bare(shown(name)->property("text").toString()) : QStringLiteral("<none>");
    }
    static QStringList texts(QQuickItem *from, const QString &name)
    {
        QStringList out;
        for (QQuickItem *i : allShown(from, name))
            out << Bidi::bare(i->property("text").toString());
        return out;
    }
    // A double click in the middle of the item.
    void doubleClick(QQuickItem *target) const
    {
        QVERIFY(target && still(target) && inView(target));
        QTest::mouseDClick(window(), Qt::LeftButton, {}, target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    }
    QStringList faults() const
    {
        QStringList out;
        KitTest::layoutFaults(pageView(), nullptr, QRectF(), &out);
        return out;
    }
    // Selects a look-up through its row in the list.
    void pick(const QString &key)
    {
        const QVariantList rows = file()->listRows();
        int index = -1;
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].toMap().value("key").toString() == key)
                index = i;
        }
        QVERIFY(index >= 0);
        auto *list = qobject_cast<QQuickItem *>(item(QStringLiteral("lookupList")));
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1));
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = shown(QStringLiteral("lookupRow%1").arg(index))));
        reveal(row, "caseScroll");
        click(row);
        QTRY_COMPARE(file()->selectedId(), key);
    }
};

} // namespace

class TestWatchView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        // The tests' X server has no sound: the audio service says so once, at the first look.
        QMediaDevices::defaultAudioOutput();
    }
    void watchPage();
    void caseFile();
    void closingForm();
};

void TestWatchView::watchPage()
{
    KitTest::Warnings w;
    WatchScreen s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.openFromMenu(QStringLiteral("watch"), QStringLiteral("watchRow0")));
    s.save("watch-page");
    const QStringList faults = s.faults();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

    QQuickItem *view = s.pageView();
    QCOMPARE(s.text("watchTitle"), QStringLiteral("مراقبة الاطلاع على الأسعار"));
    QCOMPARE(WatchScreen::texts(view, "kpiValue"), (QStringList{"412", "59", "6", "4"}));
    QCOMPARE(WatchScreen::texts(view, "kpiLead"), (QStringList{"+18%"}));
    QCOMPARE(s.text("alertTitle"), QStringLiteral("ياسين مراد: اطلاع يفوق متوسط زملائه بثلاثة أضعاف"));
    // Seven rows; the hot one tinted with its bar, the outside one only badged.
    QCOMPARE(WatchScreen::texts(view, "watchName").size(), 7);
    QCOMPARE(WatchScreen::texts(s.shown("watchRow0"), "watchStatus"), QStringList{"يستحق المتابعة"});
    QVERIFY(s.shown("watchRow0") && WatchScreen::allShown(s.shown("watchRow0"), "watchHotBar").size() == 1);
    QCOMPARE(WatchScreen::texts(s.shown("watchRow1"), "watchStatus"), QStringList{"محاولات من الخارج"});
    QVERIFY(WatchScreen::allShown(s.shown("watchRow1"), "watchHotBar").isEmpty());
    QCOMPARE(s.text("ruleValue0"), QStringLiteral("ضعفين"));
    QVERIFY(s.shown("hourLine6"));

    // Dismissing shows the next alert; the last dismissal leaves none.
    s.click(s.shown("alertDismiss"));
    QTRY_COMPARE(s.text("alertTitle"), QStringLiteral("نسيمة بوعلام: محاولات اطلاع من خارج المحل"));
    s.click(s.shown("alertDismiss"));
    QTRY_VERIFY(!s.shown("watchAlert"));

    // A shop narrows the table; the period switch reloads.
    s.watch()->setShopId(QStringLiteral("5a0e0c1d-0000-4000-8000-000000000002"));
    QVERIFY(s.settled("watchRow0"));
    QCOMPARE(WatchScreen::texts(s.pageView(), "watchName").size(), 4);
    s.watch()->setPeriod(QStringLiteral("today"));
    QVERIFY(s.settled("watchRow0"));
    QVERIFY(!s.shown("watchAlert"));

    // A row opens the case file on top, once for a double click: one request, and back leads to
    // the watch page.
    s.watch()->setShopId(QString());
    QVERIFY(s.settled("watchRow0"));
    s.reveal(s.shown("watchRow0"), "watchScroll");
    s.server.fake().clearLog();
    s.doubleClick(s.shown("watchRow0"));
    QVERIFY(s.settled("caseHead"));
    QCOMPARE(s.file()->employeeId, yacine);
    QCOMPARE(s.file()->period(), QStringLiteral("today"));
    QCOMPARE(s.shell()->history().size(), 1);
    QCOMPARE(s.server.fake().count("GET", QStringLiteral("api/watch/employee/") + yacine), 1);
    s.click(s.shown("caseBack"));
    QVERIFY(s.settled("watchRow0"));
    QCOMPARE(s.watch()->period(), QStringLiteral("today"));
    QVERIFY(s.shell()->history().isEmpty());
    // Back on the page, made again, its tiles keep each icon on its label's line.
    const QList<QQuickItem *> icons = WatchScreen::allShown(s.pageView(), QStringLiteral("kpiIcon"));
    const QList<QQuickItem *> labels = WatchScreen::allShown(s.pageView(), QStringLiteral("kpiLabel"));
    QCOMPARE(icons.size(), 4);
    QCOMPARE(labels.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const qreal icon = icons[i]->mapToScene(QPointF(0, icons[i]->height() / 2)).y();
        const qreal label = labels[i]->mapToScene(QPointF(0, labels[i]->height() / 2)).y();
        QVERIFY2(std::abs(icon - label) <= 1.5, qPrintable(QStringLiteral("tile %1: %2 against %3").arg(i).arg(icon).arg(label)));
    }
    NO_WARNINGS(w);
}

void TestWatchView::caseFile()
{
    KitTest::Warnings w;
    WatchScreen s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.openFromMenu(QStringLiteral("watch"), QStringLiteral("watchRow0")));
    const QByteArray closedTiles = qgetenv("TERAVO_TILE_URL");
    qputenv("TERAVO_TILE_URL", (s.server.baseUrl() + QStringLiteral("tiles/")).toUtf8());
    s.server.fake().clearLog();
    s.doubleClick(s.shown("alertOpen"));
    QVERIFY(s.settled("caseHead"));
    QCOMPARE(s.shell()->history().size(), 1);
    WatchEmployeeModel *m = s.file();
    // The look-up map asks only for the tiles of the shop it frames (36.7° N, 3.1° E), none
    // around 0, 0 or on the shop's latitude at longitude 0 before its framing.
    auto *map = qobject_cast<TileMap *>(WatchScreen::allShown(s.pageView(), QStringLiteral("watchTileMap")).value(0));
    QVERIFY(map);
    QTRY_VERIFY(map->loadedTiles() > 0 && map->loadedTiles() == map->visibleTiles().size());
    const QList<SampleMaps::Asked> asked = SampleMaps::tilesAsked(s.server.fake().log());
    for (const SampleMaps::Asked &t : asked)
        QVERIFY2(t.x > 0.505 && t.x < 0.52 && t.y > 0.35 && t.y < 0.45, qPrintable(t.path));
    QVERIFY(!asked.isEmpty());
    qputenv("TERAVO_TILE_URL", closedTiles);
    QVERIFY(m->caseOpen());

    // The open case: the window's choices and the fetch button wait, the period does not.
    QVERIFY(!s.shown("caseBefore")->isEnabled());
    QVERIFY(!s.shown("caseAfter")->isEnabled());
    QVERIFY(!s.shown("caseFetch")->isEnabled());
    QVERIFY(s.shown("casePeriod")->isEnabled());
    QCOMPARE(s.text("clipsText"), QStringLiteral("تم جلب 10 من 14 مقطعاً"));
    QCOMPARE(s.text("clipsNote"), QStringLiteral("2 تعذّر جلبها"));
    QCOMPARE(s.text("lookupCount"), QStringLiteral("(10)"));

    // Three ready clips: two across, 210 high, with the timeline.
    QTRY_VERIFY_WITH_TIMEOUT(s.shown("playerTile2"), fake::patient(8000));
    QCOMPARE(s.shown("playerTile0")->height(), 210.0);
    QCOMPARE(s.shown("cameraGrid")->property("columns").toInt(), 2);
    QVERIFY(s.shown("viewerTimeline"));
    QCOMPARE(s.text("timelineBefore"), QStringLiteral("-1:00"));
    QCOMPARE(s.text("timelineAfter"), QStringLiteral("+2:00"));
    s.reveal(s.shown("playerTile0"), "caseScroll");
    s.save("watch-case-players");
    QStringList faults = s.faults();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

    // Five: three across, 150 high.
    s.pick(QStringLiteral("5710"));
    QTRY_VERIFY_WITH_TIMEOUT(s.shown("playerTile4"), fake::patient(8000));
    QCOMPARE(s.shown("cameraGrid")->property("columns").toInt(), 3);
    QCOMPARE(s.shown("playerTile0")->height(), 150.0);

    // Clips on their way or failed: a tile each, no timeline.
    s.pick(QStringLiteral("5703"));
    QTRY_VERIFY(s.shown("clipTile2"));
    QVERIFY(!s.shown("viewerTimeline"));
    QCOMPARE(WatchScreen::allShown(s.pageView(), "clipTileIcon").size(), 3);
    QCOMPARE(WatchScreen::texts(s.pageView(), "clipTileStatus").last(), QStringLiteral("غير متوفر · لا تسجيل في هذه الساعة"));
    s.reveal(s.shown("clipTile0"), "caseScroll");
    s.save("watch-case-tiles");

    // No clips under an open case.
    s.pick(QStringLiteral("5709"));
    QTRY_COMPARE(s.text("placeholderTitle"), QStringLiteral("لا مقاطع لهذا الاطلاع"));
    QVERIFY(!s.shown("markKeep")->isEnabled());
    s.reveal(s.shown("cameraPlaceholder"), "caseScroll");
    s.save("watch-case-placeholder");

    // Outside the shop: the map in the cameras' place, its chip and the legend in the list's words.
    s.pick(QStringLiteral("5705"));
    QTRY_VERIFY(s.shown("outsideMap"));
    QCOMPARE(s.text("outsideChip"), QStringLiteral("اطلاع من خارج المحل — لا كاميرات له · على بعد 85 m"));
    QCOMPARE(s.text("legendStatus"), QStringLiteral("خارج المحل · 85 m"));
    QVERIFY(!s.shown("markSound")->isEnabled());
    // The map frames the shop and the look-up together, both clear of its edges.
    QQuickItem *outside = s.shown("outsideMap");
    QQuickItem *tiles = WatchScreen::allShown(outside, "watchTileMap").value(0);
    QVERIFY(tiles);
    QVERIFY(!WatchScreen::allShown(outside, "watchPointMarker").isEmpty());
    const QVariantMap info = m->mapInfo();
    for (const auto &[lat, lon] : {std::pair{info["shopLat"].toDouble(), info["shopLng"].toDouble()},
                                   std::pair{info["lat"].toDouble(), info["lng"].toDouble()}}) {
        QTRY_VERIFY([&] {
            QPointF at;
            QMetaObject::invokeMethod(tiles, "pointOf", Q_RETURN_ARG(QPointF, at), Q_ARG(double, lat), Q_ARG(double, lon));
            return at.x() >= 39 && at.y() >= 39 && at.x() <= tiles->width() - 39 && at.y() <= tiles->height() - 39;
        }());
    }
    // The employee's label stays clear of the chip drawn over the map's top.
    QQuickItem *chipText = s.shown("outsideChip");
    QQuickItem *chip = chipText->parentItem()->parentItem();
    QQuickItem *label = WatchScreen::allShown(WatchScreen::allShown(outside, "watchPointMarker").value(0), "markerLabel").value(0);
    QVERIFY(label);
    const QRectF chipRect = chip->mapRectToScene(QRectF(0, 0, chip->width(), chip->height()));
    QTRY_VERIFY2(!label->mapRectToScene(QRectF(0, 0, label->width(), label->height())).intersects(chipRect),
                 "the employee's label under the chip");
    s.reveal(s.shown("outsideMap"), "caseScroll");
    s.save("watch-case-outside");
    faults = s.faults();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

    // The list by keyboard: Down moves to the next row, Return selects it.
    s.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(s.window()));
    QMetaObject::invokeMethod(s.item(QStringLiteral("lookupList")), "positionViewAtBeginning");
    QQuickItem *row0 = nullptr;
    QTRY_VERIFY((row0 = s.shown(QStringLiteral("lookupRow0"))));
    row0->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Down);
    s.key(Qt::Key_Return);
    QTRY_COMPARE(m->selectedId(), QStringLiteral("5702"));
    NO_WARNINGS(w);
}

// The closing form: opened, a note typed, an outcome chosen; the case closes, the players go,
// the badge tells the outcome and the fetch button is offered again.
void TestWatchView::closingForm()
{
    KitTest::Warnings w;
    WatchScreen s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    s.shell()->push(PageModel::make<WatchEmployeeModel>(s.shell(), yacine, std::nullopt, QStringLiteral("week")));
    QVERIFY(s.settled("caseHead"));
    s.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(s.window()));
    s.click(s.shown("closeOpen"));
    QTRY_VERIFY(s.shown("closeForm"));
    // The form takes the keyboard at its note.
    QTRY_VERIFY(s.shown("closeNote")->hasActiveFocus());
    for (const char c : QByteArray("warning"))
        QTest::keyClick(s.window(), c);
    QTRY_COMPARE(s.file()->closeNote(), QStringLiteral("warning"));
    s.save("watch-case-closing");
    const QStringList faults = s.faults();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // Escape closes the form and keeps the note.
    s.key(Qt::Key_Escape);
    QTRY_VERIFY(!s.file()->closing());
    s.click(s.shown("closeOpen"));
    QTRY_VERIFY(s.shown("closeWarning"));
    s.click(s.shown("closeWarning"));
    QTRY_COMPARE_WITH_TIMEOUT(s.text("caseToast"), QStringLiteral("أُغلقت المتابعة (إنذار) وحُذفت المقاطع غير المحفوظة"), fake::patient(8000));
    QTRY_COMPARE(s.text("caseClosed"), QStringLiteral("أُغلقت: إنذار"));
    QVERIFY(!s.file()->caseOpen());
    QVERIFY(s.shown("caseFetch")->isEnabled());
    QVERIFY(s.shown("caseHint"));
    QVERIFY(!s.shown("closeForm"));
    // The unkept clips are gone; the kept ones of the sound look-up stay.
    s.pick(QStringLiteral("5702"));
    QTRY_VERIFY_WITH_TIMEOUT(s.shown("playerTile1"), fake::patient(8000));
    s.pick(QStringLiteral("5703"));
    QTRY_COMPARE(s.text("placeholderTitle"), QStringLiteral("لم تُجلب تسجيلات هذا الاطلاع بعد"));
    NO_WARNINGS(w);
}

// A cache folder of its own, so that the map's tiles are asked of the sample server afresh.
int main(int argc, char *argv[])
{
    return KitTest::runWithOwnCache<TestWatchView>(argc, argv, QStringLiteral(TERAVO_UI_SHOTS));
}
#include "tst_watch_view.moc"
