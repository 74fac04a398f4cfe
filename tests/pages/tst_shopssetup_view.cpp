// The shops page in the shell against the sample server, opened from the menu: the list and
// the cameras tab of shops without a recorder make, connected, and offline with the server's
// error; the camera tiles and the edit list by mouse and keyboard; the steppers; a check held
// while it runs and its result with the still; the storage near full with its bar read left to
// right; the way into test mode; the two columns side by side on a wide window. Any QML warning
// fails the test; screenshots go to the build folder.

#include "ShellScene.h"

#include "Bidi.h"
#include "CamTestModel.h"
#include "SampleMaps.h"
#include "ShopsSetupModel.h"
#include "TileMap.h"

#include <QImage>
#include <QQuickStyle>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <qcoro/qcorotimer.h>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

const QString shop1 = QStringLiteral("s:5a0e0c1d-0000-4000-8000-000000000001");
const QString shop2 = QStringLiteral("s:5a0e0c1d-0000-4000-8000-000000000002");
const QString shop4 = QStringLiteral("s:5a0e0c1d-0000-4000-8000-000000000004");
const QString shop5 = QStringLiteral("s:5a0e0c1d-0000-4000-8000-000000000005");

// The recorder check's stand-in: held until released, then the result with a still.
struct Held
{
    static inline bool release = false;
    static inline QString still;

    static QCoro::Task<RecorderPull::CheckResult> check(std::optional<QString>, DvrConfig, qint64)
    {
        while (!release)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        RecorderPull::CheckResult r;
        r.ok = true;
        r.steps = RecorderPull::checkSteps();
        for (auto &s : r.steps)
            s.state = QStringLiteral("ok");
        r.steps[3].state = QStringLiteral("warn");
        r.steps[3].text = QStringLiteral("ساعة الجهاز تختلف عن ساعة الكمبيوتر بـ3 دقيقة.");
        r.snapshotPath = still;
        r.pcClock = QDateTime::currentDateTimeUtc();
        r.recorderClock = r.pcClock.addSecs(-180);
        r.took = 9.4;
        co_return r;
    }
};

QTemporaryDir cacheHome;

struct ShopsPage : Screen
{
    ShopsSetupModel *m = nullptr;

    bool open(QSize at = QSize(1180, 760))
    {
        size = at;
        if (!start(QStringLiteral("admin"), QStringLiteral("admin123")))
            return false;
        shell()->navigate(QStringLiteral("shops"));
        m = qobject_cast<ShopsSetupModel *>(shell()->page().get());
        return m && settle([&] { return shown(QStringLiteral("shopsSetupView")) != nullptr; }, QStringLiteral("the shops' view"));
    }
    QQuickItem *in(const QString &parent, const QString &name) const { return findItem(item(parent), name); }
    void shot(const QString &name)
    {
        QVERIFY(KitTest::still(item(QStringLiteral("shopsSetupView"))));
        save(name);
    }
    // Scrolls the tab until `target` is in sight.
    void reveal(QQuickItem *target)
    {
        auto *flick = item(QStringLiteral("tabScroll"));
        QVERIFY(flick && target);
        // The tab may still grow above the target (its cards fill in as their replies come):
        // scroll again until it stands in the window.
        QPointer<QQuickItem> t = target;
        const auto scrolled = [&] {
            if (!t)
                return false;
            const qreal y = t->mapToItem(flick->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
            const qreal most = std::max(0.0, flick->property("contentHeight").toReal() - flick->height());
            flick->setProperty("contentY", std::clamp(y - 20, 0.0, most));
            return KitTest::still(t) && inView(t);
        };
        QVERIFY2(QTest::qWaitFor(scrolled, fake::patient(8000)), qPrintable(target->objectName() + QStringLiteral(" does not come into the window")));
    }
    void reveal(const QString &name) { reveal(item(name)); }
    QList<QQuickItem *> all(const QString &name) const
    {
        QList<QQuickItem *> out;
        gather(scene.root, name, &out);
        return out;
    }
    static void gather(QQuickItem *from, const QString &name, QList<QQuickItem *> *out)
    {
        if (!from)
            return;
        if (from->objectName() == name && from->isVisible())
            out->append(from);
        for (QQuickItem *child : from->childItems())
            gather(child, name, out);
    }
};

} // namespace

#define ORDER(...) \
    do { \
        const QString fault = leadingToTrailing(QList<QQuickItem *>{__VA_ARGS__}); \
        QVERIFY2(fault.isEmpty(), qPrintable(fault)); \
    } while (false)

class TestShopsSetupView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        // The map's tiles are cached in a folder of this run's: the first opening starts empty.
        QVERIFY(cacheHome.isValid());
        qputenv("XDG_CACHE_HOME", cacheHome.path().toUtf8());
    }
    void cleanup() { ShopsSetupModel::checkRecorder = {}; }
    void mapAsksOnlyForTheShop();
    void camerasTab();
    void refusalAfterASave();
    void checkHeldThenDone();
    void wideWindow();
    void placeTabs();
    void pickerFromTheMap();
};

// The tab of each kind of shop, the tiles and the edit list, the steppers, test mode.
void TestShopsSetupView::camerasTab()
{
    KitTest::Warnings w;
    ShopsPage s;
    const bool opened = s.open();
    QVERIFY2(opened, qPrintable(w.all().join(QLatin1Char('\n'))));
    s.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(s.window()));
    ShopsSetupModel *m = s.m;
    QCOMPARE(m->selection(), shop1); // the admin has no shop of his own: the preferred code's
    QVERIFY(s.shown(QStringLiteral("locationTab")));
    // The arrows walk the list.
    s.all(QStringLiteral("listRow")).at(0)->childItems().last()->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Down);
    QTRY_COMPARE(m->selection(), shop2);
    s.key(Qt::Key_Up);
    QTRY_COMPARE(m->selection(), shop1);

    // The cameras tab by keyboard on the tab strip.
    s.item(QStringLiteral("shopTabs"))->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Left);
    QTRY_COMPARE(m->tab(), QStringLiteral("cameras"));
    QTRY_VERIFY(s.shown(QStringLiteral("camerasTab")));
    QTRY_COMPARE(m->storageCard()["state"].toString(), QStringLiteral("record"));
    QCOMPARE(textOf(s.item(QStringLiteral("pillText"))), QStringLiteral("متصل"));
    QVERIFY(!s.shown(QStringLiteral("errorStrip")));
    QVERIFY(s.shown(QStringLiteral("passwordShield")));
    QCOMPARE(s.all(QStringLiteral("cameraTile")).size(), 3);
    QCOMPARE(s.all(QStringLiteral("mainBadge")).size(), 1);
    s.shot(QStringLiteral("shops-cameras-ok"));
    // The main camera's tile reads from the leading edge: its channel, then the main mark.
    QQuickItem *mainTile = nullptr;
    for (QQuickItem *tile : s.all(QStringLiteral("cameraTile")))
        mainTile = KitTest::findItem(tile, QStringLiteral("mainBadge"))->isVisible() ? tile : mainTile;
    QVERIFY(mainTile);
    ORDER(KitTest::findItem(mainTile, QStringLiteral("tileChannel")), KitTest::findItem(mainTile, QStringLiteral("mainBadge")));

    // A click on an enabled tile moves the main mark; on a disabled one nothing.
    const auto tiles = s.all(QStringLiteral("cameraTile"));
    s.click(tiles.at(0));
    QTRY_COMPARE(m->mainChannel, 1);
    s.click(tiles.at(2));
    QCOMPARE(m->mainChannel, 1);

    // The edit list: a name typed keeps its field's focus; the switch by Space.
    s.click(s.item(QStringLiteral("editCameras")));
    QTRY_VERIFY(s.shown(QStringLiteral("cameraEditList")));
    QVERIFY(!s.shown(QStringLiteral("cameraTiles")));
    const auto names = s.all(QStringLiteral("cameraNameField"));
    QCOMPARE(names.size(), 3);
    s.click(names.at(0));
    s.key(Qt::Key_End);
    type(s.window(), QStringLiteral(" 2"));
    QTRY_COMPARE(m->cameraName(1), QStringLiteral("المدخل 2"));
    QVERIFY(names.at(0)->isAncestorOf(s.window()->activeFocusItem()));
    s.all(QStringLiteral("cameraToggle")).at(2)->childItems().last()->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Space);
    QTRY_VERIFY(m->cameraOn(3));
    s.click(s.item(QStringLiteral("addCamera")));
    QTRY_COMPARE(s.all(QStringLiteral("cameraEditRow")).size(), 4);
    QCOMPARE(m->cameras.last().name, QStringLiteral("كاميرا 4"));
    s.reveal(s.all(QStringLiteral("cameraEditRow")).last());
    s.shot(QStringLiteral("shops-editing"));
    s.click(s.all(QStringLiteral("removeCamera")).last());
    QTRY_COMPARE(s.all(QStringLiteral("cameraEditRow")).size(), 3);

    // The steppers: 30 s a press, the remainder kept.
    s.reveal(QStringLiteral("clipSettings"));
    // Minus, value, plus from the leading edge; the quality reads whole at the least width.
    for (const QString &stepper : {QStringLiteral("beforeStepper"), QStringLiteral("afterStepper")})
        ORDER(s.in(stepper, QStringLiteral("stepMinus")), s.in(stepper, QStringLiteral("stepValue")),
              s.in(stepper, QStringLiteral("stepPlus")));
    QVERIFY(!s.in(QStringLiteral("qualityCombo"), QStringLiteral("comboLabel"))->property("truncated").toBool());
    s.click(s.in(QStringLiteral("beforeStepper"), QStringLiteral("stepPlus")));
    QTRY_COMPARE(m->before, 90);
    QCOMPARE(textOf(s.in(QStringLiteral("beforeStepper"), QStringLiteral("stepValue"))), QStringLiteral("1:30 د"));
    s.in(QStringLiteral("afterStepper"), QStringLiteral("stepMinus"))->childItems().last()->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Space);
    QTRY_COMPARE(m->after, 210);

    // A shop with no make: the card asks for one; no cameras yet.
    s.click(s.all(QStringLiteral("listRow")).at(3));
    QTRY_COMPARE(m->selection(), shop4);
    s.reveal(QStringLiteral("recorderCard"));
    QCOMPARE(textOf(s.item(QStringLiteral("recorderTitle"))), QStringLiteral("جهاز التسجيل غير مضبوط"));
    QCOMPARE(textOf(s.item(QStringLiteral("pillText"))), QStringLiteral("لم يُختبر"));
    QVERIFY(!s.item(QStringLiteral("testButton"))->isEnabled());
    QVERIFY(!s.shown(QStringLiteral("passwordShield")));
    QVERIFY(s.shown(QStringLiteral("noCameras")));
    s.shot(QStringLiteral("shops-no-brand"));
    // A make with a Latin word reads right to left with the word whole: "RTSP" at the right.
    m->setProperty("brand", QStringLiteral("rtsp"));
    {
        const QString reads = KitTest::leadReadsFirst(s.in(QStringLiteral("brandCombo"), QStringLiteral("comboLabel")), QStringLiteral("RTSP"));
        QVERIFY2(reads.isEmpty(), qPrintable(reads));
    }
    m->setProperty("brand", QString());

    // Offline with the server's error under the card; its storage near full.
    s.click(s.all(QStringLiteral("listRow")).at(1));
    QTRY_COMPARE(m->selection(), shop2);
    QTRY_VERIFY(s.shown(QStringLiteral("errorStrip")));
    QCOMPARE(Bidi::bare(textOf(s.item(QStringLiteral("errorStripText")))),
             QStringLiteral("جهاز التسجيل 127.0.0.1 لا يرد على المنفذ 8554"));
    QTRY_VERIFY(m->storageCard()["full"].toBool());
    s.shot(QStringLiteral("shops-offline"));
    s.reveal(QStringLiteral("storageCard"));
    QCOMPARE(textOf(s.item(QStringLiteral("storagePercent"))), QStringLiteral("91%"));
    // The bar fills from the left and its 90 % mark stands at nine tenths of it.
    QQuickItem *bar = s.item(QStringLiteral("storageBar"));
    QQuickItem *mark = s.item(QStringLiteral("ninetyMark"));
    const QPointF markAt = mark->mapToItem(bar, QPointF(0, 0));
    QCOMPARE(markAt.x(), 0.9 * bar->width() - 1);
    QCOMPARE(s.all(QStringLiteral("queueRow")).size(), 2);
    // Used of quota leading, the share trailing; the queue's icon and title leading, its count trailing.
    ORDER(s.item(QStringLiteral("storageUsed")), s.item(QStringLiteral("storageQuota")), s.item(QStringLiteral("storagePercent")));
    ORDER(s.item(QStringLiteral("queueIcon")), s.item(QStringLiteral("queueTitle")), s.item(QStringLiteral("queueBadge")));
    s.shot(QStringLiteral("shops-storage-full"));

    // The disabled main camera of another shop: no mark at all.
    s.click(s.all(QStringLiteral("listRow")).at(4));
    QTRY_COMPARE(m->selection(), shop5);
    QTRY_COMPARE(s.all(QStringLiteral("cameraTile")).size(), 5);
    QCOMPARE(s.all(QStringLiteral("mainBadge")).size(), 0);

    // Test mode opens the camera test page for the chosen shop.
    s.click(s.item(QStringLiteral("testModeButton")));
    QTRY_VERIFY(qobject_cast<CamTestModel *>(s.shell()->page().get()));
    NO_WARNINGS(w);
}

// The page opened with an empty tile cache: the location tab's map asks only for tiles around
// the chosen shop, none of the world it stands at while the form is still empty.
void TestShopsSetupView::mapAsksOnlyForTheShop()
{
    KitTest::Warnings w;
    ShopsPage s;
    s.size = QSize(1180, 760);
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    const QByteArray closed = qgetenv("TERAVO_TILE_URL");
    qputenv("TERAVO_TILE_URL", (s.server.baseUrl() + QStringLiteral("tiles/")).toUtf8());
    const auto restore = qScopeGuard([closed] { qputenv("TERAVO_TILE_URL", closed); });
    s.server.fake().clearLog();
    s.shell()->navigate(QStringLiteral("shops"));
    QVERIFY(s.pageSettled(QStringLiteral("locationTab")));
    auto *tiles = qobject_cast<TileMap *>(s.in(QStringLiteral("locationTab"), QStringLiteral("areaTiles")));
    QVERIFY(tiles);
    QTRY_VERIFY(tiles->loadedTiles() > 0 && tiles->loadedTiles() == tiles->visibleTiles().size());
    // Shop 1 stands at 36.72° N, 3.19° E.
    const QList<SampleMaps::Asked> asked = SampleMaps::tilesAsked(s.server.fake().log());
    QVERIFY(!asked.isEmpty());
    for (const SampleMaps::Asked &t : asked)
        QVERIFY2(t.z >= 10 && t.x > 0.5 && t.x < 0.52 && t.y > 0.35 && t.y < 0.45, qPrintable(t.path));
    s.shot(QStringLiteral("shops-map-first"));
    NO_WARNINGS(w);
}

// A save refused after an earlier one went through shows the refusal alone: the former save's
// toast goes at the press, with the typed password kept.
void TestShopsSetupView::refusalAfterASave()
{
    KitTest::Warnings w;
    ShopsPage s;
    QVERIFY2(s.open(), qPrintable(w.all().join(QLatin1Char('\n'))));
    ShopsSetupModel *m = s.m;
    m->setTab(QStringLiteral("cameras"));
    QTRY_VERIFY(s.shown(QStringLiteral("camerasTab")));
    s.reveal(QStringLiteral("saveCameras"));
    s.click(s.item(QStringLiteral("saveCameras")));
    QTRY_VERIFY(s.shown(QStringLiteral("shopsToast")));
    QVERIFY(Bidi::bare(m->toastText()).startsWith(QStringLiteral("حُفظت إعدادات الكاميرات لمحل")));
    QVERIFY(!s.shown(QStringLiteral("shopsError")));

    // The server refuses the next save (a changed clip length, a typed password).
    const QString path = QStringLiteral("api/setup/shops/") + shop1.mid(2) + QStringLiteral("/cameras");
    s.server.fake().on("PUT", path, SampleServer::error(422, QStringLiteral("إعدادات غير مقبولة."), QStringLiteral("invalid")));
    s.reveal(QStringLiteral("clipSettings"));
    s.click(s.in(QStringLiteral("beforeStepper"), QStringLiteral("stepPlus")));
    m->setProperty("password", QStringLiteral("typed-1"));
    s.reveal(QStringLiteral("saveCameras"));
    s.click(s.item(QStringLiteral("saveCameras")));
    QTRY_VERIFY(s.shown(QStringLiteral("shopsError")));
    QTRY_VERIFY(!m->saving());
    QVERIFY(m->toastText().isEmpty());
    QVERIFY(!s.shown(QStringLiteral("shopsToast")));
    QCOMPARE(m->property("password").toString(), QStringLiteral("typed-1"));
    s.shot(QStringLiteral("shops-refused-after-save"));

    NO_WARNINGS(w);
}

// A check held while it runs (the running card, the button busy), then its result with the
// still and the clocks.
void TestShopsSetupView::checkHeldThenDone()
{
    KitTest::Warnings w;
    QTemporaryDir dir;
    Held::still = dir.filePath(QStringLiteral("still.jpg"));
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(QColor(0x3A, 0x45, 0x58));
    QVERIFY(picture.save(Held::still, "JPEG"));
    Held::release = false;
    ShopsSetupModel::checkRecorder = &Held::check;
    ShopsPage s;
    QVERIFY(s.open());
    s.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(s.window()));
    s.m->setTab(QStringLiteral("cameras"));
    QTRY_VERIFY(s.shown(QStringLiteral("testButton")));
    s.item(QStringLiteral("testButton"))->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Return);
    QTRY_VERIFY(s.shown(QStringLiteral("checkingCard")));
    QVERIFY(!s.item(QStringLiteral("testButton"))->isEnabled());
    s.shot(QStringLiteral("shops-checking"));
    Held::release = true;
    QTRY_VERIFY(s.shown(QStringLiteral("checkCard")));
    QTRY_VERIFY(!s.shown(QStringLiteral("checkingCard")));
    QVERIFY(s.shown(QStringLiteral("checkPicture")));
    QCOMPARE(s.m->checkCard()["badgeText"].toString(), QStringLiteral("يحتاج انتباه"));
    QCOMPARE(Bidi::bare(textOf(s.item(QStringLiteral("pictureLabel")))), QStringLiteral("CH 2 · الصندوق"));
    // The label in the picture's top leading corner, 8 in; the picture's corners rounded.
    const QRectF frame = KitTest::sceneRect(s.item(QStringLiteral("checkPicture")));
    const QRectF tag = KitTest::sceneRect(s.item(QStringLiteral("pictureTag")));
    QCOMPARE(tag.right(), frame.right() - 8);
    QCOMPARE(tag.top(), frame.top() + 8);
    s.reveal(QStringLiteral("checkPicture"));
    {
        const QRectF shown = KitTest::sceneRect(s.item(QStringLiteral("checkPicture")));
        const QImage drawn = s.scene.grab();
        const QColor still(0x3A, 0x45, 0x58);
        auto near = [&](QPointF at) {
            const QColor c = drawn.pixelColor(at.toPoint());
            return std::abs(c.red() - still.red()) + std::abs(c.green() - still.green()) + std::abs(c.blue() - still.blue()) < 40;
        };
        QVERIFY(near(shown.center()));
        for (const QPointF corner : {shown.topLeft() + QPointF(1, 1), shown.topRight() + QPointF(-2, 1),
                                     shown.bottomLeft() + QPointF(1, -2), shown.bottomRight() + QPointF(-2, -2)})
            QVERIFY2(!near(corner), qPrintable(QStringLiteral("a square corner at %1,%2").arg(corner.x()).arg(corner.y())));
    }
    QCOMPARE(s.all(QStringLiteral("checkStep")).size(), 4);
    QVERIFY(!QFile::exists(Held::still));
    s.reveal(QStringLiteral("checkCard"));
    s.shot(QStringLiteral("shops-check-result"));
    NO_WARNINGS(w);
}

// A window wide enough: the check, storage and queue beside the form.
void TestShopsSetupView::wideWindow()
{
    KitTest::Warnings w;
    ShopsPage s;
    QVERIFY(s.open(QSize(1600, 900)));
    s.m->setTab(QStringLiteral("cameras"));
    QTRY_VERIFY(s.shown(QStringLiteral("storageCard")));
    QQuickItem *form = s.item(QStringLiteral("cameraForm"));
    QQuickItem *side = s.item(QStringLiteral("cameraSide"));
    QCOMPARE(side->width(), 380.0);
    // Right to left: the form leads on the right, the column trails on the left, both at the top.
    QVERIFY(side->mapToScene(QPointF(0, 0)).x() < form->mapToScene(QPointF(0, 0)).x());
    QCOMPARE(side->y(), form->y());
    s.shot(QStringLiteral("shops-wide"));
    NO_WARNINGS(w);
}

// The location tab: a latitude off the globe refused, the radius by keyboard, a save with its
// toast, the sale rule's switch; the counts tab of the shop and its way to a warehouse; the
// warehouse tab given a place of its own and saved.
void TestShopsSetupView::placeTabs()
{
    KitTest::Warnings w;
    ShopsPage s;
    QVERIFY(s.open());
    s.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(s.window()));
    ShopsSetupModel *m = s.m;
    QTRY_VERIFY(s.shown(QStringLiteral("locationTab")));
    s.shot(QStringLiteral("shops-location"));

    // A click on the map moves the place there: the texts take five decimals.
    QQuickItem *map = s.in(QStringLiteral("locationTab"), QStringLiteral("areaMapView"));
    QVERIFY(map && KitTest::still(map));
    QTest::mouseClick(s.window(), Qt::LeftButton, {}, map->mapToScene(QPointF(map->width() / 2 - 60, map->height() / 2 + 40)).toPoint());
    QTRY_VERIFY(m->latText() != QStringLiteral("36.72131"));
    QVERIFY(m->lat() < 36.72131 && m->lng() < 3.18502);
    QCOMPARE(m->latText().section(QLatin1Char('.'), 1).size(), 5);

    auto *lat = s.in(QStringLiteral("locationTab"), QStringLiteral("latField"));
    s.click(lat);
    s.key(Qt::Key_A, Qt::ControlModifier);
    type(s.window(), QStringLiteral("95"));
    QTRY_COMPARE(m->latText(), QStringLiteral("95"));
    s.reveal(QStringLiteral("saveLocation"));
    s.click(s.item(QStringLiteral("saveLocation")));
    QTRY_COMPARE(textOf(s.item(QStringLiteral("shopsError"))), QStringLiteral("أدخل خط العرض وخط الطول بأرقام صحيحة."));
    QCOMPARE(s.server.fake().count("PUT", QStringLiteral("api/setup/shops/5a0e0c1d-0000-4000-8000-000000000001/location")), 0);

    s.reveal(lat);
    s.click(lat);
    s.key(Qt::Key_A, Qt::ControlModifier);
    type(s.window(), QStringLiteral("36.75"));
    // The radius by the arrows: the left one raises it in this right-to-left page.
    s.in(QStringLiteral("locationTab"), QStringLiteral("radiusSlider"))->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Left);
    QTRY_COMPARE(m->radius(), 85.0);
    QTRY_COMPARE(textOf(s.in(QStringLiteral("locationTab"), QStringLiteral("radiusText"))), QStringLiteral("85 م"));
    s.reveal(QStringLiteral("saveLocation"));
    s.click(s.item(QStringLiteral("saveLocation")));
    QTRY_COMPARE(Bidi::bare(m->toastText()), QStringLiteral("حُفظ موقع محل باب الزوار ونطاقه"));
    QCOMPARE(m->shops().first()["latitude"].num(), 36.75);
    QCOMPARE(m->shops().first()["radiusMeters"].integer(), 85);
    QVERIFY(!s.shown(QStringLiteral("shopsError")) || textOf(s.item(QStringLiteral("shopsError"))).isEmpty());

    // The sale rule moves with the server's answer.
    QVERIFY(!m->statementOn());
    s.reveal(QStringLiteral("statementSwitch"));
    s.click(s.item(QStringLiteral("statementSwitch")));
    QTRY_VERIFY(m->statementOn());
    QCOMPARE(Bidi::bare(m->toastText()), QStringLiteral("محل باب الزوار: يمكنه إرسال طلب البيع دون كشف الحساب"));

    // The counts tab, then a warehouse of the shop from it.
    m->setTab(QStringLiteral("counts"));
    QTRY_VERIFY(s.shown(QStringLiteral("countsTab")));
    QCOMPARE(textOf(s.item(QStringLiteral("scheduleTitle"))), QStringLiteral("جرد السبت التلقائي"));
    QCOMPARE(s.all(QStringLiteral("countsWarehouse")).size(), 2);
    s.shot(QStringLiteral("shops-counts"));
    s.click(s.all(QStringLiteral("warehousePlace")).at(1));
    QTRY_COMPARE(m->selection(), QStringLiteral("w:b7a1c2d3-0000-4000-8000-000000000002"));
    QTRY_VERIFY(s.shown(QStringLiteral("warehouseTab")));
    QVERIFY(!s.shown(QStringLiteral("shopTabs")));
    QVERIFY(m->sameAsShop());
    QCOMPARE(m->latText(), QStringLiteral("36.75000"));
    s.reveal(QStringLiteral("sameSwitch"));
    s.item(QStringLiteral("sameSwitch"))->childItems().last()->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Space);
    QTRY_VERIFY(!m->sameAsShop());
    QTRY_COMPARE(Bidi::bare(textOf(s.in(QStringLiteral("warehouseTab"), QStringLiteral("mapNote")))), QStringLiteral("اسحب الدبوس أو انقر على الخريطة لتحديد المخزن"));
    s.reveal(QStringLiteral("saveWarehouse"));
    s.click(s.item(QStringLiteral("saveWarehouse")));
    QTRY_COMPARE(Bidi::bare(m->toastText()), QStringLiteral("حُفظ موقع باب الزوار"));
    QTRY_COMPARE(Bidi::bare(s.all(QStringLiteral("rowSub")).at(6)->property("text").toString()), QStringLiteral("الموقع محدد · 20 م"));
    s.shot(QStringLiteral("shops-warehouse"));
    NO_WARNINGS(w);
}

// The map block's "تحديد على الخريطة" opens the picker over the page at the shop's place; Escape
// only closes it, and its save puts the place and radius in the form and saves them at once.
void TestShopsSetupView::pickerFromTheMap()
{
    KitTest::Warnings w;
    ShopsPage s;
    QVERIFY(s.open());
    s.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(s.window()));
    ShopsSetupModel *m = s.m;
    QTRY_VERIFY(s.shown(QStringLiteral("locationTab")));
    const QString path = QStringLiteral("api/setup/shops/5a0e0c1d-0000-4000-8000-000000000001/location");

    s.reveal(QStringLiteral("pickOnMap"));
    s.click(s.item(QStringLiteral("pickOnMap")));
    QTRY_VERIFY(s.shown(QStringLiteral("mapPicker")));
    QCOMPARE(textOf(s.item(QStringLiteral("mapPickerLat"))).left(8), m->latText().left(8));
    s.key(Qt::Key_Escape);
    QTRY_VERIFY(!s.shown(QStringLiteral("mapPicker")));
    QVERIFY(!m->pickerOpen());
    QCOMPARE(s.server.fake().count("PUT", path), 0);

    // For a double click's length after it closed, the page takes no click.
    QTRY_VERIFY(!s.shown(QStringLiteral("mapPickerClosing")));
    s.reveal(QStringLiteral("pickOnMap"));
    s.click(s.item(QStringLiteral("pickOnMap")));
    QTRY_VERIFY(s.shown(QStringLiteral("mapPicker")));
    s.shot(QStringLiteral("shops-picker"));
    auto *picker = m->picker();
    QVERIFY(picker);
    QMetaObject::invokeMethod(picker, "setCenter", Q_ARG(double, 36.7401234), Q_ARG(double, 3.1805678));
    QMetaObject::invokeMethod(picker, "slide", Q_ARG(double, 118));
    s.click(s.item(QStringLiteral("mapPickerSave")));
    QTRY_VERIFY(!s.shown(QStringLiteral("mapPicker")));
    QTRY_COMPARE(s.server.fake().count("PUT", path), 1);
    QTRY_COMPARE(Bidi::bare(m->toastText()), QStringLiteral("حُفظ موقع محل باب الزوار ونطاقه"));
    QCOMPARE(m->latText(), QStringLiteral("36.74012"));
    QCOMPARE(m->shops().first()["radiusMeters"].integer(), 120);
    NO_WARNINGS(w);
}

QTEST_MAIN(TestShopsSetupView)
#include "tst_shopssetup_view.moc"
