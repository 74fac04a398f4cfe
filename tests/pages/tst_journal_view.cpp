// The journal page in the shell, against the sample server, on a real display: the months,
// entries and trial balance; paging and the source switch; a locked month reopened with a
// reason; a manual entry typed and posted with mouse and keyboard; the smallest window. Any QML
// warning fails the test; screenshots go to the build folder.

#include "ShellScene.h"

#include "JournalModel.h"

#include <QQuickStyle>
#include <QtTest>

// Statically linked QML modules are registered only when their plugins are imported like this;
// without these lines the QML imports of the views and pages would not resolve at run time.
Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

// Adds lookup by object name to Screen. Its click(QString) hides Screen's click on an item, hence
// the qualified calls and the separate press() for an item already at hand.
struct Pages : Screen
{
    bool open(QSize at = QSize(1440, 900), bool byMenu = true)
    {
        size = at;
        if (!start(QStringLiteral("admin"), QStringLiteral("admin123")))
            return false;
        QTest::qWait(100);
        // In a small window the entry lies below the menu's fold.
        QQuickItem *entry = Screen::item(QStringLiteral("nav_jrnl"));
        // Navigates by key when the menu is not wanted or its entry is not found. Either way the
        // result depends on the shell reporting the journal as its active page.
        if (byMenu && entry)
            Screen::click(entry);
        else
            shell()->navigate(QStringLiteral("jrnl"));
        return settle([&] { return shell()->activeKey() == QLatin1String("jrnl"); }, QStringLiteral("the journal"));
    }
    // True once the view on display is bound to the shell's current page object, so a view still
    // bound to another page does not count.
    bool settled() const
    {
        QQuickItem *v = pageView();
        return v && v->property("page").value<QObject *>() == shell()->pageObject();
    }
    // The pointer is not owned and is good only while the shell holds this page. It is null when
    // the current page is of another type.
    JournalModel *m() const { return dynamic_cast<JournalModel *>(shell()->page().get()); }
    bool idle() const { return settle({}); }
    QQuickItem *item(const QString &name) const { return findItem(pageView(), name); }
    // Null both for an item that does not exist and for one that is hidden, so
    // QVERIFY(!shown(...)) accepts either.
    QQuickItem *shown(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i && i->isVisible() ? i : nullptr;
    }
    QString text(const QString &name) const { return textOf(item(name)); }
    // Waits for the item to be created. QTRY_VERIFY2 leaves with a bare return when the time runs
    // out, so this helper has to be void.
    void click(const QString &name) const
    {
        QTRY_VERIFY2(item(name), qPrintable(name));
        QQuickItem *i = item(name);
        Screen::click(i);
    }
    void press(QQuickItem *i) const { Screen::click(i); }
    // The month cells, in the order of the reply.
    QList<QQuickItem *> cells() const
    {
        // Children without a valid `period` property are left out, so indexes and counts refer to
        // months alone.
        QList<QQuickItem *> out;
        for (QQuickItem *c : item(QStringLiteral("monthCells"))->childItems())
            if (c->property("period").isValid())
                out.append(c);
        return out;
    }
    void save(const QString &name)
    {
        QTest::qWait(200);
        Screen::save(name);
    }
};

// This page runs on the real date rather than a pinned one, so the expected month is worked out at
// run time.
QString currentMonth()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
}

} // namespace

class TestJournalView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The style has to be chosen before any QML that uses the controls is loaded, and
    // initTestCase() runs ahead of the tests.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void monthsEntriesAndTrial();
    void lockedMonthReopened();
    void manualEntry();
    void smallestWindow();
    void entriesHoldTheirTexts_data();
    void entriesHoldTheirTexts();
};

void TestJournalView::monthsEntriesAndTrial()
{
    // Declared before Pages, so it is there while the page loads and outlives the window. On a
    // failed open() its texts become the failure message.
    KitTest::Warnings w;
    Pages s;
    QVERIFY2(s.open(), qPrintable(w.all().join(QLatin1Char('\n'))));
    JournalModel *m = s.m();
    QVERIFY(m);
    QCOMPARE(m->month(), currentMonth());
    QCOMPARE(s.text(QStringLiteral("journalTitle")), QStringLiteral("القيود وإقفال الأشهر"));
    QCOMPARE(s.text(QStringLiteral("entriesTitle")), QStringLiteral("قيود ") + m->monthLabel());
    QCOMPARE(s.text(QStringLiteral("lockText")), QStringLiteral("مفتوح للتسجيل"));

    // Six months, the shown one alone framed; the two oldest locked.
    const auto cells = s.cells();
    QCOMPARE(cells.size(), 6);
    int framed = 0;
    for (QQuickItem *c : cells)
        framed += c->property("selected").toBool() ? 1 : 0;
    QCOMPARE(framed, 1);
    // The cells run from newest to oldest: the first is the current month, open, and the last one
    // is locked.
    QVERIFY(cells.first()->property("selected").toBool());
    QCOMPARE(s.findItem(cells.last(), QStringLiteral("monthIcon"))->property("kind").toString(), QStringLiteral("lock"));
    QCOMPARE(s.findItem(cells.first(), QStringLiteral("monthIcon"))->property("kind").toString(), QStringLiteral("pencil"));
    QCOMPARE(textOf(s.findItem(cells.first(), QStringLiteral("monthCount"))), QStringLiteral("34 قيد"));

    // 34 entries: two pages.
    QCOMPARE(s.text(QStringLiteral("pageText")), QStringLiteral("1 – 30 من 34"));
    QTRY_VERIFY(s.item(QStringLiteral("entry0")));
    // Checked on its own because two empty texts would also pass the comparison that follows.
    QVERIFY(!s.text(QStringLiteral("trialDebit")).isEmpty());
    QCOMPARE(s.text(QStringLiteral("trialDebit")), s.text(QStringLiteral("trialCredit")));
    QVERIFY(s.shown(QStringLiteral("lockCard")));
    QVERIFY(s.shown(QStringLiteral("lockMonth")));
    s.save(QStringLiteral("journal"));

    // Page 2 runs from 31 to min(60, 34) = 34. The second click there must change nothing, as 2 ×
    // 30 is not below 34.
    s.click(QStringLiteral("nextPage"));
    QVERIFY(s.idle());
    QTRY_COMPARE(s.text(QStringLiteral("pageText")), QStringLiteral("31 – 34 من 34"));
    s.click(QStringLiteral("nextPage"));
    QVERIFY(s.idle());
    QCOMPARE(m->page(), 2);
    s.click(QStringLiteral("previousPage"));
    QVERIFY(s.idle());
    QTRY_COMPARE(s.text(QStringLiteral("pageText")), QStringLiteral("1 – 30 من 34"));

    // The source switch: manual entries only.
    QQuickItem *sw = s.item(QStringLiteral("sourceSwitch"));
    // Emits the switch's own signal, so the path is tested from that signal to the reloaded
    // entries, not the mouse handling.
    QMetaObject::invokeMethod(sw, "edited", Q_ARG(QString, QStringLiteral("manual")));
    QVERIFY(s.idle());
    QCOMPARE(m->source(), QStringLiteral("manual"));
    for (const J &e : m->entries())
        QCOMPARE(e["source"].str(), QStringLiteral("manual"));
    NO_WARNINGS(w);
}

void TestJournalView::lockedMonthReopened()
{
    KitTest::Warnings w;
    Pages s;
    QVERIFY(s.open());
    JournalModel *m = s.m();
    s.press(s.cells().last());
    QVERIFY(s.idle());
    QTRY_VERIFY(s.cells().last()->property("selected").toBool());
    QVERIFY(!s.cells().first()->property("selected").toBool());
    // A locked month offers reopening in place of locking; the two buttons are not shown together.
    QTRY_VERIFY(s.shown(QStringLiteral("reopenMonth")));
    QVERIFY(!s.shown(QStringLiteral("lockMonth")));
    // Only the start is compared, since who locked the month and why comes from the sample data.
    QVERIFY(s.text(QStringLiteral("lockText")).startsWith(QStringLiteral("مقفل · ")));

    // A blank reason is refused on the page; a typed one reopens the month.
    s.click(QStringLiteral("reopenMonth"));
    QTRY_VERIFY(s.shown(QStringLiteral("reopenReason")));
    s.click(QStringLiteral("confirmReopen"));
    QTRY_VERIFY(s.shown(QStringLiteral("journalError")));
    QCOMPARE(m->errorText(), QStringLiteral("اكتب سبب إعادة الفتح."));
    // The click gives the field the keyboard focus, so the keys sent to the window end up in it.
    s.click(QStringLiteral("reopenReason"));
    type(s.window(), QStringLiteral("fix"));
    QTRY_COMPARE(m->reopenReason(), QStringLiteral("fix"));
    s.save(QStringLiteral("journal-reopen"));
    s.click(QStringLiteral("confirmReopen"));
    QVERIFY(s.idle());
    QTRY_VERIFY(s.shown(QStringLiteral("lockMonth")));
    QVERIFY(!s.shown(QStringLiteral("reopenReason")));
    QVERIFY(s.shown(QStringLiteral("journalToast")));
    // The cell is looked up again on each try, so the check follows the cells even if the reload
    // builds new ones.
    QTRY_COMPARE(s.findItem(s.cells().last(), QStringLiteral("monthIcon"))->property("kind").toString(), QStringLiteral("pencil"));
    NO_WARNINGS(w);
}

void TestJournalView::manualEntry()
{
    KitTest::Warnings w;
    Pages s;
    QVERIFY(s.open());
    JournalModel *m = s.m();
    s.click(QStringLiteral("addEntry"));
    QTRY_VERIFY(s.shown(QStringLiteral("manualEntry")));
    QTRY_VERIFY(s.item(QStringLiteral("draftLine1")));
    // Two empty lines give 0 on both sides, which does not count as balanced: the save is disabled
    // and the badge reads "Late".
    QVERIFY(!s.item(QStringLiteral("saveEntry"))->isEnabled());
    QCOMPARE(s.item(QStringLiteral("balanceBadge"))->property("status").toString(), QStringLiteral("Late"));
    // Escape closes the editor; the button opens it again.
    s.click(QStringLiteral("descriptionField"));
    s.key(Qt::Key_Escape);
    QTRY_VERIFY(!s.shown(QStringLiteral("manualEntry")));
    s.click(QStringLiteral("addEntry"));
    QTRY_VERIFY(s.shown(QStringLiteral("manualEntry")));

    // The first line's account by the mouse.
    QQuickItem *line0 = s.item(QStringLiteral("draftLine0"));
    // Each draft line has items with the same names, so the lookup starts from the line's own item
    // and not from the page.
    QQuickItem *picker0 = s.findItem(line0, QStringLiteral("linePicker"));
    s.press(picker0);
    QTRY_VERIFY(picker0->property("open").toBool());
    QTest::qWait(200);
    s.save(QStringLiteral("journal-picker"));
    QQuickItem *list = nullptr;
    // Searched from the window's content item, so the list is found even when it opens outside the
    // page's own tree. The assignment inside the macro repeats the lookup until it succeeds and
    // keeps the result.
    QTRY_VERIFY((list = s.findItem(s.window()->contentItem(), QStringLiteral("accountList"))));
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = s.findItem(list, QStringLiteral("accountRow"))));
    s.press(row);
    QTRY_VERIFY(!picker0->property("open").toBool());
    const QString firstCode = m->accounts().first()["code"].str();
    QCOMPARE(*m->draft()[0].account, firstCode);
    QVERIFY(s.findItem(picker0, QStringLiteral("accountLabel"))->isVisible());

    // The description, then the amounts by the keyboard: Tab walks the form in reading order.
    s.click(QStringLiteral("descriptionField"));
    type(s.window(), QStringLiteral("test"));
    // tab() gives the name of the item that has the focus after the key, so this sequence fixes
    // the whole focus order, the remove button included.
    QCOMPARE(KitTest::tab(s.window()), QStringLiteral("linePicker"));
    QCOMPARE(KitTest::tab(s.window()), QStringLiteral("lineDebit"));
    type(s.window(), QStringLiteral("1250.5"));
    QCOMPARE(KitTest::tab(s.window()), QStringLiteral("lineCredit"));
    QCOMPARE(KitTest::tab(s.window()), QStringLiteral("removeLine"));
    QCOMPARE(KitTest::tab(s.window()), QStringLiteral("linePicker"));
    // Space opens the second line's picker; the arrows walk it, Return takes the row; the focus
    // comes back.
    s.key(Qt::Key_Space);
    QQuickItem *picker1 = s.findItem(s.item(QStringLiteral("draftLine1")), QStringLiteral("linePicker"));
    QTRY_VERIFY(picker1->property("open").toBool());
    QTest::qWait(100);
    // The first Down lands on the first row, so three presses reach index 2, the account compared
    // below.
    for (int i = 0; i < 3; ++i)
        s.key(Qt::Key_Down);
    s.key(Qt::Key_Return);
    QTRY_VERIFY(!picker1->property("open").toBool());
    QCOMPARE(m->draft()[1].account.value_or(QString()), m->accounts().at(2)["code"].str());
    QTRY_COMPARE(KitTest::focusedName(s.window()), QStringLiteral("linePicker"));
    QCOMPARE(KitTest::tab(s.window()), QStringLiteral("lineDebit"));
    QCOMPARE(KitTest::tab(s.window()), QStringLiteral("lineCredit"));
    // Spelled differently from the debit on purpose: 1250.5 and 1250.50 are both 125050 cents.
    type(s.window(), QStringLiteral("1250.50"));
    QTRY_COMPARE(m->draftBalance(), QStringLiteral("متوازن"));
    QCOMPARE(s.item(QStringLiteral("balanceBadge"))->property("status").toString(), QStringLiteral("Matched"));
    QVERIFY(s.item(QStringLiteral("saveEntry"))->isEnabled());

    // A third line with an amount and no account holds the save back.
    s.click(QStringLiteral("addLine"));
    QTRY_VERIFY(s.item(QStringLiteral("draftLine2")));
    s.press(s.findItem(s.item(QStringLiteral("draftLine2")), QStringLiteral("lineDebit")));
    type(s.window(), QStringLiteral("5"));
    // The two sides are still equal, because a line without an account counts for neither. The
    // save is held back by the amount that would otherwise not be posted.
    QTRY_VERIFY(!s.item(QStringLiteral("saveEntry"))->isEnabled());
    s.save(QStringLiteral("journal-editor"));
    s.press(s.findItem(s.item(QStringLiteral("draftLine2")), QStringLiteral("removeLine")));
    QTRY_VERIFY(s.item(QStringLiteral("saveEntry"))->isEnabled());

    // Return in a field posts the balanced entry.
    const int before = int(m->data().value_or(J())["total"].integer());
    s.press(s.findItem(s.item(QStringLiteral("draftLine1")), QStringLiteral("lineCredit")));
    s.key(Qt::Key_Return);
    QVERIFY(s.idle());
    QTRY_VERIFY(!s.shown(QStringLiteral("manualEntry")));
    QCOMPARE(s.text(QStringLiteral("journalToast")), QStringLiteral("سُجّل القيد اليدوي."));
    // The total comes from the reloaded list, so a rise by one shows both that the entry was
    // stored and that the page was loaded again.
    QTRY_COMPARE(int(m->data().value_or(J())["total"].integer()), before + 1);
    QCOMPARE(m->entries().first()["description"].str(), QStringLiteral("test"));
    NO_WARNINGS(w);
}

// At the smallest window the amounts keep every digit and the page keeps inside its area.
void TestJournalView::smallestWindow()
{
    KitTest::Warnings w;
    Pages s;
    QVERIFY(s.open(QSize(1180, 760), false));
    QTRY_VERIFY(s.item(QStringLiteral("entry0")));
    QVERIFY(s.still(s.item(QStringLiteral("entry0"))));   // laid out
    for (const char *name : {"entryTotal", "entryLineDebit", "entryLineCredit", "trialDebit", "trialCredit", "trialDebitCell"}) {
        QQuickItem *t = s.item(QString::fromLatin1(name));
        QVERIFY2(t, name);
        // implicitWidth is the room the text asks for; if it passes the width given, digits are
        // cut or run over. Half a pixel is allowed for rounding.
        QVERIFY2(t->property("implicitWidth").toReal() <= t->width() + 0.5, name);
    }
    QQuickItem *page = s.pageView();
    for (const char *name : {"addEntry", "entriesCard", "lockCard", "trialCard", "sourceSwitch"}) {
        QQuickItem *i = s.item(QString::fromLatin1(name));
        // An item's x is relative to its parent, so its rectangle is mapped to the page before the
        // edges are compared.
        const QRectF r = i->mapRectToItem(page, QRectF(0, 0, i->width(), i->height()));
        QVERIFY2(r.left() >= 0 && r.right() <= page->width() + 0.5, name);
    }
    s.save(QStringLiteral("journal-small"));

    // With the entry editor open the entries keep more than one entry above the pager: the page
    // scrolls to them rather than squeeze the list.
    s.click(QStringLiteral("addEntry"));
    QTRY_VERIFY(s.shown(QStringLiteral("manualEntry")));
    QQuickItem *scroll = s.item(QStringLiteral("journalPageScroll"));
    QVERIFY(scroll);
    // The content height less the visible height is the furthest offset, which puts the page at
    // its end.
    scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
    QTRY_VERIFY(s.shown(QStringLiteral("entry1")));
    QVERIFY(s.still(s.item(QStringLiteral("entry1"))));
    // isVisible() says nothing about clipping: a row scrolled out of view still reports true.
    // Comparing rectangles with both the list and the window shows that the two entries can really
    // be seen.
    const QRectF list = KitTest::sceneRect(s.item(QStringLiteral("entryList")));
    const QRectF window(QPointF(0, 0), s.window()->size());
    for (const char *name : {"entry0", "entry1"}) {
        const QRectF r = KitTest::sceneRect(s.item(QString::fromLatin1(name)));
        QVERIFY2(list.contains(r) && window.contains(r), name);
    }
    for (const char *name : {"previousPage", "nextPage"})
        QVERIFY2(window.contains(KitTest::sceneRect(s.item(QString::fromLatin1(name)))), name);
    s.save(QStringLiteral("journal-small-editor"));
    NO_WARNINGS(w);
}

void TestJournalView::entriesHoldTheirTexts_data()
{
    QTest::addColumn<int>("letters");   // every text of every reply at least this long; 0: as they are
    QTest::addColumn<bool>("longNumbers");   // the entries' numbers and statuses 300 letters long too
    QTest::addColumn<QSize>("at");
    QTest::newRow("plain, 1180") << 0 << false << QSize(1180, 760);
    QTest::newRow("300 letters, 1180") << 300 << false << QSize(1180, 760);
    QTest::newRow("300 letters, 1920") << 300 << false << QSize(1920, 1080);
    QTest::newRow("long numbers, 1180") << 0 << true << QSize(1180, 760);
}

// An entry's number, description, status and total each keep a place of their own inside the
// entries card, however long the server's texts: the total whole, the number whole when it is
// an ordinary one.
void TestJournalView::entriesHoldTheirTexts()
{
    QFETCH(int, letters);
    QFETCH(bool, longNumbers);
    QFETCH(QSize, at);
    KitTest::Warnings w;
    Pages s;
    // The replies are altered before open(), since the page reads them as it loads.
    if (letters > 0)
        s.server.spoilEvery(SampleServer::longTexts(letters));
    if (longNumbers) {
        s.server.spoil(QStringLiteral("api/finance/journal"), [](const J &reply) {
            // One letter repeated 300 times has no space in it, so word wrapping finds no place to
            // break the text.
            const QString tail(300, QChar(0x0645));
            J::Array entries;
            for (const J &e : reply["entries"].rawArr()) {
                // Works on a copy of the entry and replaces two members; the others stay as the
                // server sent them.
                J::Object o = e.rawObj();
                o.insert(QStringLiteral("no"), J(e["no"].str() + tail));
                o.insert(QStringLiteral("status"), J(e["status"].str() + tail));
                entries.append(J(o));
            }
            J::Object out = reply.rawObj();
            out.insert(QStringLiteral("entries"), J(entries));
            return J(out);
        });
    }
    QVERIFY2(s.open(at, false), qPrintable(w.all().join(QLatin1Char('\n'))));
    QTRY_VERIFY(s.shown(QStringLiteral("entry0")));
    QVERIFY(KitTest::still(s.item(QStringLiteral("entry0"))));
    QQuickItem *card = s.item(QStringLiteral("entryList"));
    // Climbs from the list to the nearest card around it. It ends at null when there is none,
    // which the next check reports.
    while (card && !KitTest::isCard(card))
        card = card->parentItem();
    QVERIFY(card);
    const QRectF frame = KitTest::sceneRect(card).adjusted(-0.5, -0.5, 0.5, 0.5);
    int checked = 0;
    for (int i = 0; i < 3; ++i) {
        QQuickItem *entry = s.shown(QStringLiteral("entry%1").arg(i));
        // An entry that was not created or is hidden at this size is passed over; `checked` makes
        // sure that at least one was measured.
        if (!entry)
            continue;
        ++checked;
        QList<QRectF> parts;
        for (const char *name : {"entryNo", "entryDescription", "entryStatus", "entryTotal"}) {
            QQuickItem *t = KitTest::findItem(entry, QString::fromLatin1(name));
            QVERIFY2(t, name);
            // A text's box can be wider than its letters, so texts are measured by what is drawn
            // and other items by their box.
            const QRectF ink = t->inherits("QQuickText") ? KitTest::inkRect(t) : KitTest::sceneRect(t);
            QVERIFY2(frame.contains(ink), qPrintable(QStringLiteral("entry %1: %2 from %3 to %4, the card %5 to %6")
                                                         .arg(i).arg(QString::fromLatin1(name)).arg(ink.left())
                                                         .arg(ink.right()).arg(frame.left()).arg(frame.right())));
            // Each part is compared with those before it, so the four parts give 1 + 2 + 3 = 6
            // pairs. Shrinking the rectangle by a pixel on each side lets neighbours touch without
            // counting as an overlap.
            for (const QRectF &other : parts)
                QVERIFY2(!ink.adjusted(1, 1, -1, -1).intersects(other), qPrintable(QStringLiteral("entry %1: %2 over another part").arg(i).arg(QString::fromLatin1(name))));
            parts << ink;
        }
        // `truncated` turns true once a text is elided. The total must be whole in each row of
        // data, the number only where the replies were left as they are.
        QVERIFY(!KitTest::findItem(entry, QStringLiteral("entryTotal"))->property("truncated").toBool());
        if (letters == 0 && !longNumbers)
            QVERIFY(!KitTest::findItem(entry, QStringLiteral("entryNo"))->property("truncated").toBool());
    }
    QVERIFY(checked > 0);
    // Each row of data gets a picture of its own: 300 letters at 1180 wide is saved as
    // journal-long-1180, at 1920 as journal-long-1920.
    s.save(longNumbers ? QStringLiteral("journal-long-numbers") : letters > 0 ? QStringLiteral("journal-long-%1").arg(at.width())
                                                                            : QStringLiteral("journal-plain-1180"));
    NO_WARNINGS(w);
}

// Starts an application with GUI support, which the windows, the mouse and the keyboard events
// need.
QTEST_MAIN(TestJournalView)
#include "tst_journal_view.moc"
