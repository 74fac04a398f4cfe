// The customer file's videos tab in the shell at the window's least size, against the sample
// server: the tab's count, the cards of every status and the player box's state views, the
// buttons each clip offers, the keyboard through the cards, the empty tab, a clip played with
// its print-moment marker, a drag along the timeline, and the pause when the tab is left. Any
// QML warning fails the test; screenshots go to the build folder.

#include "ShellScene.h"

#include "Bidi.h"
#include "ClipPlayer.h"
#include "CustomerFileModel.h"
#include "CustomerVideosModel.h"
#include "SampleVideos.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QQuickStyle>
#include <QElapsedTimer>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

const QString amina = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e01");
const QString noClips = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e04");

struct VideosPage : Screen
{
    bool open(const QString &customer)
    {
        size = QSize(1180, 760);
        if (!start(QStringLiteral("admin"), QStringLiteral("admin123")))
            return false;
        shell()->push(PageModel::make<CustomerFileModel>(shell(), customer, QStringLiteral("videos")));
        return QTest::qWaitFor([&] { return shown(QStringLiteral("videosPanel")) && videos()->loaded() && !videos()->isBusy(); },
                               fake::patient(10000));
    }
    CustomerFileModel *file() const { return dynamic_cast<CustomerFileModel *>(shell()->page().get()); }
    CustomerVideosModel *videos() const { return file()->videos.get(); }
    QList<QQuickItem *> cards() const
    {
        QList<QQuickItem *> out;
        gather(item(QStringLiteral("clipList")), &out);
        return out;
    }
    static void gather(QQuickItem *from, QList<QQuickItem *> *out)
    {
        if (!from)
            return;
        if (from->objectName() == QLatin1String("clipCard"))
            out->append(from);
        for (QQuickItem *child : from->childItems())
            gather(child, out);
    }
    QQuickItem *in(QQuickItem *parent, const QString &name) const { return findItem(parent, name); }
    // Scrolls the file until `target` is in sight.
    void reveal(QQuickItem *target)
    {
        QQuickItem *flick = target;
        while (flick && !flick->inherits("QQuickFlickable"))
            flick = flick->parentItem();
        QVERIFY(flick);
        auto *content = flick->property("contentItem").value<QQuickItem *>();
        const qreal y = target->mapToItem(content, QPointF(0, 0)).y();
        const qreal most = std::max(0.0, flick->property("contentHeight").toReal() - flick->height());
        flick->setProperty("contentY", std::clamp(y - 40, 0.0, most));
        QVERIFY(KitTest::still(target));
    }
    void pick(int index)
    {
        QQuickItem *card = cards().value(index);
        QVERIFY(card);
        reveal(card);
        click(card);
        QTRY_COMPARE(videos()->selectedIdText(), videos()->clips()[index].id());
    }
    // Whether a picture stands in the item: not one flat colour.
    bool pictured(QQuickItem *surface)
    {
        const QImage drawn = scene.grab().copy(KitTest::sceneRect(surface).toRect());
        QSet<QRgb> colours;
        for (int y = 0; y < drawn.height(); y += 4) {
            for (int x = 0; x < drawn.width(); x += 4)
                colours.insert(drawn.pixel(x, y) & 0xF0F0F0);
        }
        return colours.size() > 8;
    }
    QStringList faults() const
    {
        QStringList out;
        KitTest::layoutFaults(item(QStringLiteral("videosPanel")), nullptr, QRectF(), &out);
        return out;
    }
};

} // namespace

class TestVideosView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        // The tests' X server has no sound: the audio service says so once, at the first look.
        QMediaDevices::defaultAudioOutput();
    }
    void everyStatus();
    void emptyTab();
    void playAndSeek();
    void detailAtLeastWidth();
    void listColumnHoldsItsTextsFromTheFirstFrame_data();
    void listColumnHoldsItsTextsFromTheFirstFrame();
};

// The sample customer's clips in every status: the card's glyph, chip and retry, the box's state
// view, and which buttons the detail offers and enables.
void TestVideosView::everyStatus()
{
    KitTest::Warnings w;
    VideosPage s;
    QVERIFY(s.open(amina));
    s.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(s.window()));
    CustomerVideosModel *m = s.videos();
    const int n = int(m->clips().size());
    QCOMPARE(s.cards().size(), n);
    // The tab counts the clips once they are loaded.
    QCOMPARE(s.file()->followUpTabs().last().title, QStringLiteral("الفيديوهات (%1)").arg(n));
    QCOMPARE(textOf(s.item("listNote")), m->listNote());
    QVERIFY(s.shown("storageCard"));
    // The first ready clip is chosen; its card drawn chosen.
    QCOMPARE(m->selectedIdText(), m->clips().first().id());

    const struct
    {
        const char *status;
        const char *glyph;
        bool retry;
        bool controls;
        bool keepEnabled;
        bool attempts;
    } rows[] = {{"Ready", "play", false, true, true, true},      {"Waiting", "loader", false, false, false, false},
                {"Pulling", "loader", false, false, false, false}, {"Failed", "play", true, false, false, true},
                {"Unavailable", "play", true, false, false, true}, {"Deleted", "loader", false, false, false, false},
                {"Archived", "loader", false, false, false, false}};
    for (const auto &row : rows) {
        int index = -1;
        for (int i = 0; i < n && index < 0; ++i) {
            if (m->clips()[i]["status"].str() == QLatin1String(row.status) && !m->clips()[i]["isTest"].boolean())
                index = i;
        }
        QVERIFY2(index >= 0, row.status);
        s.pick(index);
        QQuickItem *card = s.cards()[index];
        QCOMPARE(s.in(card, "thumbGlyph")->property("kind").toString(), QString::fromLatin1(row.glyph));
        QCOMPARE(s.in(card, "cardRetry")->isVisible(), row.retry);
        QCOMPARE(s.in(card, "cardFrame")->property("strokeWidth").toReal(), 1.5);
        QCOMPARE(s.shown("clipControls") != nullptr, row.controls);
        QCOMPARE(s.shown("stateView") != nullptr, !row.controls);
        QCOMPARE(s.shown("boxRetry") != nullptr, row.retry);
        QCOMPARE(s.item("keepButton")->isEnabled(), row.keepEnabled);
        QCOMPARE(s.item("downloadButton")->isEnabled(), row.keepEnabled);
        QVERIFY(s.shown("openInvoice"));
        QVERIFY(!s.shown("deleteButton"));
        if (!row.controls) {
            QCOMPARE(textOf(s.item("stateTitle")), m->clips()[index]["statusLabel"].str());
            QCOMPARE(s.shown("attemptsText") != nullptr, row.attempts && m->clips()[index]["attempts"].integer() > 0);
        }
        QVERIFY2(s.faults().isEmpty(), qPrintable(s.faults().join('\n')));
        s.save(QStringLiteral("videos-") + QString::fromLatin1(row.status).toLower());
    }

    // A test clip: the gold frame, the badge, the delete button and the note; no keep.
    int test = -1;
    for (int i = 0; i < n && test < 0; ++i) {
        if (m->clips()[i]["isTest"].boolean() && m->clips()[i]["status"].str() == QLatin1String("Ready"))
            test = i;
    }
    s.pick(test);
    QVERIFY(s.shown("deleteButton"));
    QVERIFY(!s.shown("keepButton"));
    QVERIFY(s.shown("testNote"));
    QVERIFY(s.shown("testMark"));
    QVERIFY(!s.shown("momentLabel"));
    QVERIFY(!s.shown("momentMarker"));
    QVERIFY(Bidi::bare(textOf(s.item("detailTitle"))).startsWith(QStringLiteral("مقطع تجريبي · كاميرا ")));
    s.save(QStringLiteral("videos-test-clip"));

    // The keyboard: a card takes the focus, the arrows move the selection, the invoice opens.
    QQuickItem *first = s.cards().first();
    s.reveal(first);
    first->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Down);
    QTRY_COMPARE(m->selectedIdText(), m->clips()[1].id());
    QVERIFY(s.cards()[1]->hasActiveFocus());
    s.key(Qt::Key_Up);
    QTRY_COMPARE(m->selectedIdText(), m->clips()[0].id());
    s.reveal(s.item("openInvoice"));
    s.click(s.item("openInvoice"));
    QTRY_COMPARE(s.file()->tab(), QStringLiteral("schedule"));
    QCOMPARE(s.file()->selectedId(), QStringLiteral("inv-1-a"));
    NO_WARNINGS(w);
}

void TestVideosView::emptyTab()
{
    KitTest::Warnings w;
    VideosPage s;
    QVERIFY(s.open(noClips));
    QVERIFY(s.shown("videosEmpty"));
    QVERIFY(!s.shown("videosColumns"));
    QVERIFY(!s.shown("storageCard"));
    s.save(QStringLiteral("videos-empty"));
    NO_WARNINGS(w);
}

// A ready clip played from its prompt: the picture and the running clock, the print-moment
// marker of a print at the first frame at the band's start, a press at a quarter of the band
// seeking there, the speed, and the pause when another tab is chosen.
void TestVideosView::playAndSeek()
{
    KitTest::Warnings w;
    VideosPage s;
    QVERIFY(s.open(amina));
    s.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(s.window()));
    CustomerVideosModel *m = s.videos();
    ClipPlayer &p = m->player();
    // The clip printed at its first frame.
    int index = -1;
    for (int i = 0; i < m->clips().size() && index < 0; ++i) {
        const J &c = m->clips()[i];
        if (c["status"].str() == QLatin1String("Ready") && c["startAt"].str() == c["momentAt"].str())
            index = i;
    }
    QVERIFY(index >= 0);
    s.pick(index);
    QQuickItem *band = s.item("timelineBand");
    QVERIFY(band);
    // Not loaded: the prompt, the print time in the corner, the knob at the start.
    QVERIFY(s.shown("playPrompt"));
    QVERIFY(!s.shown("momentButton"));
    QCOMPARE(s.item("knob")->x(), -8.0);
    s.reveal(s.item("playPrompt"));
    s.click(s.item("playPrompt"));
    QTRY_VERIFY(p.loaded());
    QTRY_VERIFY(s.shown("playerSurface"));
    QVERIFY(s.shown("momentButton"));
    QTRY_VERIFY_WITH_TIMEOUT(p.time() > 1.0, fake::patient(15000));
    QCOMPARE(Bidi::bare(textOf(s.item("boxClock"))), p.clock());
    // The clock leads and stays readable: the camera badge shortens before it would cover it.
    {
        const QString fault = leadingToTrailing(QList<QQuickItem *>{s.item("boxClock"), s.item("cameraBadge")});
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(!s.item("cameraTag")->property("truncated").toBool());
    }
    // A print at the first frame stands at the start, not a minute in.
    QCOMPARE(s.item("momentMarker")->x(), -1.5);
    QCOMPARE(s.item("playPauseIcon")->property("kind").toString(), QStringLiteral("pause"));
    s.reveal(band);
    QTest::qWait(300); // a few frames of the picture for the screenshot
    s.save(QStringLiteral("videos-playing"));

    // A press at a quarter of the band seeks to a quarter of the length. The clip plays on
    // meanwhile, so the time may run past the mark by as long as the machine took to look.
    const auto seekedTo = [&p](double mark, const QElapsedTimer &since) {
        const double t = p.time();
        return t > mark - 1.0 && t < mark + 1.0 + since.elapsed() / 1000.0 * std::max(1.0, p.rate());
    };
    const QPointF quarter = band->mapToScene(QPointF(band->width() / 4, 22));
    QElapsedTimer pressed;
    pressed.start();
    QTest::mousePress(s.window(), Qt::LeftButton, {}, quarter.toPoint());
    QTRY_VERIFY2(seekedTo(p.length() / 4, pressed), qPrintable(QString::number(p.time())));
    const QPointF half = band->mapToScene(QPointF(band->width() / 2, 22));
    QElapsedTimer moved;
    moved.start();
    QTest::mouseMove(s.window(), half.toPoint());
    QTRY_VERIFY2(seekedTo(p.length() / 2, moved), qPrintable(QString::number(p.time())));
    QTest::mouseRelease(s.window(), Qt::LeftButton, {}, half.toPoint());
    s.click(s.item("speedButton"));
    QCOMPARE(p.rate(), 1.5);
    s.reveal(s.item("momentButton"));
    s.click(s.item("momentButton"));
    QTRY_VERIFY2(p.time() < 5.0, qPrintable(QString::number(p.time())));
    QVERIFY(p.playing());

    // Another tab pauses the player; the clip stays loaded.
    s.file()->setTab(QStringLiteral("docs"));
    QTRY_VERIFY(!p.playing());
    QVERIFY(p.loaded());
    QTRY_COMPARE(p.player()->playbackState(), QMediaPlayer::PausedState);
    // Back on the tab, the paused clip shows its frame, not an empty box.
    s.file()->setTab(QStringLiteral("videos"));
    QTRY_VERIFY(s.shown("playerSurface") && KitTest::still(s.shown("playerSurface")));
    s.reveal(s.shown("playerSurface"));
    QTRY_VERIFY_WITH_TIMEOUT(s.pictured(s.shown("playerSurface")), fake::patient(10000));
    s.save(QStringLiteral("videos-back"));
    QVERIFY(!p.playing());

    // Another sale clip chosen: before its first load its marker stands a minute in, not at the
    // start where the clip played before had its print.
    int other = -1;
    for (int i = 0; i < m->clips().size() && other < 0; ++i) {
        const J &c = m->clips()[i];
        if (i != index && c["status"].str() == QLatin1String("Ready") && !c["isTest"].boolean())
            other = i;
    }
    QVERIFY(other >= 0);
    s.pick(other);
    QTRY_VERIFY(!p.loaded() && s.shown("playPrompt"));
    QQuickItem *marker = s.shown("momentMarker");
    QVERIFY(marker && KitTest::still(marker));
    const qreal band2 = s.item("timelineBand")->width();
    QCOMPARE(marker->x(), std::min(60.0 / std::max(p.length(), 1.0), 1.0) * band2 - 1.5);
    QVERIFY(marker->x() > 0);
    NO_WARNINGS(w);
}

// The detail at the least width: the header gives the meta its line, the viewing log keeps one
// line cut after a whole view, the tiles one line each with the size whole, and an invoice number
// holding a line break and a direction override keeps to its place.
void TestVideosView::detailAtLeastWidth()
{
    KitTest::Warnings w;
    VideosPage s;
    const auto videos = SampleVideos::of(s.server);
    const QString odd = QStringLiteral("F-26\u202E\n0198");
    QString first;
    for (J &clip : videos->clips) {
        if (clip["customerAccountId"].str() == amina && clip["status"].str() == QLatin1String("Ready") && first.isEmpty()) {
            first = clip.id();
            J::Object o = clip.rawObj();
            o.insert(QStringLiteral("invoiceNo"), J(odd));
            clip = J(o);
        }
    }
    for (int i = 0; i < 12; ++i)
        videos->seen[first].append(QStringLiteral("مدير النظام · شاهد 17/12 10:%1").arg(i, 2, 10, QLatin1Char('0')));
    QVERIFY(s.open(amina));
    CustomerVideosModel *m = s.videos();
    QCOMPARE(m->selectedIdText(), first);
    QVERIFY(KitTest::still(s.item("seenLog")));

    QQuickItem *meta = s.item("detailMeta");
    QCOMPARE(meta->property("lineCount").toInt(), 1);
    QQuickItem *log = s.item("seenLog");
    QCOMPARE(log->property("lineCount").toInt(), 1);
    QVERIFY(!log->property("truncated").toBool());
    QVERIFY(Bidi::bare(textOf(log)).contains(QStringLiteral("…")));
    QVERIFY(s.item("seenNote")->isVisible());
    QVERIFY(KitTest::sceneRect(s.item("seenNote")).left() >= KitTest::sceneRect(s.item("seenBox")).left());
    for (QQuickItem *tile : Screen::allShown(s.item("clipDetail"), QStringLiteral("infoTile"))) {
        QQuickItem *value = KitTest::findItem(tile, QStringLiteral("tileValue"));
        QCOMPARE(value->property("lineCount").toInt(), 1);
    }
    // The invoice number: its break and override shown as "-", the number isolated in the lines.
    const QString shown = Bidi::ltr(QStringLiteral("F-26--0198"));
    QVERIFY2(textOf(meta).contains(shown), qPrintable(textOf(meta)));
    int card = -1;
    for (int i = 0; i < m->clips().size() && card < 0; ++i)
        card = m->clips()[i].id() == first ? i : -1;
    QVERIFY(textOf(s.in(s.cards().value(card), "cardMeta")).contains(shown));
    QVERIFY2(s.faults().isEmpty(), qPrintable(s.faults().join('\n')));
    s.save(QStringLiteral("videos-least-width"));
    NO_WARNINGS(w);
}

void TestVideosView::listColumnHoldsItsTextsFromTheFirstFrame_data()
{
    QTest::addColumn<QString>("openAt");
    QTest::newRow("file opened on the tab") << QStringLiteral("videos");
    QTest::newRow("tab opened from another") << QStringLiteral("info");
}

// Every frame drawn from the file's opening until the tab has loaded keeps the list column's
// texts inside its 380 points. The clips may arrive before or after the tab's first frame, and
// the caption above the cards then changes its text; the file is opened several times so that
// both orders come.
void TestVideosView::listColumnHoldsItsTextsFromTheFirstFrame()
{
    QFETCH(QString, openAt);
    KitTest::Warnings w;
    VideosPage s;
    s.size = QSize(1180, 760);
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QStringList crossings;
    int opening = 0;
    int framesWithList = 0;
    const auto check = [&] {
        QQuickItem *list = s.item(QStringLiteral("clipList"));
        if (!list || !list->isVisible())
            return;
        ++framesWithList;
        const QRectF column = KitTest::sceneRect(list).adjusted(-1, 0, 1, 0);
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            if (!i->isVisible() || i->opacity() <= 0)
                return;
            if (i->inherits("QQuickText") && !i->property("text").toString().trimmed().isEmpty()) {
                const QRectF ink = KitTest::inkRect(i);
                if ((ink.left() < column.left() || ink.right() > column.right()) && crossings.size() < 10)
                    crossings << QStringLiteral("opening %1, frame %2: \"%3\" from %4 to %5, the column %6 to %7")
                                     .arg(opening).arg(framesWithList)
                                     .arg(i->property("text").toString().left(40))
                                     .arg(ink.left()).arg(ink.right()).arg(column.left()).arg(column.right());
            }
            for (QQuickItem *c : i->childItems())
                walk(c);
        };
        walk(list);
    };
    // Emitted on the window's thread after the items are polished, before the frame is drawn.
    const QMetaObject::Connection hook = QObject::connect(s.window(), &QQuickWindow::afterAnimating, s.window(), check,
                                                          Qt::DirectConnection);
    for (opening = 1; opening <= 6; ++opening) {
        s.shell()->navigate(QStringLiteral("cust"));
        QVERIFY(s.settle([&] { return s.shell()->activeKey() == QLatin1String("cust") && !s.file(); }, QStringLiteral("the customers"), false));
        framesWithList = 0;
        s.shell()->push(PageModel::make<CustomerFileModel>(s.shell(), amina, openAt));
        if (openAt != QLatin1String("videos")) {
            QVERIFY(s.settle([&] { return s.file() && s.file()->file(); }, QStringLiteral("the file")));
            s.file()->setTab(QStringLiteral("videos"));
        }
        QVERIFY(s.settle([&] { return s.shown(QStringLiteral("videosPanel")) && s.videos() && s.videos()->loaded()
                                      && !s.videos()->isBusy(); }, QStringLiteral("the clips")));
        QVERIFY(KitTest::still(s.item(QStringLiteral("storageCard"))));
        QVERIFY(framesWithList > 0);
    }
    QObject::disconnect(hook);
    QVERIFY2(crossings.isEmpty(), qPrintable(crossings.join(QLatin1Char('\n'))));
    NO_WARNINGS(w);
}

QTEST_MAIN(TestVideosView)
#include "tst_videos_view.moc"
