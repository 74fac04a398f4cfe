// The order approvals and after-sale pages in the shell, against the sample server: what each
// user sees of an order and may decide, the discount switch, the statement badge, the ways to
// other pages, the after-sale form of each kind and its customer search, and the back button.
// Any QML warning fails the test; screenshots go to the build folder.

#include "ShellScene.h"
#include "Bidi.h"

#include "AfterSaleModel.h"
#include "CustomerFileModel.h"
#include "OrdersModel.h"
#include "SaleModel.h"

#include <QtTest>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

const QString BadDebtCustomer = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e08");
const QString LateCustomer = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e02");

struct Pages : Screen
{
    bool open(const QString &user, const QString &password, const QString &key, QSize at = QSize(1440, 900))
    {
        size = at;
        if (!start(user, password))
            return false;
        // The menu is built once the shell is drawn.
        QQuickItem *entry = nullptr;
        if (!QTest::qWaitFor([&] { return (entry = Screen::item(QStringLiteral("nav_") + key)) != nullptr; }, 5000))
            return false;
        Screen::click(entry);
        return settle([&] { return shell()->activeKey() == key && settled(); }, key);
    }
    OrdersModel *orders() const { return dynamic_cast<OrdersModel *>(shell()->page().get()); }
    AfterSaleModel *afterSale() const { return dynamic_cast<AfterSaleModel *>(shell()->page().get()); }

    // The shown page's items first: a page fading out may still hold an item of that name.
    QQuickItem *item(const QString &name) const
    {
        if (QQuickItem *view = current()) {
            if (QQuickItem *found = findItem(view, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem *shown(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i && i->isVisible() ? i : nullptr;
    }
    QQuickItem *in(const QString &card, const QString &name) const
    {
        QQuickItem *c = item(card);
        return c ? findItem(c, name) : nullptr;
    }
    QQuickItem *current() const
    {
        for (const char *loader : {"pageViewA", "pageViewB"}) {
            QQuickItem *l = findItem(scene.root, QString::fromLatin1(loader));
            auto *view = l ? l->property("item").value<QQuickItem *>() : nullptr;
            if (view && l->opacity() > 0.5 && view->property("page").value<QObject *>() == shell()->pageObject())
                return view;
        }
        return nullptr;
    }
    bool settled() const
    {
        int loaded = 0;
        for (const char *loader : {"pageViewA", "pageViewB"}) {
            QQuickItem *l = findItem(scene.root, QString::fromLatin1(loader));
            loaded += l && l->property("item").value<QQuickItem *>() ? 1 : 0;
        }
        return loaded == 1 && current();
    }
    void click(const QString &name) const { click(item(name)); }
    void click(QQuickItem *i) const { Screen::click(i); }
    void save(const QString &name)
    {
        QTest::qWait(250);   // the page's fade
        Screen::save(name);
    }
    // The card of the order with this number.
    QString cardOf(const QString &no) const
    {
        const J::Array &rows = orders()->orders();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i)["no"].str() == no)
                return QStringLiteral("orderCard%1").arg(i);
        }
        return QStringLiteral("<no card for %1>").arg(no);
    }
};

bool lit(QQuickItem *segment)
{
    return segment && segment->property("selected").toBool();
}

// How much wider the line holding `text` could make it, up to `card`: what the other items of
// each row on the way hold beyond their need (a spacer's whole width, a column stretched past
// its text), in whole points, so that a layout's rounding is no room.
qreal roomBeside(const QQuickItem *text, const QQuickItem *card)
{
    qreal room = 0;
    const QQuickItem *path = text;
    for (const QQuickItem *row = text->parentItem(); row && row != card->parentItem(); path = row, row = row->parentItem()) {
        if (!row->inherits("QQuickRowLayout"))
            continue;
        for (const QQuickItem *child : row->childItems())
            if (child->isVisible() && child != path)
                room += std::max<qreal>(0, std::floor(child->width() - child->implicitWidth()));
    }
    return room;
}

// What the name's own row leaves unused at its end, where a truncated name could have grown:
// the row's width less the span its items draw (a text's glyphs, not the box it stretches to;
// a spacer draws nothing).
qreal unusedInRow(const QQuickItem *text)
{
    const QQuickItem *path = text;
    const QQuickItem *row = text->parentItem();
    while (row && !row->inherits("QQuickRowLayout")) {
        path = row;
        row = row->parentItem();
    }
    if (!row)
        return 0;
    QRectF drawn = KitTest::sceneRect(path);
    for (const QQuickItem *child : row->childItems()) {
        if (child == path || !child->isVisible() || child->width() <= 0)
            continue;
        QRectF r = KitTest::sceneRect(child);
        if (child->inherits("QQuickText")) {
            const qreal w = std::min(child->property("contentWidth").toReal(), r.width());
            if (child->property("effectiveHorizontalAlignment").toInt() & Qt::AlignRight)
                r.setLeft(r.right() - w);
            else
                r.setWidth(w);
        }
        drawn |= r;
    }
    return std::floor(KitTest::sceneRect(row).width() - drawn.width());
}

} // namespace

class TestApprovalsView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void managerDecides();
    void draftsAndStatements();
    void sellerSeesNoDecisions();
    void smallWindowKeepsEveryDigit();
    void cardsAtTheSmallestWindow_data();
    void cardsAtTheSmallestWindow();
    void namesReadWhole_data();
    void namesReadWhole();
    void manyOrdersScroll();
    void afterSaleForm();
    void afterSaleFromTheFile();
};

void TestApprovalsView::managerDecides()
{
    KitTest::Warnings w;
    Pages p;
    QVERIFY(p.open("admin", "admin123", "orders"));
    QTRY_VERIFY(p.shown("orderCard0"));
    const QString card = p.cardOf("S-901");
    QCOMPARE(textOf(p.in(card, "orderBadge")).isEmpty(), false);
    QCOMPARE(p.in(card, "orderBadge")->property("shown").toString(), QStringLiteral("بانتظار الاعتماد"));
    QVERIFY(p.in(card, "discountBox")->isVisible());
    QVERIFY(p.in(card, "discountSwitch")->isVisible());
    QVERIFY(!lit(p.in(card, "decision_accept")) && !lit(p.in(card, "decision_reject")));
    QVERIFY(p.in(card, "orderApprove")->isVisible() && p.in(card, "orderApprove")->isEnabled());
    // The plan line reads right to left, each amount and count isolated so that its figures
    // keep their order.
    const QString plan = textOf(p.in(card, "orderPlan"));
    QVERIFY2(plan.startsWith(Bidi::RLM) && !plan.contains(QChar(0x202A)), qPrintable(plan));
    QVERIFY2(plan.contains(QString(Bidi::LRI) + QChar(0x200E)) && plan.contains(QStringLiteral(" DA") + Bidi::PDI), qPrintable(plan));
    p.save("orders-manager");

    // Approving before a choice: the order stays, the page says why.
    p.click(p.in(card, "orderApprove"));
    QTRY_VERIFY(p.shown("ordersError"));
    QCOMPARE(p.orders()->errorText(), OrdersModel::needsChoiceText());
    p.save("orders-needs-choice");
    p.click(p.in(card, "decision_accept"));
    QTRY_VERIFY(lit(p.in(card, "decision_accept")));
    QVERIFY(!p.shown("ordersError"));
    p.server.fake().on("POST", "api/orders/o0000000-0000-4000-8000-000000000001/approve",
                       fake::Reply::json(J(J::Object{})).delayed(300));
    p.click(p.in(card, "orderApprove"));
    // While it runs, no card can be decided on.
    QTRY_VERIFY(!p.in(p.cardOf("S-902"), "orderApprove")->isEnabled());
    QVERIFY(!p.in(card, "orderReject")->isEnabled());
    QTRY_VERIFY(!p.orders()->isBusy());
    const auto sent = p.server.fake().requests("POST", "api/orders/o0000000-0000-4000-8000-000000000001/approve");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().body, QByteArray(R"({"acceptDiscount":true})"));

    // The customer's name opens the file; back finds the page as it was.
    const auto page = p.shell()->page();
    p.click(p.in(p.cardOf("S-902"), "orderCustomer"));
    QTRY_VERIFY(dynamic_cast<CustomerFileModel *>(p.shell()->page().get()));
    p.shell()->back();
    QCOMPARE(p.shell()->page(), page);
    NO_WARNINGS(w);
}

void TestApprovalsView::draftsAndStatements()
{
    KitTest::Warnings w;
    Pages p;
    QVERIFY(p.open("admin", "admin123", "orders"));
    QTRY_VERIFY(p.shown("orderCard0"));
    // One file: the badge opens it; none on an order that needs no statement: no badge at all.
    QQuickItem *one = p.in(p.cardOf("S-901"), "orderStatement");
    QVERIFY(one->isVisible() && one->isEnabled());
    QCOMPARE(Bidi::bare(textOf(p.in(p.cardOf("S-902"), "chipReferral"))), QStringLiteral("عن طريق وسيط: سليم بوعلام · ابن العم"));
    QVERIFY(p.in(p.cardOf("S-902"), "chipRecent")->isVisible());
    QVERIFY(!p.in(p.cardOf("S-903"), "orderStatement")->isVisible());
    QVERIFY(!p.in(p.cardOf("S-904"), "discountBox")->isVisible());

    p.orders()->setFilter("Draft");
    QTRY_VERIFY(!p.cardOf("S-905").startsWith("<no card"));
    QTRY_VERIFY(p.in(p.cardOf("S-905"), "orderComplete"));
    const QString draft = p.cardOf("S-905");
    // A "Ccp" draft without files: the badge shows, disabled, with no hand and no tooltip.
    QQuickItem *none = p.in(draft, "orderStatement");
    QVERIFY(none->isVisible());
    QVERIFY(!none->isEnabled());
    QVERIFY(!p.in(draft, "orderApprove")->isVisible());
    QCOMPARE(p.in(draft, "orderBadge")->property("status").toString(), QStringLiteral("Draft"));
    p.save("orders-drafts");
    p.click(p.in(draft, "orderComplete"));
    QTRY_VERIFY(dynamic_cast<SaleModel *>(p.shell()->page().get()));
    QCOMPARE(dynamic_cast<SaleModel *>(p.shell()->page().get())->draftId.value_or(QString()),
             QStringLiteral("o0000000-0000-4000-8000-000000000005"));
    QTest::qWait(300);
    NO_WARNINGS(w);
}

void TestApprovalsView::sellerSeesNoDecisions()
{
    KitTest::Warnings w;
    Pages p;
    QVERIFY(p.open("seller", "seller123", "orders"));
    QTRY_VERIFY(p.shown("orderCard0"));
    const QString card = p.cardOf("S-901");
    QCOMPARE(p.in(card, "orderBadge")->property("shown").toString(), QStringLiteral("بانتظار الاعتماد"));
    QVERIFY(p.in(card, "discountBox")->isVisible());           // the figures, without the switch
    QVERIFY(!p.in(card, "discountSwitch")->isVisible());
    QVERIFY(!p.in(card, "orderApprove")->isVisible());
    QVERIFY(!p.in(card, "orderReject")->isVisible());
    p.save("orders-seller");
    NO_WARNINGS(w);
}

// At the smallest window every money text is drawn whole, inside its card.
void TestApprovalsView::smallWindowKeepsEveryDigit()
{
    KitTest::Warnings w;
    Pages p;
    QVERIFY(p.open("admin", "admin123", "orders", QSize(1180, 760)));
    QTRY_VERIFY(p.shown("orderCard0"));
    QVERIFY(p.still(p.item("orderCard0")));   // laid out
    for (const char *name : {"orderAmount", "discountFinanced", "discountMonthly", "orderPlan"}) {
        QQuickItem *text = p.in(p.cardOf("S-901"), QString::fromLatin1(name));
        QVERIFY(text);
        QVERIFY2(text->width() + 0.5 >= text->implicitWidth(), name);
        QQuickItem *cardItem = p.item(p.cardOf("S-901"));
        const QRectF r = text->mapRectToItem(cardItem, QRectF(0, 0, text->width(), text->height()));
        QVERIFY2(r.left() >= 0 && r.right() <= cardItem->width(), name);
    }
    p.save("orders-small");
    NO_WARNINGS(w);
}

// At 1180 x 760, as the manager and as the seller: a chip shows only when it has something to
// say (never an icon over an empty text), and the customer's name stays beside the document
// tile, never over it.
void TestApprovalsView::cardsAtTheSmallestWindow_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("manager") << QStringLiteral("admin") << QStringLiteral("admin123");
    QTest::newRow("seller") << QStringLiteral("seller") << QStringLiteral("seller123");
}

void TestApprovalsView::cardsAtTheSmallestWindow()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    KitTest::Warnings w;
    Pages p;
    QVERIFY(p.open(user, password, "orders", QSize(1180, 760)));
    QTRY_VERIFY(p.shown("orderCard0"));
    QVERIFY(p.still(p.item("orderCard0")));
    p.save(QStringLiteral("orders-cards-1180-") + user);
    const J::Array &rows = p.orders()->orders();
    QVERIFY(rows.size() >= 4);
    QStringList faults;
    for (int i = 0; i < rows.size(); ++i) {
        const QString card = QStringLiteral("orderCard%1").arg(i);
        if (!p.item(card))
            continue;   // not made yet: below the view
        const QString no = rows.at(i)["no"].str();
        for (const char *chip : {"chipPlan", "chipReferral", "chipDecided", "chipRecent"}) {
            QQuickItem *c = p.in(card, QString::fromLatin1(chip));
            QVERIFY(c);
            if (c->isVisible() && Bidi::bare(textOf(c)).trimmed().isEmpty())
                faults << no + QStringLiteral(": an empty ") + QString::fromLatin1(chip);
        }
        const QRectF tile = KitTest::sceneRect(p.in(card, "orderTile"));
        const QRectF name = KitTest::inkRect(p.in(card, "orderCustomerName"));
        if (name.intersects(tile) || name.right() > tile.left())
            faults << QStringLiteral("%1: the name (%2 to %3) runs over the tile (%4 to %5)")
                          .arg(no).arg(name.left()).arg(name.right()).arg(tile.left()).arg(tile.right());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // Orders without a recent sale or a decided discount show neither chip.
    QVERIFY(!p.in(p.cardOf("S-903"), "chipRecent")->isVisible());
    QVERIFY(!p.in(p.cardOf("S-904"), "chipDecided")->isVisible());
    NO_WARNINGS(w);
}

// A customer's name is never elided while its line has the room it lacks: on every tab, at the
// smallest window and on a large screen, first drawn and on cards given to another tab's rows.
void TestApprovalsView::namesReadWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1180") << QSize(1180, 760);
    QTest::newRow("1920") << QSize(1920, 1080);
}

void TestApprovalsView::namesReadWhole()
{
    QFETCH(QSize, size);
    KitTest::Warnings w;
    Pages p;
    QVERIFY(p.open("admin", "admin123", "orders", size));
    QStringList faults;
    for (const char *filter : {"Pending", "Draft", "All", "Pending"}) {
        p.orders()->setFilter(QString::fromLatin1(filter));
        QTRY_VERIFY(!p.orders()->isBusy() && p.shown("orderCard0"));
        QVERIFY(p.still(p.item("orderCard0")));
        const J::Array &rows = p.orders()->orders();
        for (int i = 0; i < rows.size(); ++i) {
            QQuickItem *card = p.item(QStringLiteral("orderCard%1").arg(i));
            QQuickItem *name = card ? KitTest::findItem(card, QStringLiteral("orderCustomerName")) : nullptr;
            if (!name || !name->isVisible() || !name->property("truncated").toBool())
                continue;
            const qreal lacks = name->implicitWidth() - name->width();
            const qreal room = roomBeside(name, card);
            if (room >= lacks)
                faults << QStringLiteral("%1 (%2): \"%3\" is elided by %4 beside %5 of room")
                              .arg(rows.at(i)["no"].str(), QString::fromLatin1(filter), Bidi::bare(name->property("text").toString()))
                              .arg(lacks).arg(room);
            // The room its own row holds back (a gap before a spacer, a spacer) goes to it first.
            if (const qreal unused = unusedInRow(name); unused >= 1)
                faults << QStringLiteral("%1 (%2): \"%3\" is elided by %4 with %5 unused in its row")
                              .arg(rows.at(i)["no"].str(), QString::fromLatin1(filter), Bidi::bare(name->property("text").toString()))
                              .arg(lacks).arg(unused);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    NO_WARNINGS(w);
}

// Hundreds of waiting orders scrolled with the wheel: the cards that leave the view are given
// the rows that come in, and every card in sight shows its own order, choice included.
void TestApprovalsView::manyOrdersScroll()
{
    KitTest::Warnings w;
    Pages p;
    const J first = p.server.data(QStringLiteral("orders"))["orders"].arr().first();
    J::Array rows;
    for (int i = 0; i < 300; ++i) {
        J::Object o = first.rawObj();
        o.insert(QStringLiteral("id"), J(QStringLiteral("o-many-%1").arg(i)));
        o.insert(QStringLiteral("no"), J(QStringLiteral("S-%1").arg(5000 + i)));
        o.insert(QStringLiteral("customerName"), J(QStringLiteral("عميل %1").arg(i)));
        rows.append(J(o));
    }
    p.server.route("GET", QStringLiteral("api/orders"), [rows](const fake::Request &, const SampleServer::Params &) {
        return fake::Reply::json(J(rows));
    });
    QVERIFY(p.open("admin", "admin123", "orders"));
    QTRY_VERIFY(p.shown("orderCard0"));
    p.orders()->chooseAt(7, QStringLiteral("reject"));
    QQuickItem *list = p.shown("ordersList");
    QVERIFY(list);
    // The first screen makes the cards it shows and its buffer, not one for every few points of
    // the view (as when a new card reads as empty until laid out).
    {
        const QList<QQuickItem *> made = list->property("contentItem").value<QQuickItem *>()->childItems();
        const qreal fits = (list->height() + 2 * list->property("cacheBuffer").toReal()) / 150 + 2;
        QVERIFY2(made.size() <= fits, qPrintable(QStringLiteral("%1 cards made for %2 that fit").arg(made.size()).arg(fits)));
    }
    // The cards whose slot lies in sight, from the top (reused slots keep no order among the
    // view's children).
    const auto inSight = [&] {
        QList<QQuickItem *> places;
        const qreal top = list->property("contentY").toReal(), end = top + list->height();
        for (QQuickItem *slot : list->property("contentItem").value<QQuickItem *>()->childItems()) {
            if (slot->isVisible() && slot->y() + slot->height() > top && slot->y() < end && !slot->childItems().isEmpty())
                places << slot;
        }
        std::sort(places.begin(), places.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        QList<QQuickItem *> cards;
        for (QQuickItem *slot : places)
            cards << slot->childItems().first();
        return cards;
    };
    const auto wrongCard = [&]() -> QString {
        for (QQuickItem *card : inSight()) {
            const int index = card->objectName().mid(9).toInt();
            const QString no = textOf(Pages::findItem(card, QStringLiteral("orderNo")));
            const QString want = QStringLiteral("S-%1").arg(5000 + index);
            if (no != want)
                return card->objectName() + QStringLiteral(" shows ") + no + QStringLiteral(", not ") + want;
            const bool rejected = Pages::findItem(card, QStringLiteral("discountSwitch"))->property("selection").toString()
                                  == QLatin1String("reject");
            if (rejected != (index == 7))
                return card->objectName() + QStringLiteral(" has the choice of another order");
        }
        return inSight().size() < 3 ? QStringLiteral("fewer than three cards in sight") : QString();
    };
    QCOMPARE(wrongCard(), QString());
    ulong time = 1000;
    for (int turn = 0; turn < 10; ++turn) {
        const qreal before = list->property("contentY").toReal();
        const QPointF at = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        QWheelEvent wheel(at, p.window()->mapToGlobal(at), QPoint(), QPoint(0, -720), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        wheel.setTimestamp(time += 100);
        QCoreApplication::sendEvent(p.window(), &wheel);
        QTRY_VERIFY(list->property("contentY").toReal() > before && !list->property("moving").toBool());
        QTRY_COMPARE(wrongCard(), QString());
    }
    QVERIFY(inSight().first()->objectName().mid(9).toInt() > 20);
    // Back to the top: the reused cards show the first orders again, the chosen one its choice.
    list->setProperty("contentY", list->property("originY"));
    QTRY_VERIFY(!inSight().isEmpty() && inSight().first()->objectName() == QStringLiteral("orderCard0"));
    QTRY_COMPARE(wrongCard(), QString());
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join(u'\n')));
}

void TestApprovalsView::afterSaleForm()
{
    KitTest::Warnings w;
    Pages p;
    QVERIFY(p.open("admin", "admin123", "aftersale"));
    AfterSaleModel *m = p.afterSale();
    QVERIFY(m);
    QTRY_VERIFY(p.shown("requestRow0"));
    QVERIFY(!p.shown("afterSaleBack"));                // reached from the menu
    QVERIFY(!p.shown("afterSaleForm"));
    QVERIFY(p.in("requestRow0", "requestApprove")->isVisible());
    p.save("aftersale-list");

    // A decision on its way: that row's buttons wait for it, so a second click sends nothing.
    const QString first = m->items().first().id();
    p.server.fake().on("POST", QStringLiteral("api/aftersale/") + first + QStringLiteral("/reject"),
                       fake::Reply::json(J(J::Object{{"no", J("AS-0101")}})).delayed(400));
    p.click(p.in("requestRow0", "requestReject"));
    QTRY_VERIFY(!p.in("requestRow0", "requestReject")->isEnabled());
    QVERIFY(!p.in("requestRow0", "requestApprove")->isEnabled());
    p.click(p.in("requestRow0", "requestReject"));
    QTRY_VERIFY(p.shown("afterSaleToast"));
    QCOMPARE(Bidi::bare(m->toastText()), QStringLiteral("رُفض AS-0101"));
    QCOMPARE(p.server.fake().count("POST", QStringLiteral("api/aftersale/") + first + QStringLiteral("/reject")), 1);

    p.click("afterSaleNew");
    QTRY_VERIFY(p.shown("afterSaleForm"));
    QVERIFY(!p.item("formSend")->isEnabled());        // no customer yet

    // The customer search: results, then the chosen customer in their place.
    p.click("customerSearch");
    type(p.window(), QStringLiteral("أمين سعدي"));
    QTRY_VERIFY(p.shown("customerResult0"));
    p.save("aftersale-search");
    p.click("customerResult0");
    QTRY_VERIFY(p.shown("chosenCustomer"));
    QVERIFY(!p.shown("customerSearch") && !p.shown("customerResult0"));
    QVERIFY(p.item("formSend")->isEnabled());
    // From its first showing the invoice's drop-down takes half the row, its text inside it.
    {
        QQuickItem *combo = p.shown("invoiceCombo");
        QVERIFY(combo);
        QQuickItem *row = combo->parentItem()->parentItem();
        QTRY_VERIFY2(combo->width() >= (row->width() - 10) / 2 - 1,
                     qPrintable(QStringLiteral("%1 of %2").arg(combo->width()).arg(row->width())));
        QVERIFY(combo->width() >= combo->implicitWidth() || combo->width() > 150);
    }

    // Each kind shows its own fields; a hidden field keeps its text.
    struct Shows { const char *kind; bool invoice, line, amount, months; };
    const QList<Shows> table = {{"Discount", true, false, true, false}, {"Fee", true, false, true, false},
                                {"Reschedule", true, false, false, true}, {"Return", true, true, true, false},
                                {"WriteOff", false, false, false, false}, {"WriteOffExit", false, false, false, false}};
    for (const Shows &s : table) {
        m->setKind(QString::fromLatin1(s.kind));
        QTRY_COMPARE(bool(p.shown("invoiceColumn")), s.invoice);
        QTRY_COMPARE(bool(p.shown("fieldLine")), s.line);
        QTRY_COMPARE(bool(p.shown("fieldAmount")), s.amount);
        QTRY_COMPARE(bool(p.shown("fieldMonths")), s.months);
        QTRY_COMPARE(bool(p.shown("fieldFirstDue")), s.months);
        QVERIFY(p.shown("fieldReason"));
        if (QLatin1String(s.kind) == QLatin1String("Return")) {
            p.click(p.item("amountField"));
            type(p.window(), QStringLiteral("1200"));
            QTRY_COMPARE(m->amount(), QStringLiteral("1200"));
        }
        p.save(QStringLiteral("aftersale-form-") + QString::fromLatin1(s.kind));
    }
    m->setKind("Return");
    QTRY_VERIFY(p.shown("fieldAmount"));
    QCOMPARE(textOf(p.item("amountField")), QStringLiteral("1200"));

    // Sending closes the form and says what was sent.
    p.click(p.item("reasonField"));
    type(p.window(), QStringLiteral("عيب"));
    p.click("formSend");
    QTRY_VERIFY(p.shown("afterSaleToast"));
    QTRY_VERIFY(!p.shown("afterSaleForm"));
    QVERIFY(Bidi::bare(m->toastText()).startsWith(QStringLiteral("أُرسل الطلب AS-")));
    p.save("aftersale-sent");

    // The clear mark brings the search back, with no invoice to choose.
    p.click("afterSaleNew");
    QTRY_VERIFY(p.shown("chosenCustomer"));
    p.click("clearCustomer");
    QTRY_VERIFY(p.shown("customerSearch"));
    QCOMPARE(textOf(p.item("customerSearch")), QString());
    QVERIFY(m->invoiceId().isEmpty() && m->lines().isEmpty());
    NO_WARNINGS(w);
}

void TestApprovalsView::afterSaleFromTheFile()
{
    KitTest::Warnings w;
    Pages p;
    QVERIFY(p.open("admin", "admin123", "cust"));
    p.shell()->push(PageModel::make<CustomerFileModel>(p.shell(), BadDebtCustomer, std::nullopt));
    QTRY_VERIFY(p.settled() && !p.shell()->page()->isBusy());
    const auto file = p.shell()->page();
    p.shell()->openAfterSale(BadDebtCustomer, std::nullopt);
    QTRY_VERIFY(p.afterSale() && p.settled());
    QTRY_VERIFY(p.afterSale()->customer().has_value());
    QTRY_VERIFY(p.shown("afterSaleForm") && p.shown("chosenCustomer"));
    QCOMPARE(p.afterSale()->kind(), QStringLiteral("WriteOffExit"));   // a written-off customer
    QVERIFY(p.shown("afterSaleBack"));
    p.save("aftersale-from-file");
    p.click("afterSaleBack");
    QTRY_COMPARE(p.shell()->page(), file);
    Q_UNUSED(LateCustomer);
    NO_WARNINGS(w);
}

QTEST_MAIN(TestApprovalsView)
#include "tst_approvals_view.moc"
