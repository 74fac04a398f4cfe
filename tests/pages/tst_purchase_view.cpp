// The purchase invoice editor in the shell, against the sample server: reached from the
// purchases page, two tabs, the supplier drop-down, the item results, both inline forms and
// the closing question. Any QML warning fails the test; screenshots go to the build folder.

#include "ShellScene.h"

#include "PTyping.h"
#include "PurchaseInvoiceModel.h"
#include "PurchasesModel.h"
#include "QuickItemModel.h"
#include "SupplierFormModel.h"

#include <QPointer>
#include <QQuickStyle>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

struct PurchasePage : Screen
{
    bool open(QSize at = QSize(1440, 900))
    {
        PTyping::scale = 0.2;
        size = at;
        if (!start(QStringLiteral("admin"), QStringLiteral("admin123")))
            return false;
        // The menu is built once the shell is drawn.
        QQuickItem *entry = nullptr;
        if (!QTest::qWaitFor([&] { return (entry = item(QStringLiteral("nav_purch"))) != nullptr; }, 5000))
            return false;
        click(entry);
        if (!settle([&] { return settledOn(QStringLiteral("newPurchase")); }, QStringLiteral("the purchases")))
            return false;
        click(item(QStringLiteral("newPurchase")));
        return settle([&] { return editor() && settledOn(QStringLiteral("purchaseInvoiceView")); }, QStringLiteral("the purchase editor"));
    }

    PurchaseInvoiceModel *editor() const { return dynamic_cast<PurchaseInvoiceModel *>(shell()->page().get()); }

    bool settledOn(const QString &name) const
    {
        QQuickItem *view = pageView();
        return view && findItem(view, name);
    }
    // The shown page's items first (a page fading out may hold one of that name), then the
    // rest of the window (pop-overs).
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
    void click(QQuickItem *i) const { Screen::click(i); }
    void click(const QString &name) const { click(item(name)); }
    void type(const QString &text) const { ::type(window(), text); }
    void save(const QString &name)
    {
        QTest::qWait(250);
        Screen::save(name);
    }
    // Every shown text holding a digit (an amount, a count) that is cut short.
    QStringList cutTexts(QQuickItem *from) const
    {
        QStringList out;
        const QVariant truncated = from->property("truncated");
        static const QRegularExpression digit(QStringLiteral("[0-9]"));
        if (from->isVisible() && truncated.isValid() && truncated.toBool() && from->property("text").toString().contains(digit))
            out.append(from->objectName() + QStringLiteral(": ") + from->property("text").toString());
        for (QQuickItem *child : from->childItems())
            out += cutTexts(child);
        return out;
    }
};

#define OPEN_EDITOR(s, w, ...) QVERIFY2((s).open(__VA_ARGS__), qPrintable((w).all().join(QLatin1Char('\n'))))

} // namespace

class TestPurchaseView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }

    // From the purchases page to a received invoice: a supplier from the drop-down, an item by
    // the keyboard, its serial numbers, two tabs, the keys under the Arabic layout.
    void invoiceByTheKeyboard()
    {
        KitTest::Warnings w;
        PurchasePage s;
        OPEN_EDITOR(s, w);
        PurchaseInvoiceModel *m = s.editor();
        QCOMPARE(m->tabs().size(), 1);
        QVERIFY(s.shown(QStringLiteral("linesEmpty")));
        QCOMPARE(textOf(s.item(QStringLiteral("draftBadge"))), QStringLiteral("جديدة"));
        // The item field has the focus once the page shows.
        QTRY_VERIFY(s.item(QStringLiteral("itemSearch"))->hasActiveFocus());
        s.save(QStringLiteral("purchase-empty"));

        // The supplier drop-down: it opens searching, the first hit is highlighted.
        s.click(QStringLiteral("supplierClosed"));
        QTRY_VERIFY(s.shown(QStringLiteral("supplierHit0")));
        QTRY_VERIFY(s.item(QStringLiteral("supplierSearch"))->hasActiveFocus());
        s.type(QStringLiteral("الأمل"));
        QTRY_COMPARE(m->supplierHits().size(), 2);
        s.save(QStringLiteral("purchase-suppliers"));
        QTest::keyClick(s.window(), Qt::Key_Return);
        QTRY_VERIFY(!m->supplierOpen());
        QCOMPARE(m->current()->tabTitle(), QStringLiteral("مؤسسة الأمل للتجهيزات المنزلية"));
        QTRY_VERIFY(s.item(QStringLiteral("itemSearch"))->hasActiveFocus());

        // Items: results, arrows, Return.
        s.type(QStringLiteral("ثلاجة"));
        QTRY_VERIFY(s.shown(QStringLiteral("itemResults")));
        QTRY_VERIFY(s.shown(QStringLiteral("itemHit0")));
        s.save(QStringLiteral("purchase-results"));
        QTest::keyClick(s.window(), Qt::Key_Return);
        QTRY_COMPARE(m->current()->lines().size(), 1);
        QTRY_VERIFY(!s.shown(QStringLiteral("itemResults")));
        QTRY_VERIFY(s.shown(QStringLiteral("serialEntry")));
        QVERIFY(m->current()->hasMissing());
        QTRY_VERIFY(s.shown(QStringLiteral("missingNote")));

        // A serial number typed into the line's box.
        s.click(QStringLiteral("serialInput"));
        s.type(QStringLiteral("br420-x1"));
        QTest::keyClick(s.window(), Qt::Key_Return);
        QTRY_COMPARE(m->current()->lines().first().serials, QStringList{QStringLiteral("BR420-X1")});
        QTRY_VERIFY(!s.shown(QStringLiteral("serialEntry")));
        QVERIFY(s.shown(QStringLiteral("serialChip")));
        QTRY_VERIFY(!s.shown(QStringLiteral("missingNote")));

        // Ctrl+T under the Arabic layout: the key is "ف", its place is T's.
        QKeyEvent arabicT(QEvent::KeyPress, 0x0641, Qt::ControlModifier, PurchaseInvoiceModel::scanT, 0x0641, 0, QString(QChar(0x0641)));
        QCoreApplication::sendEvent(s.window(), &arabicT);
        QTRY_COMPARE(m->tabs().size(), 2);
        QTRY_COMPARE(s.pageView() ? [&] { int n = 0; Screen::collect(s.pageView(), QStringLiteral("draftTab"), &n); return n; }() : 0, 2);
        s.save(QStringLiteral("purchase-two-tabs"));
        QTest::keyClick(s.window(), Qt::Key_Tab, Qt::ControlModifier);
        QTRY_COMPARE(m->current(), m->tabs().first());

        // The draft saves itself; then it is received.
        QTRY_COMPARE_WITH_TIMEOUT(m->current()->state(), QStringLiteral("saved"), fake::patient(5000));
        QTRY_VERIFY(s.shown(QStringLiteral("cancelDraft")));
        // The cancel link that came with the server id sits under the buttons, over none of them.
        {
            QQuickItem *cancel = s.shown(QStringLiteral("cancelDraft"));
            QTRY_VERIFY2(cancel->mapToScene(QPointF(0, 0)).y()
                             >= s.shown(QStringLiteral("saveButton"))->mapToScene(QPointF(0, s.shown(QStringLiteral("saveButton"))->height())).y(),
                         qPrintable(QString::number(cancel->mapToScene(QPointF(0, 0)).y())));
        }
        s.click(QStringLiteral("receiveButton"));
        QTRY_VERIFY(m->hasToast());
        QVERIFY2(m->toastText().startsWith(QStringLiteral("استُلمت ")), qPrintable(m->toastText() + m->errorText()));
        QTRY_COMPARE(m->tabs().size(), 1);
        s.save(QStringLiteral("purchase-received"));
        QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join(QLatin1Char('\n'))));
    }

    void inlineForms()
    {
        KitTest::Warnings w;
        PurchasePage s;
        OPEN_EDITOR(s, w);
        PurchaseInvoiceModel *m = s.editor();
        QTRY_VERIFY(s.item(QStringLiteral("itemSearch"))->hasActiveFocus());

        // The new-item row of the results opens the quick item form with the typed name.
        s.type(QStringLiteral("مروحة"));
        QTRY_VERIFY(s.shown(QStringLiteral("newItemRow")));
        QCOMPARE(textOf(s.item(QStringLiteral("newItemText"))), QStringLiteral("صنف جديد: «مروحة»"));
        s.click(QStringLiteral("newItemRow"));
        QTRY_VERIFY(s.shown(QStringLiteral("quickItemForm")));
        QTRY_COMPARE(m->quickItem()->code, QStringLiteral("IT-2051"));
        QTRY_VERIFY(s.item(QStringLiteral("quickName"))->hasActiveFocus());
        s.save(QStringLiteral("purchase-quick-item"));
        // Escape closes it without a line.
        QTest::keyClick(s.window(), Qt::Key_Escape);
        QTRY_VERIFY(!m->quickItem());
        QCOMPARE(m->current()->lines().size(), 0);

        QTest::keyClick(s.window(), Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(s.shown(QStringLiteral("quickItemForm")));
        QTRY_VERIFY(s.item(QStringLiteral("quickName"))->hasActiveFocus());
        QCOMPARE(m->quickItem()->name, QStringLiteral("مروحة"));   // the search text, still typed
        QTest::keyClick(s.window(), Qt::Key_A, Qt::ControlModifier);
        s.type(QStringLiteral("مروحة سقف"));
        s.click(QStringLiteral("quickCreate"));
        QTRY_VERIFY(!m->quickItem());
        QCOMPARE(m->current()->lines().size(), 1);
        QCOMPARE(m->current()->lines().first().name, QStringLiteral("مروحة سقف"));

        // The supplier form from the drop-down's last row.
        s.click(QStringLiteral("supplierClosed"));
        QTRY_VERIFY(s.shown(QStringLiteral("newSupplierRow")));
        s.type(QStringLiteral("الأمل للأثاث"));
        QTRY_COMPARE(textOf(s.item(QStringLiteral("newSupplierTitle"))), QStringLiteral("مورد جديد «الأمل للأثاث»"));
        s.click(QStringLiteral("newSupplierRow"));
        QTRY_VERIFY(s.shown(QStringLiteral("supplierForm")));
        QTRY_VERIFY(s.shown(QStringLiteral("similarWarning")));
        s.save(QStringLiteral("purchase-supplier-form"));
        s.click(QStringLiteral("supplierSave"));
        QTRY_VERIFY(!m->supplierForm());
        QCOMPARE(m->current()->tabTitle(), QStringLiteral("الأمل للأثاث"));
        QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join(QLatin1Char('\n'))));
    }

    // The supplier list reads from the leading edge: each hit's name and, under it, its code
    // and phone start there, whatever script they are written in; the balance keeps the
    // trailing edge.
    void supplierHitsStartAtTheLeadingEdge()
    {
        KitTest::Warnings w;
        PurchasePage s;
        OPEN_EDITOR(s, w, QSize(1180, 760));
        s.click(QStringLiteral("supplierClosed"));
        QTRY_VERIFY(s.shown(QStringLiteral("supplierHit0")));
        QTRY_COMPARE(s.editor()->supplierHits().size(), 7);
        QTRY_VERIFY(s.shown(QStringLiteral("supplierHit6")));
        QVERIFY(s.still(s.item(QStringLiteral("supplierHit6"))));
        s.save(QStringLiteral("purchase-supplier-hits-1180"));
        // Where a text's glyphs stand, whichever way it is aligned in its box.
        const auto glyphs = [](QQuickItem *text) {
            const QRectF box = KitTest::sceneRect(text);
            const qreal w = std::min(box.width(), text->property("contentWidth").toReal());
            const int align = text->property("effectiveHorizontalAlignment").toInt();
            if (align & Qt::AlignRight)
                return QRectF(box.right() - w, box.top(), w, box.height());
            if (align & Qt::AlignHCenter)
                return QRectF(box.center().x() - w / 2, box.top(), w, box.height());
            return QRectF(box.left(), box.top(), w, box.height());
        };
        QStringList faults;
        int subs = 0;
        for (int i = 0; i < 7; ++i) {
            QQuickItem *hit = s.shown(QStringLiteral("supplierHit%1").arg(i));
            QVERIFY(hit);
            const QRectF row = KitTest::sceneRect(hit);
            const qreal leading = row.right() - 14, trailing = row.left() + 14;   // right to left
            for (const char *name : {"supplierHitName", "supplierHitSub"}) {
                QQuickItem *text = KitTest::findItem(hit, QString::fromLatin1(name));
                QVERIFY2(text, name);
                if (text->property("text").toString().isEmpty())
                    continue;
                subs += QByteArray(name) == "supplierHitSub";
                const qreal start = glyphs(text).right();
                if (qAbs(start - leading) > 1)
                    faults << QStringLiteral("row %1: %2 \"%3\" starts at %4, the row's leading edge is at %5")
                                  .arg(i).arg(QString::fromLatin1(name), text->property("text").toString()).arg(start).arg(leading);
            }
            QQuickItem *balance = KitTest::findItem(hit, QStringLiteral("supplierHitBalance"));
            QVERIFY(balance);
            if (qAbs(glyphs(balance).left() - trailing) > 1)
                faults << QStringLiteral("row %1: the balance starts at %2, not at the trailing edge %3")
                              .arg(i).arg(glyphs(balance).left()).arg(trailing);
        }
        QVERIFY(subs >= 5);   // the sample's suppliers have codes and phones
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        NO_WARNINGS(w);
    }

    // At 1180 x 760: the item results show the name first, the supplier's name stands whole
    // beside or over its balance, the two cards keep the page's edge and their gap, and the
    // summary's note stays whole above its buttons after the first save.
    void editorAtTheSmallestWindow()
    {
        KitTest::Warnings w;
        PurchasePage s;
        OPEN_EDITOR(s, w, QSize(1180, 760));
        PurchaseInvoiceModel *m = s.editor();

        // The column starts at the page's leading edge, the tab strip's, and the summary
        // stands 16 from it.
        const QRectF fields = KitTest::sceneRect(s.shown(QStringLiteral("fieldsCard")));
        const QRectF summary = KitTest::sceneRect(s.shown(QStringLiteral("summaryCard")));
        const QRectF strip = KitTest::sceneRect(s.shown(QStringLiteral("tabStrip")));
        QCOMPARE(fields.right(), strip.right());
        QCOMPARE(fields.left() - summary.right(), 16.0);

        s.click(QStringLiteral("supplierClosed"));
        QTRY_VERIFY(s.shown(QStringLiteral("supplierHit0")));
        s.type(QStringLiteral("الأمل للتجهيزات"));
        QTRY_COMPARE(m->supplierHits().size(), 1);
        QTest::keyClick(s.window(), Qt::Key_Return);
        QTRY_VERIFY(s.shown(QStringLiteral("supplierOwes")));
        QQuickItem *control = s.shown(QStringLiteral("supplierClosed"));
        for (const char *name : {"supplierName", "supplierOwes"}) {
            QQuickItem *text = s.shown(QString::fromLatin1(name));
            QVERIFY2(!text->property("truncated").toBool(), name);
            QVERIFY2(KitTest::sceneRect(control).contains(KitTest::sceneRect(text)), name);
        }

        QTRY_VERIFY(s.item(QStringLiteral("itemSearch"))->hasActiveFocus());
        s.type(QStringLiteral("TV-55"));
        QTRY_VERIFY(s.shown(QStringLiteral("itemHit0")));
        // The hit's row lays out on the next polish, with its name; wait for it rather than for time.
        QQuickItem *name = nullptr;
        QTRY_VERIFY2((name = KitTest::findItem(s.shown(QStringLiteral("itemHit0")), QStringLiteral("hitName")))
                         && !name->property("text").toString().isEmpty()
                         && name->width() >= name->property("implicitWidth").toReal(),
                     qPrintable(name ? QStringLiteral("%1 < %2").arg(name->width()).arg(name->property("implicitWidth").toReal())
                                     : QStringLiteral("no name")));
        QString why;
        QVERIFY2(KitTest::still(name, &why), qPrintable(why));
        QVERIFY2(KitTest::sceneRect(name).right() > KitTest::sceneRect(s.shown(QStringLiteral("itemResults"))).center().x(),
                 qPrintable(QStringLiteral("the name stands from %1 to %2").arg(KitTest::sceneRect(name).left()).arg(KitTest::sceneRect(name).right())));
        s.save(QStringLiteral("purchase-results-1180"));
        {
            // The panel stands 16 in from each side of the lines card, never over the summary.
            const QRectF card = KitTest::sceneRect(s.shown(QStringLiteral("linesCard")));
            const QRectF panel = KitTest::sceneRect(s.shown(QStringLiteral("itemResults")));
            QVERIFY2(qAbs(panel.left() - card.left() - 16) <= 0.5 && qAbs(card.right() - panel.right() - 16) <= 0.5,
                     qPrintable(QStringLiteral("the panel from %1 to %2 in a card from %3 to %4")
                                    .arg(panel.left()).arg(panel.right()).arg(card.left()).arg(card.right())));
        }
        QTest::keyClick(s.window(), Qt::Key_Return);
        QTRY_COMPARE(m->current()->lines().size(), 1);

        QTRY_COMPARE_WITH_TIMEOUT(m->current()->state(), QStringLiteral("saved"), fake::patient(5000));
        QTRY_VERIFY(s.shown(QStringLiteral("cancelDraft")));
        QVERIFY(s.shown(QStringLiteral("missingNote")));
        QTest::qWait(100);
        QQuickItem *rows = s.shown(QStringLiteral("summaryRows"));
        const QRectF view = KitTest::sceneRect(rows);
        for (const char *note : {"transportNote", "missingNote"}) {
            const QRectF r = KitTest::sceneRect(s.shown(QString::fromLatin1(note)));
            QVERIFY2(view.contains(r), qPrintable(QStringLiteral("%1 %2,%3 in %4,%5").arg(note).arg(r.top()).arg(r.bottom())
                                                      .arg(view.top()).arg(view.bottom())));
        }
        s.save(QStringLiteral("purchase-saved-1180"));
        QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join(QLatin1Char('\n'))));
    }

    // A line's item block is one stack at the cell's leading edge: the name, a Latin code and the
    // "no serial number" note all start where the name starts, at 1180 x 760.
    void lineTextsKeepToTheLeadingEdge()
    {
        KitTest::Warnings w;
        PurchasePage s;
        OPEN_EDITOR(s, w, QSize(1180, 760));
        PurchaseInvoiceModel *m = s.editor();
        m->addHit(J(J::Object{{"itemId", J("1e000000-0000-4000-8000-000000000003")}, {"name", J("طقم أواني 12 قطعة")},
                              {"code", J("KT-12")}, {"tracksSerial", J(false)}}));
        m->addHit(J(J::Object{{"itemId", J("1e000000-0000-4000-8000-000000000001")}, {"name", J("تلفاز سامسونج 55 بوصة")},
                              {"code", J("TV-55")}, {"tracksSerial", J(true)}}));
        QTRY_VERIFY(s.shown(QStringLiteral("lineRow2")));
        QVERIFY(s.still(s.shown(QStringLiteral("lineRow2"))));
        s.save(QStringLiteral("purchase-lines-1180"));
        // Where a text's glyphs end on the right.
        const auto inkRight = [](QQuickItem *text) {
            const QRectF box = KitTest::sceneRect(text);
            const bool right = text->property("effectiveHorizontalAlignment").toInt() & Qt::AlignRight;
            return right ? box.right() : box.left() + text->property("contentWidth").toReal();
        };
        for (const char *row : {"lineRow1", "lineRow2"}) {
            QQuickItem *line = s.shown(QString::fromLatin1(row));
            QQuickItem *name = KitTest::findItem(line, QStringLiteral("lineName"));
            QVERIFY(name);
            // The cell's leading (right) edge, where the name starts.
            const qreal leading = KitTest::sceneRect(name->parentItem()).right();
            QStringList block{QStringLiteral("lineName"), QStringLiteral("lineCode")};
            if (QLatin1String(row) == QLatin1String("lineRow1"))
                block << QStringLiteral("lineNoSerial");
            for (const QString &which : block) {
                QQuickItem *text = KitTest::findItem(line, which);
                QVERIFY2(text && text->isVisible(), qPrintable(which));
                QVERIFY2(qAbs(inkRight(text) - leading) < 1,
                         qPrintable(QStringLiteral("%1 of %2 ends at %3, the cell at %4").arg(which, QLatin1String(row)).arg(inkRight(text)).arg(leading)));
            }
        }
        QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join(QLatin1Char('\n'))));
    }

    // A never-saved draft with work asks before it goes; at the smallest window nothing that
    // counts money is cut.
    void closingBannerAtTheSmallestWindow()
    {
        KitTest::Warnings w;
        PurchasePage s;
        OPEN_EDITOR(s, w, QSize(1180, 760));
        PurchaseInvoiceModel *m = s.editor();
        m->addHit(J(J::Object{{"itemId", J("1e000000-0000-4000-8000-000000000003")}, {"name", J("طقم أواني 12 قطعة")}, {"tracksSerial", J(false)}}));
        m->current()->setCost(m->current()->lines().first().id.toString(QUuid::WithoutBraces), QStringLiteral("1234567.89"));
        m->current()->setQty(m->current()->lines().first().id.toString(QUuid::WithoutBraces), 12);
        QTRY_VERIFY(s.shown(QStringLiteral("lineRow1")));
        s.click(QStringLiteral("tabClose"));
        QTRY_VERIFY(s.shown(QStringLiteral("closingBanner")));
        QCOMPARE(textOf(s.item(QStringLiteral("closingText"))), QStringLiteral("هذه الفاتورة لم تُحفظ بعد (لا مورد أو لا سعر). إغلاقها يحذف ما فيها."));
        s.save(QStringLiteral("purchase-closing"));
        const QStringList cut = s.cutTexts(s.pageView());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        s.click(QStringLiteral("closingStay"));
        QTRY_VERIFY(!s.shown(QStringLiteral("closingBanner")));
        QCOMPARE(m->tabs().size(), 1);
        s.click(QStringLiteral("tabClose"));
        QTRY_VERIFY(s.shown(QStringLiteral("closingDrop")));
        s.click(QStringLiteral("closingDrop"));
        QTRY_VERIFY(m->current() && m->current()->lines().isEmpty());
        QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestPurchaseView)
#include "tst_purchase_view.moc"
