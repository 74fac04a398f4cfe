// The vouchers and cash boxes pages in the shell, against the sample server, on a real display:
// the new-voucher card of each kind made with mouse and keyboard, a decision with its refused
// blank reason, the box cards and a pick. Any QML warning fails the test; screenshots go to
// the build folder.

#include "Bidi.h"
#include "Patience.h"
#include "ShellScene.h"

#include "CashBoxesModel.h"
#include "Theme/Theme.h"
#include "VouchersModel.h"

#include <QQuickStyle>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

struct Pages : Screen
{
    // `byMenu`: through the menu's entry, else as the shell navigates (in a small window the
    // entry lies below the menu's fold).
    bool open(const QString &key, QSize at = QSize(1440, 900), bool byMenu = true)
    {
        PageModel::debounceScale = 0.2;
        size = at;
        if (!start(QStringLiteral("admin"), QStringLiteral("admin123")))
            return false;
        // The menu is built once the shell is drawn.
        QQuickItem *entry = nullptr;
        if (!QTest::qWaitFor([&] { return (entry = Screen::item(QStringLiteral("nav_") + key)) != nullptr; }, 5000))
            return false;
        if (byMenu)
            Screen::click(entry);
        else
            shell()->navigate(key);
        return settle([&] { return shell()->activeKey() == key; }, key);
    }
    bool settled() const
    {
        QQuickItem *v = pageView();
        return v && v->property("page").value<QObject *>() == shell()->pageObject();
    }
    VouchersModel *vouchers() const { return dynamic_cast<VouchersModel *>(shell()->page().get()); }
    CashBoxesModel *boxes() const { return dynamic_cast<CashBoxesModel *>(shell()->page().get()); }
    bool idle() const { return settle({}); }
    QQuickItem *item(const QString &name) const { return findItem(pageView(), name); }
    QQuickItem *shown(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i && i->isVisible() ? i : nullptr;
    }
    QString text(const QString &name) const { return textOf(item(name)); }
    void click(const QString &name) const
    {
        QTRY_VERIFY2(item(name), qPrintable(name));
        Screen::click(item(name));
    }
    void clickIn(QQuickItem *from, const QString &name) const
    {
        QTRY_VERIFY2(findItem(from, name), qPrintable(name));
        Screen::click(findItem(from, name));
    }
    // A row of the open picker (pop-overs live in the window's overlay).
    void pickRow(int index) const
    {
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = findItem(window()->contentItem(), QStringLiteral("pickRow%1").arg(index))) && row->isVisible());
        QVERIFY(KitTest::still(row));   // the picker has opened
        Screen::click(row);
    }
    void type(const QString &text) const { ::type(window(), text); }
    void save(const QString &name)
    {
        QTest::qWait(200);
        Screen::save(name);
    }
};

} // namespace

class TestMoneyView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void vouchersCardOfEachKind();
    void decisionsFromTheList();
    void cashBoxes();
    void boxCardsHoldTheirTexts_data();
    void boxCardsHoldTheirTexts();
};

void TestMoneyView::vouchersCardOfEachKind()
{
    KitTest::Warnings w;
    Pages s;
    QVERIFY2(s.open(QStringLiteral("vch")), qPrintable(w.all().join(QLatin1Char('\n'))));
    VouchersModel *m = s.vouchers();
    QVERIFY(m);
    // The administrator may approve, and payments wait: the list opens on them.
    QCOMPARE(m->filter(), QStringLiteral("Pending"));
    QTRY_VERIFY(s.shown(QStringLiteral("voucherRow0")));
    QVERIFY(!s.shown(QStringLiteral("voucherForm")));
    QVERIFY(s.text(QStringLiteral("vouchersPageText")).startsWith(QStringLiteral("1 – ")));
    s.save(QStringLiteral("vouchers-pending"));

    // A payment: purpose picker, send text for approval.
    s.click(QStringLiteral("newPayment"));
    QTRY_VERIFY(s.shown(QStringLiteral("voucherForm")));
    QCOMPARE(s.text(QStringLiteral("formTitle")), QStringLiteral("طلب سند صرف"));
    QVERIFY(s.shown(QStringLiteral("categoryPicker")));
    QVERIFY(!s.shown(QStringLiteral("toBoxPicker")));
    QVERIFY(s.shown(QStringLiteral("partyItem")) || s.shown(QStringLiteral("supplierItem")) || s.shown(QStringLiteral("customerItem")));
    s.save(QStringLiteral("vouchers-payment"));

    // A receipt: typed amount and description survive the switch of kind.
    s.click(QStringLiteral("newReceipt"));
    QCOMPARE(s.text(QStringLiteral("formTitle")), QStringLiteral("سند قبض جديد"));
    QVERIFY(s.shown(QStringLiteral("customerItem")));   // the first purpose is an instalment
    s.click(QStringLiteral("amountField"));
    s.type(QStringLiteral("2500"));
    QTRY_COMPARE(m->form->amount(), QStringLiteral("2500"));
    s.click(QStringLiteral("sendVoucher"));
    QTRY_VERIFY(s.shown(QStringLiteral("formError")));
    QCOMPARE(m->form->errorText(), QStringLiteral("اختر العميل."));

    // The customer: a search of two letters, a click on the first result, the chip.
    s.click(QStringLiteral("customerSearch"));
    s.type(QStringLiteral("A-"));
    QTRY_VERIFY(s.shown(QStringLiteral("customerResult0")));
    s.click(QStringLiteral("customerResult0"));
    QTRY_VERIFY(s.shown(QStringLiteral("customerChip")));
    QVERIFY(!s.text(QStringLiteral("chipName")).isEmpty());
    s.save(QStringLiteral("vouchers-receipt"));

    // A box in euros asks for the rate; the caption names the currency.
    s.click(QStringLiteral("boxPicker"));
    const QVariantList boxes = m->form->property("boxOptions").toList();
    int euro = -1;
    for (int i = 0; i < boxes.size(); ++i) {
        if (Bidi::bare(boxes[i].toMap()["muted"].toString()).endsWith(QStringLiteral("EUR")))
            euro = i;
    }
    QVERIFY(euro >= 0);
    s.pickRow(euro);
    QTRY_VERIFY(s.shown(QStringLiteral("rateItem")));
    QTRY_VERIFY(!s.item(QStringLiteral("boxPicker"))->property("open").toBool());
    QCOMPARE(m->form->currency(), QStringLiteral("EUR"));
    s.click(QStringLiteral("rateField"));
    s.type(QStringLiteral("250"));

    // Transfer: the destination picker, the party field; a dinar destination adds the amount
    // that arrives.
    s.click(QStringLiteral("newTransfer"));
    QCOMPARE(s.text(QStringLiteral("formTitle")), QStringLiteral("تحويل بين الصناديق"));
    QVERIFY(s.shown(QStringLiteral("toBoxPicker")));
    QVERIFY(s.shown(QStringLiteral("partyItem")));
    s.click(QStringLiteral("toBoxPicker"));
    s.pickRow(2);   // the bank, in dinars
    QTRY_VERIFY(s.shown(QStringLiteral("toAmountItem")));
    s.click(QStringLiteral("toAmountField"));
    s.type(QStringLiteral("625000"));
    // Tab walks on to the cheque-less method switch and the fields after it; the description last.
    s.click(QStringLiteral("descriptionField"));
    s.type(QStringLiteral("test"));
    s.save(QStringLiteral("vouchers-transfer"));
    QCOMPARE(m->form->amount(), QStringLiteral("2500"));

    // Return in a field sends: the card closes, the note names the voucher, the list is "All".
    s.key(Qt::Key_Return);
    QTRY_VERIFY(!s.shown(QStringLiteral("voucherForm")));
    QVERIFY(s.idle());
    QVERIFY2(!m->hasError(), qPrintable(m->errorText()));
    QVERIFY(m->toast().value_or(QString()).startsWith(QStringLiteral("حُفظ ")));
    QTRY_VERIFY(s.shown(QStringLiteral("vouchersToast")));
    QCOMPARE(m->filter(), QStringLiteral("All"));
    QTRY_COMPARE(m->items().first()["kind"].str(), QStringLiteral("Transfer"));
    QCOMPARE(m->items().first()["toAmount"].num(), 625000.0);
    s.save(QStringLiteral("vouchers-saved"));

    // Escape closes a reopened card; its entries stay in the form.
    s.click(QStringLiteral("newPayment"));
    QTRY_VERIFY(s.shown(QStringLiteral("voucherForm")));
    s.click(QStringLiteral("descriptionField"));
    s.key(Qt::Key_Escape);
    QTRY_VERIFY(!s.shown(QStringLiteral("voucherForm")));
    NO_WARNINGS(w);
}

void TestMoneyView::decisionsFromTheList()
{
    KitTest::Warnings w;
    Pages s;
    QVERIFY(s.open(QStringLiteral("vch"), QSize(1180, 728)));
    VouchersModel *m = s.vouchers();
    QTRY_VERIFY(s.shown(QStringLiteral("voucherRow0")));
    const QString no = m->items().first()["no"].str();
    s.clickIn(s.item(QStringLiteral("voucherRow0")), QStringLiteral("approveVoucher"));
    QTRY_VERIFY(s.shown(QStringLiteral("vouchersToast")));
    QVERIFY(s.idle());
    QCOMPARE(m->toast().value_or(QString()), QStringLiteral("اعتُمد ") + no + QStringLiteral(" وسُجّل قيده"));

    // An approved voucher: "إلغاء" opens the reason line; a blank reason is refused unsent.
    s.click(QStringLiteral("filterSwitch"));
    m->setFilter(QStringLiteral("Receipt"));
    QVERIFY(s.idle());
    QTRY_VERIFY(s.shown(QStringLiteral("voucherRow0")));
    int at = -1;
    for (int i = 0; i < m->items().size() && at < 0; ++i) {
        if (m->items()[i]["status"].str() == QLatin1String("Approved"))
            at = i;
    }
    QVERIFY(at >= 0);
    QQuickItem *row = s.item(QStringLiteral("voucherRow%1").arg(at));
    QVERIFY(row);
    s.clickIn(row, QStringLiteral("cancelVoucher"));
    QTRY_VERIFY(Screen::findItem(row, QStringLiteral("reasonLine"))->isVisible());
    s.clickIn(row, QStringLiteral("confirmCancel"));
    QTRY_COMPARE(m->errorText(), QStringLiteral("اكتب سبب الإلغاء."));
    QVERIFY(s.shown(QStringLiteral("vouchersError")));
    s.save(QStringLiteral("vouchers-cancel-small"));
    s.clickIn(row, QStringLiteral("reasonField"));
    s.type(QStringLiteral("duplicate"));
    s.key(Qt::Key_Return);
    QTRY_VERIFY(m->toast().value_or(QString()).startsWith(QStringLiteral("أُلغي ")));
    QVERIFY(s.idle());
    // Amounts keep every digit at the smallest window, once the rows the reload made are laid out.
    QString outside;
    const bool within = QTest::qWaitFor([&] {
        for (int i = 0; i < 3; ++i) {
            QQuickItem *row = s.item(QStringLiteral("voucherRow%1").arg(i));
            QQuickItem *amount = row ? Screen::findItem(row, QStringLiteral("rowAmount")) : nullptr;
            if (!amount) {
                outside = QStringLiteral("row %1 has no amount").arg(i);
                return false;
            }
            const QRectF r = amount->mapRectToItem(s.pageView(), QRectF(0, 0, amount->width(), amount->height()));
            if (r.left() < 0 || r.right() > s.pageView()->width()) {
                outside = QStringLiteral("row %1's amount stands at %2 to %3").arg(i).arg(r.left()).arg(r.right());
                return false;
            }
        }
        return true;
    }, fake::patient(5000));
    QVERIFY2(within, qPrintable(outside));
    NO_WARNINGS(w);
}

void TestMoneyView::cashBoxes()
{
    KitTest::Warnings w;
    Pages s;
    QVERIFY2(s.open(QStringLiteral("cash")), qPrintable(w.all().join(QLatin1Char('\n'))));
    CashBoxesModel *m = s.boxes();
    QVERIFY(m);
    QTRY_VERIFY(s.shown(QStringLiteral("boxCard0")));
    QVERIFY(s.text(QStringLiteral("cashTotal")).endsWith(QStringLiteral(" DA")));
    QVERIFY(s.text(QStringLiteral("cashPendingNote")).contains(QStringLiteral(" سندات · ")));
    // The first bank is picked; only its card has a border.
    int bank = -1;
    for (int i = 0; i < m->boxes().size(); ++i) {
        if (bank < 0 && m->boxes()[i]["kind"].str() == QLatin1String("Bank"))
            bank = i;
    }
    QVERIFY(bank >= 0);
    QCOMPARE(m->selectedId().value_or(QString()), m->boxes()[bank].id());
    for (int i = 0; i < m->boxes().size(); ++i) {
        QQuickItem *card = s.item(QStringLiteral("boxCard%1").arg(i));
        QCOMPARE(card->width(), 272.0);
        QCOMPARE(card->height(), 138.0);
        QCOMPARE(card->property("selected").toBool(), i == bank);
    }
    QTRY_VERIFY(s.shown(QStringLiteral("movement0")));
    QVERIFY(s.text(QStringLiteral("movementsSub")).startsWith(QStringLiteral("آخر ") + QString::number(m->movements().size())));
    s.save(QStringLiteral("cashboxes"));

    // A pick moves the border and the heading at once.
    s.click(QStringLiteral("boxCard4"));
    QCOMPARE(m->selectedId().value_or(QString()), m->boxes()[4].id());
    QVERIFY(s.text(QStringLiteral("movementsTitle")).endsWith(m->boxes()[4]["name"].str()));
    QVERIFY(s.idle());
    QTRY_VERIFY(s.item(QStringLiteral("boxCard4"))->property("selected").toBool());
    s.save(QStringLiteral("cashboxes-euro"));

    s.click(QStringLiteral("openVouchers"));
    QTRY_COMPARE(s.shell()->activeKey(), QStringLiteral("vch"));
    NO_WARNINGS(w);
}

void TestMoneyView::boxCardsHoldTheirTexts_data()
{
    QTest::addColumn<int>("letters");   // every text of every reply at least this long; 0: as they are
    QTest::addColumn<QSize>("at");
    QTest::newRow("plain, 1180") << 0 << QSize(1180, 760);
    QTest::newRow("300 letters, 1180") << 300 << QSize(1180, 760);
    QTest::newRow("300 letters, 1920") << 300 << QSize(1920, 1080);
}

// Each box card keeps its name, badge, balance and lines inside its 262-point face, the name
// beside the icon rather than over it, the badge and balance whole when they are ordinary; so
// do the picked box's movements inside their card.
void TestMoneyView::boxCardsHoldTheirTexts()
{
    QFETCH(int, letters);
    QFETCH(QSize, at);
    KitTest::Warnings w;
    Pages s;
    if (letters > 0)
        s.server.spoilEvery(SampleServer::longTexts(letters));
    QVERIFY2(s.open(QStringLiteral("cash"), at, false), qPrintable(w.all().join(QLatin1Char('\n'))));
    QTRY_VERIFY(s.shown(QStringLiteral("boxCard0")));
    QVERIFY(KitTest::still(s.item(QStringLiteral("boxCard0"))));
    const int n = int(s.boxes()->boxes().size());
    QVERIFY(n > 0);
    for (int i = 0; i < n; ++i) {
        QQuickItem *card = s.item(QStringLiteral("boxCard%1").arg(i));
        QVERIFY(card);
        const QRectF face = KitTest::sceneRect(KitTest::findItem(card, QStringLiteral("boxFace"))).adjusted(-0.5, -0.5, 0.5, 0.5);
        const QRectF icon = KitTest::sceneRect(KitTest::findItem(card, QStringLiteral("boxIcon")));
        for (const char *name : {"boxName", "boxBadge", "boxBalance", "boxDzd", "boxToday"}) {
            QQuickItem *t = KitTest::findItem(card, QString::fromLatin1(name));
            QVERIFY2(t, name);
            if (!t->isVisible())
                continue;
            const QRectF ink = t->inherits("QQuickText") ? KitTest::inkRect(t) : KitTest::sceneRect(t);
            QVERIFY2(face.contains(ink), qPrintable(QStringLiteral("card %1: %2 from %3 to %4, the card %5 to %6")
                                                        .arg(i).arg(QString::fromLatin1(name)).arg(ink.left())
                                                        .arg(ink.right()).arg(face.left()).arg(face.right())));
        }
        const QRectF name = KitTest::inkRect(KitTest::findItem(card, QStringLiteral("boxName")));
        const QRectF badge = KitTest::sceneRect(KitTest::findItem(card, QStringLiteral("boxBadge")));
        QVERIFY2(!name.intersects(icon) && !name.intersects(badge), qPrintable(QString::number(i)));
        if (letters == 0) {
            QVERIFY(!KitTest::findItem(card, QStringLiteral("boxBalance"))->property("truncated").toBool());
            const QList<QQuickItem *> label = KitTest::findItem(card, QStringLiteral("boxBadge"))->findChildren<QQuickItem *>();
            for (QQuickItem *t : label)
                QVERIFY(!t->inherits("QQuickText") || !t->property("truncated").toBool());
        }
    }
    // The picked box's movements: the title, its waiting badge and the amount each in its own
    // place inside the movements card, the title whole when it is an ordinary one.
    QTRY_VERIFY(s.shown(QStringLiteral("movement0")));
    QVERIFY(KitTest::still(s.item(QStringLiteral("movement0"))));
    const QRectF movements = KitTest::sceneRect(s.item(QStringLiteral("movementsCard"))).adjusted(-0.5, -0.5, 0.5, 0.5);
    for (int i = 0; i < 3; ++i) {
        QQuickItem *row = s.shown(QStringLiteral("movement%1").arg(i));
        if (!row)
            continue;
        QQuickItem *title = KitTest::findItem(row, QStringLiteral("movementTitle"));
        QVERIFY(title && title->width() > 20);
        QList<QRectF> parts;
        for (const char *name : {"movementTitle", "movementPending", "movementAmount"}) {
            QQuickItem *part = KitTest::findItem(row, QString::fromLatin1(name));
            if (!part || !part->isVisible())
                continue;
            const QRectF r = part->inherits("QQuickText") ? KitTest::inkRect(part) : KitTest::sceneRect(part);
            QVERIFY2(movements.contains(r), qPrintable(QStringLiteral("movement %1: %2").arg(i).arg(QString::fromLatin1(name))));
            for (const QRectF &other : parts)
                QVERIFY2(!r.adjusted(1, 1, -1, -1).intersects(other), qPrintable(QStringLiteral("movement %1: %2").arg(i).arg(QString::fromLatin1(name))));
            parts << r;
        }
        if (letters == 0)
            QVERIFY(!title->property("truncated").toBool());
    }
    s.save(letters > 0 ? QStringLiteral("cashboxes-long-%1").arg(at.width()) : QStringLiteral("cashboxes-plain-1180"));
    NO_WARNINGS(w);
}

QTEST_MAIN(TestMoneyView)
#include "tst_money_view.moc"
