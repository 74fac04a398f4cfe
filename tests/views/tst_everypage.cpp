// What a user meets on every page, in the shell at the window's smallest size (1180 × 760)
// against the sample server: a page change closes the quick search and takes the keys from it;
// the sidebar's menu by Tab; Escape closes the inline forms; Tab stays inside a sheet; lines
// that open with a Latin code or a figure still read right to left; the purchase totals card
// holds its lines; chips are neither cut nor drawn over the figures beside them.

#include "Bidi.h"
#include "ShellScene.h"

#include "CountReviewModel.h"
#include "LateModel.h"
#include "PurchaseDetailModel.h"
#include "PurchaseReturnModel.h"
#include "PurchasesModel.h"
#include "StockModel.h"

#include <QQuickItem>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

bool within(const QQuickItem *item, const QQuickItem *top)
{
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
        if (p == top)
            return true;
    }
    return false;
}

QRectF rectOf(const QQuickItem *i)
{
    return KitTest::sceneRect(i);
}

// Every shown item under `from` whose objectName is `name` (or starts with it, with `prefix`).
void collectItems(QQuickItem *from, const QString &name, bool prefix, QList<QQuickItem *> *out)
{
    if (!from || !from->isVisible())
        return;
    if (prefix ? from->objectName().startsWith(name) : from->objectName() == name)
        out->append(from);
    for (QQuickItem *child : from->childItems())
        collectItems(child, name, prefix, out);
}

struct Walk : Screen
{
    Walk() { size = QSize(1180, 760); }

    bool settled() const { return pageSettled(); }
    // Opens the page of a menu key with a click on its sidebar entry, as a user does.
    bool open(const QString &key)
    {
        QTest::qWait(30);
        QQuickItem *entry = item(QStringLiteral("nav_") + key);
        if (!entry)
            return false;
        // An entry below the sidebar's fold is scrolled into sight first, as a user would.
        QMetaObject::invokeMethod(item(QStringLiteral("menu")), "reveal", Q_ARG(QVariant, QVariant::fromValue(entry)));
        if (!KitTest::still(entry))
            return false;
        click(entry);
        return QTest::qWaitFor([&] { return shell()->activeKey() == key; }, 5000) && settled();
    }
    QQuickItem *inPage(const QString &name) const { return findItem(pageView(), name); }
    QList<QQuickItem *> allInPage(const QString &name, bool prefix = false) const
    {
        QList<QQuickItem *> out;
        collectItems(pageView(), name, prefix, &out);
        return out;
    }
    void clickIn(const QString &name)
    {
        QTest::qWait(30);
        click(inPage(name));
    }
    QQuickItem *focused() const { return window()->activeFocusItem(); }
};

} // namespace

class TestEveryPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void pageChangeClosesTheQuickSearch();
    void sidebarByTab();
    void escapeClosesTheForms_data();
    void escapeClosesTheForms();
    void tabStaysInsideTheSheet();
    void linesReadRightToLeft_data();
    void linesReadRightToLeft();
    void purchaseTotalsHoldTheirLines();
    void stockChipsWhole();
    void returnChipsBesideTheFigures();
};

// A menu click takes no focus: the list of the search must still close, and the keys typed next
// must reach the page, not the search (digits meant for an amount opened a customer's file).
void TestEveryPage::pageChangeClosesTheQuickSearch()
{
    KitTest::Warnings w;
    Walk s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QuickSearch &quick = s.quick();
    s.focusSearch();
    type(s.window(), QStringLiteral("أمي"));
    QTRY_VERIFY(s.shown(QStringLiteral("quickSearchPanel")));

    QVERIFY(s.open(QStringLiteral("vch")));
    QVERIFY(!quick.isOpen());
    QVERIFY(!s.shown(QStringLiteral("quickSearchPanel")));
    QVERIFY(!s.searchFocused());
    type(s.window(), QStringLiteral("1003"));
    s.key(Qt::Key_Return);
    fake::pastDelay(quick.delayMs);   // a search the keys had started would be open by now
    QCOMPARE(s.shell()->searchText(), QStringLiteral("أمي"));
    QVERIFY(!quick.isOpen());
    QCOMPARE(s.shell()->activeKey(), QStringLiteral("vch"));
    QVERIFY(!s.shell()->canGoBack());

    // A page the shell changes by itself (the back key of a pushed page) closes it too.
    s.focusSearch();
    type(s.window(), QStringLiteral("ي"));
    QTRY_VERIFY(quick.isOpen());
    s.shell()->navigate(QStringLiteral("cust"));
    QVERIFY(!quick.isOpen());

    // With nothing found the list says so, and no "أفضل 0 من 0 نتيجة" above it.
    s.focusSearch();
    type(s.window(), QStringLiteral("zzzqqq"));
    QTRY_VERIFY(s.shown(QStringLiteral("quickEmpty")));
    QCOMPARE(textOf(s.item(QStringLiteral("quickHeader"))), QString());
    NO_WARNINGS(w);
}

// The sidebar's entries are stops of the Tab chain (before the top bar); Return and Space open
// their page, and an entry reached below the fold scrolls into sight.
void TestEveryPage::sidebarByTab()
{
    KitTest::Warnings w;
    Walk s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.settled());
    QList<QQuickItem *> entries;
    collectItems(s.item(QStringLiteral("sidebar")), QStringLiteral("nav_"), true, &entries);
    QVERIFY(entries.size() > 10);

    s.focusSearch();
    QSet<QString> reached;
    for (int i = 0; i < 80 && reached.size() < entries.size(); ++i) {
        const QString name = KitTest::tab(s.window(), true);
        if (name.startsWith(QLatin1String("nav_"))) {
            reached.insert(name);
            QQuickItem *entry = s.focused();
            QQuickItem *menu = s.item(QStringLiteral("menu"));
            const QRectF seen = rectOf(menu);
            QVERIFY2(seen.contains(rectOf(entry).center()), qPrintable(name + QStringLiteral(" out of sight")));
        }
    }
    QCOMPARE(reached.size(), entries.size());

    // Shift+Tab left the focus on the first entry; Tab walks down to the vouchers.
    while (KitTest::focusedName(s.window()) != QLatin1String("nav_vch"))
        QVERIFY(KitTest::tab(s.window()).startsWith(QLatin1String("nav_")));
    s.key(Qt::Key_Return);
    QTRY_COMPARE(s.shell()->activeKey(), QStringLiteral("vch"));
    QVERIFY(s.settled());
    s.item(QStringLiteral("nav_cash"))->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Space);
    QTRY_COMPARE(s.shell()->activeKey(), QStringLiteral("cash"));
    NO_WARNINGS(w);
}

void TestEveryPage::escapeClosesTheForms_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("form");
    QTest::newRow("voucher") << "vch" << "newReceipt" << "voucherForm";
    QTest::newRow("journal") << "jrnl" << "addEntry" << "manualEntry";
    QTest::newRow("after-sale") << "aftersale" << "afterSaleNew" << "afterSaleForm";
    QTest::newRow("transfer") << "trf" << "newTransfer" << "createPanel";
}

// Opened by a click (which takes no focus), the form takes the keyboard; Escape closes it, and
// so it does once the user has clicked into one of its fields.
void TestEveryPage::escapeClosesTheForms()
{
    QFETCH(QString, key);
    QFETCH(QString, opener);
    QFETCH(QString, form);
    KitTest::Warnings w;
    Walk s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.open(key));
    for (int round = 0; round < 2; ++round) {
        s.clickIn(opener);
        QTRY_VERIFY(s.inPage(form) && s.inPage(form)->isVisible());
        QTRY_VERIFY(within(s.focused(), s.inPage(form)));
        if (round == 1) {
            QList<QQuickItem *> inputs;
            collectItems(s.inPage(form), QString(), true, &inputs);
            QQuickItem *field = nullptr;
            for (QQuickItem *i : inputs) {
                if (i->inherits("QQuickTextInput") && i->isEnabled()) {
                    field = i;
                    break;
                }
            }
            QVERIFY(field);
            s.click(field);
            QTRY_VERIFY(field->hasActiveFocus());
        }
        s.key(Qt::Key_Escape);
        QTRY_VERIFY(!s.inPage(form) || !s.inPage(form)->isVisible());
    }
    NO_WARNINGS(w);
}

// The supplier sheet holds the keyboard: Tab and Shift+Tab go round its own controls.
void TestEveryPage::tabStaysInsideTheSheet()
{
    KitTest::Warnings w;
    Walk s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.open(QStringLiteral("purch")));
    s.clickIn(QStringLiteral("newSupplier"));
    QTRY_VERIFY(s.inPage(QStringLiteral("supplierForm")));
    QQuickItem *sheet = s.inPage(QStringLiteral("supplierForm"));
    QTRY_VERIFY(within(s.focused(), sheet));
    QSet<QQuickItem *> seen;
    for (int i = 0; i < 24; ++i) {
        KitTest::tab(s.window(), i >= 12);
        QVERIFY2(within(s.focused(), sheet), qPrintable(QStringLiteral("Tab %1 left the sheet for %2").arg(i).arg(KitTest::focusedName(s.window()))));
        seen.insert(s.focused());
    }
    QVERIFY(seen.size() >= 3);
    s.key(Qt::Key_Escape);
    QTRY_VERIFY(!s.inPage(QStringLiteral("supplierForm")));
    NO_WARNINGS(w);
}

void TestEveryPage::linesReadRightToLeft_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("name");
    // The first part: its first word, or (a figure with its currency) all before " ·".
    QTest::addColumn<bool>("wholeLead");
    QTest::newRow("cash-box movement") << "cash" << "movementMeta" << false;
    QTest::newRow("reconciliation file card") << "rec" << "fileAccount" << false;
    QTest::newRow("voucher in a foreign currency") << "vch" << "rowDzd" << false;
    QTest::newRow("count review code") << "review" << "lineCode" << false;
}

// A line that opens with a Latin code or a figure still reads right to left: its first part
// stands at its right-hand end, and the line at the card's right-hand side.
void TestEveryPage::linesReadRightToLeft()
{
    QFETCH(QString, where);
    QFETCH(QString, name);
    QFETCH(bool, wholeLead);
    KitTest::Warnings w;
    Walk s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    if (where == QLatin1String("review")) {
        s.shell()->push(PageModel::make<CountReviewModel>(
            s.shell(), J(J::Object{{QStringLiteral("id"), J(QStringLiteral("c7a10000-0000-4000-8000-000000000001"))}})));
        QVERIFY(s.settled());
    } else {
        QVERIFY(s.open(where));
    }
    QList<QQuickItem *> lines;
    QTRY_VERIFY((lines = s.allInPage(name)).size() > 0);
    int checked = 0;
    for (QQuickItem *line : lines) {
        // The line as the model wrote it, without the marks and isolates that set its direction.
        const QString text = Bidi::bare(line->property("text").toString());
        const qsizetype dot = text.indexOf(QStringLiteral(" ·"));
        const QString lead = wholeLead ? (dot > 0 ? text.left(dot) : text).trimmed() : text.trimmed().section(QLatin1Char(' '), 0, 0);
        if (lead.isEmpty() || !(lead.at(0).isDigit() || lead.at(0).script() == QChar::Script_Latin || lead.at(0) == QChar(0x2248)))
            continue;
        ++checked;
        const QString fault = KitTest::leadReadsFirst(line, lead);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const qreal inkRight = rectOf(line).right() - (line->property("effectiveHorizontalAlignment").toInt() & Qt::AlignRight
                                                            ? 0 : line->width() - line->property("contentWidth").toReal());
        QVERIFY2(inkRight > rectOf(line).right() - 2, qPrintable(QStringLiteral("\"%1\" stands at the left").arg(text)));
        if (checked == 3)
            break;
    }
    QVERIFY2(checked > 0, "no line opening with a Latin code or a figure");
    NO_WARNINGS(w);
}

// The totals card is as tall as its band and lines, and the note under it starts below it.
void TestEveryPage::purchaseTotalsHoldTheirLines()
{
    KitTest::Warnings w;
    for (const QSize size : {QSize(1180, 760), QSize(1600, 1000)}) {
        Walk s;
        s.size = size;
        QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
        QVERIFY(s.open(QStringLiteral("purch")));
        auto *purchases = dynamic_cast<PurchasesModel *>(s.shell()->page().get());
        QVERIFY(purchases);
        purchases->setQuery(QStringLiteral("0090"));
        QTRY_COMPARE(purchases->total(), 1);
        s.shell()->push(PageModel::make<PurchaseDetailModel>(s.shell(), purchases->rows().first().id()));
        QVERIFY(s.settled());
        QQuickItem *card = s.inPage(QStringLiteral("totalsCard"));
        QVERIFY(card);
        QList<QQuickItem *> values = s.allInPage(QStringLiteral("sumValue"));
        QVERIFY(values.size() >= 4);
        for (QQuickItem *v : values)
            QVERIFY2(rectOf(card).contains(rectOf(v)), qPrintable(QStringLiteral("%1: a total past its card").arg(size.width())));
        QQuickItem *note = s.inPage(QStringLiteral("costNote"));
        QVERIFY(note);
        const QQuickItem *under = s.inPage(QStringLiteral("detailReturns"));
        const qreal above = under && under->isVisible() ? rectOf(under).bottom() : rectOf(card).bottom();
        QVERIFY2(rectOf(note).top() >= above, qPrintable(QStringLiteral("%1: the note over the totals").arg(size.width())));
        s.save(QStringLiteral("everypage-purchase-totals-%1").arg(size.width()));
    }
    NO_WARNINGS(w);
}

// Each shop's chip in the stock table shows whole: the table scrolls sideways before it cuts one,
// also beside the units panel in a wide window.
void TestEveryPage::stockChipsWhole()
{
    KitTest::Warnings w;
    for (const QSize size : {QSize(1180, 760), QSize(1600, 1000)}) {
        Walk s;
        s.size = size;
        QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
        QVERIFY(s.open(QStringLiteral("items")));
        if (size.width() == 1600) {
            s.clickIn(QStringLiteral("stockRow0"));
            QTRY_VERIFY(s.inPage(QStringLiteral("unitsPanel")) && s.inPage(QStringLiteral("unitsPanel"))->isVisible());
            QVERIFY(s.settled());
        }
        QList<QQuickItem *> chips = s.allInPage(QStringLiteral("shopChip"), true);
        QVERIFY(chips.size() >= 2);
        for (QQuickItem *chip : chips) {
            // The cell that clips the chips.
            QQuickItem *cell = chip->parentItem();
            while (cell && !cell->clip())
                cell = cell->parentItem();
            QVERIFY(cell);
            const QRectF r = rectOf(chip);
            QVERIFY2(rectOf(cell).adjusted(-0.5, -0.5, 0.5, 0.5).contains(r),
                     qPrintable(QStringLiteral("%1: chip \"%2\" cut").arg(size.width()).arg(chip->property("label").toString())));
        }
        s.save(QStringLiteral("everypage-stock-%1").arg(size.width()));
    }
    NO_WARNINGS(w);
}

// The pieces of a returned line stay in their column: no chip lies over the bought and
// returned figures beside it.
void TestEveryPage::returnChipsBesideTheFigures()
{
    KitTest::Warnings w;
    Walk s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    s.shell()->push(PageModel::make<PurchaseReturnModel>(s.shell(), std::nullopt, QStringLiteral("9f000000-0000-4000-8000-000000000002"), std::nullopt));
    QVERIFY(s.settled());
    QList<QQuickItem *> lines = s.allInPage(QStringLiteral("returnLine"), true);
    QVERIFY(!lines.isEmpty());
    s.save(QStringLiteral("everypage-return-chips"));
    int chips = 0;
    for (QQuickItem *line : lines) {
        QList<QQuickItem *> pieces;
        collectItems(line, QStringLiteral("chip"), true, &pieces);
        QList<QQuickItem *> figures;
        collectItems(line, QStringLiteral("boughtText"), false, &figures);
        collectItems(line, QStringLiteral("availableText"), false, &figures);
        for (QQuickItem *piece : pieces) {
            if (!QRegularExpression(QStringLiteral("^chip\\d+$")).match(piece->objectName()).hasMatch())
                continue;
            ++chips;
            for (QQuickItem *figure : figures) {
                const QRectF ink = KitTest::inkRect(figure);
                QVERIFY2(!rectOf(piece).intersects(ink), qPrintable(QStringLiteral("a piece over \"%1\"").arg(textOf(figure))));
            }
        }
    }
    QVERIFY(chips > 0);
    NO_WARNINGS(w);
}

QTEST_MAIN(TestEveryPage)
#include "tst_everypage.moc"
