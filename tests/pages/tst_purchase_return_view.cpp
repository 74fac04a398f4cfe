// The purchase return page in the shell, against the sample server: reached from the purchases
// page, an invoice picked, pieces ticked and a quantity stepped, the draft saved by itself, then
// approved; and a draft whose piece has since been sold. Any QML warning fails the test;
// screenshots go to the build folder.

#include "ShellScene.h"

#include "Bidi.h"
#include "PTyping.h"
#include "PurchaseReturnModel.h"

#include <QQuickStyle>
#include <QtTest>

// Drives the return page through a real shell window: each test starts its own, clicks items found
// by object name, and then checks both what is drawn and what the model holds. ReturnPage does the
// lookups and clicks, while TestPurchaseReturnView holds the scenarios. Work on the page happens
// partly after the click, so a step waits for its result with settle or a QTRY macro before the
// next one builds on it. Checks that something is absent come after such a wait, otherwise they
// could pass before the page has changed.
Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

const QString wardrobe = QStringLiteral("7e000000-0000-4000-8000-000000000012");

struct ReturnPage : Screen
{
    bool open(QSize at = QSize(1440, 900))
    {
        PTyping::scale = 0.2;
        size = at;
        if (!start(QStringLiteral("admin"), QStringLiteral("admin123")))
            return false;
        QTest::qWait(100);
        return true;
    }

    // The cast gives null while another kind of page is current, so the tests also use this to
    // tell that the return page has arrived or has been left.
    PurchaseReturnModel *model() const { return dynamic_cast<PurchaseReturnModel *>(shell()->page().get()); }

    // Looks inside the current page only and wants the item visible, so a match elsewhere in the
    // window does not count as having arrived.
    bool settledOn(const QString &name) const
    {
        QQuickItem *view = pageView();
        return view && findItem(view, name) && findItem(view, name)->isVisible();
    }
    // The current page is searched first, so its item wins over one of the same name elsewhere;
    // the whole window is the fallback for names the page does not hold.
    QQuickItem *item(const QString &name) const
    {
        if (QQuickItem *view = pageView())
            if (QQuickItem *found = findItem(view, name))
                return found;
        return findItem(window()->contentItem(), name);
    }
    // Null stands for both missing and hidden, so a negated check passes in either case.
    QQuickItem *shown(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i && i->isVisible() ? i : nullptr;
    }
    QQuickItem *under(const QString &parent, const QString &name) const
    {
        QQuickItem *p = item(parent);
        return p ? findItem(p, name) : nullptr;
    }
    // Declaring click by name below hides the base overloads, so this one forwards to them;
    // without the Screen:: prefix it would call itself.
    void click(QQuickItem *i) const { Screen::click(i); }
    void click(const QString &name) const { click(item(name)); }
    void save(const QString &name)
    {
        QTest::qWait(250);
        Screen::save(name);
    }
};

} // namespace

class TestPurchaseReturnView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, since the style has to be chosen before any QML using Qt
    // Quick Controls is loaded.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }

    // Each column title of the lines table reads on one line, whole, at the smallest window
    // and a common one.
    void columnTitlesOnOneLine_data()
    {
        // The column name must match the QFETCH variable in the test, which runs once per row.
        QTest::addColumn<QSize>("size");
        QTest::newRow("1180") << QSize(1180, 760);
        QTest::newRow("1440") << QSize(1440, 900);
    }
    void columnTitlesOnOneLine()
    {
        QFETCH(QSize, size);
        // Declared before the page, so it already exists while the shell starts and is destroyed
        // after the page.
        KitTest::Warnings w;
        ReturnPage s;
        QVERIFY(s.open(size));
        s.click(QStringLiteral("nav_purch"));
        QVERIFY(s.settle([&] { return s.settledOn(QStringLiteral("newReturn")); }, QStringLiteral("newReturn")));
        s.click(QStringLiteral("newReturn"));
        QVERIFY(s.settle([&] { return s.model() && s.settledOn(QStringLiteral("returnPicker")); }, QStringLiteral("returnPicker")));
        QTRY_VERIFY(s.shown(QStringLiteral("pickRow0")));
        s.click(QStringLiteral("pickRow0"));
        QTRY_VERIFY(s.shown(QStringLiteral("returnLine0")));
        QVERIFY(s.still(s.item(QStringLiteral("returnLines"))));
        // Titles are matched by their exact text, so rewording one on the page means changing it
        // here too.
        const QStringList titles = {QStringLiteral("الصنف"), QStringLiteral("اشتُري · رُدّ"), QStringLiteral("يمكن ردّه"),
                                    QStringLiteral("تكلفة القطعة"), QStringLiteral("كمية الرد"), QStringLiteral("قيمة الرد")};
        QStringList seen, faults;
        // A std::function rather than auto, because the lambda calls itself for the children.
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            if (i->inherits("QQuickText") && titles.contains(i->property("text").toString()) && i->isVisible()) {
                const QString t = i->property("text").toString();
                seen << t;
                // A title cut short can still count as one line, so truncation is checked as well.
                // Faults are collected, so one run reports every bad title.
                if (i->property("lineCount").toInt() != 1 || i->property("truncated").toBool())
                    faults << QStringLiteral("«%1» takes %2 lines in %3").arg(t).arg(i->property("lineCount").toInt()).arg(i->width());
            }
            for (QQuickItem *c : i->childItems())
                walk(c);
        };
        walk(s.item(QStringLiteral("returnLines")));
        // Without this count, a walk that found no titles would leave faults empty and pass; five
        // found out of six fails here.
        QCOMPARE(seen.size(), titles.size());
        // Every column in the card: the wider title takes no column out of sight.
        QQuickItem *side = s.item(QStringLiteral("returnLinesScroll"));
        QVERIFY(side);
        // Half a pixel is allowed for fractional layout: 1000.4 in 1000 passes, 1000.6 does not.
        QVERIFY2(side->property("contentWidth").toReal() <= side->width() + 0.5,
                 qPrintable(QStringLiteral("the table is %1 wide in %2").arg(side->property("contentWidth").toReal()).arg(side->width())));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The width in the name keeps one row's picture from overwriting the other's.
        s.save(QStringLiteral("return-titles-%1").arg(size.width()));
        NO_WARNINGS(w);
    }

    void pickEditApprove()
    {
        KitTest::Warnings w;
        ReturnPage s;
        QVERIFY(s.open());
        s.click(QStringLiteral("nav_purch"));
        QVERIFY(s.settle([&] { return s.settledOn(QStringLiteral("newReturn")); }, QStringLiteral("newReturn")));
        s.click(QStringLiteral("newReturn"));
        QVERIFY(s.settle([&] { return s.model() && s.settledOn(QStringLiteral("returnPicker")); }, QStringLiteral("returnPicker")));
        QTRY_VERIFY(s.shown(QStringLiteral("pickRow0")));
        QVERIFY(!s.shown(QStringLiteral("closePicker")));
        QVERIFY(!s.shown(QStringLiteral("printButton")));
        QCOMPARE(textOf(s.item(QStringLiteral("returnStatus"))), QStringLiteral("مسودة"));
        s.save(QStringLiteral("return-picker"));

        // Searching by the invoice's number narrows the list to it.
        s.click(QStringLiteral("pickSearch"));
        // Keys go to the window, so the search field must have been clicked first.
        type(s.window(), QStringLiteral("0131"));
        PurchaseReturnModel *m = s.model();
        // Waiting for a single row matters: clicking pickRow0 earlier could pick the first invoice
        // of the unfiltered list.
        QTRY_COMPARE(m->pickRows().size(), 1);
        s.click(QStringLiteral("pickRow0"));
        QTRY_VERIFY(s.shown(QStringLiteral("returnLines")));
        QVERIFY(s.shown(QStringLiteral("printButton")));
        QCOMPARE(textOf(s.item(QStringLiteral("sourceTitle"))), QStringLiteral("رقم ACH-2026-0131 · مؤسسة الأمل للتجهيزات المنزلية"));
        // Picking an invoice alone shows neither a save status nor a cancel action; both are
        // expected further down, once the edits have been saved.
        QVERIFY(!s.shown(QStringLiteral("saveStatus")));
        QVERIFY(!s.shown(QStringLiteral("cancelReturn")));

        // The fridge: its sold piece does nothing, its first piece in stock is ticked.
        QQuickItem *fridge = s.item(QStringLiteral("returnLine0"));
        QVERIFY(fridge);
        s.click(Screen::findItem(fridge, QStringLiteral("chip2")));   // sold
        QCOMPARE(m->totalQty(), 0);
        s.click(Screen::findItem(fridge, QStringLiteral("chip0")));
        QTRY_COMPARE(m->lines().first().qty, 1);
        // The wardrobe, by quantity: two up.
        QQuickItem *wardrobeRow = s.item(QStringLiteral("returnLine1"));
        QQuickItem *plus = Screen::findItem(Screen::findItem(wardrobeRow, QStringLiteral("stepper")), QStringLiteral("stepPlus"));
        s.click(plus);
        s.click(plus);
        QTRY_COMPARE(m->lines()[1].qty, 2);
        // Two pieces at 19,050.00 make 38,100.00. The expected text includes the left-to-right
        // mark; the escape takes exactly four hex digits, so the 38 after it is plain text.
        QCOMPARE(textOf(Screen::findItem(wardrobeRow, QStringLiteral("lineValue"))), QStringLiteral("\u200E38,100.00 DA"));
        // The air conditioner has nothing in stock, the pots went back in full.
        QCOMPARE(textOf(Screen::findItem(s.item(QStringLiteral("returnLine2")), QStringLiteral("noneLeft"))), QStringLiteral("لا قطع في المخزن"));
        QCOMPARE(textOf(Screen::findItem(s.item(QStringLiteral("returnLine3")), QStringLiteral("noneLeft"))), QStringLiteral("رُدّ كله سابقاً"));
        // A note typed in its field.
        s.click(QStringLiteral("noteField"));
        type(s.window(), QStringLiteral("ok 2"));
        QTRY_COMPARE(m->note(), QStringLiteral("ok 2"));
        // Waits for the automatic save to finish, so the check mark, the cancel action and the
        // approval below all meet a stored draft.
        QTRY_COMPARE(textOf(s.item(QStringLiteral("saveStatusText"))), QStringLiteral("حُفظ تلقائياً"));
        QVERIFY(s.shown(QStringLiteral("saveStatusCheck")));
        QVERIFY(s.shown(QStringLiteral("cancelReturn")));
        s.save(QStringLiteral("return-editing"));

        // Approved: the finished return replaces the lines, the actions go.
        s.click(QStringLiteral("approveButton"));
        QTRY_VERIFY(s.shown(QStringLiteral("returnDone")));
        QVERIFY(!s.shown(QStringLiteral("returnLines")));
        QVERIFY(!s.shown(QStringLiteral("returnActions")));
        QVERIFY(!s.shown(QStringLiteral("printButton")));
        QCOMPARE(textOf(s.item(QStringLiteral("returnStatus"))), QStringLiteral("معتمد"));
        // Only the start is compared, leaving the rest of the return number open.
        QVERIFY(textOf(s.item(QStringLiteral("returnTitle"))).startsWith(QStringLiteral("مردود مشتريات RET-2026-")));
        QVERIFY(Bidi::bare(m->toastText()).startsWith(QStringLiteral("اعتُمد المردود")));
        QTRY_VERIFY(s.shown(QStringLiteral("doneRow1")));
        s.save(QStringLiteral("return-done"));
        NO_WARNINGS(w);
    }

    // A draft holding a piece sold since: ticked and clickable, its state still struck; the
    // back link returns to the page that opened it.
    void draftWithASoldPiece()
    {
        KitTest::Warnings w;
        ReturnPage s;
        QVERIFY(s.open());
        s.click(QStringLiteral("nav_purch"));
        QVERIFY(s.settle([&] { return s.settledOn(QStringLiteral("newReturn")); }, QStringLiteral("newReturn")));
        // Pushed straight onto the shell, skipping the picker. The purchases page is opened first
        // so that the back link has a page to return to.
        s.shell()->push(PageModel::make<PurchaseReturnModel>(s.shell(), std::nullopt, QStringLiteral("9f000000-0000-4000-8000-000000000002"),
                                                             std::nullopt));
        QVERIFY(s.settle([&] { return s.model() && s.settledOn(QStringLiteral("returnLines")); }, QStringLiteral("returnLines")));
        PurchaseReturnModel *m = s.model();
        QTRY_VERIFY(!m->isBusy());
        QQuickItem *sold = Screen::findItem(s.item(QStringLiteral("returnLine0")), QStringLiteral("chip2"));
        QVERIFY(sold);
        QCOMPARE(sold->opacity(), 1.0);
        QCOMPARE(textOf(Screen::findItem(sold, QStringLiteral("chipState"))), QStringLiteral("بيعت"));
        QCOMPARE(textOf(s.item(QStringLiteral("saveStatusText"))), QStringLiteral("حُفظ تلقائياً"));
        s.save(QStringLiteral("return-draft"));
        s.click(sold);
        QTRY_COMPARE(m->lines().first().qty, 0);
        // Looked up again only after the quantity has reached 0, because the earlier pointer
        // belongs to a chip that the change replaces.
        sold = Screen::findItem(s.item(QStringLiteral("returnLine0")), QStringLiteral("chip2"));   // the chips are made anew
        QTRY_COMPARE(sold->property("checked").toBool(), false);
        QCOMPARE(sold->opacity(), 1.0);   // still one the draft may tick again
        s.click(QStringLiteral("returnBack"));
        QTRY_VERIFY(!s.model());
        NO_WARNINGS(w);
    }
};

// The test class is declared in this source file, so its generated moc code has to be included
// here, after the class.
QTEST_MAIN(TestPurchaseReturnView)
#include "tst_purchase_return_view.moc"
