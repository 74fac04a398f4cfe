// The counts page in the shell, against the sample server, on a real display: its three tabs,
// the new count order sheet sending an order, and the weekly schedule sheet saving. Any QML
// warning fails the test; screenshots go to the build folder.

#include "ShellScene.h"

#include "CountReviewModel.h"
#include "CountsModel.h"
#include "DeskCountModel.h"

#include <QQuickStyle>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

struct Counts : Screen
{
    bool open(QSize at = QSize(1440, 900))
    {
        size = at;
        if (!start(QStringLiteral("admin"), QStringLiteral("admin123")))
            return false;
        // The menu is built once the shell is drawn.
        QQuickItem *entry = nullptr;
        if (!QTest::qWaitFor([&] { return (entry = Screen::item(QStringLiteral("nav_inv"))) != nullptr; }, 5000))
            return false;
        Screen::click(entry);
        return settle([&] { return shell()->activeKey() == QLatin1String("inv") && m(); }, QStringLiteral("the counts"));
    }
    bool settled() const
    {
        QQuickItem *v = pageView();
        return v && v->property("page").value<QObject *>() == shell()->pageObject();
    }
    CountsModel *m() const { return dynamic_cast<CountsModel *>(shell()->page().get()); }
    bool idle() const { return settle({}); }
    QQuickItem *item(const QString &name) const { return findItem(pageView(), name); }
    QQuickItem *shown(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i && i->isVisible() ? i : nullptr;
    }
    QString text(const QString &name) const { return textOf(item(name)); }
    void click(const QString &name) const
    {
        QTRY_VERIFY2(item(name), qPrintable(name));
        Screen::click(item(name));
    }
    int count(const QString &prefix) const
    {
        int n = 0;
        collect(pageView(), prefix, &n);
        return n;
    }
    void save(const QString &name)
    {
        QTest::qWait(200);
        Screen::save(name);
    }
};

} // namespace

class TestCountsView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void tabs();
    void doubleClickOpensOnce();
    void firstFramesWaitForTheSchedule();
    void orderSheet();
    void scheduleSheet();
};

void TestCountsView::tabs()
{
    KitTest::Warnings w;
    Counts s;
    QVERIFY2(s.open(), qPrintable(w.all().join(QLatin1Char('\n'))));
    CountsModel *m = s.m();
    QCOMPARE(s.text(QStringLiteral("countsTitle")), QStringLiteral("الجرد"));
    QVERIFY(s.shown(QStringLiteral("scheduleCard")));
    QVERIFY(s.shown(QStringLiteral("editSchedule")));
    QCOMPARE(s.count(QStringLiteral("scheduleChip")), 5);
    QVERIFY(s.shown(QStringLiteral("countsFilter")));
    QTRY_VERIFY(s.shown(QStringLiteral("countRow0")));
    QVERIFY(!s.shown(QStringLiteral("countsEmpty")));
    QCOMPARE(s.text(QStringLiteral("tableTitle")), QStringLiteral("المهام الحالية"));
    // The automatic task names the schedule's day (Saturday in the sample).
    bool autoDay = false;
    for (int i = 0; i < m->listRows()->count(); ++i)
        autoDay = autoDay || m->listRows()->at(i)["kindText"].toString() == QStringLiteral("تلقائي · السبت");
    QVERIFY(autoDay);
    s.save(QStringLiteral("counts-tasks"));

    // The review tab: the queue only, no schedule card and no filter.
    m->setTab(QStringLiteral("review"));
    QVERIFY(s.idle());
    QTRY_VERIFY(!s.shown(QStringLiteral("scheduleCard")));
    QVERIFY(!s.shown(QStringLiteral("countsFilter")));
    QCOMPARE(s.text(QStringLiteral("tableTitle")), QStringLiteral("نتائج تنتظر المراجعة"));
    QCOMPARE(m->listRows()->count(), m->reviewCount());
    QVERIFY(m->reviewCount() > 0);
    s.save(QStringLiteral("counts-review"));

    // History: finished tasks.
    m->setTab(QStringLiteral("history"));
    QVERIFY(s.idle());
    QTRY_COMPARE(s.text(QStringLiteral("tableTitle")), QStringLiteral("الجرد المنتهي"));
    for (const J &t : m->rows())
        QVERIFY(t["status"].str() == QLatin1String("Approved") || t["status"].str() == QLatin1String("Cancelled"));
    s.save(QStringLiteral("counts-history"));

    // A row opens its task (a review, or a desk count); the Back key, Alt+Left and the mouse's
    // back button each return to the page as it was.
    m->setTab(QStringLiteral("review"));
    QVERIFY(s.idle());
    const std::function<void()> backs[] = {
        [&] { s.key(Qt::Key_Left, Qt::AltModifier); },
        [&] { s.key(Qt::Key_Back); },
        [&] { QTest::mouseClick(s.window(), Qt::BackButton, {}, QPoint(s.size.width() / 2, s.size.height() / 2)); },
    };
    for (const auto &back : backs) {
        QTRY_VERIFY(s.shown(QStringLiteral("countRow0")));
        QVERIFY(KitTest::still(s.item(QStringLiteral("countRow0"))));
        s.click(QStringLiteral("countRow0"));
        QTRY_VERIFY(dynamic_cast<CountReviewModel *>(s.shell()->page().get()));
        QVERIFY(s.settle([&] { return s.settled(); }));
        back();
        QVERIFY(s.settle([&] { return s.m() == m && s.settled(); }));
        QCOMPARE(m->tab(), QStringLiteral("review"));
    }
    s.shell()->push(PageModel::make<DeskCountModel>(s.shell(), QStringLiteral("c7a10000-0000-4000-8000-000000000004")));
    QVERIFY(s.settle([&] { return dynamic_cast<DeskCountModel *>(s.shell()->page().get()) && s.settled(); }));
    s.key(Qt::Key_Left, Qt::AltModifier);
    QVERIFY(s.settle([&] { return s.m() == m && s.settled(); }));
    QCOMPARE(m->tab(), QStringLiteral("review"));
    // With nothing to go back to, Alt+Left does nothing.
    s.key(Qt::Key_Left, Qt::AltModifier);
    QVERIFY(s.settled());
    QVERIFY(s.m() == m);
    NO_WARNINGS(w);
}

// A double click on a review row at the smallest window opens the review once: one request for
// it, and back leads to the list, not to a copy of the review.
void TestCountsView::doubleClickOpensOnce()
{
    KitTest::Warnings w;
    Counts s;
    QVERIFY2(s.open(QSize(1180, 760)), qPrintable(w.all().join(QLatin1Char('\n'))));
    CountsModel *m = s.m();
    m->setTab(QStringLiteral("review"));
    QVERIFY(s.idle());
    QTRY_VERIFY(s.shown(QStringLiteral("countRow0")));
    QQuickItem *row = s.item(QStringLiteral("countRow0"));
    QVERIFY(KitTest::still(row));
    QVERIFY(s.inView(row));
    const QString id = m->rows().first().id();
    const QString path = QStringLiteral("api/counts/") + id + QStringLiteral("/review");
    s.server.fake().clearLog();
    QTest::mouseDClick(s.window(), Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    QTRY_VERIFY(dynamic_cast<CountReviewModel *>(s.shell()->page().get()));
    QVERIFY(s.pageSettled());
    QCOMPARE(s.server.fake().requests("GET", path).size(), 1);
    QCOMPARE(s.shell()->history().size(), 1);
    s.key(Qt::Key_Left, Qt::AltModifier);
    QVERIFY(s.settle([&] { return s.m() == m && s.settled(); }));
    QVERIFY(s.shell()->history().isEmpty());
    QCOMPARE(s.server.fake().requests("GET", path).size(), 1);
    NO_WARNINGS(w);
}

// The schedule comes after the tasks: on every frame from the click on the menu to its arrival,
// the card never reads "متوقف" for a schedule on its way, and the task table, once drawn, never
// moves.
void TestCountsView::firstFramesWaitForTheSchedule()
{
    KitTest::Warnings w;
    Counts s;
    s.size = QSize(1180, 760);
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    s.server.delay(QStringLiteral("api/counts/schedule"), 400);
    QQuickItem *entry = nullptr;
    QTRY_VERIFY((entry = s.Screen::item(QStringLiteral("nav_inv"))));
    QStringList faults;
    QList<qreal> tableAt;
    int frames = 0;
    const auto frame = [&] {
        CountsModel *m = s.m();
        if (!m || !s.settled())
            return;
        ++frames;
        QQuickItem *badge = s.shown(QStringLiteral("scheduleBadge"));
        if (badge && !m->scheduleKnown())
            faults << QStringLiteral("frame %1: the card reads %2 before the schedule came").arg(frames).arg(textOf(badge));
        if (QQuickItem *table = s.shown(QStringLiteral("countsTable"))) {
            const qreal y = KitTest::sceneRect(table).y();
            if (!tableAt.isEmpty() && !qFuzzyCompare(y, tableAt.last()))
                faults << QStringLiteral("frame %1: the table moved from %2 to %3").arg(frames).arg(tableAt.last()).arg(y);
            tableAt << y;
        }
    };
    // Frames are counted on an object that dies before the locals the count writes to, so that a
    // frame still queued at the end never reaches them.
    QObject watcher;
    const auto watching = QObject::connect(s.window(), &QQuickWindow::frameSwapped, &watcher, frame);
    s.Screen::click(entry);
    QTRY_VERIFY_WITH_TIMEOUT(s.m() && s.m()->scheduleKnown() && !s.m()->isBusy(), 10000);
    QVERIFY(s.shown(QStringLiteral("scheduleCard")));
    // The frames that draw what came.
    for (int n = 0; n < 3; ++n) {
        s.window()->update();
        QVERIFY(QTest::qWaitForWindowExposed(s.window()));
        QSignalSpy drawn(s.window(), &QQuickWindow::frameSwapped);
        QVERIFY(drawn.wait(2000));
    }
    QObject::disconnect(watching);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY(!tableAt.isEmpty());
    QCOMPARE(s.text(QStringLiteral("scheduleBadge")), QStringLiteral("مفعّل"));
    NO_WARNINGS(w);
}

void TestCountsView::orderSheet()
{
    KitTest::Warnings w;
    Counts s;
    QVERIFY(s.open());
    CountsModel *m = s.m();
    s.click(QStringLiteral("newOrder"));
    QTRY_VERIFY(s.shown(QStringLiteral("orderSheet")));
    QTRY_VERIFY(m->order()->loaded());
    QTRY_VERIFY(s.shown(QStringLiteral("branch-مخزن القبة")));
    // Send with nothing chosen: the first check shows and the sheet stays.
    s.click(QStringLiteral("sendOrder"));
    QTRY_COMPARE(s.text(QStringLiteral("orderError")), QStringLiteral("اختر فرعاً واحداً على الأقل."));
    // A click on the backdrop does nothing.
    QTest::mouseClick(s.window(), Qt::LeftButton, {}, QPoint(5, s.size.height() - 5));
    QTest::qWait(50);
    QVERIFY(m->order());
    s.click(QStringLiteral("branch-مخزن القبة"));
    QTRY_VERIFY(m->order()->branches.size() == 1);
    s.click(QStringLiteral("someWorkers"));
    QTRY_VERIFY(s.shown(QStringLiteral("workerChips")));
    QTRY_VERIFY(s.item(QStringLiteral("worker-أمين شريف")));
    s.click(QStringLiteral("worker-أمين شريف"));
    QTRY_COMPARE(s.text(QStringLiteral("orderSummary")).endsWith(QStringLiteral("1 فرع · 1 عامل")), true);
    s.click(QStringLiteral("someItems"));
    QTRY_VERIFY(s.shown(QStringLiteral("categoryChips")));
    s.save(QStringLiteral("counts-order"));
    s.click(QStringLiteral("allItems"));
    QTRY_VERIFY(!s.shown(QStringLiteral("categoryChips")));

    s.click(QStringLiteral("sendOrder"));
    QTRY_VERIFY(!m->order());
    QTRY_VERIFY(!s.item(QStringLiteral("orderSheet")));
    QTRY_VERIFY(m->toastText().startsWith(QStringLiteral("أُرسل أمر الجرد ")));
    QVERIFY(s.shown(QStringLiteral("countsToast")));
    QVERIFY(s.idle());

    // Escape closes a fresh sheet.
    s.click(QStringLiteral("newOrder"));
    QTRY_VERIFY(s.shown(QStringLiteral("orderSheet")));
    QTRY_VERIFY(m->order()->loaded());
    s.click(QStringLiteral("orderNote"));
    s.key(Qt::Key_Escape);
    QTRY_VERIFY(!m->order());
    NO_WARNINGS(w);
}

void TestCountsView::scheduleSheet()
{
    KitTest::Warnings w;
    Counts s;
    QVERIFY(s.open());
    CountsModel *m = s.m();
    s.click(QStringLiteral("editSchedule"));
    QTRY_VERIFY(s.shown(QStringLiteral("scheduleSheet")));
    CountScheduleForm *f = m->scheduleForm();
    QVERIFY(f->enabled());
    // The keyboard is in the sheet and Tab goes round its controls only.
    QQuickItem *sheet = s.item(QStringLiteral("scheduleSheet"));
    const auto inSheet = [&] {
        for (QQuickItem *i = s.window()->activeFocusItem(); i; i = i->parentItem()) {
            if (i == sheet)
                return true;
        }
        return false;
    };
    QTRY_VERIFY2(inSheet(), qPrintable(s.window()->activeFocusItem() ? s.window()->activeFocusItem()->objectName() : QString("none")));
    for (int i = 0; i < 14; ++i) {
        s.key(Qt::Key_Tab);
        QVERIFY2(inSheet(), qPrintable(QString::number(i)));
    }
    s.key(Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(inSheet());
    // Switched off, the choices fade and ignore clicks.
    s.click(QStringLiteral("scheduleSwitch"));
    QTRY_VERIFY(!f->enabled());
    QTRY_COMPARE(s.item(QStringLiteral("scheduleTimes"))->opacity(), 0.45);
    s.click(QStringLiteral("someBranches"));
    QTest::qWait(50);
    QVERIFY(f->allBranches());
    s.click(QStringLiteral("scheduleSwitch"));
    QTRY_VERIFY(f->enabled());
    s.click(QStringLiteral("someBranches"));
    QTRY_VERIFY(!f->allBranches());
    QTRY_VERIFY(s.shown(QStringLiteral("scheduleBranch-مخزن القبة")));
    // Chosen branches without one are refused.
    s.click(QStringLiteral("saveSchedule"));
    QTRY_COMPARE(s.text(QStringLiteral("scheduleError")), QStringLiteral("اختر فرعاً واحداً على الأقل، أو «كل الفروع»."));
    s.click(QStringLiteral("scheduleBranch-مخزن القبة"));
    QTRY_VERIFY(f->branches().size() == 1);
    s.save(QStringLiteral("counts-schedule"));
    s.click(QStringLiteral("saveSchedule"));
    QTRY_VERIFY(!m->scheduleForm());
    QTRY_COMPARE(m->toastText(), QStringLiteral("حُفظت جدولة الجرد الأسبوعي"));
    QTRY_COMPARE(m->scheduleChips().at(2).text, QStringLiteral("1 فرع"));
    s.save(QStringLiteral("counts-scheduled"));
    NO_WARNINGS(w);
}

QTEST_MAIN(TestCountsView)
#include "tst_counts_view.moc"
