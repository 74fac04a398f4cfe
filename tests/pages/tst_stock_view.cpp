// The stock and transfers pages in the shell, against the sample server, on a real display:
// the stock table with the units panel, a transfer received by scanning, the creation panel
// sending a transfer. Any QML warning fails the test; screenshots go to the build folder.

#include "Bidi.h"
#include "ShellScene.h"

#include "StockModel.h"
#include "Theme/Theme.h"
#include "TransfersModel.h"

#include <QPointer>
#include <QQuickStyle>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

struct Pages : Screen
{
    // Signs in as the administrator and opens the page of the menu key through the menu.
    bool open(const QString &key, QSize at = QSize(1440, 900))
    {
        StockModel::searchDelayMs = 60;
        TransfersModel::searchDelayMs = 60;
        size = at;
        if (!start(QStringLiteral("admin"), QStringLiteral("admin123")))
            return false;
        // The menu is built once the shell is drawn.
        QQuickItem *entry = nullptr;
        if (!QTest::qWaitFor([&] { return (entry = Screen::item(QStringLiteral("nav_") + key)) != nullptr; }, 5000))
            return false;
        Screen::click(entry);
        return settle([&] { return shell()->activeKey() == key; }, key);
    }
    bool settled() const
    {
        QQuickItem *v = pageView();
        return v && v->property("page").value<QObject *>() == shell()->pageObject();
    }
    StockModel *stock() const { return dynamic_cast<StockModel *>(shell()->page().get()); }
    TransfersModel *transfers() const { return dynamic_cast<TransfersModel *>(shell()->page().get()); }
    bool idle() const { return settle({}); }

    // The shown page's items only.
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
    static QQuickItem *in(QQuickItem *from, const QString &name) { return findItem(from, name); }
    void type(const QString &text) const { ::type(window(), text); }
    bool tabTo(const QString &name) const
    {
        for (int n = 0; n < 40; ++n) {
            if (KitTest::tab(window()) == name)
                return true;
        }
        return false;
    }
    void save(const QString &name)
    {
        QTest::qWait(200);
        Screen::save(name);
    }
};

} // namespace

class TestStockView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void stockWithUnits();
    void stockAtTheSmallestWindow();
    void receiveByScanning();
    void createAndSend();
    void levelBadgeKeepsToItsColumn_data();
    void levelBadgeKeepsToItsColumn();
    void unitsPanelHoldsALongName();
};

void TestStockView::stockWithUnits()
{
    KitTest::Warnings w;
    Pages s;
    QVERIFY2(s.open(QStringLiteral("items")), qPrintable(w.all().join(QLatin1Char('\n'))));
    StockModel *m = s.stock();
    QVERIFY(m);
    QCOMPARE(s.text(QStringLiteral("stockTitle")), QStringLiteral("الأصناف والمخزون"));
    QCOMPARE(m->items().size(), 20);
    QVERIFY(s.text(QStringLiteral("totalUnits")) != QStringLiteral("—"));
    QVERIFY(s.text(QStringLiteral("totalValue")).startsWith(QStringLiteral("بقيمة ")));
    QCOMPARE(s.text(QStringLiteral("totalValue")), QStringLiteral("بقيمة ") + m->totalValue() + QStringLiteral(" مليون DA بسعر الشراء"));
    QVERIFY(!s.shown(QStringLiteral("unitsPanel")));
    QVERIFY(!s.shown(QStringLiteral("stockEmpty")));
    QVERIFY(s.shown(QStringLiteral("stockPager")));

    // A row opens the units panel: sold and lost units are not there.
    s.click(QStringLiteral("stockRow0"));
    QTRY_VERIFY(s.shown(QStringLiteral("unitsPanel")));
    QVERIFY(s.idle());
    QCOMPARE(s.text(QStringLiteral("unitsItemName")), m->items().first()["name"].str());
    QCOMPARE(Bidi::bare(s.text(QStringLiteral("unitsCount"))),
             QString::number(m->units().size()) + QStringLiteral(" قطعة بأرقامها التسلسلية"));
    QVERIFY(m->units().size() > 0);
    for (const J &u : m->units())
        QVERIFY(u["status"].str() != QLatin1String("Sold") && u["status"].str() != QLatin1String("Lost"));
    QTRY_VERIFY(s.shown(QStringLiteral("unit0")));
    QCOMPARE(s.item(QStringLiteral("stockRow0"))->property("selected").toBool(), true);
    // The reserved unit of the television names its customer in a third line.
    int reservedAt = -1;
    for (int i = 0; i < m->units().size(); ++i) {
        if (!m->units()[i]["reservedFor"].str().isEmpty())
            reservedAt = i;
    }
    QVERIFY(reservedAt >= 0);
    QMetaObject::invokeMethod(s.item(QStringLiteral("unitsList")), "positionViewAtIndex", Q_ARG(int, reservedAt), Q_ARG(int, 2));
    QTRY_VERIFY(s.item(QStringLiteral("unit%1").arg(reservedAt)));
    QQuickItem *kept = s.in(s.item(QStringLiteral("unit%1").arg(reservedAt)), QStringLiteral("unitReserved"));
    QVERIFY(kept->isVisible());
    QVERIFY(textOf(kept).startsWith(QStringLiteral("محفوظ لـ ")));
    QVERIFY(!s.in(s.item(QStringLiteral("unit%1").arg(reservedAt - 1)), QStringLiteral("unitReserved"))->isVisible());
    s.save(QStringLiteral("stock-units"));

    // The low-stock switch reloads from page 1; the panel stays open.
    s.click(QStringLiteral("lowOnly"));
    QVERIFY(m->lowOnly());
    QVERIFY(s.idle());
    QVERIFY(s.shown(QStringLiteral("unitsPanel")));
    for (const J &item : m->items())
        QVERIFY(item["level"].str() != QLatin1String("ok"));

    // A search that finds nothing shows the note.
    s.click(QStringLiteral("stockSearch"));
    s.type(QStringLiteral("zzzz"));
    QTRY_COMPARE(m->query(), QStringLiteral("zzzz"));
    QTRY_VERIFY(s.shown(QStringLiteral("stockEmpty")));
    QCOMPARE(m->totalItems(), 0);

    s.click(QStringLiteral("closeUnits"));
    QTRY_VERIFY(!s.shown(QStringLiteral("unitsPanel")));
    NO_WARNINGS(w);
}

// At the smallest window every figure and price keeps all its digits.
void TestStockView::stockAtTheSmallestWindow()
{
    KitTest::Warnings w;
    Pages s;
    QVERIFY(s.open(QStringLiteral("items"), QSize(1180, 760)));
    s.click(QStringLiteral("stockRow1"));
    QTRY_VERIFY(s.shown(QStringLiteral("unitsPanel")));
    QVERIFY(s.idle());
    QVERIFY(s.still(s.item(QStringLiteral("unitsPanel"))));   // laid out
    for (const char *name : {"totalUnits", "totalValue"}) {
        auto *t = s.item(QString::fromLatin1(name));
        QVERIFY(t->property("implicitWidth").toReal() <= t->width() + 0.5);
    }
    auto *cells = s.item(QStringLiteral("stockRow0"));
    QVERIFY(cells);
    // Prices and counts: the text inside each cell fits the cell's inset.
    for (QQuickItem *cell : s.in(cells, QStringLiteral("inStockCell"))->parentItem()->childItems()) {
        for (QQuickItem *t : cell->childItems()) {
            if (t->inherits("QQuickText") && t->property("elide").toInt() != 0)
                QVERIFY2(t->property("implicitWidth").toReal() <= t->width() + 0.5, qPrintable(t->property("text").toString()));
        }
    }
    // The page keeps inside its area: nothing passes its leading or trailing edge.
    QQuickItem *page = s.pageView();
    for (const char *name : {"warehouseCombo", "stockSearch", "valueTile", "reservedTile", "unitsPanel", "stockTitle"}) {
        QQuickItem *i = s.item(QString::fromLatin1(name));
        const QRectF r = i->mapRectToItem(page, QRectF(0, 0, i->width(), i->height()));
        QVERIFY2(r.left() >= 0 && r.right() <= page->width(), name);
    }
    // The wheel over the table's far side, beside the last column in sight, scrolls the list.
    {
        QQuickItem *table = s.shown(QStringLiteral("stockTableScroll"));
        QQuickItem *list = s.shown(QStringLiteral("stockList"));
        QVERIFY(table && list);
        QVERIFY(list->property("contentHeight").toReal() > list->height());
        const QRectF r = KitTest::sceneRect(list);
        const QRectF view = KitTest::sceneRect(table);
        QVERIFY(KitTest::wheelScrolls(s.window(), list, QPointF(view.left() + 12, r.center().y())));
        list->setProperty("contentY", 0.0);
    }
    s.save(QStringLiteral("stock-small"));
    NO_WARNINGS(w);
}

// The first "Sent" transfer opens with its scan box; a scan in lower case counts, a repeat in
// another case does not, a serial of another transfer shows the message; the receipt of the
// scanned unit leaves the transfer open and partly received.
void TestStockView::receiveByScanning()
{
    KitTest::Warnings w;
    Pages s;
    QVERIFY(s.open(QStringLiteral("trf")));
    TransfersModel *m = s.transfers();
    QVERIFY(m);
    QTRY_VERIFY(m->hasDetail());
    QTRY_VERIFY(s.shown(QStringLiteral("scanBox")));
    QCOMPARE(s.item(QStringLiteral("transferRow0"))->property("color").value<QColor>(), Palette::blue50());
    QVERIFY(s.shown(QStringLiteral("cancelTransfer")));
    const QString first = m->detail()->operator[]("lines").arr().first()["serial"].str();

    // The keyboard is already in the scan field: a scanner's first scan is not lost.
    const auto inScanField = [&] {
        for (QQuickItem *i = s.window()->activeFocusItem(); i; i = i->parentItem())
            if (i->objectName() == QLatin1String("scanField"))
                return true;
        return false;
    };
    QTRY_VERIFY(inScanField());
    s.type(first.toLower());
    s.key(Qt::Key_Return);
    QTRY_COMPARE(m->scanned(), QStringList{first});
    QCOMPARE(s.text(QStringLiteral("scanField")), QString());
    s.type(first.toUpper() + QStringLiteral(" "));
    s.click(QStringLiteral("addScan"));
    QTRY_COMPARE(s.text(QStringLiteral("scanField")), QString());
    QCOMPARE(m->scanned().size(), 1);
    QVERIFY(Bidi::bare(s.text(QStringLiteral("scanText"))).contains(QStringLiteral("مُسح 1 من ")));
    s.click(QStringLiteral("scanField"));
    s.type(QStringLiteral("NOPE-1"));
    s.key(Qt::Key_Return);
    QTRY_VERIFY(s.shown(QStringLiteral("transfersError")));
    QCOMPARE(m->errorText(), QStringLiteral("الرقم NOPE-1 ليس ضمن هذا التحويل."));
    QCOMPARE(s.text(QStringLiteral("scanField")), QStringLiteral("NOPE-1"));
    s.save(QStringLiteral("transfer-scan"));

    s.click(QStringLiteral("receiveButton"));
    QTRY_VERIFY(s.shown(QStringLiteral("transfersToast")));
    QVERIFY(s.idle());
    QVERIFY2(!m->hasError(), qPrintable(m->errorText()));
    QVERIFY(Bidi::bare(m->toastText()).startsWith(QStringLiteral("استُلمت 1 من ")));
    QTRY_VERIFY(s.shown(QStringLiteral("scanBox")));
    QVERIFY(!s.shown(QStringLiteral("cancelTransfer")));   // partly received: no more cancelling
    NO_WARNINGS(w);
}

// The creation panel over an open transfer; a click on a unit's name picks it, on its tick box
// unpicks it; sending opens the new transfer.
void TestStockView::createAndSend()
{
    KitTest::Warnings w;
    Pages s;
    QVERIFY(s.open(QStringLiteral("trf")));
    TransfersModel *m = s.transfers();
    QTRY_VERIFY(m->hasDetail());
    s.click(QStringLiteral("newTransfer"));
    QTRY_VERIFY(s.shown(QStringLiteral("createPanel")));
    QVERIFY(!s.shown(QStringLiteral("detailPanel")));
    QTRY_VERIFY(s.shown(QStringLiteral("availableUnit0")));
    QVERIFY(!s.item(QStringLiteral("sendTransfer"))->isEnabled());
    QCOMPARE(Bidi::bare(s.text(QStringLiteral("pickedCount"))), QStringLiteral("0 قطعة مختارة"));

    QQuickItem *row = s.item(QStringLiteral("availableUnit0"));
    s.Screen::click(s.in(row, QStringLiteral("unitName")));
    QTRY_COMPARE(m->pickedCount(), 1);
    s.Screen::click(s.in(row, QStringLiteral("unitTick")));
    QTRY_COMPARE(m->pickedCount(), 0);
    s.Screen::click(s.in(row, QStringLiteral("unitTick")));
    QTRY_COMPARE(m->pickedCount(), 1);
    s.Screen::click(s.in(s.item(QStringLiteral("availableUnit1")), QStringLiteral("unitName")));
    QTRY_COMPARE(m->pickedCount(), 2);
    QTRY_VERIFY(s.item(QStringLiteral("sendTransfer"))->isEnabled());
    QCOMPARE(Bidi::bare(s.text(QStringLiteral("pickedCount"))), QStringLiteral("2 قطعة مختارة"));
    s.save(QStringLiteral("transfer-create"));

    // Escape in a field closes the panel and keeps the picks; the header button reopens it.
    s.click(QStringLiteral("noteField"));
    s.key(Qt::Key_Escape);
    QTRY_VERIFY(!s.shown(QStringLiteral("createPanel")));
    s.click(QStringLiteral("newTransfer"));
    QTRY_VERIFY(s.shown(QStringLiteral("createPanel")));
    QTRY_COMPARE(m->pickedCount(), 2);
    // Escape on a unit's row, which holds the keyboard, closes the panel the same way.
    QVERIFY(s.tabTo(QStringLiteral("unitRowArea")));
    s.key(Qt::Key_Escape);
    QTRY_VERIFY(!s.shown(QStringLiteral("createPanel")));
    NO_WARNINGS(w);
    s.click(QStringLiteral("newTransfer"));
    QTRY_VERIFY(s.shown(QStringLiteral("createPanel")));

    s.click(QStringLiteral("sendTransfer"));
    QTRY_VERIFY(s.shown(QStringLiteral("transfersToast")));
    QCOMPARE(s.text(QStringLiteral("transfersToast")), m->toastText());
    QVERIFY(s.idle());
    QVERIFY2(!m->hasError(), qPrintable(m->errorText()));
    QVERIFY(Bidi::bare(m->toastText()).startsWith(QStringLiteral("أُرسل التحويل TR-")));
    QTRY_VERIFY(s.shown(QStringLiteral("detailPanel")));
    QVERIFY(!s.shown(QStringLiteral("createPanel")));
    QCOMPARE(m->lineRows()->count(), 2);
    QVERIFY(s.shown(QStringLiteral("cancelTransfer")));
    s.save(QStringLiteral("transfer-sent"));
    NO_WARNINGS(w);
}

void TestStockView::levelBadgeKeepsToItsColumn_data()
{
    QTest::addColumn<int>("letters");   // every text of every reply at least this long; 0: as they are
    QTest::addColumn<QSize>("at");
    QTest::newRow("plain, 1180") << 0 << QSize(1180, 760);
    QTest::newRow("300 letters, 1180") << 300 << QSize(1180, 760);
    QTest::newRow("300 letters, 1920") << 300 << QSize(1920, 1080);
}

// Each row's stock level stays inside its column, clear of the shops' chips beside it, and
// reads whole when it is an ordinary one.
void TestStockView::levelBadgeKeepsToItsColumn()
{
    QFETCH(int, letters);
    QFETCH(QSize, at);
    KitTest::Warnings w;
    Pages s;
    if (letters > 0)
        s.server.spoilEvery(SampleServer::longTexts(letters));
    QVERIFY2(s.open(QStringLiteral("items"), at), qPrintable(w.all().join(QLatin1Char('\n'))));
    QTRY_VERIFY(s.shown(QStringLiteral("stockRow0")));
    QVERIFY(KitTest::still(s.item(QStringLiteral("stockRow0"))));
    int checked = 0;
    for (int i = 0; i < 6; ++i) {
        QQuickItem *row = s.shown(QStringLiteral("stockRow%1").arg(i));
        if (!row)
            continue;
        QQuickItem *badge = Pages::in(row, QStringLiteral("levelBadge"));
        QVERIFY(badge);
        const QRectF cell = KitTest::sceneRect(badge->parentItem()).adjusted(-0.5, 0, 0.5, 0);
        const QRectF drawn = KitTest::sceneRect(badge);
        QVERIFY2(cell.contains(drawn), qPrintable(QStringLiteral("row %1: the level from %2 to %3, its column %4 to %5")
                                                      .arg(i).arg(drawn.left()).arg(drawn.right()).arg(cell.left()).arg(cell.right())));
        if (QQuickItem *chip = Pages::in(row, QStringLiteral("shopChip0")))
            QVERIFY2(!drawn.intersects(KitTest::sceneRect(chip)), qPrintable(QString::number(i)));
        if (letters == 0) {
            for (QQuickItem *t : badge->findChildren<QQuickItem *>())
                QVERIFY(!t->inherits("QQuickText") || !t->property("truncated").toBool());
        }
        ++checked;
    }
    QVERIFY(checked > 0);
    s.save(letters > 0 ? QStringLiteral("stock-long-%1").arg(at.width()) : QStringLiteral("stock-plain-1180"));
    NO_WARNINGS(w);
}

// The units panel's title wraps, at most over three lines, so that an item name of thousands of
// letters leaves the count and the first units inside the panel.
void TestStockView::unitsPanelHoldsALongName()
{
    KitTest::Warnings w;
    Pages s;
    s.server.spoilEvery(SampleServer::longTexts(2500));
    QVERIFY2(s.open(QStringLiteral("items"), QSize(1180, 760)), qPrintable(w.all().join(QLatin1Char('\n'))));
    s.click(QStringLiteral("stockRow0"));
    QTRY_VERIFY(s.shown(QStringLiteral("unit0")));
    QVERIFY(KitTest::still(s.item(QStringLiteral("unit0"))));
    QQuickItem *name = s.shown(QStringLiteral("unitsItemName"));
    QVERIFY(name);
    QVERIFY(name->property("lineCount").toInt() <= 3);
    QVERIFY(name->property("truncated").toBool());
    const QRectF panel = KitTest::sceneRect(s.shown(QStringLiteral("unitsPanel"))).adjusted(-0.5, -0.5, 0.5, 0.5);
    for (const char *part : {"unitsItemName", "unitsCount", "unit0"}) {
        QQuickItem *i = s.shown(QString::fromLatin1(part));
        QVERIFY2(i, part);
        const QRectF r = i->inherits("QQuickText") ? KitTest::inkRect(i) : KitTest::sceneRect(i);
        QVERIFY2(panel.contains(r), qPrintable(QStringLiteral("%1 from %2 to %3, the panel %4 to %5")
                                                   .arg(QString::fromLatin1(part)).arg(r.top()).arg(r.bottom())
                                                   .arg(panel.top()).arg(panel.bottom())));
    }
    s.save(QStringLiteral("stock-units-long-name"));
    NO_WARNINGS(w);
}

QTEST_MAIN(TestStockView)
#include "tst_stock_view.moc"
