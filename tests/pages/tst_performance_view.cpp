// The performance pages in the shell against the sample server, on a real display at 1180 x 760:
// the ranking from the menu (tiles, the eleven columns, tints and colours by threshold, the "—"
// forms, the attention items and where their buttons lead, no figure cut), the period and shop
// by keyboard, a row opening the employee's page by mouse and by keyboard; the employee's head,
// tiles, chart heights, timeline and chips, the settings switches that move only when the server
// answers, and the way back. Any QML warning fails the test; screenshots go to the build folder.

#include "ShellScene.h"

#include "Bidi.h"
#include "Clock.h"
#include "EmployeePerformanceModel.h"
#include "TeamPerformanceModel.h"
#include "WatchEmployeeModel.h"

#include <QQuickItem>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

const QString nassima = QStringLiteral("e5000000-0000-4000-8000-000000000002");

struct Perf : Screen
{
    Perf() { size = QSize(1180, 760); }

    TeamPerformanceModel *team() const { return qobject_cast<TeamPerformanceModel *>(shell()->page().get()); }
    EmployeePerformanceModel *employee() const { return qobject_cast<EmployeePerformanceModel *>(shell()->page().get()); }

    bool settled(const char *first) const { return pageSettled(QString::fromLatin1(first)); }
    QString text(const QString &name) const { return shown(name) ? Bidi::bare(shown(name)->property("text").toString()) : QStringLiteral("<none>"); }
    QStringList faults() const
    {
        QStringList out;
        KitTest::layoutFaults(pageView(), nullptr, QRectF(), &out);
        return out;
    }
    static QList<QQuickItem *> all(QQuickItem *from, const QString &name)
    {
        QList<QQuickItem *> out;
        if (!from->isVisible())
            return out;
        if (from->objectName() == name)
            out << from;
        for (QQuickItem *c : from->childItems())
            out << all(c, name);
        return out;
    }
    // The named items inside `from`, their texts as read.
    static QStringList texts(QQuickItem *from, const QString &name)
    {
        QStringList out;
        for (QQuickItem *i : all(from, name))
            out << Bidi::bare(i->property("text").toString());
        return out;
    }
    QColor colorOf(QQuickItem *from, const QString &name) const
    {
        const QList<QQuickItem *> found = all(from, name);
        return found.isEmpty() ? QColor() : found.first()->property("color").value<QColor>();
    }
    // What is wrong with the figure tiles as drawn: an icon off its label's line, or down on
    // its figure. Empty when each stands in its place.
    QString tilesFault() const
    {
        const QList<QQuickItem *> icons = all(pageView(), QStringLiteral("kpiIcon"));
        const QList<QQuickItem *> labels = all(pageView(), QStringLiteral("kpiLabel"));
        const QList<QQuickItem *> values = all(pageView(), QStringLiteral("kpiValue"));
        if (icons.isEmpty() || icons.size() != labels.size() || icons.size() != values.size())
            return QStringLiteral("tiles: %1 icons, %2 labels, %3 figures").arg(icons.size()).arg(labels.size()).arg(values.size());
        const auto box = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
        for (qsizetype i = 0; i < icons.size(); ++i) {
            const QRectF icon = box(icons[i]), label = box(labels[i]), value = box(values[i]);
            if (std::abs(icon.center().y() - label.center().y()) > 1.5 || icon.bottom() > value.top())
                return QStringLiteral("tile %1: icon at %2, label at %3, figure from %4")
                    .arg(i).arg(icon.center().y()).arg(label.center().y()).arg(value.top());
        }
        return {};
    }
    bool tabTo(const QString &name) const
    {
        for (int n = 0; n < 60; ++n) {
            if (KitTest::tab(window()) == name)
                return true;
        }
        return false;
    }
};

} // namespace

class TestPerformanceView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void teamPage();
    void teamByKeyboard();
    void employeePage();
    void switchesWaitForTheServer();
};

void TestPerformanceView::teamPage()
{
    KitTest::Warnings w;
    Perf s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.openFromMenu(QStringLiteral("perf"), QStringLiteral("perfRow0")));
    QCOMPARE(s.shell()->activeKey(), QStringLiteral("perf"));
    s.save("performance-team");
    const QStringList faults = s.faults();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

    // Sorted by the score: at rest every row shows its place, name and score whole, inside the
    // table's view.
    {
        QQuickItem *table = s.shown("perfTable");
        QVERIFY(table);
        const QRectF sight = KitTest::sceneRect(table).adjusted(-1, 0, 1, 0);
        for (const char *name : {"perfPlace", "perfName", "perfScore"}) {
            const QList<QQuickItem *> cells = Perf::all(table, QString::fromLatin1(name));
            QCOMPARE(cells.size(), 7);
            for (QQuickItem *cell : cells) {
                const QRectF r = KitTest::sceneRect(cell);
                QVERIFY2(r.width() > 0 && r.left() >= sight.left() && r.right() <= sight.right(),
                         qPrintable(QStringLiteral("%1 \"%2\" at %3 to %4, the table's view %5 to %6").arg(QString::fromLatin1(name), cell->property("text").toString())
                                        .arg(r.left()).arg(r.right()).arg(sight.left()).arg(sight.right())));
            }
        }
    }

    QQuickItem *view = s.pageView();
    QCOMPARE(s.text("perfTitle"), QStringLiteral("النشاط والأداء · الفريق"));
    QCOMPARE(Perf::texts(view, "kpiValue"), (QStringList{"91%", "84%", "9/12", "93%"}));
    QCOMPARE(s.text("perfRowCount"), QStringLiteral("(7)"));

    // Ranked by the week's score: 88, "84", 85 ... ties keep the server's order.
    QCOMPARE(Perf::texts(view, "perfName"),
             (QStringList{"ياسين مراد", "أمين شريف", "رضا قاسمي", "هشام زروقي", "مريم سعدي", "نسيمة بوعلام", "سارة بلقاسم"}));
    QCOMPARE(Perf::texts(view, "perfScore"), (QStringList{"88", "85", "84", "70", "70", "69", "58"}));
    QCOMPARE(Perf::texts(view, "perfPlace"), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    // Thresholds as drawn: 85 green, 84 amber, 70 amber untinted, 69 red and tinted.
    QQuickItem *row1 = s.shown("perfRow1"), *row2 = s.shown("perfRow2"), *row3 = s.shown("perfRow3"), *row5 = s.shown("perfRow5");
    QCOMPARE(s.colorOf(row1, "perfScore"), QColor(QStringLiteral("#15803D")));
    QCOMPARE(s.colorOf(row2, "perfScore"), QColor(QStringLiteral("#B8740B")));
    QCOMPARE(s.colorOf(row3, "perfScore"), QColor(QStringLiteral("#B8740B")));
    QCOMPARE(s.colorOf(row5, "perfScore"), QColor(QStringLiteral("#CF3A2C")));
    QVERIFY(!row3->property("row").toMap().value("tinted").toBool());
    QVERIFY(row5->property("row").toMap().value("tinted").toBool());
    const QImage shot = s.scene.grab();
    const QPointF tintAt = row5->mapToScene(QPointF(row5->width() - 40, 4));
    const QPointF plainAt = row3->mapToScene(QPointF(row3->width() - 40, 4));
    QVERIFY2(shot.pixelColor(tintAt.toPoint()).red() > shot.pixelColor(tintAt.toPoint()).blue() + 5, qPrintable(shot.pixelColor(tintAt.toPoint()).name()));
    QCOMPARE(shot.pixelColor(plainAt.toPoint()), QColor(Qt::white));
    // Attendance 90 in ink and 89 amber; lateness 19 in ink and 25 amber; "—" forms.
    QCOMPARE(s.colorOf(row2, "perfAttendance"), QColor(QStringLiteral("#0E1A2E")));
    QCOMPARE(s.colorOf(row5, "perfAttendance"), QColor(QStringLiteral("#B8740B")));
    QCOMPARE(s.colorOf(row2, "perfLate"), QColor(QStringLiteral("#0E1A2E")));
    QCOMPARE(s.colorOf(row5, "perfLate"), QColor(QStringLiteral("#B8740B")));
    QCOMPARE(Perf::texts(row5, "perfLate"), QStringList{"25 د"});
    QCOMPARE(Perf::texts(row2, "perfTasks"), QStringList{"—"});
    QCOMPARE(Perf::texts(row2, "perfItems"), QStringList{"—"});
    QCOMPARE(Perf::texts(row2, "perfAccuracy"), QStringList{"0%"});
    QCOMPARE(Perf::texts(row5, "perfAccuracy"), QStringList{"—"});
    QCOMPARE(Perf::texts(row2, "perfPerSale"), QStringList{"—"});
    QCOMPARE(Perf::texts(row5, "perfPerSale"), QStringList{"8.2"});
    QCOMPARE(s.colorOf(row5, "perfPerSale"), QColor(QStringLiteral("#CF3A2C")));
    QCOMPARE(Perf::texts(s.shown("perfRow4"), "perfShopName"), QStringList{"—"});
    QCOMPARE(Perf::all(row5, "perfAvatar").first()->property("text").toString(), QStringLiteral("نب"));

    // Attention: the three kinds, in the server's order; labels by kind.
    QCOMPARE(Perf::texts(view, "perfAttnTitle").size(), 4);
    QCOMPARE(Perf::texts(view, "perfAttnTitle").first(), QStringLiteral("اطلاع متكرر على الأسعار دون بيع · نسيمة بوعلام"));
    QCOMPARE(Perf::texts(view, "perfAttnDetail").last(), QString());
    for (int i = 0; i < 4; ++i) {
        const QString expected = i == 1 || i == 2 ? QStringLiteral("فتح سجله") : QStringLiteral("فتح المتابعة");
        QCOMPARE(drawnText(s.shown(QStringLiteral("perfAttnButton%1").arg(i))), expected);
    }
    // The admin watches prices: the look-up item opens the price-watch case, the tasks item the page.
    s.reveal(s.shown("perfAttnButton0"), "perfScroll");
    s.click(s.shown("perfAttnButton0"));
    QTRY_VERIFY(qobject_cast<WatchEmployeeModel *>(s.shell()->page().get()));
    QCOMPARE(qobject_cast<WatchEmployeeModel *>(s.shell()->page().get())->employeeId, nassima);
    s.shell()->back();
    QVERIFY(s.settled("perfAttnButton1"));
    s.reveal(s.shown("perfAttnButton1"), "perfScroll");
    s.click(s.shown("perfAttnButton1"));
    QVERIFY(s.settled("empHead"));
    QCOMPARE(s.employee()->employeeId(), QStringLiteral("e5000000-0000-4000-8000-000000000005"));
    NO_WARNINGS(w);
}

// The period by the arrows, the shop by the drop-down's keys, a row by Return.
void TestPerformanceView::teamByKeyboard()
{
    KitTest::Warnings w;
    Perf s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.openFromMenu(QStringLiteral("perf"), QStringLiteral("perfRow0")));
    s.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(s.window()));

    s.shown("perfPeriod")->forceActiveFocus(Qt::TabFocusReason);
    // In a right-to-left window the next choice lies to the left.
    s.key(Qt::Key_Left);
    QTRY_COMPARE(s.team()->period(), QStringLiteral("month"));
    QVERIFY(s.settled("perfRow0"));
    QCOMPARE(Perf::texts(s.pageView(), "perfScore").first(), QStringLiteral("90"));
    // The tiles, made again by the reload, keep each icon on its label's line.
    QVERIFY2(s.tilesFault().isEmpty(), qPrintable(s.tilesFault()));

    s.shown("perfShop")->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Space);
    s.key(Qt::Key_Down);
    s.key(Qt::Key_Down);
    s.key(Qt::Key_Return);
    QTRY_COMPARE(s.team()->shopId(), QStringLiteral("5a0e0c1d-0000-4000-8000-000000000002"));
    QVERIFY(s.settled("perfRow0"));
    QCOMPARE(Perf::texts(s.pageView(), "perfName"), (QStringList{"أمين شريف", "سارة بلقاسم"}));
    s.save("performance-team-shop");

    // The rows walked by the arrows; the second by Return opens the employee with the month and the two rows.
    QVERIFY(s.tabTo(QStringLiteral("perfRow0")));
    s.key(Qt::Key_Down);
    QCOMPARE(KitTest::focusedName(s.window()), QStringLiteral("perfRow1"));
    s.key(Qt::Key_Return);
    QVERIFY(s.settled("empHead"));
    QCOMPARE(s.employee()->employeeId(), QStringLiteral("e5000000-0000-4000-8000-000000000005"));
    QCOMPARE(s.employee()->period(), QStringLiteral("month"));
    QCOMPARE(s.employee()->team().size(), 2);

    // Back by the keyboard: the ranking as it was left.
    QVERIFY(s.tabTo(QStringLiteral("empBack")));
    s.key(Qt::Key_Space);
    QVERIFY(s.settled("perfRow0"));
    QCOMPARE(s.team()->period(), QStringLiteral("month"));
    QCOMPARE(s.team()->shopId(), QStringLiteral("5a0e0c1d-0000-4000-8000-000000000002"));
    QVERIFY2(s.tilesFault().isEmpty(), qPrintable(s.tilesFault()));
    s.save("performance-team-back");
    NO_WARNINGS(w);
}

void TestPerformanceView::employeePage()
{
    // A Thursday: the sample log's today and yesterday both lie in the week from Saturday.
    const Clock::Pin pin(QDateTime(QDate(2026, 12, 17), QTime(10, 0), Qt::LocalTime));
    KitTest::Warnings w;
    Perf s;
    // Two days of 10 and 5 events.
    s.server.fake().on("GET", "api/performance/" + nassima,
                       fake::Reply::json(J(J::Object{
                           {QStringLiteral("fullName"), J("نسيمة بوعلام")}, {QStringLiteral("initials"), J("")},
                           {QStringLiteral("jobTitle"), J("بائعة")}, {QStringLiteral("shopName"), J("باب الزوار")},
                           {QStringLiteral("shift"), J("مسائية")}, {QStringLiteral("attendanceRate"), J(89)},
                           {QStringLiteral("lateMinutes"), J(15)}, {QStringLiteral("tasksDone"), J(8)}, {QStringLiteral("tasksTotal"), J(10)},
                           {QStringLiteral("tasksLate"), J(3)}, {QStringLiteral("itemsCounted"), J(120)}, {QStringLiteral("countTasks"), J(2)},
                           {QStringLiteral("countAccuracy"), J()}, {QStringLiteral("priceViews"), J(41)}, {QStringLiteral("sales"), J(3)},
                           {QStringLiteral("viewsPerSale"), J(2.5)}, {QStringLiteral("priceStatus"), J("watch")},
                           {QStringLiteral("days"), J(J::Array{
                               J(J::Object{{QStringLiteral("label"), J("السبت")}, {QStringLiteral("prices"), J(6)}, {QStringLiteral("counts"), J(2)}, {QStringLiteral("requests"), J(2)}}),
                               J(J::Object{{QStringLiteral("label"), J("الأحد")}, {QStringLiteral("prices"), J(5)}}),
                               J(J::Object{{QStringLiteral("label"), J("الإثنين")}})})}})));
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.openFromMenu(QStringLiteral("perf"), QStringLiteral("perfRow0")));
    s.click(s.shown("perfRow5"));
    QVERIFY(s.settled("empHead"));
    QTRY_VERIFY(s.shown("empPermissions"));
    QVERIFY(s.still(s.pageView()));
    s.save("performance-employee");
    const QStringList faults = s.faults();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

    QCOMPARE(s.text("empTrail"), QStringLiteral("النشاط والأداء ‹ نسيمة بوعلام"));
    QCOMPARE(s.text("empName"), QStringLiteral("نسيمة بوعلام"));
    QCOMPARE(s.text("empInitials"), QStringLiteral("نب"));
    QCOMPARE(s.text("empDetail"), QStringLiteral("بائعة · محل باب الزوار · الوردية مسائية"));
    QVERIFY(s.shown("empPick"));
    QCOMPARE(Perf::texts(s.pageView(), "kpiValue"), (QStringList{"89%", "8/10", "120", "—", "41"}));
    QCOMPARE(Perf::texts(s.pageView(), "kpiNote"),
             (QStringList{"تأخر 15 د", "3 مهام متأخرة", "في 2 مهام جرد", "مطابقة للنتيجة المعتمدة", "2.5 لكل بيع · 3 مبيعات"}));
    QCOMPARE(Perf::texts(s.pageView(), "kpiLead"), QStringList{"يستحق المتابعة"});
    QCOMPARE(s.colorOf(s.shown("empTile0"), "kpiValue"), QColor(QStringLiteral("#B8740B")));
    QCOMPARE(s.colorOf(s.shown("empTile3"), "kpiValue"), QColor(QStringLiteral("#0E1A2E")));
    QCOMPARE(s.colorOf(s.shown("empTile4"), "kpiLead"), QColor(QStringLiteral("#CF3A2C")));

    // The chart: 10 and 5 events give 120 and 60 points; the first bar 72 + 24 + 24.
    const auto height = [&](int day, const char *part) { return Perf::all(s.shown(QStringLiteral("empBar%1").arg(day)), part).first()->height(); };
    QCOMPARE(height(0, "empBarPrices"), 72.0);
    QCOMPARE(height(0, "empBarCounts"), 24.0);
    QCOMPARE(height(0, "empBarRequests"), 24.0);
    QCOMPARE(height(1, "empBarPrices"), 60.0);
    QCOMPARE(height(1, "empBarCounts"), 0.0);
    QCOMPARE(height(2, "empBarPrices"), 0.0);
    QCOMPARE(Perf::all(s.shown("empBar0"), "empBarStack").first()->height(), 120.0);

    // The timeline: today, yesterday, then the event without a time; alerts in red; badges. The
    // page is scrolled to its end, where every row of the log is made.
    QQuickItem *scroll = s.shown("empScroll");
    scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
    QVERIFY(s.still(s.pageView()));
    QTRY_COMPARE(Perf::texts(s.pageView(), "empDayTitle").size(), 3);
    QCOMPARE(Perf::texts(s.pageView(), "empDayTitle").last(), QStringLiteral("—"));
    QCOMPARE(Perf::texts(s.pageView(), "empDayTitle").first(), QStringLiteral("الخميس  17/12/2026"));
    QCOMPARE(Perf::texts(s.pageView(), "empEventTitle").size(), 14);
    const QStringList badges = Perf::texts(s.pageView(), "empBadgeText");
    QVERIFY2(badges.contains(QStringLiteral("داخل 35 m")), qPrintable(badges.join(u'|')));
    QVERIFY(badges.contains(QStringLiteral("خارج · 1.5 km")));
    QVERIFY(badges.contains(QStringLiteral("خارج النطاق")));
    QVERIFY(badges.contains(QStringLiteral("خارج · 999 m")));
    QVERIFY(badges.contains(QStringLiteral("داخل 1.0 km")));
    QVERIFY(badges.contains(QStringLiteral("خارج · 20 m")));
    QCOMPARE(badges.size(), 9);
    QCOMPARE(Perf::texts(s.pageView(), "empEventTime").last(), QStringLiteral("—"));
    const QList<QQuickItem *> titles = Perf::all(s.pageView(), "empEventTitle");
    int red = 0;
    for (QQuickItem *t : titles)
        red += t->property("color").value<QColor>() == QColor(QStringLiteral("#CF3A2C"));
    QCOMPARE(red, 5);
    s.save("performance-employee-timeline");
    scroll->setProperty("contentY", 0);
    QVERIFY(s.still(s.pageView()));

    // A chip by mouse and by keyboard refetches the activity alone; the selected one asks nothing.
    s.server.fake().clearLog();
    s.click(s.shown("empChip_security"));
    QTRY_COMPARE(s.server.fake().count("GET", "api/activity"), 1);
    QVERIFY(s.settled("empHead"));
    QCOMPARE(s.server.fake().log().size(), 1);
    QCOMPARE(Perf::texts(s.pageView(), "empEventTitle").size(), 3);
    s.click(s.shown("empChip_security"));
    s.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(s.window()));
    QVERIFY(s.tabTo(QStringLiteral("empChip_all")));
    s.key(Qt::Key_Return);
    QTRY_COMPARE(s.server.fake().count("GET", "api/activity"), 2);
    QVERIFY(s.settled("empHead"));

    // Another employee from the drop-down: the page follows, the old record gone meanwhile.
    s.employee()->setEmployeeId(QStringLiteral("e5000000-0000-4000-8000-000000000003"));
    QVERIFY(!s.shown("empPermissions"));
    QVERIFY(s.settled("empHead"));
    QTRY_VERIFY(s.shown("empPermissions"));
    QCOMPARE(s.text("empName"), QStringLiteral("رضا قاسمي"));
    QVERIFY2(s.tilesFault().isEmpty(), qPrintable(s.tilesFault()));
    // Without a warehouse there is no workplace line.
    QVERIFY(!s.shown("empWorkplace"));
    NO_WARNINGS(w);
}

// A switch never moves itself: the card waits, disabled, for the server, whose record moves it.
void TestPerformanceView::switchesWaitForTheServer()
{
    KitTest::Warnings w;
    Perf s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.openFromMenu(QStringLiteral("perf"), QStringLiteral("perfRow0")));
    s.team()->openEmployee(nassima);
    QVERIFY(s.settled("empHead"));
    QTRY_VERIFY(s.shown("empPermissions"));
    QQuickItem *shots = s.shown("empScreenshots");
    QVERIFY(shots->isEnabled());
    QCOMPARE(s.text("empScreenshotsSubtitle"), QStringLiteral("ممنوعة في كل التطبيق افتراضياً"));
    QCOMPARE(s.text("empWarehouse"), QStringLiteral("مخزن باب الزوار: الحضور والأسعار بنطاق المخزن"));
    QVERIFY(!shots->property("on").toBool());

    const J record(J::Object{{QStringLiteral("id"), J(nassima)}, {QStringLiteral("fullName"), J("نسيمة بوعلام")},
                             {QStringLiteral("allowScreenshots"), J(true)}, {QStringLiteral("canViewPrices"), J(true)}});
    s.server.fake().on("PUT", "api/employees/" + nassima + "/app-settings", fake::Reply::json(record).delayed(500));
    s.click(shots);
    QVERIFY(s.employee()->isBusy());
    QVERIFY(!shots->property("on").toBool());
    QVERIFY(!s.shown("empPermissions")->isEnabled());
    QVERIFY(!shots->isEnabled());
    QVERIFY(s.settled("empHead"));
    QVERIFY(shots->property("on").toBool());
    QVERIFY(shots->isEnabled());
    QCOMPARE(s.text("empToast"), QStringLiteral("سُمح لـنسيمة بوعلام بلقطة الشاشة في التطبيق"));
    QCOMPARE(s.server.fake().count("PUT", "api/employees/" + nassima + "/app-settings"), 1);
    QCOMPARE(s.server.fake().requests("PUT", "api/employees/" + nassima + "/app-settings").first().json().toJson(),
             QByteArray(R"({"allowScreenshots":true,"canViewPrices":true,"warehouseId":"w1000000-0000-4000-8000-000000000001"})"));
    s.save("performance-employee-switch");

    // The price switch by keyboard, against the sample server's own route: off once it answers.
    s.server.fake().on("PUT", "api/employees/" + nassima + "/app-settings", fake::Reply::json(J(J::Object{
        {QStringLiteral("id"), J(nassima)}, {QStringLiteral("fullName"), J("نسيمة بوعلام")},
        {QStringLiteral("allowScreenshots"), J(true)}, {QStringLiteral("canViewPrices"), J(false)}})));
    s.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(s.window()));
    QVERIFY(s.tabTo(QStringLiteral("empPrices")));
    s.key(Qt::Key_Space);
    QTRY_VERIFY(!s.shown("empPrices")->property("on").toBool());
    QVERIFY(s.settled("empHead"));
    QCOMPARE(s.text("empToast"), QStringLiteral("أُوقف عرض الأسعار لـنسيمة بوعلام"));
    NO_WARNINGS(w);
}

QTEST_MAIN(TestPerformanceView)
#include "tst_performance_view.moc"
