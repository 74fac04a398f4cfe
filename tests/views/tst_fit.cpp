// The pages at the window's smallest size and at a large one: no figure (money, count, date)
// is elided or cut, and no text runs past the card it sits in. Names may give way; figures
// never do.

#include "ShellScene.h"

#include "CamTestModel.h"
#include "CountReviewModel.h"
#include "CountsModel.h"
#include "ChequeModel.h"
#include "CustomerFileModel.h"
#include "CustomersModel.h"
#include "DeskCountModel.h"
#include "PurchaseDetailModel.h"
#include "PurchaseInvoiceModel.h"
#include "PurchasesModel.h"
#include "LateModel.h"
#include "PurchaseReturnModel.h"
#include "PurchasesModel.h"
#include "SaleModel.h"
#include "SupplierPageModel.h"
#include "VouchersModel.h"

#include <QQuickItem>
#include <QQuickStyle>

#include <functional>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

const QString rich = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e02");

// Cards wider than the page area: a page runs past the window's edge.
void cardsOut(const QQuickItem *item, const QRectF &area, QStringList *out)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (KitTest::isCard(item)) {
        const QRectF r = KitTest::sceneRect(item);
        if (r.left() < area.left() - 1 || r.right() > area.right() + 1)
            out->append(QStringLiteral("a card past the page area: %1 to %2 of %3 to %4")
                            .arg(r.left()).arg(r.right()).arg(area.left()).arg(area.right()));
    }
    for (const QQuickItem *child : item->childItems())
        cardsOut(child, area, out);
}

struct Fit : Screen
{
    bool settled() const { return pageSettled(); }
    QString check(const QString &where)
    {
        QStringList out;
        KitTest::layoutFaults(scene.root, nullptr, QRectF(), &out);
        cardsOut(pageView(), KitTest::sceneRect(pageView()), &out);
        out.removeDuplicates();
        if (qEnvironmentVariableIsSet("TERAVO_FIT_SHOTS"))
            save(QStringLiteral("fit-%1x%2-%3").arg(size.width()).arg(size.height()).arg(where));
        if (out.isEmpty())
            return {};
        save(QStringLiteral("fit-%1x%2-%3").arg(size.width()).arg(size.height()).arg(where));
        return where + QStringLiteral(":\n  ") + out.join(QStringLiteral("\n  "));
    }
};

} // namespace

class TestFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void pagesHold_data();
    void pagesHold();
};

void TestFit::pagesHold_data()
{
    QTest::addColumn<QSize>("size");
    // The window's minimum (MainWindow: 1180 x 720, no menu bar drawn), and a large screen.
    QTest::newRow("smallest") << QSize(1180, 720);
    QTest::newRow("large") << QSize(1920, 1048);
}

void TestFit::pagesHold()
{
    QFETCH(QSize, size);
    KitTest::Warnings w;
    Fit s;
    s.size = size;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QStringList found;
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
    QVERIFY(QTest::qWaitFor([&] {
        auto *f = dynamic_cast<CustomerFileModel *>(s.shell()->page().get());
        return f && f->file() && !f->isBusy();
    }, 8000));
    auto *file = dynamic_cast<CustomerFileModel *>(s.shell()->page().get());
    for (const FileTab &tab : file->accountTabs() + file->followUpTabs()) {
        file->setTab(tab.key);
        QTRY_VERIFY(s.item(QStringLiteral("tabContent"))->property("status").toInt() == 1); // Loader.Ready
        look(QStringLiteral("file-") + tab.key);
    }

    // A customer with a year of postal deductions: attempts, references, dates and month amounts.
    s.shell()->push(PageModel::make<CustomerFileModel>(s.shell(), QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d0100"), std::nullopt));
    QVERIFY(QTest::qWaitFor([&] {
        auto *f = dynamic_cast<CustomerFileModel *>(s.shell()->page().get());
        return f && f->file() && !f->isBusy();
    }, 8000));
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
    QTRY_VERIFY(s.item(QStringLiteral("resultRow1")) && !s.shell()->page()->isBusy());
    look(QStringLiteral("camera-test"));

    s.shell()->navigate(QStringLiteral("sale"));
    QVERIFY(s.settled());
    auto *sale = dynamic_cast<SaleModel *>(s.shell()->page().get());
    QVERIFY(sale);
    sale->search()->setItemQuery(QStringLiteral("ثلاجة"));
    QTRY_VERIFY(!sale->search()->property("itemResults").toList().isEmpty());
    sale->cart()->addItem(sale->search()->property("itemResults").toList().first());
    sale->search()->setItemQuery(QString());
    // The summary's figures change when the server's new price preview comes in, a while
    // after the edit: look once it has.
    const auto repriced = [&](const std::function<void()> &edit) {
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
    QTRY_VERIFY(s.settled() && !s.shell()->page()->isBusy());
    look(QStringLiteral("journal"));
    QMetaObject::invokeMethod(s.shell()->page().get(), "startAdd");
    look(QStringLiteral("journal-editor"));
    s.shell()->navigate(QStringLiteral("inv"));
    look(QStringLiteral("counts"));
    // The order sheet: its deadline shows the day, the hour and the minute whole.
    {
        auto *counts = dynamic_cast<CountsModel *>(s.shell()->page().get());
        QVERIFY(counts);
        counts->newOrder();
        QTRY_VERIFY(s.shown(QStringLiteral("orderSheet")) && KitTest::still(s.item(QStringLiteral("orderSheet"))));
        look(QStringLiteral("counts-order"));
        QQuickItem *deadline = s.shown(QStringLiteral("dateTimePicker"));
        QVERIFY(deadline);
        const QRectF shown = KitTest::sceneRect(deadline);
        const QRectF box = KitTest::sceneRect(deadline->parentItem()->parentItem()).adjusted(-1, -1, 1, 1);
        if (deadline->width() + 0.5 < deadline->implicitWidth() || !box.contains(shown))
            found << QStringLiteral("counts-order: the deadline runs out of its box (%1 to %2 in %3 to %4)")
                         .arg(shown.left()).arg(shown.right()).arg(box.left()).arg(box.right());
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
    }, 8000));
    look(QStringLiteral("purchase-details"));
    purchases->openSupplier(QStringLiteral("5b000000-0000-4000-8000-000000000001"));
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
        QTRY_VERIFY((list = Screen::findItem(s.window()->contentItem(), QStringLiteral("suggestList"))) && list->isVisible()
                    && list->height() > 0 && KitTest::still(list));
        const QRectF r = KitTest::sceneRect(list);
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
    for (const char *kind : {"Receipt", "Payment", "Transfer"}) {
        vouchers->form->setKind(QString::fromLatin1(kind));
        vouchers->setCreating(true);
        look(QStringLiteral("vouchers-") + QString::fromLatin1(kind).toLower());
    }
    // A supplier owed the most: the picker gives way in the name, never in the balance, in its
    // field and in its open list.
    vouchers->form->setKind(QStringLiteral("Payment"));
    QTRY_VERIFY(!vouchers->form->supplierOptions().isEmpty());
    {
        QString most;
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
    picker->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Space);
    QTRY_VERIFY(popped(QStringLiteral("pickList")));
    {
        QStringList out;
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
        editor->setItemQuery(QStringLiteral("TV-55"));
        QTRY_VERIFY(!editor->itemHits().isEmpty() && !editor->isBusy());
        editor->addHitAt(0);
        QQuickItem *entry = nullptr;
        QTRY_VERIFY((entry = s.shown(QStringLiteral("serialEntry"))) && KitTest::still(entry));
        look(QStringLiteral("purchase-editor"));
        const QRectF r = KitTest::sceneRect(entry);
        const QRectF column = KitTest::sceneRect(s.item(QStringLiteral("serialChips"))).adjusted(-1, -1, 1, 1);
        if (!column.contains(r))
            found << QStringLiteral("purchase-editor: the serial entry runs out of the item's column (%1 to %2 in %3 to %4)")
                         .arg(r.left()).arg(r.right()).arg(column.left()).arg(column.right());
    }

    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    NO_WARNINGS(w);
}

QTEST_MAIN(TestFit)
#include "tst_fit.moc"
