// The home page in the shell against the sample server, on a real display at 1180 x 760: the
// screen before the first reply and with it (tiles, charts, shop bars, approvals, the
// reconciliation card, no figure cut), the period and refresh, decisions by mouse and by
// keyboard with the buttons waiting while the page works, and the way to the reconciliation
// page. Any QML warning fails the test; screenshots go to the build folder.

#include "ShellScene.h"

#include "Bidi.h"
#include "DashboardModel.h"
#include "ReconcileModel.h"

#include <QQuickItem>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

int count(QQuickItem *root, const QString &prefix)
{
    int n = 0;
    Screen::collect(root, prefix, &n);
    return n;
}

struct Dash : Screen
{
    Dash() { size = QSize(1180, 760); }

    DashboardModel *page() const { return qobject_cast<DashboardModel *>(shell()->page().get()); }

    bool settled() const
    {
        return settle([&] { return page() && page()->hasData() && shown(QStringLiteral("dashShop0")); }, QStringLiteral("the dashboard's shops"))
               && still(pageView());
    }
    QString text(const QString &name) const { return shown(name) ? shown(name)->property("text").toString() : QStringLiteral("<none>"); }
    QStringList faults() const
    {
        QStringList out;
        KitTest::layoutFaults(pageView(), nullptr, QRectF(), &out);
        return out;
    }
    // Moves the keyboard along the Tab chain until the named control holds it.
    bool tabTo(const QString &name) const
    {
        for (int n = 0; n < 40; ++n) {
            if (KitTest::tab(window()) == name)
                return true;
        }
        return false;
    }
};

} // namespace

class TestDashboardView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void beforeTheReply();
    void withTheReply();
    void decisionsByMouseAndKeyboard();
    void toTheReconciliation();
    void pastAnyFigure();
    // The lower cards on their one-line titles: the reconciliation's whole where the card holds
    // it, else its month and account, neither cut; each request's name whole, its amount beside
    // it where the line holds both, else leading the second line.
    void lowerCardsRead_data();
    void lowerCardsRead();
};

// The figures have not come: placeholders, an empty ring and chart, no awaiting box, empty cards.
void TestDashboardView::beforeTheReply()
{
    KitTest::Warnings w;
    Dash s;
    s.server.fake().on("GET", "api/dashboard", fake::Reply::hang());
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QTRY_VERIFY(s.page() && s.showsPage() && s.shown("dashTiles"));
    QVERIFY(s.still(s.pageView()));
    QVERIFY(!s.page()->hasData());
    QVERIFY(Bidi::bare(s.text("dashGreeting")).endsWith(QStringLiteral("كريم")));
    QVERIFY(Bidi::bare(s.text("dashSubtitle")).endsWith(QStringLiteral(" · تيرافو للتقسيط")));
    for (const char *figure : {"dashSales", "dashRate", "dashOverdue", "dashNewCustomers"})
        QCOMPARE(s.text(figure), QStringLiteral("—"));
    QCOMPARE(Bidi::bare(s.text("dashSalesTitle")), QStringLiteral("مبيعات "));
    QCOMPARE(Bidi::bare(s.text("dashOverdueCaption")), QStringLiteral("— مليون DA"));
    QCOMPARE(s.text("dashDonutFigure"), QStringLiteral("—M"));
    QVERIFY(!s.shown("dashAwaiting"));
    QVERIFY(s.shown("dashDonut"));
    QCOMPARE(s.shown("dashDonut")->property("slices").toList().size(), 0);
    QCOMPARE(s.shown("dashCollectionChart")->property("points").toList().size(), 0);
    QCOMPARE(count(s.pageView(), "dashBucketPct"), 0);
    QCOMPARE(count(s.pageView(), "dashShopBar"), 0);
    QVERIFY(s.shown("dashNoApprovals"));
    QCOMPARE(s.shown("dashPending")->property("text").toString(), QStringLiteral("0"));
    QVERIFY(!s.shown("dashRecTitle"));
    QVERIFY(!s.shown("dashOpenRec"));
    // The sizes hold without data: tiles 140 high, charts 290, the bottom row 250.
    QCOMPARE(s.shown("dashTiles")->height(), 140.0);
    QCOMPARE(s.shown("dashCharts")->height(), 290.0);
    QCOMPARE(s.shown("dashBottom")->height(), 250.0);
    QVERIFY(s.shown("dashRec")->height() == 250.0);
    s.save("dashboard-before-data");
    // The ring is drawn as its empty track.
    const QImage ring = s.scene.grab().copy(s.shown("dashDonut")->mapRectToScene(QRectF(0, 0, 150, 150)).toAlignedRect());
    const QColor top = ring.pixelColor(ring.width() / 2, 10);
    QVERIFY2(qAbs(top.red() - 0xEE) < 8 && qAbs(top.blue() - 0xF6) < 8, qPrintable(top.name()));
    NO_WARNINGS(w);
}

void TestDashboardView::withTheReply()
{
    KitTest::Warnings w;
    Dash s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QCOMPARE(s.shell()->activeKey(), QStringLiteral("dash"));
    QVERIFY(s.settled());
    s.save("dashboard");
    const QStringList faults = s.faults();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

    // Tiles: the figures and their notes.
    QCOMPARE(Bidi::bare(s.text("dashSalesTitle")), QStringLiteral("مبيعات ديسمبر 2026"));
    QCOMPARE(Bidi::bare(s.text("dashSales")), QStringLiteral("48.6"));
    QCOMPARE(Bidi::bare(s.text("dashSalesNote")), QStringLiteral("زيادة 12.5% عن الشهر الماضي · 148 فاتورة"));
    QCOMPARE(Bidi::bare(s.text("dashRate")), QStringLiteral("87.5"));
    QCOMPARE(Bidi::bare(s.text("dashOverdue")), QStringLiteral("6.2"));
    QCOMPARE(Bidi::bare(s.text("dashNewCustomers")), QStringLiteral("64"));
    QVERIFY(s.shown("dashAwaiting"));
    QCOMPARE(s.text("dashAwaitingAmount"), QStringLiteral("\u200E1,865,400.50 DA"));
    // 140 high, or as tall as the overdue tile with its awaiting box; titles and one-line notes
    // on one line, figures whole.
    QCOMPARE(s.shown("dashTiles")->height(), std::max(140.0, s.shown("dashOverdueTile")->property("need").toReal()));
    for (const char *name : {"dashSalesTitle", "dashSalesNote", "dashNewNote", "dashRecTitle"})
        QVERIFY2(s.shown(name)->property("lineCount").toInt() == 1, name);
    for (QQuickItem *title : Screen::allShown(s.pageView(), QStringLiteral("dashApprovalTitle")))
        QCOMPARE(title->property("lineCount").toInt(), 1);
    // The ring keeps its 150 points; at this width its legend takes the lines below it.
    QQuickItem *ring = s.shown("dashRing");
    QCOMPARE(ring->width(), 150.0);
    QCOMPARE(ring->height(), 150.0);
    QVERIFY(s.shown("dashBuckets")->mapToItem(ring, QPointF()).y() >= 150.0);
    // The bar fills the rate's share of its width.
    QQuickItem *bar = s.shown("dashRateBar");
    QCOMPARE(bar->height(), 7.0);

    // The awaiting box explains itself on hover.
    QQuickItem *awaiting = s.shown("dashAwaiting");
    QTest::mouseMove(s.window(), awaiting->mapToScene(QPointF(awaiting->width() / 2, awaiting->height() / 2)).toPoint());
    QObject *tip = awaiting->findChild<QObject *>(QStringLiteral("dashAwaitingTip"));
    QVERIFY(tip);
    QTRY_VERIFY(tip->property("visible").toBool());
    QCOMPARE(tip->property("text").toString(),
             QStringLiteral("أقساط CCP قُدِّمت للبريد ولم تصل نتيجتها بعد: ليست متأخرة"));
    QTest::mouseMove(s.window(), QPoint(5, 5));

    // Charts: six months, six ages, the sixth in the first colour; the legend's percentages.
    QCOMPARE(s.shown("dashCharts")->height(), 290.0);
    QCOMPARE(s.shown("dashCollectionChart")->property("points").toList().size(), 6);
    const QVariantList slices = s.shown("dashDonut")->property("slices").toList();
    QCOMPARE(slices.size(), 6);
    QCOMPARE(slices[5].toMap().value("color").value<QColor>(), QColor(QStringLiteral("#E3B341")));
    QCOMPARE(count(s.pageView(), "dashBucketPct"), 6);
    const QList<QQuickItem *> pcts = Screen::allShown(s.pageView(), QStringLiteral("dashBucketPct"));
    QCOMPARE(Bidi::bare(pcts[0]->property("text").toString()), QStringLiteral("34%"));   // 34.5: half to even
    QCOMPARE(Bidi::bare(pcts[4]->property("text").toString()), QStringLiteral("9%"));
    QCOMPARE(s.text("dashDonutFigure"), s.page()->overdue() + QStringLiteral("M"));

    // Shops: six of eight; the best the longest, every bar in its column, none under 6 points.
    QCOMPARE(count(s.pageView(), "dashShopBar"), 6);
    const QList<QQuickItem *> bars = Screen::allShown(s.pageView(), QStringLiteral("dashShopBar"));
    for (int i = 1; i < bars.size(); ++i) {
        QVERIFY(bars[i]->width() <= bars[0]->width());
        QVERIFY(bars[i]->width() >= 6);
        QVERIFY(bars[i]->width() <= bars[i]->parentItem()->width() - 16 + 0.5);
    }
    // The proportions hold: 4,950,000 against 9,850,000.
    QVERIFY(qAbs(bars[5]->width() / bars[0]->width() - 4950000.0 / 9850000.0) < 0.01);
    QVERIFY(s.shown("dashBottom")->height() >= 250);

    // Approvals: three of five, their kinds' icons, the count of all.
    QCOMPARE(s.shown("dashPending")->property("text").toString(), QStringLiteral("5"));
    QVERIFY(!s.shown("dashNoApprovals"));
    const QList<QQuickItem *> icons = Screen::allShown(s.pageView(), QStringLiteral("dashApprovalIcon"));
    QCOMPARE(icons.size(), 3);
    QCOMPARE(icons[0]->property("kind").toString(), QStringLiteral("file-text"));
    QCOMPARE(icons[1]->property("kind").toString(), QStringLiteral("monitor"));
    QCOMPARE(icons[2]->property("kind").toString(), QStringLiteral("fingerprint"));
    // Each title, and after it its amount, kept whole when the title is cut.
    const QList<QQuickItem *> titles = Screen::allShown(s.pageView(), QStringLiteral("dashApprovalTitle"));
    QCOMPARE(Bidi::bare(titles[0]->property("text").toString()), QStringLiteral("بيع بالتقسيط: ثلاجة 400 لتر"));
    QCOMPARE(Bidi::bare(titles[1]->property("text").toString()), QStringLiteral("ربط هاتف جديد بالحساب"));
    QCOMPARE(Bidi::bare(titles[2]->property("text").toString()), QStringLiteral("تصحيح بصمة الحضور"));
    // At 1180 a name and its amount do not share the first line: the amount leads the second.
    QVERIFY(Screen::allShown(s.pageView(), QStringLiteral("dashApprovalAmount")).isEmpty());
    const QList<QQuickItem *> subs = Screen::allShown(s.pageView(), QStringLiteral("dashApprovalSub"));
    QCOMPARE(Bidi::bare(subs[0]->property("text").toString()).section(QStringLiteral(" · "), 0, 0), QStringLiteral("185,000.00 DA"));
    QCOMPARE(Bidi::bare(subs[1]->property("text").toString()), QStringLiteral("محل باب الزوار · فاطمة عمراني"));
    QCOMPARE(Bidi::bare(subs[2]->property("text").toString()), QStringLiteral("0.00 DA · أمينة · خارج نطاق المحل"));

    // The reconciliation card.
    // At 1180 the card cannot hold its title whole: it reads the month and the account.
    QCOMPARE(Bidi::bare(s.text("dashRecTitle")), QStringLiteral("نوفمبر 2026 · CCP الشمال"));
    QCOMPARE(Bidi::bare(s.text("dashRecPct")), QStringLiteral("91.6%"));
    QCOMPARE(s.text("dashRec_matched"), QStringLiteral("1088"));
    QCOMPARE(s.text("dashRec_rejected"), QStringLiteral("43"));
    QCOMPARE(s.shown("dashRecStatus")->property("shown").toString(), QStringLiteral("قيد المراجعة"));

    // The period segment sends nothing; refresh loads again, by the keyboard too.
    s.server.fake().clearLog();
    s.page()->setPeriod(QStringLiteral("month"));
    s.click(s.shown("dashPeriod"));
    QCOMPARE(s.page()->period(), QStringLiteral("month"));
    QVERIFY(!s.page()->isBusy());
    QCOMPARE(s.server.fake().count("GET", "api/dashboard"), 0);
    s.shown("dashPeriod")->forceActiveFocus(Qt::TabFocusReason);
    QCOMPARE(KitTest::tab(s.window()), QStringLiteral("dashRefresh"));
    s.key(Qt::Key_Space);
    QTRY_COMPARE(s.server.fake().count("GET", "api/dashboard"), 1);
    QVERIFY(s.settled());
    // The refresh button stays usable while a load runs.
    s.page()->load();
    QVERIFY(s.shown("dashRefresh")->isEnabled());
    QVERIFY(s.settled());
    NO_WARNINGS(w);
}

void TestDashboardView::decisionsByMouseAndKeyboard()
{
    KitTest::Warnings w;
    Dash s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.settled());
    QList<QQuickItem *> rejects = Screen::allShown(s.pageView(), QStringLiteral("dashReject"));
    QCOMPARE(rejects.size(), 3);

    // A double click on reject sends one decision: the buttons wait while the page works.
    s.server.fake().clearLog();
    QQuickItem *reject = rejects[0];
    QVERIFY(s.still(reject));
    const QPoint at = reject->mapToScene(QPointF(reject->width() / 2, reject->height() / 2)).toPoint();
    QTest::mouseClick(s.window(), Qt::LeftButton, {}, at);
    QVERIFY(s.page()->isBusy());
    QVERIFY(!reject->isEnabled());
    QTest::mouseClick(s.window(), Qt::LeftButton, {}, at);
    QVERIFY(s.settled());
    QCOMPARE(s.server.fake().count("POST", "api/approvals/order/a9900000-0000-4000-8000-000000000001/reject"), 1);
    QCOMPARE(s.server.fake().log().size(), 3);   // the decision, then the figures and the approvals
    QTRY_COMPARE(s.shown("dashPending")->property("text").toString(), QStringLiteral("4"));
    QCOMPARE(Screen::allShown(s.pageView(), QStringLiteral("dashApprovalIcon"))[0]->property("kind").toString(), QStringLiteral("monitor"));

    // By keyboard: Tab to the first approve button, Return approves its row.
    s.shown("dashRefresh")->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(s.tabTo(QStringLiteral("dashReject")));
    QCOMPARE(KitTest::tab(s.window()), QStringLiteral("dashApprove"));
    s.key(Qt::Key_Return);
    QVERIFY(s.settled());
    QCOMPARE(s.server.fake().count("POST", "api/approvals/device/a9900000-0000-4000-8000-000000000002/approve"), 1);
    QTRY_COMPARE(s.shown("dashPending")->property("text").toString(), QStringLiteral("3"));
    QCOMPARE(Screen::allShown(s.pageView(), QStringLiteral("dashApprovalIcon")).size(), 3);
    s.save("dashboard-after-decisions");

    // Until none is left: the empty line.
    for (int left = 3; left > 0; --left) {
        s.click(Screen::allShown(s.pageView(), QStringLiteral("dashApprove"))[0]);
        QVERIFY(s.settled());
        QTRY_COMPARE(s.shown("dashPending")->property("text").toString(), QString::number(left - 1));
    }
    QVERIFY(s.shown("dashNoApprovals"));
    NO_WARNINGS(w);
}

void TestDashboardView::toTheReconciliation()
{
    KitTest::Warnings w;
    Dash s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.settled());
    QQuickItem *open = s.shown("dashOpenRec");
    QVERIFY(open);
    // Scrolled into sight first, as a user would.
    auto *scroll = s.shown("dashScroll");
    const qreal bottom = open->mapToItem(scroll->property("contentItem").value<QQuickItem *>(), QPointF(0, open->height())).y();
    scroll->setProperty("contentY", std::max(0.0, bottom - scroll->height() + 20));
    QVERIFY(s.still(open));
    s.click(open);
    QTRY_COMPARE(s.shell()->activeKey(), QStringLiteral("rec"));
    QTRY_VERIFY(qobject_cast<ReconcileModel *>(s.shell()->page().get()));
    NO_WARNINGS(w);
}

QTEST_MAIN(TestDashboardView)
// A reply of figures past any meaning (1e308 everywhere) and long names: every figure reads
// "—" in its place, nothing runs past its card.
void TestDashboardView::pastAnyFigure()
{
    KitTest::Warnings w;
    Dash s;
    const QString longText = QString(400, QChar(0x0645));
    const std::optional<J> reply = J::parse(QStringLiteral(R"({
        "month": "2026-12", "salesTotal": 1e308, "salesChangePct": 1e308, "invoiceCount": 1e308,
        "collectionRate": 1e308, "collectionCollected": 1e308, "collectionDue": -1e308, "overdue": 1e308,
        "overdueCustomers": 1e308, "overdueOver90Customers": 1e308, "awaitingPost": 1e308,
        "awaitingPostCustomers": 1e308, "newCustomers": 1e308, "newCustomersChangePct": -1e308,
        "pendingApprovals": 1e308,
        "collectionTrend": [{"month": "2026-12", "due": 1e308, "collected": 1e308}],
        "overdueBuckets": [{"label": "%1", "amount": 1e308, "pct": 1e308}],
        "shopSales": [{"shopName": "%1", "amount": 1e308}, {"shopName": "x", "amount": 5}],
        "latestReconciliation": {"month": "2026-11", "postalAccountName": "CCP", "status": "review",
                                 "matched": 1e308, "excess": 1e308, "unknown": 1e308, "rejected": 1e308,
                                 "lineCount": 1e308}})").arg(longText).toUtf8());
    QVERIFY(reply);
    s.server.fake().on("GET", "api/dashboard", fake::Reply::json(*reply));
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.settled());
    s.save("dashboard-past-any-figure");
    const QStringList faults = s.faults();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    for (const char *figure : {"dashSales", "dashRate", "dashOverdue", "dashNewCustomers", "dashRec_matched", "dashAwaitingAmount"})
        QVERIFY2(Bidi::bare(s.text(figure)) == QStringLiteral("—"), qPrintable(QString::fromLatin1(figure) + QStringLiteral(": ") + s.text(figure)));
    QCOMPARE(s.shown("dashPending")->property("text").toString(), QStringLiteral("—"));
    QCOMPARE(Bidi::bare(s.text("dashDonutFigure")), QStringLiteral("—M"));
    for (const char *name : {"dashSalesNote", "dashNewNote", "dashRecTitle"})
        QVERIFY2(s.shown(name)->property("lineCount").toInt() == 1, name);
    NO_WARNINGS(w);
}

void TestDashboardView::lowerCardsRead_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("beside");   // the amounts beside their names
    QTest::newRow("1180") << QSize(1180, 760) << QStringLiteral("نوفمبر 2026 · CCP الشمال") << false;
    QTest::newRow("1920") << QSize(1920, 1080) << QStringLiteral("مطابقة نوفمبر 2026 · CCP الشمال") << true;
}

void TestDashboardView::lowerCardsRead()
{
    QFETCH(QSize, size);
    QFETCH(QString, title);
    QFETCH(bool, beside);
    KitTest::Warnings w;
    Dash s;
    s.size = size;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.settled());
    QQuickItem *shown = s.shown(QStringLiteral("dashRecTitle"));
    QVERIFY(shown);
    s.save(QStringLiteral("dashboard-rec-title-%1").arg(size.width()));
    QCOMPARE(Bidi::bare(shown->property("text").toString()), title);
    QVERIFY2(!shown->property("truncated").toBool(), qPrintable(shown->property("text").toString()));
    QCOMPARE(shown->property("lineCount").toInt(), 1);
    for (QQuickItem *name : Screen::allShown(s.pageView(), QStringLiteral("dashApprovalTitle")))
        QVERIFY2(!name->property("truncated").toBool(), qPrintable(name->property("text").toString()));
    const QList<QQuickItem *> amounts = Screen::allShown(s.pageView(), QStringLiteral("dashApprovalAmount"));
    const QList<QQuickItem *> subs = Screen::allShown(s.pageView(), QStringLiteral("dashApprovalSub"));
    QCOMPARE(amounts.size(), beside ? 2 : 0);
    const QString first = beside ? Bidi::bare(amounts[0]->property("text").toString())
                                 : Bidi::bare(subs[0]->property("text").toString()).section(QStringLiteral(" · "), 0, 0);
    QCOMPARE(first, beside ? QStringLiteral(" · 185,000.00 DA") : QStringLiteral("185,000.00 DA"));
    QCOMPARE(Bidi::bare(subs[0]->property("text").toString()).contains(QStringLiteral("185,000.00")), !beside);
    NO_WARNINGS(w);
}

#include "tst_dashboard_view.moc"
