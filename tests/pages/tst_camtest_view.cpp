// The camera test page in the shell at the window's least size, against the sample server: the
// four steps as drawn and used by mouse and keyboard, the address box, the camera chips and
// their arrows, a time window read wrong, the customer found by keyboard, a run held while it
// pulls and then finished, a failed row with its message, the armed delete of every test clip,
// and the way back. Any QML warning fails the test; screenshots go to the build folder.

#include "InSight.h"
#include "ShellScene.h"

#include "Bidi.h"
#include "CamTestModel.h"
#include "PlanFfmpeg.h"
#include "Recorder.h"
#include "SampleVideos.h"
#include "Theme/Theme.h"

#include <QFontMetricsF>
#include <QQuickStyle>
#include <QTcpServer>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

const QString shop1 = QStringLiteral("5a0e0c1d-0000-4000-8000-000000000001");

struct CamPage : Screen
{
    QTcpServer recorder; // stands in for the sample recorders' RTSP port
    std::shared_ptr<CamTestModel> m;

    bool open()
    {
        size = QSize(1180, 760);
        if (!recorder.listen(QHostAddress::LocalHost))
            return false;
        const auto videos = SampleVideos::of(server);
        videos->recorderPort = recorder.serverPort();
        videos->testClipSeconds = 2;
        if (!start(QStringLiteral("admin"), QStringLiteral("admin123")))
            return false;
        m = PageModel::make<CamTestModel>(shell(), shop1);
        shell()->push(m);
        return settle([&] { return shown(QStringLiteral("resultRow1")) != nullptr; }, QStringLiteral("the first result row"))
               && KitTest::drawnWhole(item(QStringLiteral("resultRow1")));
    }
    QQuickItem *in(const QString &parent, const QString &name) const { return findItem(item(parent), name); }
    void shot(const QString &name)
    {
        QVERIFY(KitTest::still(item(QStringLiteral("camTestView"))));
        save(name);
    }
    QStringList faults() const
    {
        QStringList out;
        KitTest::layoutFaults(item(QStringLiteral("camTestView")), nullptr, QRectF(), &out);
        return out;
    }
    // Scrolls the steps until `name` is in sight.
    void reveal(const QString &name)
    {
        auto *flick = item(QStringLiteral("stepsScroll"));
        QQuickItem *target = item(name);
        QVERIFY(flick && target);
        const qreal y = target->mapToItem(flick->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
        const qreal most = std::max(0.0, flick->property("contentHeight").toReal() - flick->height());
        flick->setProperty("contentY", std::clamp(y - 20, 0.0, most));
        QVERIFY(KitTest::still(target));
    }
    bool focused(const QString &name) const { return item(name) && item(name)->hasActiveFocus(); }
};

int countNamed(QQuickItem *from, const QString &prefix)
{
    int n = 0;
    Screen::collect(from, prefix, &n);
    return n;
}

} // namespace

class TestCamTestView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void cleanup() { Recorder::findFfmpeg = {}; }
    void stepsAsDrawnAndUsed();
    void customerByKeyboard();
    void customerHitsOpenInSight();
    void runHeldThenFinished();
    void resultsAndDeleteAll();
};

// Steps 1 to 3: the badges, the recorder source cards and the address box, the chips by mouse,
// Space and the arrows, another channel by Return, a window whose end comes first.
void TestCamTestView::stepsAsDrawnAndUsed()
{
    KitTest::Warnings w;
    CamPage s;
    const bool opened = s.open();
    QVERIFY2(opened, qPrintable(w.all().join(QLatin1Char('\n'))));
    s.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(s.window()));
    CamTestModel *m = s.m.get();

    for (int n = 1; n <= 4; ++n)
        QCOMPARE(textOf(s.in(QStringLiteral("step%1").arg(n), QStringLiteral("stepNumber"))), QString::number(n));
    QVERIFY(s.shown(QStringLiteral("testBanner")));
    // Neither message is set: the strip takes no room.
    QCOMPARE(s.item(QStringLiteral("messageStrip"))->height(), 0.0);
    // The saved recorder of the start shop: its card chosen, no address box; its line isolates
    // the address and the counts.
    QVERIFY(m->canUseSaved());
    QVERIFY(!s.shown(QStringLiteral("addressBox")));
    const QString savedLine = textOf(s.in(QStringLiteral("savedCard"), QStringLiteral("sourceSub")));
    QCOMPARE(Bidi::bare(savedLine), m->savedText());
    QVERIFY2(savedLine.contains(Bidi::LRI), qPrintable(savedLine));
    QVERIFY(s.faults().isEmpty() || (qWarning() << s.faults(), false));
    s.shot(QStringLiteral("camtest-saved"));

    // The other address: the box shows, its fields read from the left.
    s.click(s.item(QStringLiteral("otherCard")));
    QTRY_VERIFY(s.shown(QStringLiteral("addressBox")));
    QVERIFY(!m->savedRecorder());
    QVERIFY(s.item(QStringLiteral("hostField"))->property("ltr").toBool());
    s.click(s.item(QStringLiteral("hostField")));
    type(s.window(), QStringLiteral("192.168.1.70"));
    QTRY_COMPARE(m->host, QStringLiteral("192.168.1.70"));
    // The offsets offered, in their order.
    const QVariantList offsets = s.item(QStringLiteral("offsetCombo"))->property("options").toList();
    QCOMPARE(offsets.size(), 5);
    QCOMPARE(offsets[1].toList()[1].toString(), QStringLiteral("−1 ساعة"));
    QVERIFY(s.faults().isEmpty() || (qWarning() << s.faults(), false));
    s.shot(QStringLiteral("camtest-address"));
    // Space on the focused saved card takes it back, and the box goes.
    s.item(QStringLiteral("savedCard"))->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Space);
    QTRY_VERIFY(!s.shown(QStringLiteral("addressBox")));
    QVERIFY(m->savedRecorder());

    // A warehouse has no saved recorder: its card is faded and takes no click.
    s.m->setPlaceKind(QStringLiteral("warehouse"));
    QTRY_VERIFY(s.shown(QStringLiteral("addressBox")));
    QCOMPARE(s.item(QStringLiteral("savedCard"))->opacity(), 0.5);
    s.click(s.item(QStringLiteral("savedCard")));
    QTest::qWait(50);
    QVERIFY(s.shown(QStringLiteral("addressBox")));
    QVERIFY(!s.item(QStringLiteral("savedCard"))->isEnabled());
    s.m->setPlaceKind(QStringLiteral("shop"));
    QTRY_VERIFY(!s.shown(QStringLiteral("addressBox")));

    // The cameras: a chip per camera, the main one ticked; a click ticks another.
    s.reveal(QStringLiteral("cameraChips"));
    const int chips = int(m->cameras().size());
    QCOMPARE(countNamed(s.item(QStringLiteral("cameraChips")), QStringLiteral("camChip")), chips);
    QCOMPARE(m->checkedCount(), 1);
    const bool was = m->cameras()[0].on;
    s.click(s.item(QStringLiteral("camChip0")));
    QTRY_COMPARE(m->cameras()[0].on, !was);
    QCOMPARE(s.in(QStringLiteral("camChip0"), QStringLiteral("camCheck"))->property("on").toBool(), !was);
    // The keyboard: Space toggles the focused chip, Left goes to the next one (leftwards here),
    // and the focus stays on the chip it toggled.
    s.item(QStringLiteral("camChip0"))->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Space);
    QTRY_COMPARE(m->cameras()[0].on, was);
    QVERIFY(s.focused(QStringLiteral("camChip0")));
    s.key(Qt::Key_Left);
    QTRY_VERIFY(s.focused(QStringLiteral("camChip1")));
    const QPointF first = s.item(QStringLiteral("camChip0"))->mapToScene(QPointF());
    const QPointF second = s.item(QStringLiteral("camChip1"))->mapToScene(QPointF());
    QVERIFY(second.x() < first.x()); // the chips run from the right
    s.key(Qt::Key_Right);
    QTRY_VERIFY(s.focused(QStringLiteral("camChip0")));
    // Another channel: typed, then Return adds it as a ticked chip after the others.
    s.click(s.item(QStringLiteral("channelField")));
    type(s.window(), QStringLiteral("7"));
    s.key(Qt::Key_Return);
    QTRY_COMPARE(int(m->cameras().size()), chips + 1);
    QTRY_VERIFY(s.shown(QStringLiteral("camChip%1").arg(chips)));
    QCOMPARE(textOf(s.in(QStringLiteral("camChip%1").arg(chips), QStringLiteral("camName"))), QStringLiteral("القناة 7"));
    QCOMPARE(textOf(s.in(QStringLiteral("camChip%1").arg(chips), QStringLiteral("camChannel"))), QStringLiteral("CH 7"));
    QCOMPARE(textOf(s.in(QStringLiteral("addChannelGroup"), QStringLiteral("channelField"))), QString());
    // A channel that is no number: the page's error strip says so, and takes its room.
    s.click(s.item(QStringLiteral("channelField")));
    type(s.window(), QStringLiteral("x"));
    s.click(s.item(QStringLiteral("addChannel")));
    QTRY_VERIFY(s.shown(QStringLiteral("camTestError")));
    QTRY_VERIFY(s.item(QStringLiteral("messageStrip"))->height() > 0);
    s.shot(QStringLiteral("camtest-cameras"));
    m->setError(std::nullopt);

    // The windows: one to start with; a second by the button; an end before the start turns
    // its length red, typing keeps the field's focus.
    s.reveal(QStringLiteral("addTime"));
    QCOMPARE(countNamed(s.item(QStringLiteral("step3")), QStringLiteral("timeRow")), 1);
    s.click(s.item(QStringLiteral("addTime")));
    QTRY_COMPARE(int(m->times().size()), 2);
    QTRY_VERIFY(s.shown(QStringLiteral("timeRow1")));
    QQuickItem *to = s.in(QStringLiteral("timeRow1"), QStringLiteral("toField"));
    s.click(to);
    for (int i = 0; i < 5; ++i)
        s.key(Qt::Key_Backspace);
    type(s.window(), QStringLiteral("00:01"));
    QTRY_COMPARE(m->times()[1].to, QStringLiteral("00:01"));
    QVERIFY(to->hasActiveFocus());
    QQuickItem *length = s.in(QStringLiteral("timeRow1"), QStringLiteral("timeLength"));
    QCOMPARE(Bidi::bare(textOf(length)), QStringLiteral("وقت غير صحيح"));
    QCOMPARE(length->property("color").value<QColor>(), QColor(Palette::late()));
    QCOMPARE(s.in(QStringLiteral("timeRow0"), QStringLiteral("timeLength"))->property("color").value<QColor>(),
             QColor(Palette::muted()));
    // The summary below the steps follows, its figures isolated.
    const QString summary = textOf(s.item(QStringLiteral("runSummary")));
    QCOMPARE(Bidi::bare(summary), Bidi::bare(m->summary()));
    QVERIFY(summary.contains(Bidi::LRI));
    QVERIFY(s.faults().isEmpty() || (qWarning() << s.faults(), false));
    s.shot(QStringLiteral("camtest-times"));
    // The remove button by keyboard.
    s.in(QStringLiteral("timeRow1"), QStringLiteral("removeTime"))->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Return);
    QTRY_COMPARE(int(m->times().size()), 1);
    // The start bar stays in sight whatever the steps' scroll.
    QVERIFY(s.inView(s.item(QStringLiteral("startRun"))));
    NO_WARNINGS(w);
}

// The search field at the foot of the scrolling steps, just above the start bar: its hits
// open below it, and the steps scroll so that they stand whole above the bar.
void TestCamTestView::customerHitsOpenInSight()
{
    KitTest::Warnings w;
    CamPage s;
    QVERIFY(s.open());
    s.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(s.window()));
    auto *flick = s.item(QStringLiteral("stepsScroll"));
    QQuickItem *field = s.item(QStringLiteral("customerSearch"));
    QVERIFY(flick && field);
    const qreal foot = field->mapToItem(flick->property("contentItem").value<QQuickItem *>(), QPointF(0, field->height())).y();
    const qreal most = std::max(0.0, flick->property("contentHeight").toReal() - flick->height());
    flick->setProperty("contentY", std::clamp(foot - flick->height() + 4, 0.0, most));
    QVERIFY(KitTest::still(field));
    QVERIFY2(InSight::cutOff(field).isEmpty(), qPrintable(InSight::cutOff(field)));
    s.click(field);
    type(s.window(), QStringLiteral("بوزيد"));
    QTRY_VERIFY_WITH_TIMEOUT(s.shown(QStringLiteral("customerHit0")), fake::patient(5000));
    QQuickItem *hits = s.item(QStringLiteral("customerHits"));
    QVERIFY(hits && KitTest::still(hits));
    QTRY_VERIFY2(InSight::cutOff(hits).isEmpty(), qPrintable(InSight::cutOff(hits)));
    // Nothing of them under the bar that stays in sight below the steps.
    const QRectF bar = KitTest::sceneRect(s.item(QStringLiteral("startBar")));
    QVERIFY(KitTest::sceneRect(hits).bottom() <= bar.top());
    QVERIFY(field->hasActiveFocus());
    s.shot(QStringLiteral("camtest-customer-hits"));
    NO_WARNINGS(w);
}

// Step 4: a customer found by typing, reached by Down, picked by Return; the invoices follow;
// the clear button goes back to searching.
void TestCamTestView::customerByKeyboard()
{
    KitTest::Warnings w;
    CamPage s;
    QVERIFY(s.open());
    s.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(s.window()));
    CamTestModel *m = s.m.get();
    s.reveal(QStringLiteral("customerSearch"));
    s.click(s.item(QStringLiteral("customerSearch")));
    type(s.window(), QStringLiteral("بوزيد"));
    QTRY_VERIFY_WITH_TIMEOUT(s.shown(QStringLiteral("customerHit0")), fake::patient(5000));
    QCOMPARE(textOf(s.in(QStringLiteral("customerHit0"), QStringLiteral("hitName"))), QStringLiteral("أمينة بوزيد"));
    // The account number reads from the left inside the line.
    QCOMPARE(textOf(s.in(QStringLiteral("customerHit0"), QStringLiteral("hitAccount"))), Bidi::ltr(QStringLiteral("A-1001")));
    s.key(Qt::Key_Down);
    QTRY_VERIFY(s.focused(QStringLiteral("customerHit0")));
    s.key(Qt::Key_Up);
    QTRY_VERIFY(s.item(QStringLiteral("customerSearch"))->hasActiveFocus());
    s.key(Qt::Key_Down);
    QTRY_VERIFY(s.focused(QStringLiteral("customerHit0")));
    s.key(Qt::Key_Return);
    QTRY_VERIFY(s.shown(QStringLiteral("chosenCustomer")));
    QVERIFY(m->customer());
    QCOMPARE(textOf(s.item(QStringLiteral("customerName"))), QStringLiteral("أمينة بوزيد"));
    QCOMPARE(Bidi::bare(textOf(s.item(QStringLiteral("customerLine")))),
             QStringLiteral("A-1001 · تظهر في تبويب «الفيديوهات» بعلامة «تجريبي»"));
    QTRY_VERIFY(s.item(QStringLiteral("invoiceCombo"))->property("options").toList().size() > 1);
    QVERIFY(!s.shown(QStringLiteral("customerSearch")));
    s.reveal(QStringLiteral("chosenCustomer"));
    QVERIFY(s.faults().isEmpty() || (qWarning() << s.faults(), false));
    s.shot(QStringLiteral("camtest-customer"));
    // The invoice list by keyboard: it opens on Space and takes the row the arrows reach.
    s.item(QStringLiteral("invoiceCombo"))->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Space);
    s.key(Qt::Key_Down);
    s.key(Qt::Key_Return);
    QTRY_VERIFY(!m->invoiceId.isEmpty());
    // A long invoice label shortens in its drop-down; the card keeps the name on its one line.
    QQuickItem *name = s.item(QStringLiteral("customerName"));
    QTRY_VERIFY(KitTest::still(s.item(QStringLiteral("invoiceCombo"))));
    QVERIFY(!name->property("truncated").toBool());
    QCOMPARE(name->property("lineCount").toInt(), 1);
    const QString order = leadingToTrailing(QList<QQuickItem *>{s.item(QStringLiteral("customerCard")), s.item(QStringLiteral("invoiceCombo"))});
    QVERIFY2(order.isEmpty(), qPrintable(order));
    QVERIFY(KitTest::sceneRect(s.item(QStringLiteral("invoiceCombo"))).left()
            >= KitTest::sceneRect(s.item(QStringLiteral("chosenCustomer"))).left() - 0.5);
    // What shortens is the description: "فاتورة" and the invoice's number stay whole.
    QQuickItem *label = KitTest::findItem(s.item(QStringLiteral("invoiceCombo")), QStringLiteral("comboLabel"));
    const QString seen = QFontMetricsF(label->property("font").value<QFont>())
                             .elidedText(textOf(label), Qt::ElideRight, label->width());
    QVERIFY2(Bidi::bare(seen).contains(QStringLiteral("F-2026-0198")), qPrintable(seen));
    s.shot(QStringLiteral("camtest-invoice"));
    s.item(QStringLiteral("clearCustomer"))->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Space);
    QTRY_VERIFY(s.shown(QStringLiteral("customerSearch")));
    QVERIFY(!m->customer());
    QVERIFY(m->invoiceId.isEmpty());
    NO_WARNINGS(w);
}

// A run on the saved recorder, its pull held by the stand-in ffmpeg: the start button turns to
// "جارٍ السحب…" and takes no second click, the new rows show their spinner and progress with no
// buttons; once let go, they end with five steps done.
void TestCamTestView::runHeldThenFinished()
{
    KitTest::Warnings w;
    CamPage s;
    QVERIFY(s.open());
    PlanFfmpeg ff({QStringLiteral("prog 1000000 200000")});
    Recorder::findFfmpeg = [&ff] { return std::optional<QString>(ff.path); };
    CamTestModel *m = s.m.get();
    QCOMPARE(m->checkedCount(), 1);
    const int before = int(m->results().size());
    s.click(s.item(QStringLiteral("startRun")));
    QTRY_COMPARE_WITH_TIMEOUT(textOf(s.item(QStringLiteral("startText"))), QStringLiteral("جارٍ السحب…"), fake::patient(5000));
    QVERIFY(!s.item(QStringLiteral("startRun"))->isEnabled());
    s.click(s.item(QStringLiteral("startRun")));
    QTRY_VERIFY_WITH_TIMEOUT(m->activeId().has_value() && !ff.calls().isEmpty(), fake::patient(10000));
    QTRY_COMPARE(int(m->results().size()), before + 1);
    QTRY_VERIFY(s.shown(QStringLiteral("rowProgress")));
    QQuickItem *row = s.item(QStringLiteral("resultRow0"));
    QVERIFY(!Screen::findItem(row, QStringLiteral("deleteRow"))->isVisible());
    QVERIFY(!Screen::findItem(row, QStringLiteral("retryRow"))->isVisible());
    QCOMPARE(Screen::findItem(row, QStringLiteral("tileIcon"))->isVisible(), false);
    s.shot(QStringLiteral("camtest-running"));
    ff.go();
    QTRY_VERIFY_WITH_TIMEOUT(!m->running() && !m->isBusy(), fake::patient(20000));
    QCOMPARE(m->errorText(), QString());
    QTRY_VERIFY(s.shown(QStringLiteral("camTestToast")));
    QCOMPARE(textOf(s.item(QStringLiteral("startText"))), QStringLiteral("ابدأ التجربة"));
    QVERIFY(s.item(QStringLiteral("startRun"))->isEnabled());
    // One run was posted for the two clicks.
    QCOMPARE(s.server.fake().count("POST", QStringLiteral("api/videos/test")), 1);
    row = s.item(QStringLiteral("resultRow0"));
    QTRY_COMPARE(Screen::findItem(row, QStringLiteral("tileIcon"))->property("kind").toString(), QStringLiteral("play"));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(Screen::findItem(row, QStringLiteral("step%1").arg(i))->property("fill").value<QColor>(), QColor(Palette::okBg()));
    QVERIFY(s.faults().isEmpty() || (qWarning() << s.faults(), false));
    s.shot(QStringLiteral("camtest-finished"));
    NO_WARNINGS(w);
}

// The sample's results: a ready clip kept for a customer and a failed one with its message; the
// footer's delete of them all, armed and disarmed by keyboard; the way back.
void TestCamTestView::resultsAndDeleteAll()
{
    KitTest::Warnings w;
    CamPage s;
    QVERIFY(s.open());
    s.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(s.window()));
    CamTestModel *m = s.m.get();
    int ready = -1, failed = -1;
    for (int i = 0; i < m->results().size(); ++i) {
        const QString status = m->results()[i]["status"].str();
        (status == QLatin1String("Ready") ? ready : failed) = i;
    }
    QVERIFY(ready >= 0 && failed >= 0);
    QQuickItem *ok = s.item(QStringLiteral("resultRow%1").arg(ready));
    QQuickItem *bad = s.item(QStringLiteral("resultRow%1").arg(failed));
    QVERIFY(Screen::findItem(ok, QStringLiteral("openRow"))->isVisible());
    QVERIFY(!Screen::findItem(ok, QStringLiteral("retryRow"))->isVisible());
    QCOMPARE(textOf(Screen::findItem(ok, QStringLiteral("clipLength"))), QStringLiteral("2:05"));
    QVERIFY(!Screen::findItem(bad, QStringLiteral("openRow"))->isVisible());
    QVERIFY(Screen::findItem(bad, QStringLiteral("retryRow"))->isVisible());
    QVERIFY(Screen::findItem(bad, QStringLiteral("rowMessage"))->isVisible());
    QCOMPARE(Screen::findItem(bad, QStringLiteral("tileIcon"))->property("kind").toString(), QStringLiteral("video-off"));
    const QString message = textOf(Screen::findItem(bad, QStringLiteral("messageText")));
    QCOMPARE(Bidi::bare(message), m->results()[failed]["error"].str());
    QVERIFY(message.contains(Bidi::LRI)); // the address and the port keep their order
    const QString title = textOf(Screen::findItem(ok, QStringLiteral("rowTitle")));
    QCOMPARE(Bidi::bare(title), m->title(m->results()[ready]));
    QCOMPARE(Bidi::bare(textOf(s.item(QStringLiteral("resultsBadge"))->childItems().first())), m->resultsBadge());
    QVERIFY(s.shown(QStringLiteral("footBadge")));
    QCOMPARE(textOf(s.in(QStringLiteral("footBadge"), QStringLiteral("testBadgeText"))), QStringLiteral("تجريبي"));
    QVERIFY(s.faults().isEmpty() || (qWarning() << s.faults(), false));

    // Armed by a click, disarmed by Space on "إلغاء", armed again by Return.
    QVERIFY(!s.shown(QStringLiteral("cancelDelete")));
    s.click(s.item(QStringLiteral("deleteAll")));
    QTRY_VERIFY(s.shown(QStringLiteral("cancelDelete")));
    QCOMPARE(textOf(s.item(QStringLiteral("deleteAllText"))), QStringLiteral("تأكيد الحذف النهائي"));
    QCOMPARE(s.item(QStringLiteral("deleteAllText"))->property("font").value<QFont>().bold(), true);
    QVERIFY(s.faults().isEmpty() || (qWarning() << s.faults(), false));
    s.shot(QStringLiteral("camtest-armed"));
    s.item(QStringLiteral("cancelDelete"))->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Space);
    QTRY_VERIFY(!s.shown(QStringLiteral("cancelDelete")));
    QCOMPARE(textOf(s.item(QStringLiteral("deleteAllText"))), QStringLiteral("حذف كل مقاطع التجربة"));
    s.item(QStringLiteral("deleteAll"))->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Return);
    QTRY_VERIFY(m->confirmDelete());
    s.key(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(s.shown(QStringLiteral("resultsEmpty")), fake::patient(5000));
    QTRY_VERIFY(!s.shown(QStringLiteral("resultsBadge")));
    s.shot(QStringLiteral("camtest-empty"));

    // Back: the shell leaves the page.
    s.click(s.item(QStringLiteral("camTestBack")));
    QTRY_VERIFY(s.shell()->page().get() != m);
    NO_WARNINGS(w);
}

QTEST_MAIN(TestCamTestView)
#include "tst_camtest_view.moc"
