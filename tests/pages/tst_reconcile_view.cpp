// The reconciliation page and the customer file's deduction views, in the shell against the
// sample server on a real display: the month and its cards, the link panel, the import panel,
// the action-list sheet, and a file on its deductions tab. Any QML warning fails the test;
// screenshots go to the build folder.

#include "ShellScene.h"

#include "CustomerFileModel.h"
#include "ReconcileActionList.h"
#include "ReconcileImportModel.h"
#include "ReconcileModel.h"

#include <QQuickItem>
#include <QQuickStyle>

#include <functional>
#include <optional>

// The macro refers to the plugin's symbol, so a static build keeps the QML module; without it the
// linker may drop it and the page's imports fail at run time.
Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

// The two ids must exist in the sample server's data: customerFileDeductions() expects months
// older than the twelve shown and a reason banner for this one, and customerWithoutDeductions()
// expects an empty view for the other.
const QString rejectedCustomer = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d0100");
const QString plainCustomer = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e02");

// The total is gathered through the pointer, so n has to start at 0. Names match by their
// beginning: "monthChip_" takes in monthChip_2026-11 and monthChip_2026-10 alike.
int count(QQuickItem *root, const QString &prefix)
{
    int n = 0;
    Screen::collect(root, prefix, &n);
    return n;
}

struct RecScreen : Screen
{
    // Both accessors cast whatever page the shell shows at that moment, so each gives null while
    // the other kind of page is up. Call them afresh after navigating rather than keeping the
    // pointer.
    ReconcileModel *page() const { return qobject_cast<ReconcileModel *>(shell()->page().get()); }
    CustomerFileModel *file() const { return qobject_cast<CustomerFileModel *>(shell()->page().get()); }

    bool openPage()
    {
        if (!start(QStringLiteral("admin"), QStringLiteral("admin123")))
            return false;
        shell()->navigate(QStringLiteral("rec"));
        // page() is tested first because it is null until the shell has switched. Data in the
        // model is not enough either: the card must also be on screen before a test looks for
        // items.
        return settle([&] { return page() && page()->hasData() && shown(QStringLiteral("linesCard")); }, QStringLiteral("the lines' card"));
    }
    bool openFile(const QString &id)
    {
        if (!start(QStringLiteral("admin"), QStringLiteral("admin123")))
            return false;
        shell()->push(PageModel::make<CustomerFileModel>(shell(), id, QStringLiteral("deductions")));
        // The outer file() is the page model and the inner one the file it holds. The deductions
        // report their own loading, so a file that has arrived does not yet mean its deductions
        // have.
        return settle([&] { return file() && file()->file() && file()->deductions->loaded(); }, QStringLiteral("the file's deductions"));
    }
};

} // namespace

// Each test builds its own RecScreen, so sign-in, window size, changed server replies and linked
// lines do not carry over from one test to the next.
class TestReconcileView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Quick Controls takes its style before the first QML that imports it is loaded.
    // initTestCase() runs once ahead of the tests, which makes it early enough.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void monthWithItsCards();
    // From the first frame that shows the month strip, during the page's fade too, the strip
    // has the chips and the height it keeps.
    void stripDrawnInItsFinalShape_data();
    void stripDrawnInItsFinalShape();
    void linesKeepTheirFigures_data();
    void linesKeepTheirFigures();
    void linkPanelOpensAtTheTop();
    void importPanelAndDropZone();
    void actionSheetPagesAndOpensAFile();
    void emptyPageInvitesTheFirstUpload();
    void customerFileDeductions();
    void customerWithoutDeductions();
};

void TestReconcileView::monthWithItsCards()
{
    // Declared before the screen, so it already exists when the QML starts loading and outlives
    // the scene.
    KitTest::Warnings w;
    RecScreen s;
    QVERIFY(s.openPage());
    QCOMPARE(s.page()->month(), QStringLiteral("2026-11"));
    QVERIFY(s.shown("olderMonths"));              // nine months: the recent ones that fit, and a menu
    // Chips and menu entries together must account for every month: with 7 chips drawn, the menu
    // has to hold the other 2.
    QCOMPARE(count(s.scene.root, "monthChip_") + s.page()->olderMonths().size(), 9);
    QVERIFY(s.shown("nextMonthChip"));
    QVERIFY(s.shown("filesCard"));
    QVERIFY(s.shown("actionsCard"));
    QVERIFY(s.shown("recApprove"));
    QVERIFY(s.shown("recApprove")->isEnabled());
    QVERIFY(s.shown("linesTab_review"));
    QCOMPARE(s.page()->tab(), QStringLiteral("review"));
    QVERIFY(count(s.scene.root, "lineAction") > 0);
    QVERIFY(s.shown("autoNote"));
    s.save(QStringLiteral("rec-month"));
    s.window()->resize(1180, 760);
    QTRY_COMPARE(s.window()->width(), 1180);
    // The width check only proves that the window has changed; the pause gives the strip time to
    // lay itself out again before the chips are counted.
    QTest::qWait(100);
    s.save(QStringLiteral("rec-small-review"));
    // The strip stays one line: fewer chips, the months before them in the menu, the shown
    // month among the chips.
    {
        const int chips = count(s.scene.root, "monthChip_");
        QVERIFY2(chips >= 1 && chips < 8, qPrintable(QString::number(chips)));
        // The split must still add up to nine after the resize: 5 chips, say, leave 4 months in
        // the menu. A month lost or listed twice breaks the sum.
        QCOMPARE(s.page()->olderMonths().size(), qsizetype(9 - chips));
        QVERIFY(!s.page()->olderSelected());
        // This chip's top edge is the reference for the line. The month chips must match it
        // exactly, while the menu and the last-upload note may sit up to 20 pixels lower, as a
        // wrapped second line would not.
        const qreal top = KitTest::sceneRect(s.shown("nextMonthChip")).top();
        for (QQuickItem *chip : Screen::allShown(s.scene.root, QStringLiteral("olderMonths")) + Screen::allShown(s.scene.root, QStringLiteral("recLastUpload")))
            QCOMPARE(KitTest::sceneRect(chip).top() < top + 20, true);
        // The model's own list is walked and each entry looked up by its month, so a chip the
        // model offers but the strip does not show fails here.
        for (const QVariant &c : s.page()->chips()) {
            QQuickItem *chip = s.shown(QStringLiteral("monthChip_") + c.toMap().value(QStringLiteral("month")).toString());
            QVERIFY(chip);
            QCOMPARE(KitTest::sceneRect(chip).top(), top);
        }
    }
    s.window()->resize(1440, 900);
    QTRY_COMPARE(s.window()->width(), 1440);
    // Another tab, then an approved month: its approve button is off.
    s.click(s.shown("linesTab_all"));
    QTRY_COMPARE(s.page()->tab(), QStringLiteral("all"));
    // The tab's name and its lines are separate state, so the lines are counted only once loading
    // has ended.
    QTRY_VERIFY(!s.page()->isBusy());
    QCOMPARE(s.page()->lines().size(), 30);
    s.click(s.shown("monthChip_2026-10"));
    QTRY_COMPARE(s.page()->month(), QStringLiteral("2026-10"));
    QTRY_VERIFY(!s.page()->isBusy());
    QVERIFY(!s.shown("recApprove")->isEnabled());
    QVERIFY(!s.shown("actionsCard"));
    s.save(QStringLiteral("rec-approved-month"));
    // At the smallest window nothing is cut.
    s.window()->resize(1180, 760);
    QTRY_COMPARE(s.window()->width(), 1180);
    s.save(QStringLiteral("rec-small"));
    NO_WARNINGS(w);
}

void TestReconcileView::stripDrawnInItsFinalShape_data()
{
    QTest::addColumn<QSize>("at");
    // Both widths must leave some months without a chip, since the test ends by requiring the
    // menu, even on the wide window.
    QTest::newRow("1180") << QSize(1180, 760);
    QTest::newRow("1920") << QSize(1920, 1080);
}

void TestReconcileView::stripDrawnInItsFinalShape()
{
    QFETCH(QSize, at);
    KitTest::Warnings w;
    RecScreen s;
    // Set before start() so that the page is first drawn at this size; a later resize would itself
    // change the strip and add a second shape.
    s.size = at;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    // What each frame draws: the chips shown and the strip's height, once the strip shows.
    struct Shape
    {
        int chips = 0;
        bool menu = false;
        qreal height = 0;
        // Compares all three fields exactly, so even a fraction of a pixel in the height counts as
        // another shape.
        bool operator==(const Shape &) const = default;
        QString text() const { return QStringLiteral("%1 chips%2, %3 high").arg(chips).arg(menu ? QStringLiteral(" and the menu") : QString()).arg(height); }
    };
    // During the fade both loaders may hold a view, so the one whose page is the shell's current
    // page is chosen. An empty result means that the strip is not on screen yet, and such frames
    // are not recorded.
    const auto shapeNow = [&]() -> std::optional<Shape> {
        for (const char *name : {"pageViewA", "pageViewB"}) {
            QQuickItem *loader = s.item(QString::fromLatin1(name));
            auto *view = loader->property("item").value<QQuickItem *>();
            if (!view || view->property("page").value<QObject *>() != s.shell()->pageObject())
                continue;
            QQuickItem *strip = Screen::findItem(view, QStringLiteral("recStrip"));
            if (!strip || !strip->isVisible())
                return std::nullopt;
            Shape out;
            // Counts under this strip only, because a search of the whole scene could mix in chips
            // from the other view. isVisible() is also false for a chip inside a hidden parent.
            // The std::function lets the lambda call itself.
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
                if (i->objectName().startsWith(QStringLiteral("monthChip_")) && i->isVisible())
                    ++out.chips;
                for (QQuickItem *c : i->childItems())
                    walk(c);
            };
            walk(strip);
            QQuickItem *menu = Screen::findItem(strip, QStringLiteral("olderMonths"));
            out.menu = menu && menu->isVisible();
            out.height = strip->height();
            return out;
        }
        return std::nullopt;
    };
    QList<Shape> drawn;
    // afterAnimating is emitted on the GUI thread for each frame, so items can be read safely
    // here. Only changes are stored: frames with 6, 6, 5 and 5 chips leave two entries. It is
    // connected before navigating so that the first frame is caught.
    const auto hook = connect(s.window(), &QQuickWindow::afterAnimating, this, [&] {
        if (const auto shape = shapeNow(); shape && (drawn.isEmpty() || !(drawn.last() == *shape)))
            drawn << *shape;
    });
    s.shell()->navigate(QStringLiteral("rec"));
    QVERIFY(s.settle([&] { return s.page() && s.page()->hasData(); }, QStringLiteral("the reconciliation")));
    QVERIFY(s.still(s.pageView()));
    // The hook writes to locals by reference, so it is cut off before the recorded shapes are
    // compared with the settled one.
    disconnect(hook);
    const auto final = shapeNow();
    QVERIFY(final);
    QStringList seen;
    for (const Shape &d : drawn)
        seen << d.text();
    // Exactly one shape may have been drawn, and it must be the settled one. The size is tested
    // first because first() needs a non-empty list; on failure the message lists the shapes in
    // order.
    QVERIFY2(drawn.size() == 1 && drawn.first() == *final, qPrintable(seen.join(QStringLiteral("; then "))));
    QVERIFY(final->menu);
    NO_WARNINGS(w);
}

void TestReconcileView::linesKeepTheirFigures_data()
{
    QTest::addColumn<QSize>("size");
    // A common screen, where the actions card stands beside the lines, and a small one, where
    // it goes below them.
    QTest::newRow("1440x900") << QSize(1440, 900);
    QTest::newRow("1180x760") << QSize(1180, 760);
}

// Every account number, reference, amount and match (invoice, instalment) in the lines table
// shows whole: the review tab's issue badges and the whole month's match texts both.
void TestReconcileView::linesKeepTheirFigures()
{
    QFETCH(QSize, size);
    KitTest::Warnings w;
    RecScreen s;
    s.size = size;
    QVERIFY(s.openPage());
    const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    // The page opens on the review tab, so the first pass clicks the tab already chosen and the
    // second really switches.
    for (const QString &tab : {QStringLiteral("review"), QStringLiteral("all")}) {
        s.click(s.shown(QStringLiteral("linesTab_") + tab));
        QTRY_COMPARE(s.page()->tab(), tab);
        QTRY_VERIFY(!s.page()->isBusy());
        QVERIFY(!s.page()->lines().isEmpty());
        QQuickItem *card = s.shown("linesCard");
        // Positions are measured only once the card has stopped moving, as text caught in
        // mid-layout could be reported as cut.
        QVERIFY(card && s.still(card));
        QStringList faults;
        KitTest::layoutFaults(card, nullptr, QRectF(), &faults);
        faults.removeDuplicates();
        // Saved ahead of the check, so a failing run still leaves a picture of the card.
        s.save(QStringLiteral("rec-lines-%1-%2").arg(tab, at));
        QVERIFY2(faults.isEmpty(), qPrintable(tab + QStringLiteral(":\n  ") + faults.join(QStringLiteral("\n  "))));
    }
    NO_WARNINGS(w);
}

void TestReconcileView::linkPanelOpensAtTheTop()
{
    KitTest::Warnings w;
    RecScreen s;
    QVERIFY(s.openPage());
    // The first line that links by hand.
    int row = -1;
    // The index found here is the one act() takes, so it must come from the same lines() list,
    // with no reload in between.
    for (int i = 0; i < s.page()->lines().size(); ++i) {
        if (s.page()->lines().at(i)["action"].str() == QLatin1String("link")) {
            row = i;
            break;
        }
    }
    QVERIFY(row >= 0);
    s.page()->act(row);
    QTRY_VERIFY(s.shown("recLink"));
    QTRY_VERIFY(!s.page()->linkResults().isEmpty());
    QQuickItem *scroll = s.item("recScroll");
    QTRY_VERIFY(scroll->property("contentY").toDouble() > 0);
    // mapToItem() measures against the scroll area itself, not its moving content, so y is 0 when
    // the panel's top meets the top of the view. A panel 900 down the content gets there at
    // contentY 900; under 2 pixels of rounding is allowed.
    QTRY_VERIFY(std::abs(s.shown("recLink")->mapToItem(scroll, QPointF(0, 0)).y()) < 2);
    s.save(QStringLiteral("rec-link"));
    s.click(s.shown("linkResult_0"));
    QTRY_VERIFY(!s.page()->linkOpen());
    // Only the start of the message is compared, since the line's number follows it.
    QTRY_VERIFY(s.page()->toastText().startsWith(QStringLiteral("رُبط السطر #")));
    QTRY_VERIFY(!s.page()->isBusy());
    NO_WARNINGS(w);
}

void TestReconcileView::importPanelAndDropZone()
{
    KitTest::Warnings w;
    RecScreen s;
    QVERIFY(s.openPage());
    s.click(s.shown("filesImport"));
    QTRY_VERIFY(s.shown("recImport"));
    QVERIFY(!s.shown("importColumns"));
    // With no file chosen there is nothing to import, so the button must be off and the columns
    // hidden.
    QVERIFY(!s.shown("importGo")->isEnabled());
    // The name and bytes are handed straight to the importer, which avoids the system's file
    // dialog. No step here picks the postal account, yet one must be set by the time the import
    // button comes on.
    s.page()->importer()->load(QStringLiteral("resultat SUD.xlsx"), "sheet");
    QTRY_VERIFY(s.shown("importColumns"));
    QTRY_VERIFY(s.shown("importGo")->isEnabled());
    QCOMPARE(s.page()->importer()->postalAccount(), QStringLiteral("pa-sud"));
    s.save(QStringLiteral("rec-import"));
    s.click(s.shown("importGo"));
    QTRY_VERIFY(!s.page()->importing());
    QTRY_VERIFY(s.page()->toastText().startsWith(QStringLiteral("تم استيراد ")));
    QTRY_VERIFY(!s.page()->isBusy());
    NO_WARNINGS(w);
}

void TestReconcileView::actionSheetPagesAndOpensAFile()
{
    KitTest::Warnings w;
    RecScreen s;
    QVERIFY(s.openPage());
    QQuickItem *first = s.item("actionCard_0");
    QVERIFY(first);
    // Searched for inside the first card, so that a button of the same name in another card cannot
    // be taken instead.
    QQuickItem *open = Screen::findItem(first, "actionOpen");
    QVERIFY(open && open->isVisible());
    s.click(open);
    QTRY_VERIFY(s.page()->actionList());
    ReconcileActionList *list = s.page()->actionList();
    QTRY_COMPARE(list->total(), 230);
    // Starts at the window's content item rather than the scene root, so the sheet is found even
    // if it is drawn outside the page's own tree.
    const auto inSheet = [&s](const char *name) { return Screen::findItem(s.window()->contentItem(), QString::fromLatin1(name)); };
    QTRY_VERIFY(inSheet("sheetRows") && inSheet("sheetRows")->isVisible());
    // The sheet shows 100 rows at a time, so 230 entries begin with 1 – 100 and the next page
    // starts at 101.
    QTRY_COMPARE(textOf(inSheet("sheetPageText")), QStringLiteral("1 – 100 من 230"));
    s.save(QStringLiteral("rec-sheet"));
    s.click(inSheet("sheetNext"));
    QTRY_COMPARE(list->page(), 2);
    // A row opens the customer's file on its deductions tab, and the sheet goes.
    list->open(0);
    QTRY_VERIFY(s.file());
    QCOMPARE(s.file()->tab(), QStringLiteral("deductions"));
    // Either outcome will do: the sheet's items may be destroyed or merely hidden.
    QTRY_VERIFY(!inSheet("sheetRows") || !inSheet("sheetRows")->isVisible());
    NO_WARNINGS(w);
}

void TestReconcileView::emptyPageInvitesTheFirstUpload()
{
    KitTest::Warnings w;
    RecScreen s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    // Replaced after start(), once the server is up, and before navigating, so the page's first
    // request for the months already gets an empty list.
    s.server.fake().on("GET", QStringLiteral("api/deductions/months"), fake::Reply::json(J(J::Array{})));
    s.shell()->navigate(QStringLiteral("rec"));
    QTRY_VERIFY(s.page() && !s.page()->isBusy() && s.pageView());
    QTRY_VERIFY(s.shown("recEmpty"));
    QVERIFY(!s.shown("recBusy"));
    QVERIFY(!s.shown("recApprove") && !s.shown("recReport") && !s.shown("recStrip"));
    QVERIFY(s.shown("recDropZone"));
    s.save(QStringLiteral("rec-empty"));
    // A click on the drop zone opens the file panel.
    s.click(s.shown("recDropClick"));
    QQuickItem *chooser = s.item("recChooser");
    QVERIFY(chooser);
    QTRY_VERIFY(chooser->property("opened").toBool());
    QTest::keyClick(s.window(), Qt::Key_Escape);
    // The file panel must be closed before the next click, which is meant for the page beneath it.
    QTRY_VERIFY(!chooser->property("opened").toBool());
    s.click(s.shown("recEmptyImport"));
    QTRY_VERIFY(s.shown("recImport"));
    NO_WARNINGS(w);
}

void TestReconcileView::customerFileDeductions()
{
    KitTest::Warnings w;
    RecScreen s;
    QVERIFY(s.openFile(rejectedCustomer));
    QTRY_VERIFY(s.shown("deductionsContent"));
    QVERIFY(s.shown("reasonBanner"));
    QVERIFY(s.shown("reasonCall"));
    QVERIFY(s.shown("deductionStats"));
    QVERIFY(s.shown("deductionTips"));
    QVERIFY(s.shown("railNote"));
    QCOMPARE(count(s.scene.root, "monthCell_"), 12);
    QVERIFY(s.shown("showOlder"));
    // Twelve cells are drawn while the model still holds older months back, which is why the
    // button to show them is there.
    QVERIFY(s.file()->deductions->hiddenMonths() > 0);
    s.save(QStringLiteral("file-deductions"));
    // Below the fold: pressed through its signal, as a click does.
    QMetaObject::invokeMethod(s.shown("showOlder"), "clicked");
    // The button goes once every month is shown, so its absence and showAll() must agree.
    QTRY_VERIFY(!s.shown("showOlder"));
    QVERIFY(s.file()->deductions->showAll());
    // The rail's extras only on this tab.
    s.file()->setTab(QStringLiteral("schedule"));
    QTRY_VERIFY(!s.shown("deductionRailExtras"));
    // The statistics are not among the rail's extras and stay when the tab changes.
    QVERIFY(s.shown("deductionStats"));
    NO_WARNINGS(w);
}

void TestReconcileView::customerWithoutDeductions()
{
    KitTest::Warnings w;
    RecScreen s;
    // openFile() returns once the deductions have loaded, even if there are none, so the empty
    // view checked next is the settled state and not a page still waiting.
    QVERIFY(s.openFile(plainCustomer));
    QTRY_VERIFY(s.shown("deductionsEmpty"));
    QVERIFY(!s.shown("reasonBanner"));
    QVERIFY(!s.shown("deductionStats"));
    QVERIFY(!s.shown("deductionRailExtras"));
    s.save(QStringLiteral("file-deductions-empty"));
    NO_WARNINGS(w);
}

QTEST_MAIN(TestReconcileView)
#include "tst_reconcile_view.moc"
