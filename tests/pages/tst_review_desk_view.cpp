// The count review and the desk count in the shell, against the sample server, on a real
// display: a review decided, recounted and approved with its confirmation, a closed review, and
// a desk count typed, saved and approved. Any QML warning fails the test; screenshots go to the
// build folder.

#include "Bidi.h"
#include "ShellScene.h"

#include "Attachment.h"
#include "CountReviewModel.h"
#include "DeskCountModel.h"
#include "PrivateFiles.h"

#include <QQuickStyle>
#include <QtTest>

// A statically linked plugin is dropped by the linker unless something refers to its class, and
// the QML imports of its module then fail at run time. These two lines are that reference.
Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

// reviewDecideAndApprove leaves this count approved, while storekeeperCountsWithoutApproving,
// which runs later, needs it open again. The tests therefore rely on each signIn() starting from
// unchanged sample data.
const QString OpenTask = QStringLiteral("c7a10000-0000-4000-8000-000000000001");
const QString ApprovedTask = QStringLiteral("c7a10000-0000-4000-8000-000000000008");
const QString OpenDesk = QStringLiteral("c7a10000-0000-4000-8000-000000000004");

// The helpers look items up by object name in the page on top at the moment of the call. Nothing
// is cached, so a lookup made after a reply finds the row as it is then, even if the view has
// rebuilt it.
struct Pages : Screen
{
    // The password is the user name followed by "123", so "admin" signs in with "admin123". The
    // size has to be stored before start() runs; false means the sign-in failed and no page may be
    // opened.
    bool signIn(QSize at = QSize(1440, 900), const QString &user = QStringLiteral("admin"))
    {
        size = at;
        if (!start(user, user + QStringLiteral("123")))
            return false;
        // Runs the event loop for 100 ms, so that events queued by the sign-in are handled before
        // a test pushes its page.
        QTest::qWait(100);
        return true;
    }
    bool settled() const
    {
        return settle({});
    }
    bool openReview(const QString &id)
    {
        // The review model is made from a JSON object holding the id, while the desk model below
        // takes the id itself. A true result means that the shell settled, not that a record came,
        // so the tests go on to check hasReview() or isOpen().
        shell()->push(PageModel::make<CountReviewModel>(shell(), J(J::Object{{QStringLiteral("id"), J(id)}})));
        return settled();
    }
    bool openDesk(const QString &id)
    {
        shell()->push(PageModel::make<DeskCountModel>(shell(), id));
        return settled();
    }
    // The pointer is null when the page on top is of another type. The shell's page owns the
    // model, so the pointer must not be used once that page has been replaced.
    CountReviewModel *review() const { return dynamic_cast<CountReviewModel *>(shell()->page().get()); }
    DeskCountModel *desk() const { return dynamic_cast<DeskCountModel *>(shell()->page().get()); }
    bool idle() const { return settle({}); }

    // item() finds hidden items as well, which suits checks on isEnabled() or a property. shown()
    // gives null both for a hidden item and for one that was never created, so a negated shown()
    // accepts either.
    QQuickItem *item(const QString &name) const { return findItem(pageView(), name); }
    QQuickItem *shown(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i && i->isVisible() ? i : nullptr;
    }
    // A null parent gives null instead of being searched, so a lookup inside a row that is not
    // there ends as a missing item.
    static QQuickItem *in(QQuickItem *from, const QString &name) { return from ? findItem(from, name) : nullptr; }
    QString text(const QString &name) const { return textOf(item(name)); }
    // The qualified call is needed because the two overloads here hide the one in Screen; without
    // it the function would call itself.
    void click(QQuickItem *i) const { Screen::click(i); }
    void click(const QString &name) const
    {
        QQuickItem *i = item(name);
        // QVERIFY2 returns from this helper and not from the test, so a missing name is recorded
        // as a failure and the calling test goes on to its next line.
        QVERIFY2(i, qPrintable(name));
        click(i);
    }
    // The leading :: picks the free function, which this member of the same name would otherwise
    // hide.
    void type(const QString &text) const { ::type(window(), text); }
    void save(const QString &name)
    {
        // Frames still being drawn get 200 ms to finish before the picture is taken.
        QTest::qWait(200);
        Screen::save(name);
    }
};

} // namespace

class TestReviewDeskView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The style has to be chosen before the first QML that uses Qt Quick Controls is loaded, and
    // initTestCase runs ahead of all the tests.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void reviewDecideAndApprove();
    void reviewClosed();
    void reviewAtTheSmallestWindow();
    void storekeeperCountsWithoutApproving();
    void exportThroughTheSavePanel();
    void deskTypeSaveApprove();
};

// At 1180 x 760 the table scrolls sideways: its bar lies along the foot, under the last row in
// sight rather than over it.
void TestReviewDeskView::reviewAtTheSmallestWindow()
{
    // Created before the sign-in so that it covers the loading of the shell and the page too;
    // NO_WARNINGS reads it at the end.
    KitTest::Warnings w;
    Pages s;
    QVERIFY(s.signIn(QSize(1180, 760)));
    QVERIFY(s.openReview(OpenTask));
    QTRY_VERIFY(s.shown("reviewLines"));
    QQuickItem *bar = s.shown("reviewTableScrollBar");
    QVERIFY(bar);
    // Both rectangles are in scene coordinates, so they compare although the items have different
    // parents. The half pixel allows for rounding in the layout.
    QTRY_VERIFY(KitTest::sceneRect(s.shown("reviewLines")).bottom() <= KitTest::sceneRect(bar).top() + 0.5);
    // The wheel over the table's far side, beside the last column in sight, scrolls the lines.
    QQuickItem *lines = s.shown("reviewLines");
    // A precondition for the wheel check: lines that all fit in the view could not scroll,
    // whatever happened to the wheel event.
    QVERIFY(lines->property("contentHeight").toReal() > lines->height());
    const QRectF view = KitTest::sceneRect(s.shown("reviewTableScroll"));
    // The point is 12 pixels inside the left edge of the scrolling view, at the middle height of
    // the lines: with the edge at x = 100 the wheel turns at x = 112.
    QVERIFY(KitTest::wheelScrolls(s.window(), lines, QPointF(view.left() + 12, KitTest::sceneRect(lines).center().y())));
    s.save(QStringLiteral("count-review-small"));
    NO_WARNINGS(w);
}

void TestReviewDeskView::reviewDecideAndApprove()
{
    KitTest::Warnings w;
    QTemporaryDir root;
    // Declared after the temporary directory, so it is destroyed first and the pin is gone before
    // the directory is deleted.
    PrivateFiles::Pin pin(root.path());
    QStringList opened;
    // Stands in for opening the file in another program: the path is recorded for the checks
    // further down, and true reports the opening as done.
    Attachment::openFile = [&](const QString &path) { opened.append(path); return true; };
    Pages s;
    QVERIFY(s.signIn());
    QVERIFY(s.openReview(OpenTask));
    CountReviewModel *m = s.review();
    QVERIFY(m && m->hasReview());
    QCOMPARE(s.text("reviewTitle"), m->title());
    QVERIFY(s.text("reviewTitle").startsWith(QStringLiteral("مراجعة جرد: باب الزوار · ")));
    // An open count shows the cancel button and no status. Once it is approved the two change
    // places, which the end of this test checks.
    QVERIFY(!s.shown("reviewStatus"));
    QVERIFY(s.shown("cancelCount"));
    QVERIFY(s.shown("exportCount")->isEnabled());
    QCOMPARE(s.text("stat_lines_number"), QStringLiteral("12"));
    QCOMPARE(s.text("stat_notCounted_after"), QStringLiteral("/12"));
    QVERIFY(s.item("stat_disagree")->property("tile").toMap()["warn"].toBool());
    QTRY_VERIFY(s.shown("reviewRow0"));
    QVERIFY(s.shown("blockReason"));
    // The reason and the disabled button belong together: while a line is undecided the reason
    // shows and approval is off. Both are checked again, reversed, after the last decision.
    QVERIFY(!s.item("approveCount")->isEnabled());
    QVERIFY(s.item("recountAll")->isEnabled());
    s.save(QStringLiteral("count-review-open"));

    // A disagreeing line's second count decides it; its state follows the reply.
    QQuickItem *row3 = s.item("reviewRow3");   // two counts that disagree
    QVERIFY(row3);
    QCOMPARE(textOf(Pages::in(row3, "lineState")), QStringLiteral("لم يُحدَّد"));
    QVERIFY(Pages::in(row3, "disagreeChip")->isVisible());
    s.click(Pages::in(row3, "secondCountButton"));
    QVERIFY(s.idle());
    // The row is looked up again instead of using row3, because the list may have rebuilt its
    // delegate when the reply changed the line.
    QTRY_COMPARE(textOf(Pages::in(s.item("reviewRow3"), "lineState")), QStringLiteral("زيادة 1"));
    QVERIFY(!m->hasError());

    // Typed into the approved field, letters dropped, Return decides.
    QQuickItem *input = Pages::in(s.item("reviewRow4"), "approvedCellInput");
    QVERIFY(input);
    s.click(input);
    s.type(QStringLiteral("6x"));
    QTRY_COMPARE(input->property("text").toString(), QStringLiteral("6"));
    // The key goes to the item with focus, which the click on the input gave it.
    s.key(Qt::Key_Return);
    QVERIFY(s.idle());
    QTRY_COMPARE(textOf(Pages::in(s.item("reviewRow4"), "lineState")), QStringLiteral("مطابق"));

    // The photo of an unrecognised barcode opens from a private file.
    auto *list = s.item("reviewLines");
    // A list view creates delegates just around its visible part, so the last rows have to be
    // scrolled to before they can be found. The 12 lines take rows 0 to 11, row 12 carries the
    // title of the barcodes, and rows 13 and 14 are the two barcodes, the second without a photo.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    QTRY_VERIFY(s.shown("reviewRow13"));
    QCOMPARE(textOf(Pages::in(s.item("reviewRow12"), "barcodesTitle")), QStringLiteral("باركود مجهول أبلغ عنه العمال (2)"));
    QVERIFY(!Pages::in(s.item("reviewRow14"), "barcodePhoto")->isVisible());
    s.save(QStringLiteral("count-review-barcodes"));
    s.click(Pages::in(s.item("reviewRow13"), "barcodePhoto"));
    QVERIFY(s.idle());
    // The photo is fetched before it is opened, so the hook's list is polled instead of being read
    // at once.
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(QFileInfo(opened.first()).suffix(), QStringLiteral("png"));
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");

    // Every open question recounted, then the last ones decided so the count may be approved.
    s.click("recountAll");
    QVERIFY(s.idle());
    QTRY_COMPARE(s.text("reviewToast"), QStringLiteral("طُلب إعادة عدّ الصنف، ووصل العمال إشعار"));
    for (const J &line : m->lines()) {
        // Lines decided earlier keep their figure. Each remaining one is approved at the quantity
        // expected when it was counted, which leaves it without a difference, and the wait lets
        // one decision finish before the next is sent.
        if (line["approved"].isNull())
            m->decide(line, line["expectedAtCount"].integer());
        QVERIFY(s.idle());
    }
    QTRY_VERIFY(s.item("approveCount")->isEnabled());
    QVERIFY(!s.shown("blockReason"));
    s.click("approveCount");
    QTRY_VERIFY(s.shown("approveConfirm"));
    s.save(QStringLiteral("count-review-confirm"));
    // "تراجع" changes nothing but the flag; Escape too.
    s.click("approveConfirmNo");
    QTRY_VERIFY(!s.shown("approveConfirm"));
    QVERIFY(m->isOpen());
    s.click("approveCount");
    QTRY_VERIFY(s.shown("approveConfirm"));
    s.key(Qt::Key_Escape);
    QTRY_VERIFY(!m->confirmApprove());
    s.click("approveCount");
    QTRY_VERIFY(s.shown("approveConfirm"));
    s.click("approveConfirmYes");
    QVERIFY(s.idle());
    QTRY_VERIFY(!m->isOpen());
    QCOMPARE(s.text("reviewToast"), QStringLiteral("اعتُمد الجرد وسُوّي المخزون"));
    QTRY_VERIFY(s.shown("reviewStatus"));
    QVERIFY(!s.shown("cancelCount"));
    QVERIFY(!s.shown("approveCount"));
    QCOMPARE(s.text("closedNote"), QStringLiteral("اعتُمد هذا الجرد وسُوّي المخزون."));
    s.save(QStringLiteral("count-review-approved"));
    Attachment::openFile = nullptr;
    NO_WARNINGS(w);
}

void TestReviewDeskView::reviewClosed()
{
    KitTest::Warnings w;
    Pages s;
    QVERIFY(s.signIn(QSize(1180, 728)));
    QVERIFY(s.openReview(ApprovedTask));
    CountReviewModel *m = s.review();
    QVERIFY(m && m->hasReview());
    QVERIFY(s.shown("reviewStatus"));
    // The status is read through its own "shown" property and not through textOf().
    QCOMPARE(s.item("reviewStatus")->property("shown").toString(), QStringLiteral("معتمد"));
    QVERIFY(!s.shown("recountAll"));
    QVERIFY(!s.shown("cancelCount"));
    QTRY_VERIFY(s.shown("reviewRow0"));
    QVERIFY(!Pages::in(s.item("reviewRow0"), "approvedCellBox")->isEnabled());
    // The filter changes the rows, never the figures.
    m->setFilter(QStringLiteral("twice"));
    // The list holds three rows beyond lines(), so its count is compared with the number of lines
    // plus 3, while the figure for lines stays at 12.
    QTRY_COMPARE(s.item("reviewLines")->property("count").toInt(), int(m->lines().size()) + 3);
    QCOMPARE(s.text("stat_lines_number"), QStringLiteral("12"));
    s.save(QStringLiteral("count-review-closed-small"));
    NO_WARNINGS(w);
}

// The sample's storekeeper sees an open count and its desk count, and may recount and save but
// not approve.
void TestReviewDeskView::storekeeperCountsWithoutApproving()
{
    KitTest::Warnings w;
    Pages s;
    QVERIFY(s.signIn(QSize(1440, 900), QStringLiteral("storekeeper")));
    // Confirms the role first, so that the missing approve button below can be put down to it and
    // not to a sign-in as somebody else.
    QCOMPARE(s.shell()->user()["role"].str(), QStringLiteral("Storekeeper"));
    QVERIFY(s.openReview(OpenTask));
    QVERIFY(s.review() && s.review()->hasReview());
    QTRY_VERIFY(s.shown("recountAll"));
    QVERIFY(!s.shown("approveCount"));
    QVERIFY(s.openDesk(OpenDesk));
    QVERIFY(s.desk() && !s.desk()->canApprove());
    NO_WARNINGS(w);
}

// The export button opens the program's save panel with the proposed name; saving writes the
// file there and says where.
void TestReviewDeskView::exportThroughTheSavePanel()
{
    KitTest::Warnings w;
    QTemporaryDir home;
    const QByteArray before = qgetenv("HOME");
    // Set before the shell starts, because the file is looked for directly under this directory
    // once it has been saved.
    qputenv("HOME", home.path().toUtf8());
    Pages s;
    QVERIFY(s.signIn());
    QVERIFY(s.openReview(OpenTask));
    CountReviewModel *m = s.review();
    s.click("exportCount");
    // The panel is searched for from the window's content item, since pageView(), where the other
    // helpers look, covers the page alone.
    QQuickItem *top = s.window()->contentItem();
    QTRY_VERIFY(Pages::in(top, "chooserName") && Pages::in(top, "chooserName")->isVisible());
    QCOMPARE(textOf(Pages::in(top, "chooserTitle")), QStringLiteral("حفظ باسم"));
    QCOMPARE(Bidi::bare(textOf(Pages::in(top, "chooserName"))), QStringLiteral("جرد-INV-2051.csv"));
    s.save(QStringLiteral("count-review-save-panel"));
    s.click(Pages::in(top, "chooserAccept"));
    QTRY_COMPARE(Bidi::bare(m->toastText()), QStringLiteral("صُدّر الجرد إلى جرد-INV-2051.csv"));
    QFile f(QDir(home.path()).filePath(QStringLiteral("جرد-INV-2051.csv")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Shows that the bytes on disk are those csv() gives for the same review; the layout of the
    // CSV itself is not checked here.
    QCOMPARE(f.readAll(), CountReviewModel::csv(*m->review()));
    qputenv("HOME", before);
    NO_WARNINGS(w);
}

void TestReviewDeskView::deskTypeSaveApprove()
{
    KitTest::Warnings w;
    Pages s;
    QVERIFY(s.signIn());
    QVERIFY(s.openDesk(OpenDesk));
    DeskCountModel *m = s.desk();
    QVERIFY(m && m->isOpen());
    QCOMPARE(s.text("deskTitle"), QStringLiteral("جرد القبة"));
    QTRY_VERIFY(s.shown("deskRow1"));
    QQuickItem *row = s.item("deskRow1");
    QCOMPARE(Pages::in(row, "deskDiff")->property("shown").toString(), QStringLiteral("لم يُعدّ"));
    s.click(Pages::in(row, "deskCount"));
    s.type(QStringLiteral("4"));
    // The difference follows the typing, before anything is saved: 4 counted against 6 expected
    // reads as 2 short.
    QTRY_COMPARE(Pages::in(s.item("deskRow1"), "deskDiff")->property("shown").toString(), QStringLiteral("نقص 2"));
    s.save(QStringLiteral("desk-count-typed"));

    // Return saves.
    s.key(Qt::Key_Return);
    QVERIFY(s.idle());
    QTRY_COMPARE(s.text("deskToast"), QStringLiteral("حُفظ العدّ"));

    // A decimal is refused by name, and nothing is sent.
    s.click(Pages::in(s.item("deskRow4"), "deskCount"));
    s.type(QStringLiteral("1.5"));
    s.click("deskSave");
    QTRY_COMPARE(s.text("deskError"), QStringLiteral("العدد المكتوب لـ«عجّانة 5 لتر» ليس عدداً صحيحاً."));
    // Replaces the refused 1.5 through the model. Index 4 is the row the view names deskRow4, and
    // with a whole number there the approval can go ahead.
    m->setCountedAt(4, QStringLiteral("2"));

    s.click("deskApprove");
    QTRY_VERIFY(s.shown("deskApproveConfirm"));
    s.save(QStringLiteral("desk-count-confirm"));
    s.click("deskApproveConfirmYes");
    QVERIFY(s.idle());
    QTRY_VERIFY(!m->isOpen());
    QCOMPARE(s.text("deskToast"), QStringLiteral("اعتُمد الجرد وسُوّي المخزون"));
    QVERIFY(!s.shown("deskFooter"));
    QVERIFY(!Pages::in(s.item("deskRow1"), "deskCount")->isEnabled());
    s.save(QStringLiteral("desk-count-approved"));
    NO_WARNINGS(w);
}

// The test class is declared in a source file, so its moc output has to be included after it, as
// the next line does; without it the Q_OBJECT class does not link.
QTEST_MAIN(TestReviewDeskView)
#include "tst_review_desk_view.moc"
