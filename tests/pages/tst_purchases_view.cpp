// The purchases page and a purchase's details in the shell, against the sample server, on a
// real display: the four tabs with their filters and pagers, the new-supplier form, a received
// invoice with its landed costs, serial numbers and returns. Any QML warning fails the test;
// screenshots go to the build folder.

#include "ShellScene.h"
#include "Bidi.h"

#include "PTyping.h"
#include "PurchaseDetailModel.h"
#include "PurchaseReturnModel.h"
#include "PurchasesModel.h"
#include "SupplierFormModel.h"
#include "SupplierPageModel.h"

#include <QQuickStyle>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

struct Purchases : Screen
{
    bool open(QSize at = QSize(1440, 900))
    {
        PTyping::scale = 0.2;
        size = at;
        if (!start(QStringLiteral("admin"), QStringLiteral("admin123")))
            return false;
        // The menu is built once the shell is drawn.
        QQuickItem *entry = nullptr;
        if (!QTest::qWaitFor([&] { return (entry = Screen::item(QStringLiteral("nav_purch"))) != nullptr; }, 5000))
            return false;
        Screen::click(entry);
        return settle([&] { return list() && list()->rowsLoaded(); }, QStringLiteral("the purchases' rows"));
    }
    bool settled() const
    {
        QQuickItem *v = pageView();
        return v && v->property("page").value<QObject *>() == shell()->pageObject();
    }
    PurchasesModel *list() const { return dynamic_cast<PurchasesModel *>(shell()->page().get()); }
    PurchaseDetailModel *detail() const { return dynamic_cast<PurchaseDetailModel *>(shell()->page().get()); }

    // The shown page's items first, then the rest of the window (pop-overs, the form).
    QQuickItem *item(const QString &name) const
    {
        if (QQuickItem *view = pageView())
            if (QQuickItem *found = findItem(view, name))
                return found;
        return findItem(window()->contentItem(), name);
    }
    QQuickItem *shown(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i && i->isVisible() ? i : nullptr;
    }
    QString text(const QString &name) const { return textOf(item(name)); }
    void click(const QString &name) const
    {
        QTRY_VERIFY2(item(name), qPrintable(name));
        QQuickItem *i = item(name);
        Screen::click(i);
    }
    void save(const QString &name)
    {
        QTest::qWait(250);
        Screen::save(name);
    }
};

#define OPEN(s, w, ...) QVERIFY2((s).open(__VA_ARGS__), qPrintable((w).all().join(QLatin1Char('\n'))))

} // namespace

class TestPurchasesView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }

    void fourTabs()
    {
        KitTest::Warnings w;
        Purchases s;
        OPEN(s, w);
        PurchasesModel *m = s.list();
        QTRY_VERIFY(!m->summary().isNull());
        // Invoices: 38 received, cancelled or migrated in two pages; the drafts card counts three.
        QTRY_VERIFY(s.shown(QStringLiteral("purchaseRow0")));
        QCOMPARE(s.text(QStringLiteral("rangeText")), QStringLiteral("1 – 30 من 38"));
        QCOMPARE(s.text(QStringLiteral("draftsValue")), QStringLiteral("3"));
        QVERIFY(s.text(QStringLiteral("draftsSub")).startsWith(QStringLiteral("آخرها ")));
        QVERIFY(!s.item(QStringLiteral("prevPage"))->isEnabled());
        QVERIFY(s.item(QStringLiteral("nextPage"))->isEnabled());
        QVERIFY(!s.shown(QStringLiteral("rowsEmpty")));
        s.save(QStringLiteral("purchases-invoices"));
        s.click(QStringLiteral("nextPage"));
        QTRY_COMPARE(s.text(QStringLiteral("rangeText")), QStringLiteral("31 – 38 من 38"));
        QTRY_VERIFY(!s.item(QStringLiteral("nextPage"))->isEnabled());
        s.save(QStringLiteral("purchases-invoices-2"));

        // A period picked from its chooser reloads page 1.
        s.click(QStringLiteral("periodFilter"));
        QTRY_VERIFY(s.shown(QStringLiteral("choiceList")));
        s.save(QStringLiteral("purchases-period"));
        QTest::keyClick(s.window(), Qt::Key_Escape);
        m->setPeriod(QStringLiteral("month"));
        QTRY_COMPARE(m->page(), 1);
        // By keyboard: Down opens the chooser on the chosen period, Down moves, Return takes
        // the next one and gives the focus back.
        {
            QQuickItem *period = s.item(QStringLiteral("periodFilter"));
            period->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(s.window(), Qt::Key_Down);
            QTRY_VERIFY(s.shown(QStringLiteral("choiceList")));
            QTest::keyClick(s.window(), Qt::Key_Down);
            QTest::keyClick(s.window(), Qt::Key_Return);
            QTRY_COMPARE(m->period(), QStringLiteral("year"));
            QTRY_VERIFY(!s.shown(QStringLiteral("choiceList")));
            QTRY_VERIFY(period->hasActiveFocus());
            m->setPeriod(QStringLiteral("month"));
        }

        // The drafts card opens the drafts tab: tinted rows whose first line says "مسودة".
        s.click(QStringLiteral("draftsCard"));
        QCOMPARE(m->tab(), QStringLiteral("drafts"));
        QTRY_VERIFY(m->rowsLoaded());
        QTRY_VERIFY(s.shown(QStringLiteral("purchaseRow0")));
        QCOMPARE(m->rowList()->at(0)["first"].toString(), QStringLiteral("مسودة"));
        s.save(QStringLiteral("purchases-drafts"));

        // Returns: four in the sample, one migrated.
        s.click(QStringLiteral("ptab-returns"));
        QTRY_VERIFY(s.shown(QStringLiteral("returnRow3")));
        QCOMPARE(s.text(QStringLiteral("rangeText")), QStringLiteral("1 – 4 من 4"));
        QVERIFY(s.shown(QStringLiteral("summaryCards")));
        s.save(QStringLiteral("purchases-returns"));

        // Suppliers: no cards, 45 in three pages of 20, the footer of what is owed.
        s.click(QStringLiteral("ptab-suppliers"));
        QTRY_VERIFY(s.shown(QStringLiteral("supplierRow0")));
        QCOMPARE(s.item(QStringLiteral("suppliersList"))->property("count").toInt(), 20);
        QVERIFY(!s.shown(QStringLiteral("summaryCards")));
        QVERIFY(s.shown(QStringLiteral("suppliersPager")));
        QCOMPARE(m->footerLabel(), QStringLiteral("45 مورد · المستحق لهم: "));
        s.save(QStringLiteral("purchases-suppliers"));
        m->setSupplierPage(3);
        QTRY_VERIFY(!s.shown(QStringLiteral("supplierRow5")));
        QVERIFY(s.shown(QStringLiteral("supplierRow4")));
        // A chip and a typed search; the match is marked in the names.
        s.click(QStringLiteral("chip-owed"));
        QTRY_COMPARE(m->supplierFilterKey(), QStringLiteral("owed"));
        QTRY_VERIFY(m->supplierCount() < 45);
        s.click(QStringLiteral("suppliersSearch"));
        type(s.window(), QStringLiteral("شركة"));
        QTRY_COMPARE(m->supplierQuery(), QStringLiteral("شركة"));
        QTRY_VERIFY(m->supplierList()->count() > 0 && m->supplierList()->at(0)["markFrom"].toInt() >= 0);
        QVERIFY(m->footerLabel().contains(QStringLiteral("«شركة»")));
        s.save(QStringLiteral("purchases-suppliers-search"));

        // The new-supplier form over the page, closed by Escape.
        s.click(QStringLiteral("newSupplier"));
        QTRY_VERIFY(s.shown(QStringLiteral("supplierForm")));
        s.save(QStringLiteral("purchases-new-supplier"));
        QTest::keyClick(s.window(), Qt::Key_Escape);
        QTRY_VERIFY(!m->supplierForm());
        QTRY_VERIFY(!s.shown(QStringLiteral("supplierForm")));

        // A supplier just made opens on its own file.
        s.click(QStringLiteral("newSupplier"));
        QTRY_VERIFY(m->supplierForm());
        m->supplierForm()->setName(QStringLiteral("مؤسسة الجديد للتوزيع"));
        m->supplierForm()->save();
        QTRY_VERIFY(dynamic_cast<SupplierPageModel *>(s.shell()->page().get()));
        QVERIFY(s.settle([&] { return !s.shell()->page()->isBusy() && s.settled(); }));
        QVERIFY2(!s.shell()->page()->hasError(), qPrintable(s.shell()->page()->errorText()));
        QVERIFY(dynamic_cast<SupplierPageModel *>(s.shell()->page().get())->hasFile());
        NO_WARNINGS(w);
    }

    // A reply as long as the one before draws its own rows: what is shown is what a click opens.
    void sameLengthReplies()
    {
        KitTest::Warnings w;
        Purchases s;
        OPEN(s, w);
        PurchasesModel *m = s.list();
        for (const QString &ref : {QStringLiteral("ACH-2026-0136"), QStringLiteral("ACH-2026-0138")}) {
            m->setQuery(ref.right(4));
            QTRY_COMPARE(m->rowList()->count(), 1);
            QTRY_COMPARE(m->rowList()->at(0)["first"].toString(), ref);
            QTRY_VERIFY2(drawnText(s.shown(QStringLiteral("purchaseRow0"))).contains(ref),
                         qPrintable(drawnText(s.item(QStringLiteral("purchaseRow0")))));
        }

        s.click(QStringLiteral("ptab-suppliers"));
        QTRY_VERIFY(s.shown(QStringLiteral("supplierRow0")));
        for (int page : {2, 1, 2}) {
            m->setSupplierPage(page);
            QTRY_COMPARE(m->supplierPage(), page);
            QTRY_VERIFY(!m->isBusy());
            const QString name = m->supplierList()->at(0)["name"].toString();
            QTRY_VERIFY2(drawnText(s.shown(QStringLiteral("supplierRow0"))).contains(name),
                         qPrintable(name + QStringLiteral(" / ") + drawnText(s.item(QStringLiteral("supplierRow0")))));
        }
        NO_WARNINGS(w);
    }

    void purchaseDetails()
    {
        KitTest::Warnings w;
        Purchases s;
        OPEN(s, w);
        PurchasesModel *m = s.list();
        m->setQuery(QStringLiteral("0090"));
        QTRY_COMPARE(m->total(), 1);
        QTRY_VERIFY(s.shown(QStringLiteral("purchaseRow0")));
        s.click(QStringLiteral("purchaseRow0"));
        QVERIFY(s.settle([&] { return s.detail() && s.detail()->loaded() && !s.detail()->isBusy() && s.settled(); }));
        QTRY_COMPARE(s.text(QStringLiteral("detailTitle")), QStringLiteral("فاتورة شراء ACH-2026-0090"));
        QVERIFY(s.shown(QStringLiteral("detailBadge")));
        QVERIFY(s.shown(QStringLiteral("returnFromPurchase")));
        QTRY_VERIFY(s.shown(QStringLiteral("detailLine2")));
        QTRY_VERIFY(s.shown(QStringLiteral("detailReturn1")));
        QVERIFY(Bidi::bare(s.text(QStringLiteral("detailInfo"))).contains(QStringLiteral("فاتورة المورد NR-5391")));
        // Four serial numbers on the first line, each on a chip; the line grows to hold them.
        QVERIFY(s.item(QStringLiteral("detailLine0"))->height() >= 46);
        s.save(QStringLiteral("purchase-details"));

        // A return of this invoice opens the return page; back comes here, and back again to
        // the list as it was.
        s.click(QStringLiteral("detailReturn0"));
        QTRY_VERIFY(dynamic_cast<PurchaseReturnModel *>(s.shell()->page().get()));
        QVERIFY(s.settle([&] { return !s.shell()->page()->isBusy() && s.settled(); }));
        QVERIFY2(!s.shell()->page()->hasError(), qPrintable(s.shell()->page()->errorText()));
        const QString first = dynamic_cast<PurchaseReturnModel *>(s.shell()->page().get())->returnId().value_or(QString());
        s.shell()->back();
        QVERIFY(s.settle([&] { return s.detail() && s.settled(); }));
        // Back here, the side panel's cards stand one under the other, and a click on the
        // second return opens that return.
        QTRY_VERIFY(s.shown(QStringLiteral("detailReturn1")) && !s.detail()->isBusy());
        QVERIFY(KitTest::still(s.shown(QStringLiteral("detailReturn1"))));
        {
            QQuickItem *totals = s.shown(QStringLiteral("totalsCard"));
            QQuickItem *returns = s.shown(QStringLiteral("detailReturns"));
            const qreal totalsBottom = totals->mapToScene(QPointF(0, totals->height())).y();
            QTRY_VERIFY2(totalsBottom <= returns->mapToScene(QPointF(0, 0)).y(),
                         qPrintable(QStringLiteral("%1 over %2").arg(totalsBottom).arg(returns->mapToScene(QPointF(0, 0)).y())));
        }
        s.click(QStringLiteral("detailReturn1"));
        QTRY_VERIFY(dynamic_cast<PurchaseReturnModel *>(s.shell()->page().get()));
        auto *opened = dynamic_cast<PurchaseReturnModel *>(s.shell()->page().get());
        QVERIFY(opened->returnId() && *opened->returnId() != first);
        QVERIFY(s.settle([&] { return !opened->isBusy() && s.settled(); }));
        QVERIFY2(!opened->hasError(), qPrintable(opened->errorText()));
        s.shell()->back();
        QVERIFY(s.settle([&] { return s.detail() && s.settled(); }));
        // A return from this invoice opens on its lines.
        s.click(QStringLiteral("returnFromPurchase"));
        QTRY_VERIFY(dynamic_cast<PurchaseReturnModel *>(s.shell()->page().get()));
        QVERIFY(s.settle([&] { return !s.shell()->page()->isBusy() && s.settled(); }));
        QVERIFY2(!s.shell()->page()->hasError(), qPrintable(s.shell()->page()->errorText()));
        s.shell()->back();
        QVERIFY(s.settle([&] { return s.detail() && s.settled(); }));
        s.click(QStringLiteral("detailBack"));
        QVERIFY(s.settle([&] { return s.list() && s.settled(); }));
        QCOMPARE(s.list()->query(), QStringLiteral("0090"));
        NO_WARNINGS(w);
    }

    // A cancelled invoice has no return button; the back link of a details page opened with
    // nothing behind it goes to the invoices.
    void cancelledAndAlone()
    {
        KitTest::Warnings w;
        Purchases s;
        OPEN(s, w);
        s.list()->setQuery(QStringLiteral("ACH-2026-0131"));
        QTRY_COMPARE(s.list()->total(), 1);
        QTRY_VERIFY(s.shown(QStringLiteral("purchaseRow0")));
        const QString id = s.list()->rows().first().id();
        s.shell()->show(PageModel::make<PurchaseDetailModel>(s.shell(), id), QStringLiteral("purch"));
        QVERIFY(s.settle([&] { return s.detail() && s.detail()->loaded() && s.settled(); }));
        QTRY_COMPARE(s.detail()->badgeLabel(), QStringLiteral("ملغاة"));
        QVERIFY(!s.shown(QStringLiteral("returnFromPurchase")));
        QVERIFY(s.shown(QStringLiteral("printPurchase")));
        QVERIFY(!s.shown(QStringLiteral("detailReturns")));
        s.save(QStringLiteral("purchase-details-cancelled"));
        s.click(QStringLiteral("detailBack"));
        QVERIFY(s.settle([&] { return s.list() && s.settled(); }));
        QCOMPARE(s.list()->tab(), QStringLiteral("invoices"));
        NO_WARNINGS(w);
    }
};

QTEST_MAIN(TestPurchasesView)
#include "tst_purchases_view.moc"
