// A supplier's file in the shell, against the sample server: the header, the figures, the
// statement with its migrated-records heading and pager, the tabs, the payment box sent, a
// return opened from its move, and the way back. Any QML warning fails the test; screenshots go
// to the build folder.

#include "Bidi.h"
#include "ShellScene.h"

#include "PurchaseReturnModel.h"
#include "PurchasesModel.h"
#include "SupplierPageModel.h"

#include <QQuickStyle>
#include <QtTest>

// Drives the real shell window through its QML items and checks the page models behind it.
// SupplierScreen serves the finance replies, signs in, reaches the supplier by way of the
// purchases page and waits until both model and view have changed; the tests then click items by
// object name and compare texts, model values and the fake server's request counts. Each test
// builds its own screen, so neither depends on what the other changed. Page changes and replies
// arrive through the event loop, hence the retrying checks after most actions.
Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

const QString amal = QStringLiteral("5b000000-0000-4000-8000-000000000001");

J object(std::initializer_list<std::pair<QString, J>> members)
{
    J::Object o;
    for (const auto &[k, v] : members)
        o.insert(k, v);
    return J(o);
}

struct SupplierScreen : Screen
{
    // The boxes and the vouchers belong to the finance area; this test serves its own.
    void serveFinance()
    {
        // Three boxes go out, but the payment box is expected to list two: the EUR one is left
        // out. Of the two in DZD, box-bank must be the one chosen, although the cash box comes
        // first.
        server.fake().on("GET", "api/finance/boxes",
                         fake::Reply::json(object({{"boxes", J(J::Array{
                             object({{"id", J("box-cash")}, {"name", J("صندوق المحل")}, {"currency", J("DZD")}, {"kind", J("Cash")}, {"balance", J(84000)}}),
                             object({{"id", J("box-eur")}, {"name", J("حساب اليورو")}, {"currency", J("EUR")}, {"kind", J("Bank")}, {"balance", J(900)}}),
                             object({{"id", J("box-bank")}, {"name", J("البنك الوطني")}, {"currency", J("DZD")}, {"kind", J("Bank")}, {"balance", J(1250000)}}),
                         })}})));
        // The number given here must turn up in the toast after the payment.
        server.fake().on("POST", "api/finance/vouchers", fake::Reply::json(object({{"id", J("v61")}, {"no", J("SP-2026-0061")}})));
    }

    // Returns false if the sign-in fails or either wait passes its 8 seconds. The finance replies
    // are registered before the sign-in, so they are in place for any page that asks.
    bool open(QSize at = QSize(1440, 900))
    {
        size = at;
        serveFinance();
        if (!start(QStringLiteral("admin"), QStringLiteral("admin123")))
            return false;
        shell()->navigate(QStringLiteral("purch"));
        // The cast gives null while another page is current, so this waits for the page change as
        // well as the load; the static_cast below relies on it.
        if (!QTest::qWaitFor([&] { return dynamic_cast<PurchasesModel *>(shell()->page().get()) && !shell()->page()->isBusy(); }, 8000))
            return false;
        static_cast<PurchasesModel *>(shell()->page().get())->openSupplier(amal);
        // Model and view are checked separately, since the shell's page can already be the
        // supplier's while the view on screen is still the previous one.
        return QTest::qWaitFor([&] {
            return file() && file()->hasFile() && !file()->isBusy() && pageView()
                && pageView()->objectName() == QLatin1String("supplierPageView");
        }, 8000);
    }

    // Null whenever the current page is of another type. The raw pointer does not keep the page
    // alive, so ask again after navigating.
    SupplierPageModel *file() const { return dynamic_cast<SupplierPageModel *>(shell()->page().get()); }

    // The page's own view is searched first, so its item wins over one of the same name elsewhere
    // in the window. Hidden items are found too.
    QQuickItem *item(const QString &name) const
    {
        if (QQuickItem *view = pageView())
            if (QQuickItem *found = findItem(view, name))
                return found;
        return findItem(window()->contentItem(), name);
    }
    // Null means either missing or hidden, so a negated check holds in both cases.
    QQuickItem *shown(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i && i->isVisible() ? i : nullptr;
    }
    // QVERIFY2 returns only from this helper: a missing item fails the test, but the caller runs
    // on.
    void click(const QString &name) const
    {
        QQuickItem *i = item(name);
        QVERIFY2(i, qPrintable(name));
        Screen::click(i);
    }
    void save(const QString &name)
    {
        QTest::qWait(250);
        Screen::save(name);
    }
    // The texts shown under an item, in tree order.
    static void texts(QQuickItem *from, const QString &objectName, QStringList *out)
    {
        // A hidden item ends its branch, as its children cannot be visible either.
        if (!from->isVisible())
            return;
        if (from->objectName() == objectName)
            out->append(textOf(from));
        for (QQuickItem *child : from->childItems())
            texts(child, objectName, out);
    }
    QStringList texts(const QString &objectName) const
    {
        QStringList out;
        texts(pageView(), objectName, &out);
        return out;
    }
};

} // namespace

class TestSupplierView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The style has to be chosen before any QML that uses Qt Quick Controls is loaded.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }

    void fileAndPayment()
    {
        // Declared before the screen, so it is already there during start-up and outlives the
        // screen.
        KitTest::Warnings w;
        SupplierScreen s;
        QVERIFY2(s.open(), qPrintable(w.all().join(QLatin1Char('\n'))));
        SupplierPageModel *m = s.file();

        QCOMPARE(textOf(s.item(QStringLiteral("supplierTitle"))), QStringLiteral("مؤسسة الأمل للتجهيزات المنزلية"));
        QCOMPARE(textOf(s.item(QStringLiteral("supplierCode"))), QStringLiteral("F-001"));
        const QStringList values = s.texts(QStringLiteral("cardValue"));
        QCOMPARE(values.size(), 4);
        // The left-to-right mark keeps the amount and its currency in order within Arabic text.
        QCOMPARE(values.first(), QStringLiteral("\u200E185,000.00 DA"));
        // The statement's first page: 20 of 24 moves, the heading above the first migrated one.
        QCOMPARE(m->moves().size(), 20);
        QVERIFY(s.shown(QStringLiteral("movesPager")));
        QVERIFY(!s.shown(QStringLiteral("movesEmpty")));
        QVERIFY(s.shown(QStringLiteral("ptab-payments")));
        QTRY_VERIFY(s.shown(QStringLiteral("startPay")));
        s.save(QStringLiteral("supplier-file"));

        // The payment box: the bank box chosen, the balance owed as the amount.
        s.click(QStringLiteral("startPay"));
        QTRY_VERIFY(s.shown(QStringLiteral("payBox")));
        QCOMPARE(m->payBox(), QStringLiteral("box-bank"));
        QCOMPARE(m->boxes().size(), 2);
        QCOMPARE(m->payAmount(), QStringLiteral("185,000.00"));
        QVERIFY(!s.shown(QStringLiteral("payCheque")));
        // The method is set on the model, and the cheque field must follow in the view: shown for
        // Cheque, gone again for Transfer.
        m->setPayMethod(QStringLiteral("Cheque"));
        QTRY_VERIFY(s.shown(QStringLiteral("payCheque")));
        s.save(QStringLiteral("supplier-pay"));
        m->setPayMethod(QStringLiteral("Transfer"));
        QTRY_VERIFY(!s.shown(QStringLiteral("payCheque")));
        s.click(QStringLiteral("paySend"));
        QTRY_VERIFY(m->toast().has_value());
        QVERIFY2(Bidi::bare(*m->toast()).startsWith(QStringLiteral("أُرسل سند الصرف SP-2026-0061")), qPrintable(*m->toast() + m->errorText()));
        QTRY_VERIFY(!s.shown(QStringLiteral("payBox")));
        // One click must send exactly one voucher.
        QCOMPARE(s.server.fake().count("POST", "api/finance/vouchers"), 1);
        s.save(QStringLiteral("supplier-paid"));

        // The returns tab, and a return opened from its move.
        s.click(QStringLiteral("ptab-returns"));
        // The tab alone is not enough, as its moves may still be loading. The three returns fit on
        // one page of 20, so the pager goes.
        QTRY_VERIFY(!m->isBusy() && m->tab() == QLatin1String("returns"));
        QTRY_COMPARE(m->moves().size(), 3);
        QVERIFY(!s.shown(QStringLiteral("movesPager")));
        s.save(QStringLiteral("supplier-returns"));
        s.click(QStringLiteral("moveRow0"));
        QTRY_VERIFY(dynamic_cast<PurchaseReturnModel *>(s.shell()->page().get()));
        QCOMPARE(static_cast<PurchaseReturnModel *>(s.shell()->page().get())->returnId(),
                 std::optional<QString>(QStringLiteral("7e000000-0000-4000-8000-000000000009")));
        s.shell()->back();
        // Looks the page up afresh instead of relying on the pointer taken before the return was
        // opened.
        QTRY_VERIFY(s.file() && s.pageView() && s.pageView()->objectName() == QLatin1String("supplierPageView"));

        // Back to the purchases page, which reloads its suppliers after the payment.
        const int searches = s.server.fake().count("GET", "api/suppliers");
        s.click(QStringLiteral("supplierBack"));
        QTRY_VERIFY(dynamic_cast<PurchasesModel *>(s.shell()->page().get()));
        QTRY_COMPARE(s.server.fake().count("GET", "api/suppliers"), searches + 1);
        NO_WARNINGS(w);
    }

    // The edit form over the file, and a supplier with no details and nothing owed.
    void editAndSparseFile()
    {
        KitTest::Warnings w;
        SupplierScreen s;
        QVERIFY2(s.open(), qPrintable(w.all().join(QLatin1Char('\n'))));
        SupplierPageModel *m = s.file();
        s.click(QStringLiteral("editSupplier"));
        QTRY_VERIFY(s.shown(QStringLiteral("supplierForm")));
        s.save(QStringLiteral("supplier-edit"));
        QTest::keyClick(s.window(), Qt::Key_Escape);
        // The model drops the form first; the view's item is then given time to disappear.
        QTRY_VERIFY(!m->supplierForm());
        QTRY_VERIFY(!s.shown(QStringLiteral("supplierForm")));

        s.click(QStringLiteral("supplierBack"));
        QTRY_VERIFY(dynamic_cast<PurchasesModel *>(s.shell()->page().get()));
        QTRY_VERIFY(!s.shell()->page()->isBusy());
        // Goes through the purchases page already open, with the same waits as open(), which would
        // sign in again.
        static_cast<PurchasesModel *>(s.shell()->page().get())->openSupplier(QStringLiteral("5b000000-0000-4000-8000-000000000003"));
        QTRY_VERIFY(s.file() && s.file()->hasFile() && !s.file()->isBusy());
        QTRY_VERIFY(s.pageView() && s.pageView()->objectName() == QLatin1String("supplierPageView"));
        QVERIFY(!s.shown(QStringLiteral("movesPager")));
        s.file()->setTab(QStringLiteral("returns"));
        QTRY_VERIFY(s.shown(QStringLiteral("movesEmpty")));
        s.save(QStringLiteral("supplier-sparse"));
        NO_WARNINGS(w);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSupplierView)
#include "tst_supplier_view.moc"
