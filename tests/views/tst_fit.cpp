// The pages at the window's smallest size and at a large one: no figure (money, count, date)
// is elided or cut, and no text runs past the card it sits in. Names may give way; figures
// never do.

#include "HolderFit.h"
#include "TableFit.h"
#include "ShellScene.h"

#include "CamTestModel.h"
#include "CountReviewModel.h"
#include "CountsModel.h"
#include "ChequeModel.h"
#include "CustomerFileModel.h"
#include "CustomersModel.h"
#include "CustomerVideosModel.h"
#include "DeskCountModel.h"
#include "JournalModel.h"
#include "PurchaseDetailModel.h"
#include "PurchaseInvoiceModel.h"
#include "PurchasesModel.h"
#include "LateModel.h"
#include "PurchaseReturnModel.h"
#include "PurchasesModel.h"
#include "SaleModel.h"
#include "SupplierFormModel.h"
#include "SupplierPageModel.h"
#include "VouchersModel.h"

#include <QQuickItem>
#include <QQuickStyle>
#include <QTextLayout>

#include <functional>

// Drives the shell through its pages and measures what is drawn in scene coordinates, so a fault
// is found by geometry and not by comparing pictures. A test starts a Fit or Small scene, reaches
// a page through the shell or a page's model, waits until it has settled, and then measures it.
// Faults are mostly gathered as text in a list that is asserted empty at the end, so one run can
// report several places. Model pointers are cast from the shell's current page, so each cast has
// to follow the navigation or push that brings its page up. The QML warnings collector is declared
// before the scene and checked as a test's last step.
Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

// The customer whose file pagesHold opens tab by tab. The sample data must hold this id, for the
// wait after the push ends well only once the file has arrived.
const QString rich = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e02");

// Cards wider than the page area: a page runs past the window's edge.
void cardsOut(const QQuickItem *item, const QRectF &area, QStringList *out)
{
    // A hidden or fully transparent item ends the descent here, so its children are not measured
    // either: they are not drawn.
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    // Only the sides are compared, with one point of tolerance: for an area from 200 to 1180, a
    // card ending at 1181 passes and one ending at 1182 is reported. A card taller than the area
    // is no fault here.
    if (KitTest::isCard(item)) {
        const QRectF r = KitTest::sceneRect(item);
        if (r.left() < area.left() - 1 || r.right() > area.right() + 1)
            out->append(QStringLiteral("a card past the page area: %1 to %2 of %3 to %4")
                            .arg(r.left()).arg(r.right()).arg(area.left()).arg(area.right()));
    }
    // The descent goes on below a card too, so a card nested in another is measured against the
    // page area on its own account.
    for (const QQuickItem *child : item->childItems())
        cardsOut(child, area, out);
}

// A shell scene with the layout check added. The tests set its size before they call start().
struct Fit : Screen
{
    bool settled() const { return pageSettled(); }
    // Measures the page now shown and returns an empty text when nothing is wrong, or else the
    // place's name with one fault to a line. It asserts nothing itself, which lets the caller go
    // on to further pages and report them together.
    QString check(const QString &where)
    {
        QStringList out;
        // This walk starts at the scene's root, so the shell around the page is measured as well;
        // the walk for cards starts at the page view. Both append to the same list.
        KitTest::layoutFaults(scene.root, nullptr, QRectF(), &out);
        cardsOut(pageView(), KitTest::sceneRect(pageView()), &out);
        // Faults are compared as text: two cards with the same extents give the same sentence and
        // are reported once.
        out.removeDuplicates();
        // With the variable set, a picture is saved of each place checked, faulty or not. Without
        // it only a faulty place leaves one, under the same name made of size and place, as in
        // fit-1180x720-menu-cash.
        if (qEnvironmentVariableIsSet("TERAVO_FIT_SHOTS"))
            save(QStringLiteral("fit-%1x%2-%3").arg(size.width()).arg(size.height()).arg(where));
        if (out.isEmpty())
            return {};
        save(QStringLiteral("fit-%1x%2-%3").arg(size.width()).arg(size.height()).arg(where));
        return where + QStringLiteral(":\n  ") + out.join(QStringLiteral("\n  "));
    }
};

} // namespace

// Each test slot builds its own scene, so no page, cart or form passes from one test to the next.
// pagesHold runs once for each size in its data function; the other tests use Small at one fixed
// size.
class TestFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Quick Controls takes its style when the first controls are loaded, so the style has to be
    // set before any test starts a shell.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void pagesHold_data();
    void pagesHold();
    // Cards and sheets hold what they show, at 1180 x 760 with the sample data.
    void holdersHold();
    // Tables show every column they declare, at rest or scrolled to the far end, with no blank
    // band, at 1180 x 760 with the sample data.
    void tablesShowTheirColumns();
    void scheduleKeepsItsCard();
    void attemptsReachTheFileName();
    void clipTilesRead();
    void quickItemSheet();
    void lateAwaitingWords();
    // Short texts that read whole: no ellipsis beside room, nothing under a key cap, one line
    // where one is meant, a phrase kept together.
    void textsReadWhole();
    void journalPagerAtEdge();
    void olderMonthsOpenTowardPage();
};

void TestFit::pagesHold_data()
{
    QTest::addColumn<QSize>("size");
    // The window's minimum (MainWindow: 1180 x 720, no menu bar drawn), and a large screen.
    QTest::newRow("smallest") << QSize(1180, 720);
    QTest::newRow("large") << QSize(1920, 1048);
}

// One long walk on a single shell, run again from a fresh start for the second size. The order of
// steps matters: later steps use models taken from pages opened earlier, and sheets and lists are
// closed again before the next page is measured.
void TestFit::pagesHold()
{
    QFETCH(QSize, size);
    KitTest::Warnings w;
    Fit s;
    s.size = size;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QStringList found;
    // Waits, measures and notes the faults under the place's name. When a page does not settle,
    // the macro records the failure and returns from this lambda alone: that place is not
    // measured, and the walk goes on to the next.
    auto look = [&](const QString &where) {
        QVERIFY2(s.settled(), qPrintable(where));
        const QString f = s.check(where);
        if (!f.isEmpty())
            found << f;
    };

    look(QStringLiteral("shell"));
    // Every page of the menu as it opens.
    for (const NavGroup &g : s.shell()->groups()) {
        for (const NavItem &i : g.items) {
            s.shell()->navigate(i.key);
            look(QStringLiteral("menu-") + i.key);
        }
    }
    s.shell()->navigate(QStringLiteral("cust"));
    look(QStringLiteral("customers"));

    s.shell()->push(PageModel::make<CustomerFileModel>(s.shell(), rich, std::nullopt));
    // The cast gives null while another kind of page is current, and file() is empty until the
    // customer's data has come. All the conditions are asked again at each poll, for up to eight
    // seconds.
    QVERIFY(QTest::qWaitFor([&] {
        auto *f = dynamic_cast<CustomerFileModel *>(s.shell()->page().get());
        return f && f->file() && !f->isBusy();
    }, 8000));
    auto *file = dynamic_cast<CustomerFileModel *>(s.shell()->page().get());
    // The two groups of tabs are joined into one list, so a tab added to either of them is
    // measured without a change here.
    for (const FileTab &tab : file->accountTabs() + file->followUpTabs()) {
        file->setTab(tab.key);
        // The tab's content is built by a Loader. Measuring before it is ready would judge a pane
        // whose items are not there yet.
        QTRY_VERIFY(s.item(QStringLiteral("tabContent"))->property("status").toInt() == 1); // Loader.Ready
        look(QStringLiteral("file-") + tab.key);
    }

    // A customer with a year of postal deductions: attempts, references, dates and month amounts.
    s.shell()->push(PageModel::make<CustomerFileModel>(s.shell(), QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d0100"), std::nullopt));
    QVERIFY(QTest::qWaitFor([&] {
        auto *f = dynamic_cast<CustomerFileModel *>(s.shell()->page().get());
        return f && f->file() && !f->isBusy();
    }, 8000));
    // The pointer is taken anew because the earlier one belongs to the other customer's file, and
    // setting the tab there would not change the page now shown.
    file = dynamic_cast<CustomerFileModel *>(s.shell()->page().get());
    file->setTab(QStringLiteral("deductions"));
    QTRY_VERIFY(s.item(QStringLiteral("tabContent"))->property("status").toInt() == 1); // Loader.Ready
    QVERIFY(s.settled());
    look(QStringLiteral("file-deductions-year"));

    s.shell()->push(PageModel::make<CountReviewModel>(
        s.shell(), J(J::Object{{QStringLiteral("id"), J(QStringLiteral("c7a10000-0000-4000-8000-000000000001"))}})));
    look(QStringLiteral("count-review"));
    s.shell()->push(PageModel::make<DeskCountModel>(s.shell(), QStringLiteral("c7a10000-0000-4000-8000-000000000004")));
    look(QStringLiteral("desk-count"));
    s.shell()->push(PageModel::make<CamTestModel>(s.shell(), QStringLiteral("5a0e0c1d-0000-4000-8000-000000000001")));
    // The results arrive after the page does. The second row must exist and the model must be
    // idle, or the page would be measured without the results this step is about.
    QTRY_VERIFY(s.item(QStringLiteral("resultRow1")) && !s.shell()->page()->isBusy());
    look(QStringLiteral("camera-test"));

    s.shell()->navigate(QStringLiteral("sale"));
    QVERIFY(s.settled());
    auto *sale = dynamic_cast<SaleModel *>(s.shell()->page().get());
    QVERIFY(sale);
    // The word means refrigerator. The search answers later, so the test waits for hits before it
    // takes the first one, and passes it to the cart in the QVariant form in which the property
    // holds it.
    sale->search()->setItemQuery(QStringLiteral("ثلاجة"));
    QTRY_VERIFY(!sale->search()->property("itemResults").toList().isEmpty());
    sale->cart()->addItem(sale->search()->property("itemResults").toList().first());
    sale->search()->setItemQuery(QString());
    // The summary's figures change when the server's new price preview comes in, a while
    // after the edit: look once it has.
    const auto repriced = [&](const std::function<void()> &edit) {
        // The old preview is read before the edit runs, so a quick answer is not mistaken for the
        // old one. The edit must lead to a preview that differs from it: one with equal figures
        // would run into the eight-second limit and give false.
        const QVariant before = sale->cart()->property("preview");
        edit();
        return QTest::qWaitFor([&] { return sale->cart()->preview() && sale->cart()->property("preview") != before; }, 8000);
    };
    QVERIFY(repriced([&] { sale->cart()->setCash(true); }));
    look(QStringLiteral("sale-cash"));
    QVERIFY(repriced([&] {
        sale->cart()->setCash(false);
        sale->cart()->setKind(QStringLiteral("General"));
    }));
    look(QStringLiteral("sale-instalments"));
    sale->cart()->setKind(QStringLiteral("Agreement"));
    look(QStringLiteral("sale-agreement"));

    s.shell()->navigate(QStringLiteral("jrnl"));
    QVERIFY(s.settled());
    look(QStringLiteral("journal"));
    // The method is found by name at run time, so it has to stay a slot or an invokable method;
    // the compiler does not notice a new name.
    QMetaObject::invokeMethod(s.shell()->page().get(), "startAdd");
    look(QStringLiteral("journal-editor"));
    s.shell()->navigate(QStringLiteral("inv"));
    look(QStringLiteral("counts"));
    // The order sheet: its deadline shows the day, the hour and the minute whole.
    {
        // The sheet is opened through the model. The wait for it to stand still keeps a position
        // from the middle of its opening out of the measurement.
        auto *counts = dynamic_cast<CountsModel *>(s.shell()->page().get());
        QVERIFY(counts);
        counts->newOrder();
        QTRY_VERIFY(s.shown(QStringLiteral("orderSheet")) && KitTest::still(s.item(QStringLiteral("orderSheet"))));
        look(QStringLiteral("counts-order"));
        QQuickItem *deadline = s.shown(QStringLiteral("dateTimePicker"));
        QVERIFY(deadline);
        const QRectF shown = KitTest::sceneRect(deadline);
        // The box is the picker's grandparent, so this line depends on how the two are nested in
        // QML: a wrapper added between them would make it measure against another item.
        const QRectF box = KitTest::sceneRect(deadline->parentItem()->parentItem()).adjusted(-1, -1, 1, 1);
        // Two faults in one test: the picker is squeezed below the width it asks for, or it lies
        // outside its box on any side. With an implicit width of 210, a width of 209.6 passes and
        // one of 209 is reported.
        if (deadline->width() + 0.5 < deadline->implicitWidth() || !box.contains(shown))
            found << QStringLiteral("counts-order: the deadline runs out of its box (%1 to %2 in %3 to %4)")
                         .arg(shown.left()).arg(shown.right()).arg(box.left()).arg(box.right());
        // The sheet is closed and seen to be gone before the next navigation, so that it does not
        // lie over the pages measured afterwards.
        counts->closeOrder();
        QTRY_VERIFY(!s.shown(QStringLiteral("orderSheet")));
    }
    // A supplier's file with its payment box open (the boxes come from the finance area).
    s.shell()->navigate(QStringLiteral("purch"));
    QVERIFY(s.settled());
    auto *purchases = dynamic_cast<PurchasesModel *>(s.shell()->page().get());
    QVERIFY(purchases);
    for (const QString tab : {"invoices", "drafts", "returns", "suppliers"}) {
        purchases->setTab(tab);
        // Each tab has one wait that counts. For the suppliers this one passes at once and the
        // next waits for their list; for the other tabs this one waits for the rows and the next
        // passes at once.
        QTRY_VERIFY(purchases->rowsLoaded() || tab == QLatin1String("suppliers"));
        QTRY_VERIFY(purchases->suppliersLoaded() || tab != QLatin1String("suppliers"));
        look(QStringLiteral("purchases-") + tab);
    }
    // The loop ended on the suppliers, so the tab goes back to the invoices first. The query then
    // narrows them to a single one, which makes the first row below a known invoice.
    purchases->setTab(QStringLiteral("invoices"));
    purchases->setQuery(QStringLiteral("0090"));
    QTRY_COMPARE(purchases->total(), 1);
    s.shell()->push(PageModel::make<PurchaseDetailModel>(s.shell(), purchases->rows().first().id()));
    QVERIFY(QTest::qWaitFor([&] {
        auto *d = dynamic_cast<PurchaseDetailModel *>(s.shell()->page().get());
        return d && d->loaded() && !d->isBusy();
    }, 8000));
    look(QStringLiteral("purchase-details"));
    // This calls the purchases model while the details page lies over it, so the purchases page
    // must still be alive beneath the pushed one.
    purchases->openSupplier(QStringLiteral("5b000000-0000-4000-8000-000000000001"));
    // Here the wait includes the payment boxes, not just the file, because the payment form opened
    // next is to be measured with them in place.
    QVERIFY(QTest::qWaitFor([&] {
        auto *f = dynamic_cast<SupplierPageModel *>(s.shell()->page().get());
        return f && f->hasFile() && !f->isBusy() && !f->boxes().isEmpty();
    }, 8000));
    auto *supplierFile = dynamic_cast<SupplierPageModel *>(s.shell()->page().get());
    look(QStringLiteral("supplier-file"));
    supplierFile->startPay();
    supplierFile->setPayMethod(QStringLiteral("Cheque"));
    look(QStringLiteral("supplier-pay"));
    // The late page: the reason mode with the case panel closed and open, then the normal mode.
    s.shell()->navigate(QStringLiteral("late"));
    look(QStringLiteral("late-reasons"));
    auto *late = dynamic_cast<LateModel *>(s.shell()->page().get());
    QVERIFY(late);
    late->pickAt(0);
    // Beside the 400-point panel the reason table keeps its figures; in a small window it scrolls
    // sideways instead.
    look(QStringLiteral("late-reasons-panel"));
    // Choosing this shop takes the page out of the reason mode and into the table by stage.
    late->setShopId(QStringLiteral("5a0e0c1d-0000-4000-8000-000000000002"));
    look(QStringLiteral("late-normal-panel"));
    late->closePanel();
    look(QStringLiteral("late-normal"));
    // A purchase return: the picker, a draft with pieces and a whole remainder, a finished one.
    s.shell()->push(PageModel::make<PurchaseReturnModel>(s.shell(), std::nullopt, std::nullopt, std::nullopt));
    look(QStringLiteral("return-picker"));
    s.shell()->push(PageModel::make<PurchaseReturnModel>(s.shell(), std::nullopt, QStringLiteral("9f000000-0000-4000-8000-000000000002"), std::nullopt));
    QVERIFY(s.settled());
    auto *ret = dynamic_cast<PurchaseReturnModel *>(s.shell()->page().get());
    QVERIFY(ret && ret->hasSource());
    for (int i = 0; i < 5; ++i)
        ret->inc(QStringLiteral("7e000000-0000-4000-8000-000000000012"));
    look(QStringLiteral("return-draft"));
    // The item's name keeps room for two lines beside the figures (it once ran to four).
    if (QQuickItem *line = s.shown(QStringLiteral("returnLine0"))) {
        // The name is looked up inside this one line, since other return lines may hold an item of
        // the same name. A missing line is noted as a fault below and not skipped in silence.
        QQuickItem *name = Screen::findItem(line, QStringLiteral("lineName"));
        QVERIFY(name);
        if (name->property("lineCount").toInt() > 2)
            found << QStringLiteral("return-draft: the first item's name takes %1 lines").arg(name->property("lineCount").toInt());
    } else {
        found << QStringLiteral("return-draft: no return line shows");
    }
    // The reason list, opened the first time near the window's foot, opens above its field.
    {
        QQuickItem *reason = s.shown(QStringLiteral("reasonField"));
        QVERIFY(reason);
        s.click(Screen::findItem(reason, QStringLiteral("suggestChevron")));
        QQuickItem *list = nullptr;
        // The list is looked up again at each poll, starting from the window's content item, since
        // it may not exist before its first opening. Its height and stillness are asked for so
        // that it is not measured half open.
        QTRY_VERIFY((list = Screen::findItem(s.window()->contentItem(), QStringLiteral("suggestList"))) && list->isVisible()
                    && list->height() > 0 && KitTest::still(list));
        const QRectF r = KitTest::sceneRect(list);
        // The rectangle runs from the window's top left corner to its size, and the whole list
        // must lie in it, with no tolerance. A list that opened downward near the foot would fail
        // by its bottom edge.
        if (!QRectF(QPointF(), s.window()->size()).contains(r))
            found << QStringLiteral("return-reasons: the list runs out of the window (%1 to %2 of %3)")
                         .arg(r.top()).arg(r.bottom()).arg(s.window()->height());
        s.click(Screen::findItem(reason, QStringLiteral("suggestChevron")));
        QTRY_VERIFY(!list->isVisible());
    }
    s.shell()->push(PageModel::make<PurchaseReturnModel>(s.shell(), std::nullopt, QStringLiteral("9f000000-0000-4000-8000-000000000001"), std::nullopt));
    look(QStringLiteral("return-done"));
    s.shell()->navigate(QStringLiteral("vch"));
    look(QStringLiteral("vouchers"));
    auto *vouchers = dynamic_cast<VouchersModel *>(s.shell()->page().get());
    QVERIFY(vouchers);
    // The kind is set before the form is asked to show, so each picture and fault carries the name
    // of the form it belongs to, as in vouchers-receipt.
    for (const char *kind : {"Receipt", "Payment", "Transfer"}) {
        vouchers->form->setKind(QString::fromLatin1(kind));
        vouchers->setCreating(true);
        look(QStringLiteral("vouchers-") + QString::fromLatin1(kind).toLower());
    }
    // A supplier owed the most: the picker gives way in the name, never in the balance, in its
    // field and in its open list.
    vouchers->form->setKind(QStringLiteral("Payment"));
    // The suppliers come from the server after the kind is set; choosing one earlier would search
    // an empty list.
    QTRY_VERIFY(!vouchers->form->supplierOptions().isEmpty());
    {
        QString most;
        // Starting at -1 lets a balance of zero be chosen when no larger one exists. The
        // comparison is strict, so the first of equal balances stays: of 500, 1200 and 1200 the
        // second supplier is taken.
        double largest = -1;
        for (const J &sup : vouchers->form->suppliers()) {
            if (sup["balance"].num() > largest) {
                largest = sup["balance"].num();
                most = sup.id();
            }
        }
        vouchers->form->setProperty("supplierId", most);
    }
    look(QStringLiteral("vouchers-supplier"));
    // A pop-over lies in the window's overlay, outside the scene's root.
    const auto popped = [&](const QString &name) {
        QQuickItem *i = Screen::findItem(s.window()->contentItem(), name);
        return i && i->isVisible() ? i : nullptr;
    };
    QQuickItem *picker = s.shown(QStringLiteral("supplierPicker"));
    QVERIFY(picker);
    // The picker is opened by keyboard: focus as if by Tab, then Space.
    picker->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Space);
    QTRY_VERIFY(popped(QStringLiteral("pickList")));
    {
        QStringList out;
        // The list is measured on its own because look starts from the scene's root and would not
        // reach it.
        KitTest::layoutFaults(popped(QStringLiteral("pickList")), nullptr, QRectF(), &out);
        if (!out.isEmpty())
            found << QStringLiteral("vouchers-supplier-list:\n  ") + out.join(QStringLiteral("\n  "));
    }
    s.key(Qt::Key_Escape);
    QTRY_VERIFY(!popped(QStringLiteral("pickList")));
    s.shell()->navigate(QStringLiteral("cash"));
    look(QStringLiteral("cashboxes"));
    s.shell()->navigate(QStringLiteral("agr"));
    look(QStringLiteral("agreements"));
    // Beside its editor the list keeps its names' room, its titles, figures and badges, and
    // scrolls sideways where the window is too small.
    QVERIFY(QMetaObject::invokeMethod(s.shell()->page().get(), "rowClicked", Q_ARG(int, 0)));
    QTRY_VERIFY(s.shell()->page()->property("showPanel").toBool());
    look(QStringLiteral("agreements-editor"));
    s.shell()->push(PageModel::make<ChequeModel>(s.shell(), std::nullopt));
    // The preview must be there and no proposal still on its way, or the form could change between
    // the wait and the measurement.
    QVERIFY(QTest::qWaitFor([&] {
        auto *c = dynamic_cast<ChequeModel *>(s.shell()->page().get());
        return c && c->hasPreview() && !c->proposalPending();
    }, 8000));
    look(QStringLiteral("cheque"));

    // A new invoice with a serial-numbered line: the serial entry stays inside the item's column.
    s.shell()->push(PageModel::make<PurchaseInvoiceModel>(s.shell(), std::nullopt, true, std::nullopt));
    QVERIFY(s.settled());
    {
        auto *editor = dynamic_cast<PurchaseInvoiceModel *>(s.shell()->page().get());
        QVERIFY(editor);
        // The sample item behind this code is tracked by serial number, so adding it to the
        // invoice brings up the serial entry that the rest of this block measures.
        editor->setItemQuery(QStringLiteral("TV-55"));
        QTRY_VERIFY(!editor->itemHits().isEmpty() && !editor->isBusy());
        editor->addHitAt(0);
        QQuickItem *entry = nullptr;
        QTRY_VERIFY((entry = s.shown(QStringLiteral("serialEntry"))) && KitTest::still(entry));
        look(QStringLiteral("purchase-editor"));
        const QRectF r = KitTest::sceneRect(entry);
        // The item that holds the serial chips stands for the column. It is widened by one point
        // on each side as tolerance, and the entry must lie inside it in height as well as in
        // width.
        const QRectF column = KitTest::sceneRect(s.item(QStringLiteral("serialChips"))).adjusted(-1, -1, 1, 1);
        if (!column.contains(r))
            found << QStringLiteral("purchase-editor: the serial entry runs out of the item's column (%1 to %2 in %3 to %4)")
                         .arg(r.left()).arg(r.right()).arg(column.left()).arg(column.right());
    }

    // The single assertion on the gathered faults, after the last page, so that a fault on an
    // early page does not hide those on later ones.
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    NO_WARNINGS(w);
}

namespace {

const QString fileA1101 = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d0101");   // eighteen instalments
const QString fileA1102 = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d0102");   // a long invoice description
// The customer whose video clips clipTilesRead goes through; the tests of holders and tables open
// this file too.
const QString clipsFile = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e01");
const QString deductionsFile = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d0100");   // a year of postal deductions

// The shell at 1180 x 760, signed in as the administrator.
struct Small : Fit
{
    // The size is set here, just before the start, so a size given to a Small earlier is
    // overwritten.
    bool open()
    {
        size = QSize(1180, 760);
        return start(QStringLiteral("admin"), QStringLiteral("admin123"));
    }
    // The customer's file on that tab, loaded and drawn.
    bool file(const QString &id, const QString &tab)
    {
        // The page is pushed over the current one, so files opened one after another pile up and
        // the newest is the one measured. The answer is false when the file, its tab's content or
        // the settling does not come in time; callers must check it before they use the page's
        // model.
        shell()->push(PageModel::make<CustomerFileModel>(shell(), id, tab));
        return QTest::qWaitFor([&] {
            auto *f = dynamic_cast<CustomerFileModel *>(shell()->page().get());
            QQuickItem *content = item(QStringLiteral("tabContent"));
            return f && f->file() && !f->isBusy() && content && content->property("status").toInt() == 1; // Loader.Ready
        }, fake::patient(8000)) && settled();
    }
    // What lies past its card or sheet on the page shown.
    QString holders(const QString &where)
    {
        // The counterpart of check() for texts and controls that run past the card or sheet
        // holding them. Its pictures begin with "holders-", so they do not overwrite those of the
        // layout check.
        QStringList out;
        KitTest::pastHolders(scene.root, &out);
        out.removeDuplicates();
        if (out.isEmpty())
            return {};
        save(QStringLiteral("holders-%1").arg(where));
        return where + QStringLiteral(":\n  ") + out.join(QStringLiteral("\n  "));
    }
};

// The nearest card around an item.
const QQuickItem *cardOf(const QQuickItem *item)
{
    // The search begins at the item itself, so an item that is a card is its own answer. Without a
    // card the result is null; callers hand it straight to sceneRect, so they must ask only for
    // items that stand in one.
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
        if (KitTest::holderfit::isCardLike(p))
            return p;
    }
    return nullptr;
}

} // namespace

// Every page of the menu, the purchases tabs and the pages and sheets they open: no text or
// control is drawn past the card or sheet that holds it, and a sheet's buttons stand in the
// window or in its scroll.
void TestFit::holdersHold()
{
    KitTest::Warnings w;
    Small s;
    QVERIFY(s.open());
    QStringList found;
    // The same steps as in pagesHold, but with the check for holders. A page that does not settle
    // ends this lambda only, and the walk goes on.
    auto look = [&](const QString &where) {
        QVERIFY2(s.settled(), qPrintable(where));
        const QString f = s.holders(where);
        if (!f.isEmpty())
            found << f;
    };
    // The keys first: the menu is rebuilt as its counts change.
    QStringList keys;
    for (const NavGroup &g : s.shell()->groups()) {
        for (const NavItem &i : g.items)
            keys << i.key;
    }
    for (const QString &key : keys) {
        s.shell()->navigate(key);
        look(QStringLiteral("menu-") + key);
    }
    for (const QString &id : {fileA1101, fileA1102, clipsFile}) {
        QVERIFY(s.file(id, QStringLiteral("schedule")));
        auto *file = dynamic_cast<CustomerFileModel *>(s.shell()->page().get());
        for (const FileTab &tab : file->accountTabs() + file->followUpTabs()) {
            file->setTab(tab.key);
            QTRY_VERIFY(s.item(QStringLiteral("tabContent"))->property("status").toInt() == 1); // Loader.Ready
            // The clips have a model of their own that loads separately, so a ready Loader does
            // not yet mean that the list is filled.
            if (tab.key == QLatin1String("videos"))
                QVERIFY(QTest::qWaitFor([&] { return file->videos->loaded() && !file->videos->isBusy(); }, fake::patient(8000)));
            // The last four characters of the id tell the files apart in the report, as in
            // file-1101-schedule.
            look(QStringLiteral("file-%1-%2").arg(id.right(4), tab.key));
        }
    }

    s.shell()->navigate(QStringLiteral("purch"));
    QVERIFY(s.settled());
    auto *purchases = dynamic_cast<PurchasesModel *>(s.shell()->page().get());
    QVERIFY(purchases);
    for (const QString tab : {"invoices", "drafts", "returns", "suppliers"}) {
        purchases->setTab(tab);
        QTRY_VERIFY(purchases->rowsLoaded() || tab == QLatin1String("suppliers"));
        QTRY_VERIFY(purchases->suppliersLoaded() || tab != QLatin1String("suppliers"));
        look(QStringLiteral("purchases-") + tab);
    }
    purchases->newSupplier();
    // The form can be shown while its card is still moving into place, so both are waited for
    // before the buttons are measured against the window.
    QTRY_VERIFY(s.shown(QStringLiteral("supplierForm")) && KitTest::still(s.item(QStringLiteral("modalCard"))));
    look(QStringLiteral("purchases-supplier-form"));
    // The form is dismissed through its model, and the test waits until it is gone, or the sheet
    // would still be over the page in the next step.
    purchases->supplierForm()->dismiss();
    QTRY_VERIFY(!s.shown(QStringLiteral("supplierForm")));

    s.shell()->push(PageModel::make<PurchaseInvoiceModel>(s.shell(), std::nullopt, true, std::nullopt));
    QVERIFY(s.settled());
    auto *editor = dynamic_cast<PurchaseInvoiceModel *>(s.shell()->page().get());
    QVERIFY(editor);
    look(QStringLiteral("purchase-editor"));
    editor->newItem();
    QTRY_VERIFY(s.shown(QStringLiteral("quickItemForm")) && KitTest::still(s.item(QStringLiteral("modalCard"))));
    look(QStringLiteral("purchase-quick-item"));

    s.shell()->navigate(QStringLiteral("late"));
    look(QStringLiteral("late-reasons"));
    auto *late = dynamic_cast<LateModel *>(s.shell()->page().get());
    QVERIFY(late);
    late->setShopId(QStringLiteral("5a0e0c1d-0000-4000-8000-000000000002"));
    QTRY_VERIFY(!late->isBusy());
    look(QStringLiteral("late-normal"));

    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    NO_WARNINGS(w);
}

void TestFit::tablesShowTheirColumns()
{
    KitTest::Warnings w;
    Small s;
    QVERIFY(s.open());
    QStringList found;
    auto look = [&](const QString &where) {
        QVERIFY2(s.settled(), qPrintable(where));
        // The tables are searched for from the scene's root, so each place name covers all the
        // tables on show, not one chosen table.
        QStringList out = KitTest::tableFaults(s.scene.root);
        if (qEnvironmentVariableIsSet("TERAVO_FIT_SHOTS"))
            s.save(QStringLiteral("tables-%1").arg(where));
        if (out.isEmpty())
            return;
        s.save(QStringLiteral("tables-%1").arg(where));
        // In full: QtTest cuts a long failure message short.
        fprintf(stderr, "%s:\n  %s\n", qPrintable(where), qPrintable(out.join(QStringLiteral("\n  "))));
        found << where + QStringLiteral(":\n  ") + out.join(QStringLiteral("\n  "));
    };
    QStringList keys;
    for (const NavGroup &g : s.shell()->groups()) {
        for (const NavItem &i : g.items)
            keys << i.key;
    }
    for (const QString &key : keys) {
        s.shell()->navigate(key);
        look(QStringLiteral("menu-") + key);
    }
    // The late table beside the open case panel is narrower than its columns and scrolls
    // sideways, in both of its modes.
    {
        s.shell()->navigate(QStringLiteral("late"));
        QVERIFY(s.settled());
        auto *late = dynamic_cast<LateModel *>(s.shell()->page().get());
        QVERIFY(late);
        late->pickAt(0);
        QTRY_VERIFY(s.shown(QStringLiteral("latePanel")) && !late->isBusy());
        look(QStringLiteral("late-reasons-panel"));
        late->setShopId(QStringLiteral("5a0e0c1d-0000-4000-8000-000000000002"));
        QTRY_VERIFY(!late->isBusy());
        // The other shop brings other rows, so the first one is picked again and the panel waited
        // for before the second mode is measured.
        late->pickAt(0);
        QTRY_VERIFY(s.shown(QStringLiteral("latePanel")) && !late->isBusy());
        look(QStringLiteral("late-normal-panel"));
        late->closePanel();
    }

    for (const QString &id : {fileA1101, fileA1102, clipsFile, deductionsFile}) {
        // The tab given here only decides where the file opens; the loop below then goes through
        // all of its tabs.
        QVERIFY2(s.file(id, id == deductionsFile ? QStringLiteral("deductions") : QStringLiteral("schedule")), qPrintable(id));
        auto *file = dynamic_cast<CustomerFileModel *>(s.shell()->page().get());
        for (const FileTab &tab : file->accountTabs() + file->followUpTabs()) {
            file->setTab(tab.key);
            QTRY_VERIFY(s.item(QStringLiteral("tabContent"))->property("status").toInt() == 1); // Loader.Ready
            if (tab.key == QLatin1String("videos"))
                QVERIFY(QTest::qWaitFor([&] { return file->videos->loaded() && !file->videos->isBusy(); }, fake::patient(8000)));
            look(QStringLiteral("file-%1-%2").arg(id.right(4), tab.key));
        }
    }

    s.shell()->push(PageModel::make<CountReviewModel>(
        s.shell(), J(J::Object{{QStringLiteral("id"), J(QStringLiteral("c7a10000-0000-4000-8000-000000000001"))}})));
    look(QStringLiteral("count-review"));

    s.shell()->navigate(QStringLiteral("purch"));
    QVERIFY(s.settled());
    auto *purchases = dynamic_cast<PurchasesModel *>(s.shell()->page().get());
    QVERIFY(purchases);
    for (const QString tab : {"invoices", "drafts", "returns", "suppliers"}) {
        purchases->setTab(tab);
        QTRY_VERIFY(purchases->rowsLoaded() || tab == QLatin1String("suppliers"));
        QTRY_VERIFY(purchases->suppliersLoaded() || tab != QLatin1String("suppliers"));
        look(QStringLiteral("purchases-") + tab);
    }
    purchases->setTab(QStringLiteral("invoices"));
    purchases->setQuery(QStringLiteral("0090"));
    QTRY_COMPARE(purchases->total(), 1);
    s.shell()->push(PageModel::make<PurchaseDetailModel>(s.shell(), purchases->rows().first().id()));
    QVERIFY(QTest::qWaitFor([&] {
        auto *d = dynamic_cast<PurchaseDetailModel *>(s.shell()->page().get());
        return d && d->loaded() && !d->isBusy();
    }, fake::patient(8000)));
    look(QStringLiteral("purchase-details"));
    purchases->openSupplier(QStringLiteral("5b000000-0000-4000-8000-000000000001"));
    QVERIFY(QTest::qWaitFor([&] {
        auto *f = dynamic_cast<SupplierPageModel *>(s.shell()->page().get());
        return f && f->hasFile() && !f->isBusy();
    }, fake::patient(8000)));
    look(QStringLiteral("supplier-file"));
    s.shell()->push(PageModel::make<PurchaseInvoiceModel>(s.shell(), std::nullopt, true, std::nullopt));
    QVERIFY(s.settled());
    {
        auto *editor = dynamic_cast<PurchaseInvoiceModel *>(s.shell()->page().get());
        QVERIFY(editor);
        editor->setItemQuery(QStringLiteral("TV-55"));
        QTRY_VERIFY(!editor->itemHits().isEmpty() && !editor->isBusy());
        editor->addHitAt(0);
        QTRY_VERIFY(s.shown(QStringLiteral("serialEntry")) && KitTest::still(s.shown(QStringLiteral("serialEntry"))));
        look(QStringLiteral("purchase-editor"));
    }
    s.shell()->push(PageModel::make<PurchaseReturnModel>(s.shell(), std::nullopt, QStringLiteral("9f000000-0000-4000-8000-000000000002"), std::nullopt));
    QVERIFY(s.settled());
    look(QStringLiteral("return-draft"));

    // The sale page on the stored draft, with a second line.
    s.shell()->navigate(QStringLiteral("sale"));
    QVERIFY(s.settled());
    // The object name of an open draft's tab is "openTab_" followed by the draft's id, which the
    // sample data must hold.
    const QString draft = QStringLiteral("openTab_d0000000-0000-4000-8000-000000000001");
    QTRY_VERIFY(s.shown(draft));
    s.click(s.shown(draft));
    SaleModel *sale = nullptr;
    // The pointer is taken again at each poll, since opening the draft may put another page in
    // place. Exactly one line is required, because the row waited for after the next addition is
    // known by its position.
    QVERIFY(QTest::qWaitFor([&] {
        sale = dynamic_cast<SaleModel *>(s.shell()->page().get());
        return sale && !sale->isBusy() && sale->cart()->lines().size() == 1;
    }, fake::patient(8000)));
    sale->search()->setItemQuery(QStringLiteral("غسالة"));
    QTRY_VERIFY(!sale->search()->itemResults().isEmpty());
    sale->cart()->addItem(sale->search()->property("itemResults").toList().first());
    sale->search()->setItemQuery(QString());
    // Rows are named from zero, so the line just added to the draft's single one is cartRow_1.
    QTRY_VERIFY(s.shown(QStringLiteral("cartRow_1")) && KitTest::still(s.shown(QStringLiteral("cartRow_1"))));
    look(QStringLiteral("sale-draft"));
    // The item results under the search box, as a seller types a name. The rows are made again
    // at each change of the page: the list's box is what stands still.
    sale->search()->setItemQuery(QStringLiteral("ثلاجة"));
    QTRY_VERIFY(!sale->search()->itemResults().isEmpty() && s.shown(QStringLiteral("result_0")));
    QVERIFY(KitTest::still(s.shown(QStringLiteral("itemResults"))));
    QTRY_VERIFY(s.shown(QStringLiteral("result_0")));
    look(QStringLiteral("sale-results"));
    sale->search()->setItemQuery(QString());

    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    NO_WARNINGS(w);
}

// The deduction attempts scrolled to their far end show the post's file name whole, its column
// inside the table's view and nothing clipping it.
void TestFit::attemptsReachTheFileName()
{
    KitTest::Warnings w;
    Small s;
    QVERIFY(s.open());
    QVERIFY(s.file(deductionsFile, QStringLiteral("deductions")));
    QQuickItem *scroll = s.shown(QStringLiteral("attemptsScroll"));
    QVERIFY(scroll);
    // Guards the test itself: if the columns all fitted, setting the scroll position below would
    // show nothing about the far end.
    QVERIFY2(scroll->property("contentWidth").toReal() > scroll->width(), "the attempts fit: nothing to scroll to");
    // Right to left: the far end is the content's left edge.
    scroll->setProperty("contentX", 0.0);
    QList<QQuickItem *> names;
    // A std::function is used because the lambda calls itself, which one held by auto could not do
    // by its own name. Hidden items are gathered too, for the search does not ask whether a text
    // is shown.
    const std::function<void(QQuickItem *)> gather = [&](QQuickItem *i) {
        if (i->inherits("QQuickText") && i->property("text").toString().startsWith(QLatin1String("RESULTAT_")))
            names << i;
        for (QQuickItem *c : i->childItems())
            gather(c);
    };
    gather(scroll);
    QVERIFY(!names.isEmpty());
    // The page scrolled down to the table, for the picture.
    for (QQuickItem *p = scroll->parentItem(); p; p = p->parentItem()) {
        // Takes the nearest Flickable that has height to scroll, which passes over the sideways
        // scroller's own kind when its content fits. The condition also keeps the upper limit used
        // below above zero, as std::clamp requires.
        if (p->inherits("QQuickFlickable") && p->property("contentHeight").toReal() > p->height() + 1) {
            auto *content = p->property("contentItem").value<QQuickItem *>();
            const qreal most = p->property("contentHeight").toReal() - p->height();
            // Puts the table 120 points below the view's top, within what the page can scroll.
            // With content of 1500 in a view of 600 the limit is 900: a table at 900 gives 780,
            // and one at 1100 would give 980 and is held to 900.
            p->setProperty("contentY", std::clamp<qreal>(scroll->mapToItem(content, QPointF()).y() - 120, 0, most));
            break;
        }
    }
    QVERIFY(KitTest::still(names.first()));
    s.save(QStringLiteral("attempts-far-end"));
    for (QQuickItem *name : names) {
        // The cell, as the clips around it leave it.
        const QQuickItem *cell = name->parentItem();
        const QRectF whole = KitTest::sceneRect(cell);
        // Along the width only: rows below the page's fold count as they would show.
        qreal left = whole.left(), right = whole.right();
        // Each clipping ancestor can only narrow the visible span. A cell from 20 to 180 under a
        // clip that starts at 40 keeps 140 of its 160 points, and the test below reports it.
        for (const QQuickItem *p = cell->parentItem(); p; p = p->parentItem()) {
            if (p->clip()) {
                left = std::max(left, KitTest::sceneRect(p).left());
                right = std::min(right, KitTest::sceneRect(p).right());
            }
        }
        QVERIFY2(right - left >= whole.width() - 0.5,
                 qPrintable(QStringLiteral("\"%1\": its column from %2 to %3 shows from %4 to %5")
                                .arg(name->property("text").toString()).arg(whole.left()).arg(whole.right()).arg(left).arg(right)));
    }
    NO_WARNINGS(w);
}

// The schedule keeps 18 points from its card's sides whatever the invoice's description (the
// description gives way), its cells share the strip equally, and a long plan's month labels
// never run into one another.
void TestFit::scheduleKeepsItsCard()
{
    KitTest::Warnings w;
    Small s;
    QVERIFY(s.open());
    QStringList found;
    for (const QString &id : {fileA1102, fileA1101}) {
        QVERIFY(s.file(id, QStringLiteral("schedule")));
        QQuickItem *strip = s.shown(QStringLiteral("strip"));
        QVERIFY(strip);
        // The card is drawn in by 17 points on each side, one less than the wanted margin, as
        // tolerance. A card from 200 to 900 allows its parts from 217 to 883. Top and bottom are
        // left as they are.
        const QRectF card = KitTest::sceneRect(cardOf(strip)).adjusted(17, 0, -17, 0);
        for (QQuickItem *part : {strip, s.shown(QStringLiteral("printSchedule")), s.shown(QStringLiteral("scheduleTitle")),
                                 s.shown(QStringLiteral("invoiceHeader"))}) {
            QVERIFY(part);
            // A text item can be wider than its words, so a text is measured by its ink and the
            // other parts by their box.
            const QRectF r = part->inherits("QQuickText") ? KitTest::inkRect(part) : KitTest::sceneRect(part);
            if (r.left() < card.left() || r.right() > card.right())
                found << QStringLiteral("%1: %2 runs from %3 to %4, outside %5 to %6")
                             .arg(id.right(4), part->objectName()).arg(r.left()).arg(r.right()).arg(card.left()).arg(card.right());
        }
        // Equal cells, side by side inside the strip.
        // The month under each box ("MM/yy").
        QList<QQuickItem *> months;
        // Two digits, a slash and two digits, and nothing else: 03/25 is a month label here, while
        // 3/25 and 03/2025 are not.
        static const QRegularExpression monthText(QStringLiteral("^\\d\\d/\\d\\d$"));
        // Labels with no opacity are gathered as well. Each one stands for a cell whose width is
        // checked, and their number is the base for the share of labels shown.
        const std::function<void(QQuickItem *)> gather = [&](QQuickItem *i) {
            if (i->inherits("QQuickText") && monthText.match(i->property("text").toString()).hasMatch())
                months << i;
            for (QQuickItem *c : i->childItems())
                gather(c);
        };
        gather(strip);
        QVERIFY(!months.isEmpty());
        // -1 means that no cell has been measured yet. After that each cell is compared with the
        // one before it, to within half a point.
        qreal cell = -1;
        for (QQuickItem *m : months) {
            const QRectF c = KitTest::sceneRect(m->parentItem());
            if (cell >= 0 && qAbs(c.width() - cell) > 0.5)
                found << QStringLiteral("%1: cells of %2 and %3 points").arg(id.right(4)).arg(cell).arg(c.width());
            cell = c.width();
            if (c.left() < KitTest::sceneRect(strip).left() - 0.5 || c.right() > KitTest::sceneRect(strip).right() + 0.5)
                found << QStringLiteral("%1: a cell outside the strip").arg(id.right(4));
        }
        // The labels shown stand apart, right to left.
        QRectF before;
        int shown = 0;
        for (QQuickItem *m : months) {
            if (m->opacity() <= 0)
                continue;
            ++shown;
            const QRectF ink = KitTest::inkRect(m);
            // Months run from right to left, so a label's right edge must lie at least two points
            // left of the edge where the one before begins. If that one begins at 500, a label
            // ending at 497 passes and one ending at 499 is reported. This relies on the texts
            // being gathered in the order of the months.
            if (!before.isNull() && ink.right() > before.left() - 2)
                found << QStringLiteral("%1: the month \"%2\" runs into the one before it (%3 past it)")
                             .arg(id.right(4), m->property("text").toString()).arg(ink.right() - before.left());
            before = ink;
        }
        // At least half the months must carry a label, rounded up for an odd number: 9 of 18, or 4
        // of 7.
        if (shown < (months.size() + 1) / 2)
            found << QStringLiteral("%1: only %2 of %3 months labelled").arg(id.right(4)).arg(shown).arg(months.size());
        // The boxes keep their 6-point gaps, however long the plan.
        for (int i = 1; i < strip->childItems().size(); ++i) {
            // The number of children is only an upper bound for the loop, as the strip may hold
            // items that are not cells. The first index without a cell, or with an empty one, ends
            // it.
            QQuickItem *cellA = Screen::findItem(strip, QStringLiteral("stripCell%1").arg(i - 1));
            QQuickItem *cellB = Screen::findItem(strip, QStringLiteral("stripCell%1").arg(i));
            if (!cellA || !cellB || cellA->childItems().isEmpty() || cellB->childItems().isEmpty())
                break;
            // The boxes as drawn: each cell's first part.
            QQuickItem *a = cellA->childItems().first(), *b = cellB->childItems().first();
            // The earlier box stands on the right, so the gap runs from the later box's right edge
            // to the earlier one's left edge: 500 to 506 gives 6. Between 5.5 and 6.5 is accepted.
            const qreal gap = KitTest::sceneRect(a).left() - KitTest::sceneRect(b).right();
            if (std::abs(gap - 6) > 0.5)
                found << QStringLiteral("%1: boxes %2 and %3 stand %4 apart").arg(id.right(4)).arg(i - 1).arg(i).arg(gap);
        }
    }
    if (!found.isEmpty())
        s.save(QStringLiteral("schedule-card"));
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    NO_WARNINGS(w);
}

// The clip detail's four tiles share the row, and who printed, the shop, the camera and the size
// are read whole, each on one line.
void TestFit::clipTilesRead()
{
    KitTest::Warnings w;
    Small s;
    QVERIFY(s.open());
    QVERIFY(s.file(clipsFile, QStringLiteral("videos")));
    auto *file = dynamic_cast<CustomerFileModel *>(s.shell()->page().get());
    QVERIFY(QTest::qWaitFor([&] { return file->videos->loaded() && !file->videos->isBusy(); }, fake::patient(8000)));
    QStringList found;
    // Looks at no more than the first three clips, or at fewer when the customer has fewer.
    for (int clip = 0; clip < std::min<int>(3, int(file->videos->clips().size())); ++clip) {
        file->videos->selectId(file->videos->clips()[clip].id());
        QList<QQuickItem *> tiles;
        // The tiles are gathered again at each poll, since choosing a clip may make them anew.
        // Exactly four must be shown, and the last must have come to rest, before their widths
        // mean anything.
        QTRY_VERIFY((tiles = Screen::allShown(s.scene.root, QStringLiteral("infoTile"))).size() == 4 && KitTest::still(tiles.last()));
        // The box above or below the tiles spans the detail's width, so its sides serve as the
        // limits for each tile.
        const QRectF row = KitTest::sceneRect(s.shown(QStringLiteral("seenBox")));
        for (QQuickItem *tile : tiles) {
            QQuickItem *value = Screen::findItem(tile, QStringLiteral("tileValue"));
            QVERIFY(value);
            const QRectF r = KitTest::sceneRect(tile);
            if (value->property("truncated").toBool() || value->property("lineCount").toInt() != 1)
                found << QStringLiteral("clip %1: \"%2\" is cut in a tile %3 wide").arg(clip).arg(value->property("text").toString()).arg(r.width());
            if (r.left() < row.left() - 0.5 || r.right() > row.right() + 0.5)
                found << QStringLiteral("clip %1: a tile past the detail's width").arg(clip);
        }
    }
    if (!found.isEmpty())
        s.save(QStringLiteral("clip-tiles"));
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    NO_WARNINGS(w);
}

// The quick item sheet at the window's smallest height: its buttons are in the window, its body
// scrolls, and the serial switch stands beside its words.
void TestFit::quickItemSheet()
{
    KitTest::Warnings w;
    Small s;
    QVERIFY(s.open());
    s.shell()->push(PageModel::make<PurchaseInvoiceModel>(s.shell(), std::nullopt, true, std::nullopt));
    QVERIFY(s.settled());
    auto *editor = dynamic_cast<PurchaseInvoiceModel *>(s.shell()->page().get());
    QVERIFY(editor);
    // Opened with the shortcut here, while holdersHold opens the same form through the model, so
    // that both ways in are exercised.
    s.key(Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(s.shown(QStringLiteral("quickItemForm")) && KitTest::still(s.item(QStringLiteral("modalCard"))));
    const QRectF window(QPointF(), s.window()->size());
    for (const char *name : {"quickCreate", "quickCancel"}) {
        QQuickItem *button = s.shown(QString::fromLatin1(name));
        QVERIFY(button);
        QVERIFY2(window.contains(KitTest::sceneRect(button)), name);
    }
    QQuickItem *toggle = s.shown(QStringLiteral("quickSerial"));
    QQuickItem *words = s.shown(QStringLiteral("quickSerialText"));
    QVERIFY(toggle && words);
    const QRectF t = KitTest::sceneRect(toggle), text = KitTest::sceneRect(words);
    // The switch counts as beside its words when its middle lies between their top and bottom,
    // which also allows words of two lines.
    QVERIFY2(t.center().y() > text.top() && t.center().y() < text.bottom(),
             qPrintable(QStringLiteral("the switch's middle at %1, its words from %2 to %3").arg(t.center().y()).arg(text.top()).arg(text.bottom())));
    // The switch stands right of its words, at a distance from 0 to just under 14 points: for
    // words ending at 700, a switch starting at 710 passes and one at 714 does not.
    QVERIFY2(t.left() >= text.right() && t.left() - text.right() < 14,
             qPrintable(QStringLiteral("the switch at %1 to %2, its words at %3 to %4").arg(t.left()).arg(t.right()).arg(text.left()).arg(text.right())));
    // The field at the foot of the body is reached by the keyboard and scrolled into sight.
    QQuickItem *qty = s.shown(QStringLiteral("quickQty"));
    QVERIFY(qty);
    // Focus is given as if by Tab, the case in which the sheet has to bring the field into view.
    // The wait that follows lets the scrolling end before the field is measured.
    qty->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(KitTest::still(qty));
    QVERIFY2(window.contains(KitTest::sceneRect(qty)), "the quantity field lies outside the window");
    s.save(QStringLiteral("quick-item-sheet"));
    NO_WARNINGS(w);
}

// The awaiting card reads its amount and words whole, in the totals row and beside the reasons.
void TestFit::lateAwaitingWords()
{
    KitTest::Warnings w;
    Small s;
    QVERIFY(s.open());
    s.shell()->navigate(QStringLiteral("late"));
    QVERIFY(s.settled());
    auto *late = dynamic_cast<LateModel *>(s.shell()->page().get());
    // The sample data must have something awaiting, or there would be no words on the card to
    // read.
    QVERIFY(late && late->awaitingCount() > 0);
    QStringList found;
    // Checks one card by its object name. A card that is not shown is noted as a fault and the
    // lambda ends there, since it has no texts to measure.
    auto check = [&](const char *card) {
        QQuickItem *c = s.shown(QString::fromLatin1(card));
        if (!c) {
            found << QStringLiteral("%1 is not shown").arg(QString::fromLatin1(card));
            return;
        }
        for (const char *name : {"lateAwaitingAmount", "lateAwaitingWords"}) {
            QQuickItem *t = Screen::findItem(c, QString::fromLatin1(name));
            // Besides not being truncated, the ink must keep 13 points from both sides of its
            // card: in a card from 100 to 400 it has to lie between 113 and 387. This catches text
            // that overflows without being marked as truncated.
            if (!t || t->property("truncated").toBool() || KitTest::inkRect(t).right() > KitTest::sceneRect(c).right() - 13
                || KitTest::inkRect(t).left() < KitTest::sceneRect(c).left() + 13)
                found << QStringLiteral("%1: \"%2\" is cut").arg(QString::fromLatin1(card), textOf(t));
        }
    };
    check("lateReasonAwaiting");
    late->setShopId(QStringLiteral("5a0e0c1d-0000-4000-8000-000000000002"));
    // An empty list of reasons is the sign that the page has left the reason mode; being idle
    // alone could still describe the old shop.
    QTRY_VERIFY(!late->isBusy() && late->reasons().isEmpty());
    QVERIFY(s.settled());
    // The second card is checked only when the chosen shop has something awaiting.
    if (late->awaitingCount() > 0)
        check("lateAwaitingCard");
    if (!found.isEmpty())
        s.save(QStringLiteral("late-awaiting"));
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    NO_WARNINGS(w);
}

namespace {

// The texts under `from` that `pick` takes.
QList<QQuickItem *> textsUnder(QQuickItem *from, const std::function<bool(QQuickItem *)> &pick)
{
    // Collects depth first, in the order of the item tree. A null start gives an empty list, and a
    // hidden or transparent item leaves out all that lies below it. Children of a text that was
    // taken are searched as well.
    QList<QQuickItem *> out;
    if (!from || !from->isVisible() || from->opacity() <= 0)
        return out;
    if (from->inherits("QQuickText") && pick(from))
        out << from;
    for (QQuickItem *c : from->childItems())
        out << textsUnder(c, pick);
    return out;
}

bool inBadge(const QQuickItem *text)
{
    for (const QQuickItem *p = text->parentItem(); p; p = p->parentItem()) {
        // QML gives its types generated class names, such as StatusBadge_QMLTYPE_12, so the start
        // of the name is compared and not the whole.
        if (QString::fromLatin1(p->metaObject()->className()).startsWith(QLatin1String("StatusBadge")))
            return true;
    }
    return false;
}

} // namespace

void TestFit::textsReadWhole()
{
    KitTest::Warnings w;
    QStringList found;
    // Notes the texts that Qt marks as truncated, with the width they have against the width they
    // would need, which tells whether the room or the text has to change.
    auto elided = [&](const QString &where, const QList<QQuickItem *> &texts) {
        for (QQuickItem *t : texts) {
            if (t->property("truncated").toBool())
                found << QStringLiteral("%1: \"%2\" is elided at %3 of %4").arg(where, textOf(t))
                             .arg(t->width()).arg(t->implicitWidth());
        }
    };
    Small s;
    QVERIFY(s.open());
    // The review queue's meta line: one line, whole.
    s.shell()->navigate(QStringLiteral("review"));
    QVERIFY(s.pageSettled(QStringLiteral("queueMeta")));
    for (QQuickItem *meta : Screen::allShown(s.scene.root, QStringLiteral("queueMeta"))) {
        // Both conditions are needed: a text that wraps is not truncated, and one that is elided
        // still has a single line.
        if (meta->property("lineCount").toInt() > 1 || meta->property("truncated").toBool())
            found << QStringLiteral("review: the meta line \"%1\" takes %2 lines").arg(textOf(meta)).arg(meta->property("lineCount").toInt());
    }
    // The late table's stage badges, by reason, beside the case panel and by stage.
    s.shell()->navigate(QStringLiteral("late"));
    QVERIFY(s.settled());
    auto *late = dynamic_cast<LateModel *>(s.shell()->page().get());
    QVERIFY(late && late->reasonMode());
    // The item is looked up once and used for all three states of the page, so it must outlive the
    // panel's opening and closing and the change of shop.
    QQuickItem *view = s.shown(QStringLiteral("lateView"));
    elided(QStringLiteral("late by reason"), textsUnder(view, inBadge));
    late->pickAt(0);
    QTRY_VERIFY(late->hasCurrent());
    QVERIFY(s.settled());
    elided(QStringLiteral("late beside the case"), textsUnder(view, inBadge));
    late->closePanel();
    QTRY_VERIFY(!late->hasCurrent());
    late->setShopId(QStringLiteral("5a0e0c1d-0000-4000-8000-000000000002"));
    QTRY_VERIFY(!late->isBusy() && !late->reasonMode());
    QVERIFY(s.settled());
    elided(QStringLiteral("late by stage"), textsUnder(view, inBadge));
    if (!found.isEmpty())
        s.save(QStringLiteral("texts-late"));

    // A return's line without serials: its words stay together on one line.
    s.shell()->push(PageModel::make<PurchaseReturnModel>(s.shell(), std::nullopt, QStringLiteral("9f000000-0000-4000-8000-000000000002"), std::nullopt));
    QVERIFY(s.settled());
    // Finds the lines by the Arabic word for "without", with which the phrase tested below begins.
    const QList<QQuickItem *> codes = textsUnder(s.scene.root, [](QQuickItem *t) {
        return t->property("text").toString().contains(QStringLiteral("بلا"));
    });
    QVERIFY(!codes.isEmpty());
    for (QQuickItem *code : codes) {
        // The lines as the text lays them out.
        const int mode = code->property("wrapMode").toInt();
        QTextOption option;
        option.setWrapMode(mode == 1 ? QTextOption::WordWrap : mode == 3 ? QTextOption::WrapAnywhere
                                     : mode == 4 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        // Text tells how many lines it has but not where they break, so the same string is laid
        // out again here with the same font, wrapping and room.
        QTextLayout layout(code->property("text").toString(), code->property("font").value<QFont>());
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        const qreal room = code->width() - code->property("leftPadding").toReal() - code->property("rightPadding").toReal();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set on a line before its length is read: it decides how much text
            // the line takes and where the next one starts.
            line.setLineWidth(room);
            // No-break spaces become plain ones, so that the phrase is recognised whether or not
            // its words are joined by them.
            lines << layout.text().mid(line.textStart(), line.textLength()).replace(QChar(0xA0), QLatin1Char(' '));
        }
        layout.endLayout();
        // The phrase means "without a serial number". It must be found whole in one line: broken
        // after its second word, it appears in neither of the two lines and is reported.
        const QString words = QStringLiteral("بلا رقم تسلسلي");
        if (!std::any_of(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.contains(words); }))
            found << QStringLiteral("return: \"%1\" breaks inside its words: %2").arg(textOf(code), lines.join(QStringLiteral(" | ")));
    }

    // The shops set-up's cameras: the password's hint says whole that an empty field keeps it.
    s.shell()->navigate(QStringLiteral("shops"));
    QVERIFY(s.settled());
    s.shell()->page()->setProperty("tab", QStringLiteral("cameras"));
    QVERIFY(s.pageSettled(QStringLiteral("passwordField")));
    {
        QQuickItem *hint = KitTest::findItem(s.shown(QStringLiteral("passwordField")), QStringLiteral("fieldPlaceholder"));
        QVERIFY(hint);
        // The words mean "(leave it empty to keep it)".
        const QString words = QStringLiteral("(اتركها فارغة للإبقاء)");
        const QString text = hint->property("text").toString();
        if (text.contains(words)) {
            // The text property keeps the full string even when less of it is drawn, so what the
            // reader sees is worked out again from the hint's own font, elide mode and width.
            const QString shown = QFontMetricsF(hint->property("font").value<QFont>())
                                      .elidedText(text, Qt::TextElideMode(hint->property("elide").toInt()), hint->width());
            if (!shown.contains(words))
                found << QStringLiteral("cameras: the password hint reads \"%1\"").arg(shown);
        } else {
            found << QStringLiteral("cameras: the password hint \"%1\" says nothing of keeping it").arg(text);
        }
        if (!found.isEmpty())
            s.save(QStringLiteral("texts-cameras"));
    }

    // The seller's top bar: the search's placeholder ends before the «Ctrl K» cap.
    Small seller;
    seller.size = QSize(1180, 760);
    QVERIFY(seller.start(QStringLiteral("seller"), QStringLiteral("seller123")));
    QVERIFY(seller.settled());
    QQuickItem *cap = seller.shown(QStringLiteral("quickSearchCap"));
    QQuickItem *field = seller.shown(QStringLiteral("quickSearchField"));
    QVERIFY(cap && field);
    for (QQuickItem *t : textsUnder(field, [](QQuickItem *t) { return t->property("text").toString().startsWith(QStringLiteral("ابحث")); })) {
        // Ink beyond the text's own box is left out, so only the stretch inside the box can count
        // as running under the cap. The cap itself is taken two points wider on each side.
        const QRectF ink = KitTest::inkRect(t).intersected(KitTest::sceneRect(t));
        if (ink.intersects(KitTest::sceneRect(cap).adjusted(-2, 0, 2, 0)))
            found << QStringLiteral("top bar: the placeholder runs under the key cap");
    }
    if (!found.isEmpty()) {
        seller.save(QStringLiteral("texts-topbar"));
        // In full: QtTest cuts a long failure message short.
        fprintf(stderr, "%s\n", qPrintable(found.join(QLatin1Char('\n'))));
    }
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    NO_WARNINGS(w);
}

// The pager's text stands 16 points in from the entries card's leading edge when nothing loads,
// at the first visit and on coming back.
void TestFit::journalPagerAtEdge()
{
    KitTest::Warnings w;
    Small s;
    QVERIFY(s.open());
    // The second pass comes back from another page, so it tests the position on return as well as
    // on first opening.
    for (int visit = 0; visit < 2; ++visit) {
        s.shell()->navigate(QStringLiteral("jrnl"));
        QVERIFY(s.pageSettled(QStringLiteral("pageText")));
        QQuickItem *text = s.shown(QStringLiteral("pageText"));
        QVERIFY(text && !text->property("text").toString().isEmpty());
        QVERIFY(KitTest::still(text));
        // Read from right to left, the leading edge is the card's right side. With the card ending
        // at 900 and the ink at 884 the inset is 16; between 14.5 and 17.5 is accepted.
        const qreal inset = KitTest::sceneRect(cardOf(text)).right() - KitTest::inkRect(text).right();
        s.save(QStringLiteral("journal-pager-%1").arg(visit));
        QVERIFY2(qAbs(inset - 16) <= 1.5, qPrintable(QStringLiteral("visit %1: the pager's text stands %2 in").arg(visit).arg(inset)));
        s.shell()->navigate(QStringLiteral("cash"));
        QVERIFY(s.settled());
    }
    NO_WARNINGS(w);
}

// The older months' menu, on the strip's leading end beside the sidebar, opens toward the page.
void TestFit::olderMonthsOpenTowardPage()
{
    KitTest::Warnings w;
    Small s;
    QVERIFY(s.open());
    s.shell()->navigate(QStringLiteral("rec"));
    QVERIFY(s.pageSettled(QStringLiteral("olderMonths")));
    QQuickItem *button = s.shown(QStringLiteral("olderMonths"));
    s.click(button);
    QObject *menu = nullptr;
    // A popup is an object and not an item of the visual tree, so it is looked for among the
    // button's object children and not through findItem.
    for (QObject *o : button->findChildren<QObject *>()) {
        if (o->inherits("QQuickPopup"))
            menu = o;
    }
    QVERIFY(menu);
    QTRY_VERIFY(menu->property("opened").toBool());
    auto *content = menu->property("contentItem").value<QQuickItem *>();
    // The content's parent is the item that draws the popup with its frame and padding, so its
    // rectangle is the menu as the user sees it.
    QVERIFY(content && content->parentItem());
    QVERIFY(KitTest::still(content->parentItem()));
    const QRectF shown = KitTest::sceneRect(content->parentItem());
    const QRectF page = KitTest::sceneRect(s.pageView());
    const QRectF from = KitTest::sceneRect(button);
    s.save(QStringLiteral("older-months-menu"));
    // The sides alone are compared with the page: a menu that opened toward the sidebar would pass
    // the page's right edge.
    QVERIFY2(shown.left() >= page.left() - 0.5 && shown.right() <= page.right() + 0.5,
             qPrintable(QStringLiteral("the menu at %1 to %2, the page at %3 to %4").arg(shown.left()).arg(shown.right()).arg(page.left()).arg(page.right())));
    QVERIFY2(qAbs(shown.right() - from.right()) <= 1, "the menu does not hang from the button's leading edge");
    s.key(Qt::Key_Escape);
    QTRY_VERIFY(!menu->property("visible").toBool());
    NO_WARNINGS(w);
}

// The test class is declared in a .cpp file, so the code moc makes for it has to be included after
// the class; without it the class has no meta-object to link against.
QTEST_MAIN(TestFit)
#include "tst_fit.moc"
