// The sale page in the shell, against the sample server: a whole cash sale with the
// keyboard for the items, an instalment sale with the referral, the open-sales strip, the done
// view's ways on and the statement's drop zone and file chooser. Any QML warning fails the
// test; screenshots go to the build folder.

#include "SaleFixture.h"
#include "InSight.h"
#include "ShellScene.h"

#include "Clock.h"
#include "CustomerFileModel.h"
#include "SaleModel.h"
#include "Theme/Theme.h"

#include <QMimeData>
#include <QPointer>
#include <QQuickStyle>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

// The shell's scene, opened on the sale page through the menu, with what the sale tests do on it.
struct SalePage : Screen
{
    bool open(const QString &user, const QString &password, QSize at = QSize(1440, 1600))
    {
        // Short debounces and autosave: what they time is the model's own test.
        SaleModel::delays = {60, 40, 40, 150};
        size = at;
        if (!start(user, password))
            return false;
        // Through the menu, as the seller gets there.
        // The menu is built once the shell is drawn.
        QQuickItem *entry = nullptr;
        if (!QTest::qWaitFor([&] { return (entry = item(QStringLiteral("nav_sale"))) != nullptr; }, 5000))
            return false;
        const QPointF centre = entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
        return Screen::settle([&] { return sale() && settled(); }, QStringLiteral("the sale"));
    }

    SaleModel *sale() const { return dynamic_cast<SaleModel *>(shell()->page().get()); }

    static QQuickItem *find(QQuickItem *from, const QString &name) { return findItem(from, name); }
    // The shown page's items first: a page fading out may still hold an item of that name.
    QQuickItem *item(const QString &name) const
    {
        for (const char *loader : {"pageViewA", "pageViewB"}) {
            QQuickItem *l = find(scene.root, QString::fromLatin1(loader));
            auto *view = l ? l->property("item").value<QQuickItem *>() : nullptr;
            if (view && l->opacity() > 0.5 && view->property("page").value<QObject *>() == shell()->pageObject()) {
                if (QQuickItem *found = find(view, name))
                    return found;
            }
        }
        return find(scene.root, name);
    }
    QQuickItem *shown(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i && i->isVisible() ? i : nullptr;
    }
    QString text(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i ? i->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }
    // Until the page area's fade has ended: until then the outgoing page lies over the new one.
    bool settled() const
    {
        int loaded = 0;
        for (const char *loader : {"pageViewA", "pageViewB"}) {
            QQuickItem *l = find(scene.root, QString::fromLatin1(loader));
            loaded += l && l->property("item").value<QQuickItem *>() ? 1 : 0;
        }
        return loaded == 1 && item(QStringLiteral("saleView"));
    }
    void settle() const { QVERIFY(Screen::settle([&] { return settled(); }, QStringLiteral("the sale's view alone"))); }

    // Scrolls the page so that the item is on screen, then clicks its centre.
    void click(QQuickItem *target) const
    {
        QPointer<QQuickItem> i = target;
        QVERIFY(i);
        QVERIFY(still(i));   // laid out before its place is read
        if (QQuickItem *scroll = find(scene.root, QStringLiteral("saleScroll"))) {
            const QPointF at = i->mapToItem(scroll, QPointF(0, i->height() / 2));
            if (at.y() < 0 || at.y() > scroll->height()) {
                const qreal y = scroll->property("contentY").toReal() + at.y() - scroll->height() / 2;
                scroll->setProperty("contentY", std::max<qreal>(0, y));
            }
        }
        Screen::click(i.data());
    }
    void click(const QString &name) const { click(item(name)); }
    // Clicks an item of the sheet over the window (the file chooser), which the page's scroll
    // does not move; by objectName, with the keyboard modifiers held.
    void press(const QString &name, Qt::KeyboardModifiers modifiers = {}) const
    {
        QQuickItem *i = find(window()->contentItem(), name);
        QVERIFY2(i, qPrintable(name));
        QTest::mouseClick(window(), Qt::LeftButton, modifiers, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
    }
    void type(const QString &text) const { ::type(window(), text); }
    bool monitoring() const { return item(QStringLiteral("saleKeys"))->property("installed").toBool(); }
    void save(const QString &name)
    {
        QTest::qWait(200);   // the page's fade
        Screen::save(name);
    }

    // Picks the first customer whose name the typed text finds.
    void pickCustomer(const QString &typed)
    {
        click(QStringLiteral("customerSearch"));
        type(typed);
        QTRY_VERIFY(shown(QStringLiteral("customerResult_0")));
        click(QStringLiteral("customerResult_0"));
        QTRY_VERIFY2(shown(QStringLiteral("chosenCustomer")), qPrintable(sale()->errorText()));
    }
    // Types into the item search and waits for the results of that text (every one of them
    // names it, in the sample data).
    void search(const QString &typed)
    {
        click(QStringLiteral("itemSearchField"));
        type(typed);
        QTRY_VERIFY(shown(QStringLiteral("itemResults")));
        QTRY_VERIFY(!sale()->search()->itemResults().isEmpty() && std::all_of(sale()->search()->itemResults().cbegin(), sale()->search()->itemResults().cend(),
                    [&](const J &i) { return i["name"].str().contains(typed); }));
    }
    // Drags files over the item and drops them there.
    void drop(QQuickItem *on, const QList<QUrl> &urls) const
    {
        const QPoint at = on->mapToScene(QPointF(on->width() / 2, on->height() / 2)).toPoint();
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &move);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &dropped);
    }
};

// A row of a drop-down's list, by its label.
QQuickItem *findRow(QQuickItem *from, const QString &label)
{
    if (!from)
        return nullptr;
    if (QString::fromLatin1(from->metaObject()->className()).startsWith(QLatin1String("ComboRow"))
        && from->property("label").toString() == label && from->isVisible())
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = findRow(child, label))
            return found;
    }
    return nullptr;
}

// The sale page alone, on a scripted server's model, in a window of 1180 × 1300.
bool showPage(KitTest::Scene &scene, SaleModel *page)
{
    scene.engine.rootContext()->setContextProperty(QStringLiteral("testPage"), page);
    return scene.load(R"(
import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI
Item {
    width: 1180
    height: 1300
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    SaleView { anchors.fill: parent; page: testPage }
}
)", QSize(1180, 1300));
}

// Opens the sale page; a failure shows the QML warnings that explain it.
#define OPEN_SALE(s, w, ...) QVERIFY2((s).open(__VA_ARGS__), qPrintable((w).all().join(QLatin1Char('\n'))))

} // namespace

class TestSaleView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The program's own look (TeravoApp::configure); the file dialog is drawn in it.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void cashSaleWithTheKeyboard();
    void saleByTheKeyboardAlone();
    void instalmentSaleWithTheReferral();
    void stripSwitchesAndCloses();
    void doneViewLeadsOn();
    void statementTakesAllowedFiles();
    void keysLeaveWithThePage();
    void newSaleForACustomer();
    void shopChoiceForAllShops();
    void proposedDiscount();
    void discardAsksInPlace();
    void outOfStockRowIsDimmed();
    void longResultListFollowsTheHighlight();
    void resultsComeBackAfterAnAdd();
    void serverTextsStayPlain();
    void customerResultsWaitForTheLoad();
    void longCustomerNameStaysInItsRow();
    void failedDraftOffersReload();
    void saveLineShowsEachState();
    void cartLinesReadAtTheSmallestWindow();
    void whatOpensComesIntoView();
    void intermediaryFieldsShareTheCard();
};

void TestSaleView::cashSaleWithTheKeyboard()
{
    KitTest::Warnings w;
    SalePage s;
    OPEN_SALE(s, w, QStringLiteral("seller"), QStringLiteral("seller123"));
    SaleModel *m = s.sale();
    QCOMPARE(s.shell()->activeKey(), QStringLiteral("sale"));

    // The empty page: instalments, sections 1 to 4, no statement card before a customer.
    QCOMPARE(s.text(QStringLiteral("saleBreadcrumb")), QStringLiteral("الطلبات والفواتير ‹ طلب بيع جديد"));
    QCOMPARE(s.text(QStringLiteral("saleTitle")), QStringLiteral("طلب بيع جديد"));
    QVERIFY(s.shown(QStringLiteral("referralSection")));
    QVERIFY(!s.shown(QStringLiteral("statementSection")));
    QVERIFY(s.shown(QStringLiteral("openTab_current")));
    QCOMPARE(s.text(QStringLiteral("heroAmount")), QStringLiteral("—"));
    QVERIFY(!s.shown(QStringLiteral("heroDA")));
    QVERIFY(!s.item(QStringLiteral("sendButton"))->isEnabled());
    s.save(QStringLiteral("sale-empty"));

    s.click(QStringLiteral("planCash"));
    QVERIFY(m->cart()->cash());
    QTRY_VERIFY(!s.shown(QStringLiteral("referralSection")));
    QVERIFY(s.shown(QStringLiteral("cashNote")));
    QVERIFY(!s.shown(QStringLiteral("downPaymentRow")));

    // The customer is chosen by a click only.
    s.pickCustomer(QStringLiteral("أمينة بو"));
    QVERIFY(m->customer());
    QCOMPARE(s.text(QStringLiteral("customerName")), (*m->customer())["fullName"].str());

    // Items with the keyboard: the monitor holds only while the field is focused and the list shows.
    s.click(QStringLiteral("itemSearchField"));
    QVERIFY(!s.monitoring());
    s.key(Qt::Key_Escape);   // no list: the key reaches the field, nothing happens
    s.search(QStringLiteral("ثلاجة"));
    QVERIFY(s.monitoring());
    QCOMPARE(m->search()->itemResults().size(), 1);
    QVERIFY(!s.shown(QStringLiteral("resultStock")));   // no stock column without the stock right
    s.key(Qt::Key_Return);
    QCOMPARE(m->cart()->lines().size(), 1);
    QCOMPARE(m->search()->itemQuery(), QString());
    QCOMPARE(s.text(QStringLiteral("itemSearchField")), QString());
    QTRY_VERIFY(!s.shown(QStringLiteral("itemResults")));
    QVERIFY(!s.monitoring());

    // Two results: Down moves the highlight, Up past the first stays, Enter adds.
    s.type(QStringLiteral("ة"));
    QTRY_VERIFY(m->search()->itemResults().size() >= 2 && std::all_of(m->search()->itemResults().cbegin(), m->search()->itemResults().cend(),
                [](const J &i) { return i["name"].str().contains(QStringLiteral("ة")); }));
    QTRY_VERIFY(s.shown(QStringLiteral("result_1")));
    QCOMPARE(m->search()->selected(), 0);
    s.key(Qt::Key_Up);
    QCOMPARE(m->search()->selected(), 0);
    // The pointer highlights the row it enters.
    QQuickItem *hovered = s.item(QStringLiteral("result_1"));
    QTest::mouseMove(s.window(), hovered->mapToScene(QPointF(hovered->width() / 2, hovered->height() / 2)).toPoint());
    QTRY_COMPARE(m->search()->selected(), 1);
    s.key(Qt::Key_Up);
    QCOMPARE(m->search()->selected(), 0);
    s.key(Qt::Key_Down);
    QCOMPARE(m->search()->selected(), 1);
    QCOMPARE(s.text(QStringLiteral("itemSearchField")), QStringLiteral("ة"));   // the arrows never moved the caret's text
    const QString second = m->search()->itemResults()[1].id();
    QTest::keyClick(s.window(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(m->cart()->pieces(), 2);
    QVERIFY(std::any_of(m->cart()->lines().cbegin(), m->cart()->lines().cend(), [&](const SaleCartLine &l) { return l.id() == second; }));

    // Escape closes the list and leaves the cart.
    s.type(QStringLiteral("غسالة"));
    QTRY_VERIFY(s.monitoring());
    s.key(Qt::Key_Escape);
    QCOMPARE(m->search()->itemQuery(), QString());
    QVERIFY(!s.monitoring());
    QCOMPARE(m->cart()->pieces(), 2);

    // The stepper and the delete button of a line.
    s.click(SalePage::find(s.item(QStringLiteral("cartRow_0")), QStringLiteral("plus")));
    QCOMPARE(m->cart()->pieces(), 3);
    QTRY_VERIFY2(m->cart()->preview().has_value(), qPrintable(m->errorText()));
    QTRY_COMPARE(s.text(QStringLiteral("cartPieces")), QStringLiteral("المجموع · 3 قطع"));
    QVERIFY(s.shown(QStringLiteral("heroDA")));
    QCOMPARE(s.text(QStringLiteral("heroAmount")), m->cart()->heroAmount());
    QTRY_VERIFY(s.item(QStringLiteral("sendButton"))->isEnabled());
    s.save(QStringLiteral("sale-cash-filled"));

    s.click(QStringLiteral("sendButton"));
    QTRY_VERIFY(m->submission()->created().has_value());
    QTRY_VERIFY(s.shown(QStringLiteral("saleDone")));
    QVERIFY(!s.shown(QStringLiteral("saveAndNew")));
    QCOMPARE(s.text(QStringLiteral("doneText")), m->submission()->doneText());
    NO_WARNINGS(w);
}

// From the empty page to the sent order without the mouse, in the smallest window: Tab reaches
// each control in turn (never leaving the page for the sidebar), Space and Return act, and the
// item search takes the typed name and Return.
void TestSaleView::saleByTheKeyboardAlone()
{
    KitTest::Warnings w;
    SalePage s;
    OPEN_SALE(s, w, QStringLiteral("seller"), QStringLiteral("seller123"), QSize(1180, 760));
    SaleModel *m = s.sale();
    QQuickItem *page = s.item(QStringLiteral("saleView"));
    QVERIFY(page);
    const auto within = [](const QQuickItem *i, const QQuickItem *outer) {
        for (; i; i = i->parentItem()) {
            if (i == outer)
                return true;
        }
        return false;
    };
    // Tab until the keyboard is on `name`; a Tab that leaves the page fails. `path` names the
    // stops passed on the way.
    QStringList path;
    const auto tabTo = [&](const char *name) {
        path.clear();
        for (int n = 0; n < 80; ++n) {
            QTest::keyClick(s.window(), Qt::Key_Tab);
            path << KitTest::focusedName(s.window());
            if (!within(s.window()->activeFocusItem(), page)) {
                path << QStringLiteral("(out of the page)");
                return false;
            }
            if (path.last() == QLatin1String(name))
                return true;
        }
        return false;
    };
    page->nextItemInFocusChain(true)->forceActiveFocus(Qt::TabFocusReason);

    QVERIFY2(tabTo("planCash"), qPrintable(path.join(QStringLiteral(", "))));
    s.key(Qt::Key_Space);
    QTRY_VERIFY(m->cart()->cash());

    QVERIFY2(tabTo("customerSearch"), qPrintable(path.join(QStringLiteral(", "))));
    s.type(QStringLiteral("أمينة بو"));
    QTRY_VERIFY(s.shown(QStringLiteral("customerResult_0")) && s.still(s.item(QStringLiteral("customerResult_0"))));
    QVERIFY2(tabTo("customerResult_0"), qPrintable(path.join(QStringLiteral(", "))));
    s.key(Qt::Key_Return);
    QTRY_VERIFY2(s.shown(QStringLiteral("chosenCustomer")), qPrintable(m->errorText()));
    QTRY_VERIFY(!m->isBusy());
    // The keyboard stays in the page, on the chosen customer's block.
    QTRY_VERIFY2(within(s.window()->activeFocusItem(), s.item(QStringLiteral("chosenCustomer"))), qPrintable(KitTest::focusedName(s.window())));

    QVERIFY2(tabTo("itemSearchField"), qPrintable(path.join(QStringLiteral(", "))));
    s.type(QStringLiteral("ثلاجة"));
    QTRY_VERIFY(m->search()->itemResults().size() == 1 && s.shown(QStringLiteral("result_0")));
    s.key(Qt::Key_Return);
    QTRY_COMPARE(m->cart()->lines().size(), 1);
    QTRY_VERIFY2(m->cart()->preview().has_value(), qPrintable(m->errorText()));

    QTRY_VERIFY(s.item(QStringLiteral("sendButton"))->isEnabled());
    QVERIFY2(tabTo("sendButton"), qPrintable(path.join(QStringLiteral(", "))));
    s.key(Qt::Key_Return);
    QTRY_VERIFY(m->submission()->created().has_value());
    QTRY_VERIFY(s.shown(QStringLiteral("saleDone")));
    s.save(QStringLiteral("sale-by-keyboard-done"));
    NO_WARNINGS(w);
}

void TestSaleView::instalmentSaleWithTheReferral()
{
    KitTest::Warnings w;
    SalePage s;
    // A short window: the page scrolls.
    OPEN_SALE(s, w, QStringLiteral("manager"), QStringLiteral("manager123"), QSize(1440, 900));
    SaleModel *m = s.sale();

    // "اتفاقية" with none chosen opens the list; choosing one folds it under its name.
    s.click(QStringLiteral("kindAgreement"));
    QTRY_VERIFY(s.shown(QStringLiteral("agreement_0")));
    QCOMPARE(s.text(QStringLiteral("agreementChosen")), QStringLiteral("اختر الاتفاقية"));
    const J offered = m->cart()->agreements().value(0);
    s.click(QStringLiteral("agreement_0"));
    QCOMPARE(m->cart()->agreement(), offered.id());
    QTRY_VERIFY(!s.shown(QStringLiteral("agreement_0")));
    QCOMPARE(s.text(QStringLiteral("agreementChosen")), offered["name"].str());
    QCOMPARE(s.text(QStringLiteral("heroTag")), QStringLiteral("اتفاقية ") + offered["name"].str());
    s.click(QStringLiteral("kindGeneral"));
    QCOMPARE(m->cart()->kind(), QStringLiteral("General"));
    QTRY_VERIFY(!s.shown(QStringLiteral("agreementToggle")));
    s.pickCustomer(QStringLiteral("أمينة بو"));
    // A customer with an earlier sale: the warning, which blocks nothing.
    QTRY_VERIFY(s.shown(QStringLiteral("lastSaleWarning")));

    // The stock column for a user who manages stock.
    s.search(QStringLiteral("تلفاز"));
    QTRY_VERIFY(s.shown(QStringLiteral("resultStock")));
    QTRY_COMPARE(s.text(QStringLiteral("resultStock")), QStringLiteral("4"));
    QCOMPARE(s.item(QStringLiteral("resultCells"))->opacity(), 1.0);
    QCOMPARE(s.text(QStringLiteral("resultCode")), QStringLiteral("TV-55"));
    // The typed word is marked in the name, which is drawn as written.
    QQuickItem *resultName = s.item(QStringLiteral("resultName"));
    QCOMPARE(resultName->property("text").toString().mid(resultName->property("markFrom").toInt(),
                                                         resultName->property("markLength").toInt()),
             QStringLiteral("تلفاز"));
    s.click(QStringLiteral("result_0"));
    QCOMPARE(m->cart()->lines().size(), 1);
    QCOMPARE(m->search()->itemQuery(), QString());
    // The television tracks serial numbers: the field writes the line's serial as typed.
    QQuickItem *serial = SalePage::find(s.item(QStringLiteral("cartRow_0")), QStringLiteral("serialField"));
    QVERIFY(serial && serial->isVisible());
    s.click(serial);
    s.type(QStringLiteral("SN-12"));
    QCOMPARE(m->cart()->lines()[0].serial, QStringLiteral("SN-12"));
    QVERIFY(serial->hasActiveFocus());

    // A duration the cart cannot be priced for is dimmed and still chosen on a click.
    QTRY_VERIFY(m->cart()->preview().has_value());
    QQuickItem *nine = s.item(QStringLiteral("duration_9"));
    QCOMPARE(nine->opacity(), 0.45);
    QCOMPARE(s.item(QStringLiteral("duration_12"))->opacity(), 1.0);
    s.click(nine);
    QCOMPARE(m->cart()->months(), 9);
    // The server cannot price it: the model goes back to 12 months.
    QTRY_COMPARE(m->cart()->months(), 12);
    QTRY_VERIFY(m->cart()->preview().has_value());

    // Not sendable before the referral; "عن طريق وسيط" asks for the three fields.
    QVERIFY(!s.item(QStringLiteral("sendButton"))->isEnabled());
    s.click(QStringLiteral("referralIntermediary"));
    QTRY_VERIFY(s.shown(QStringLiteral("intermediaryFields")));
    // The keyboard takes the three fields in reading order, and Shift+Tab goes back to the
    // choice cards.
    s.click(QStringLiteral("intermediaryFirst"));
    s.type(QStringLiteral("كريم"));
    QCOMPARE(KitTest::tab(s.window()), QStringLiteral("intermediaryLast"));
    s.type(QStringLiteral("بلعيد"));
    QVERIFY(!m->cart()->intermediaryOk());
    QCOMPARE(KitTest::tab(s.window()), QStringLiteral("intermediaryRelation"));
    s.type(QStringLiteral("جار"));
    QCOMPARE(KitTest::tab(s.window(), true), QStringLiteral("intermediaryLast"));
    QCOMPARE(KitTest::tab(s.window(), true), QStringLiteral("intermediaryFirst"));
    QCOMPARE(KitTest::tab(s.window(), true), QStringLiteral("referralIntermediary"));
    QCOMPARE(KitTest::tab(s.window(), true), QStringLiteral("referralDirect"));
    QCOMPARE(m->cart()->intermediaryFirst(), QStringLiteral("كريم"));
    QCOMPARE(m->cart()->intermediaryLast(), QStringLiteral("بلعيد"));
    QCOMPARE(m->cart()->intermediaryRelation(), QStringLiteral("جار"));
    QVERIFY(m->cart()->intermediaryOk());
    QTRY_VERIFY(s.item(QStringLiteral("sendButton"))->isEnabled());
    QCOMPARE(s.text(QStringLiteral("financed")), m->cart()->financed());

    // The page scrolls to a named section when asked.
    QQuickItem *scroll = s.item(QStringLiteral("saleScroll"));
    scroll->setProperty("contentY", 0);
    m->setRevealSection(QStringLiteral("referral"));
    QVERIFY(scroll->property("contentY").toReal() > 0);
    // Its top at the top of the view, as far as the page's end allows.
    QQuickItem *referral = s.item(QStringLiteral("referralSection"));
    const auto *content = scroll->property("contentItem").value<QQuickItem *>();
    const qreal end = scroll->property("contentHeight").toReal() - scroll->height();
    QCOMPARE(scroll->property("contentY").toReal(), std::min(end, referral->mapToItem(content, QPointF()).y()));
    s.save(QStringLiteral("sale-instalment-referral"));

    s.click(QStringLiteral("sendButton"));
    QTRY_VERIFY(m->submission()->created().has_value());
    QCOMPARE((*m->submission()->created())["status"].str(), QStringLiteral("Pending"));
    NO_WARNINGS(w);
}

void TestSaleView::stripSwitchesAndCloses()
{
    KitTest::Warnings w;
    SalePage s;
    OPEN_SALE(s, w, QStringLiteral("seller"), QStringLiteral("seller123"));
    SaleModel *m = s.sale();

    // A customer without items cannot be saved: the strip's new sale keeps the order.
    s.pickCustomer(QStringLiteral("أمين سع"));
    s.click(QStringLiteral("stripNewSale"));
    QTRY_COMPARE(s.text(QStringLiteral("saleError")), QStringLiteral("اختر العميل وأضف صنفاً ليُحفظ الطلب كمسودة."));
    QCOMPARE(s.sale(), m);
    s.search(QStringLiteral("فرن"));
    s.save(QStringLiteral("sale-half-error"));

    // With an item it saves itself and the switch goes through.
    s.key(Qt::Key_Escape);
    s.search(QStringLiteral("غسالة"));
    s.key(Qt::Key_Return);
    QTRY_VERIFY(!m->submission()->orderId().value_or(QString()).isEmpty());
    const QString draft = *m->submission()->orderId();
    s.click(QStringLiteral("stripNewSale"));
    QTRY_VERIFY2_WITH_TIMEOUT(s.sale() && s.sale() != m, qPrintable(m->errorText()), fake::patient(10000));
    m = s.sale();
    s.settle();
    QTRY_VERIFY(s.shown(QStringLiteral("openTab_") + draft));
    QVERIFY(s.shown(QStringLiteral("openTab_current")));

    // Its tab opens the draft.
    s.click(QStringLiteral("openTab_") + draft);
    QTRY_VERIFY(s.sale() && s.sale() != m);
    m = s.sale();
    s.settle();
    QTRY_VERIFY(!m->isBusy());
    QCOMPARE(m->submission()->orderId().value_or(QString()), draft);
    QTRY_COMPARE(s.text(QStringLiteral("saleBreadcrumb")), QStringLiteral("الطلبات والفواتير ‹ المسودات"));
    QTRY_VERIFY(!s.shown(QStringLiteral("openTab_current")));
    QVERIFY(s.shown(QStringLiteral("shopChip")));      // a saved order keeps its shop
    QVERIFY(!s.shown(QStringLiteral("changeCustomer")));

    // The close mark asks first; cancelling deletes nothing.
    QQuickItem *tab = s.item(QStringLiteral("openTab_") + draft);
    s.click(SalePage::find(tab, QStringLiteral("tabClose")));
    QTRY_VERIFY(s.shown(QStringLiteral("deleteDraftAlert")));
    QCOMPARE(s.text(QStringLiteral("deleteDraftMessage")),
             QStringLiteral("تُحذف مسودة «") + m->submission()->currentName() + QStringLiteral("» من البيعات المفتوحة ولا يمكن استرجاعها."));
    s.click(QStringLiteral("deleteDraftCancel"));
    QVERIFY(!m->submission()->confirmClose());
    QTRY_VERIFY(!s.shown(QStringLiteral("deleteDraftAlert")));
    QCOMPARE(m->submission()->openSales().size(), 1);

    // Confirmed: the draft goes and a fresh sale takes the page.
    s.click(SalePage::find(s.item(QStringLiteral("openTab_") + draft), QStringLiteral("tabClose")));
    QTRY_VERIFY(s.shown(QStringLiteral("deleteDraftConfirm")));
    s.click(QStringLiteral("deleteDraftConfirm"));
    QTRY_VERIFY(s.sale() && s.sale() != m);
    QTRY_VERIFY(!s.sale()->isBusy());
    QTRY_VERIFY(s.sale()->submission()->openSales().isEmpty());
    QTRY_VERIFY(!s.shown(QStringLiteral("openTab_") + draft));
    NO_WARNINGS(w);
}

void TestSaleView::doneViewLeadsOn()
{
    KitTest::Warnings w;
    SalePage s;
    OPEN_SALE(s, w, QStringLiteral("manager"), QStringLiteral("manager123"));
    SaleModel *m = s.sale();
    s.click(QStringLiteral("planCash"));
    s.pickCustomer(QStringLiteral("أمينة بو"));
    s.search(QStringLiteral("غسالة"));
    s.key(Qt::Key_Return);
    QTRY_VERIFY(s.item(QStringLiteral("sendButton"))->isEnabled());
    s.click(QStringLiteral("sendButton"));
    QTRY_VERIFY(s.shown(QStringLiteral("saleDone")));

    // A manager without a proposed discount may approve at once; no approvals button.
    QVERIFY(s.shown(QStringLiteral("doneApprove")));
    QVERIFY(!s.shown(QStringLiteral("doneApprovals")));
    QVERIFY(!s.shown(QStringLiteral("doneNote")));
    s.click(QStringLiteral("doneApprove"));
    QTRY_COMPARE((*m->submission()->created())["status"].str(), QStringLiteral("Approved"));
    QTRY_VERIFY(!s.shown(QStringLiteral("doneApprove")));
    QVERIFY(s.text(QStringLiteral("doneText")).startsWith(QStringLiteral("تم اعتماد الطلب ")));
    s.save(QStringLiteral("sale-done"));

    // The customer's file is pushed: back returns to this done view.
    const QString customerId = m->customer()->id();
    s.click(QStringLiteral("doneCustomerFile"));
    QTRY_VERIFY(dynamic_cast<CustomerFileModel *>(s.shell()->page().get()));
    QCOMPARE(dynamic_cast<CustomerFileModel *>(s.shell()->page().get())->customerId, customerId);
    // Drawn in full on a real display, the avatar included.
    QTRY_VERIFY(s.shown(QStringLiteral("fileHeader")) && s.shown(QStringLiteral("invoiceCard0")));
    // Once the page's fade has ended.
    QTRY_VERIFY2(s.avatarFault().isEmpty(), qPrintable(s.avatarFault()));
    s.save(QStringLiteral("sale-done-file"));
    QVERIFY(s.shell()->canGoBack());
    s.shell()->back();
    QTRY_COMPARE(s.sale(), m);
    s.settle();
    QTRY_VERIFY(s.shown(QStringLiteral("saleDone")));

    // A new sale replaces the page directly: the history stays as it was.
    const int history = int(s.shell()->history().size());
    s.click(QStringLiteral("doneNewSale"));
    QTRY_VERIFY(s.sale() && s.sale() != m);
    QCOMPARE(int(s.shell()->history().size()), history);
    QCOMPARE(s.shell()->activeKey(), QStringLiteral("sale"));
    QVERIFY(!s.sale()->submission()->created());
    NO_WARNINGS(w);
}

void TestSaleView::statementTakesAllowedFiles()
{
    KitTest::Warnings w;
    SalePage s;
    OPEN_SALE(s, w, QStringLiteral("seller"), QStringLiteral("seller123"), QSize(1440, 900));
    SaleModel *m = s.sale();
    QCOMPARE(m->cart()->kind(), QStringLiteral("Ccp"));
    s.pickCustomer(QStringLiteral("أمين سع"));
    QTRY_VERIFY(s.shown(QStringLiteral("statementSection")));
    QCOMPARE(s.item(QStringLiteral("statementBadge"))->property("text").toString(), m->files()->statementState());

    QTemporaryDir files;
    QStringList names{QStringLiteral("kashf-octobre.PDF"), QStringLiteral("notes.txt"), QStringLiteral("month-2.png"),
                      QStringLiteral("photo.heic")};
    QList<QUrl> urls;
    for (const QString &name : names) {
        QFile f(files.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("statement");
        urls.append(QUrl::fromLocalFile(f.fileName()));
    }

    // Dropped on the card: only the allowed kinds, in drop order.
    QQuickItem *zone = s.item(QStringLiteral("statementDropZone"));
    s.click(zone);   // brings it on screen; a click on the zone itself does nothing
    s.drop(zone, urls);
    QTRY_COMPARE(m->files()->statement().size(), 2);
    QCOMPARE(m->files()->statement()[0].name(), QStringLiteral("kashf-octobre.PDF"));
    QCOMPARE(m->files()->statement()[1].name(), QStringLiteral("month-2.png"));
    QTRY_VERIFY(s.shown(QStringLiteral("statementFile_1")));
    QCOMPARE(s.item(QStringLiteral("statementBadge"))->property("status").toString(), QStringLiteral("ok"));
    QCOMPARE(s.item(QStringLiteral("statementBadge"))->property("text").toString(), QStringLiteral("2 ملفان"));
    // Only refused kinds: nothing added.
    s.drop(zone, {urls[1], urls[3]});
    fake::pastDelay(0);   // a drop delivers its files on the next turn
    QCOMPARE(m->files()->statement().size(), 2);

    // The picker: the page's chooser opens on the card's request and takes two files at once,
    // of the kinds the statement allows (notes.txt is not listed; a HEIC photo is).
    s.click(QStringLiteral("statementPick"));
    QQuickItem *top = s.window()->contentItem();
    QQuickItem *chooser = SalePage::find(top, QStringLiteral("statementChooser"));
    QTRY_VERIFY(chooser->property("opened").toBool());
    QCOMPARE(SalePage::find(top, QStringLiteral("chooserTitle"))->property("text").toString(), SaleModel::statementPick().message);
    s.press(QStringLiteral("chooserPath"));
    s.key(Qt::Key_A, Qt::ControlModifier);
    s.type(QDir::cleanPath(files.path()));
    s.key(Qt::Key_Return);
    auto *listing = chooser->property("model").value<QAbstractItemModel *>();
    QTRY_COMPARE(listing->rowCount(), 3);
    s.press(QStringLiteral("chooserRow_1"));
    s.press(QStringLiteral("chooserRow_2"), Qt::ControlModifier);
    QCOMPARE(SalePage::find(top, QStringLiteral("chooserCount"))->property("text").toString(), QStringLiteral("المختار: ملفان"));
    s.save(QStringLiteral("sale-statement-chooser"));
    s.press(QStringLiteral("chooserAccept"));
    QTRY_COMPARE(m->files()->statement().size(), 4);
    QCOMPARE(m->files()->statement()[2].name(), QStringLiteral("month-2.png"));
    QCOMPARE(m->files()->statement()[3].name(), QStringLiteral("photo.heic"));
    QVERIFY(!chooser->property("opened").toBool());
    QCOMPARE(s.item(QStringLiteral("statementBadge"))->property("text").toString(), QStringLiteral("4 ملفات"));

    // Asked from outside, the page scrolls until the card's bottom shows.
    QQuickItem *scroll = s.item(QStringLiteral("saleScroll"));
    scroll->setProperty("contentY", 0);
    m->setRevealStatement(m->revealStatement() + 1);
    QQuickItem *card = s.item(QStringLiteral("statementSection"));
    QTRY_VERIFY2(card->mapToItem(scroll, QPointF(0, card->height())).y() <= scroll->height() + 0.5,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(card->mapToItem(scroll, QPointF(0, card->height())).y())
                            .arg(scroll->height()).arg(scroll->property("contentY").toReal()).arg(scroll->property("contentHeight").toReal())));
    QVERIFY(scroll->property("contentY").toReal() > 0);

    // A pending file leaves at once.
    s.click(SalePage::find(s.item(QStringLiteral("statementFile_0")), QStringLiteral("statementRemove")));
    QTRY_COMPARE(m->files()->statement().size(), 3);
    s.save(QStringLiteral("sale-statement"));
    NO_WARNINGS(w);
}

void TestSaleView::keysLeaveWithThePage()
{
    KitTest::Warnings w;
    SalePage s;
    OPEN_SALE(s, w, QStringLiteral("seller"), QStringLiteral("seller123"));
    // The page stays alive in the background (as a page on the back stack does).
    const std::shared_ptr<PageModel> kept = s.shell()->page();
    SaleModel *m = s.sale();
    s.search(QStringLiteral("ثلاجة"));
    QVERIFY(s.monitoring());

    // The focus in another field: the list stays, the keys go to that field.
    s.click(QStringLiteral("downPayment"));
    QTRY_VERIFY(!s.monitoring());
    QVERIFY(s.shown(QStringLiteral("itemResults")));
    s.key(Qt::Key_Return);
    QVERIFY(m->cart()->lines().isEmpty());
    s.click(QStringLiteral("itemSearchField"));
    QTRY_VERIFY(s.monitoring());

    s.shell()->navigate(QStringLiteral("cust"));
    QTRY_VERIFY(!s.item(QStringLiteral("saleKeys")));
    s.key(Qt::Key_Return);
    s.key(Qt::Key_Escape);
    QVERIFY(m->cart()->lines().isEmpty());
    QCOMPARE(m->search()->itemQuery(), QStringLiteral("ثلاجة"));
    NO_WARNINGS(w);
}

void TestSaleView::newSaleForACustomer()
{
    KitTest::Warnings w;
    SalePage s;
    OPEN_SALE(s, w, QStringLiteral("seller"), QStringLiteral("seller123"));
    SaleModel *before = s.sale();
    // The shell's new sale for a customer (as the customer file's header asks for it).
    s.shell()->newSale(QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e02"));
    QTRY_VERIFY(s.sale() && s.sale() != before);
    s.settle();
    QTRY_VERIFY(s.shown(QStringLiteral("chosenCustomer")));
    QCOMPARE(s.text(QStringLiteral("customerName")), QStringLiteral("أمين سعدي"));
    QVERIFY(s.shown(QStringLiteral("changeCustomer")));
    NO_WARNINGS(w);
}

void TestSaleView::shopChoiceForAllShops()
{
    KitTest::Warnings w;
    SalePage s;
    OPEN_SALE(s, w, QStringLiteral("admin"), QStringLiteral("admin123"));
    SaleModel *m = s.sale();
    QVERIFY(!m->cart()->shopLocked());
    QVERIFY(s.shown(QStringLiteral("shopCombo")));
    QVERIFY(!s.shown(QStringLiteral("shopChip")));

    // The drop-down's list lies in the window's overlay.
    const QString other = m->cart()->shops().value(1).id();
    const QString label = QStringLiteral("محل ") + m->cart()->shops().value(1)["name"].str();
    s.click(QStringLiteral("shopCombo"));
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = findRow(s.window()->contentItem(), label)));
    s.click(row);
    QTRY_COMPARE(m->cart()->shop(), other);
    QCOMPARE(s.item(QStringLiteral("shopCombo"))->property("selection").toString(), other);
    NO_WARNINGS(w);
}

// The sample server proposes no discount: a scripted server does, for the summary's discount
// box and the figures that apply if it is refused.
void TestSaleView::proposedDiscount()
{
    using namespace sale;
    KitTest::Warnings w;
    Fixture f;
    QVERIFY(f.start());
    f.server().on("POST", "api/orders/preview", fake::Reply::json(obj({
        {"total", J(120000)}, {"financed", J(120000)}, {"financedAfterDiscount", J(118500)},
        {"monthly", J(10000)}, {"monthlyAfterDiscount", J(9875)}, {"proposedDiscount", J(1500)},
        {"discountPct", J(12.5)}, {"totalsByMonths", arr({obj({{"months", J(12)}})})}})));
    f.server().on("POST", "api/orders", fake::Reply::json(obj({{"id", J("o1")}, {"no", J("BC-1")}})));
    f.server().on("PUT", "api/orders/o1", fake::Reply::json(obj({{"id", J("o1")}, {"no", J("BC-1")}})));
    auto m = f.ready();
    m->cart()->setReferral(QStringLiteral("Direct"));
    QTRY_VERIFY(m->cart()->discount() > 0);

    KitTest::Scene scene;
    QVERIFY(showPage(scene, m.get()));
    QQuickItem *box = SalePage::find(scene.root, QStringLiteral("discountBox"));
    QVERIFY(box && box->isVisible());
    const QString lrm(QChar(0x200E));
    QCOMPARE(SalePage::find(scene.root, QStringLiteral("discountAmount"))->property("text").toString(),
             lrm + QStringLiteral("1,500.00 DA"));
    QQuickItem *sign = SalePage::find(scene.root, QStringLiteral("discountSign"));
    QVERIFY(sign->mapToScene(QPointF()).x() < SalePage::find(scene.root, QStringLiteral("discountAmount"))->mapToScene(QPointF()).x());
    QCOMPARE(SalePage::find(scene.root, QStringLiteral("ifRejected"))->property("text").toString(),
             QStringLiteral("إن رفضت الإدارة التخفيض: ") + lrm + QStringLiteral("120,000.00 DA · قسط ") + lrm + QStringLiteral("10,000.00 DA"));
    QCOMPARE(SalePage::find(scene.root, QStringLiteral("heroAmount"))->property("text").toString(), QStringLiteral("9,875.00"));
    QCOMPARE(SalePage::find(scene.root, QStringLiteral("financed"))->property("text").toString(), lrm + QStringLiteral("118,500.00 DA"));
    QCOMPARE(SalePage::find(scene.root, QStringLiteral("discountNote"))->property("text").toString(),
             QStringLiteral("\u206612.5%\u2069 من الدفعة الأولى · يُحسب تلقائياً ولا يُعدَّل هنا · <b>بانتظار موافقة الإدارة</b>"));
    // The figure reads left to right: "DA" to the right of the amount.
    QQuickItem *amount = SalePage::find(scene.root, QStringLiteral("heroAmount"));
    QQuickItem *da = SalePage::find(scene.root, QStringLiteral("heroDA"));
    QVERIFY(da->mapToScene(QPointF()).x() > amount->mapToScene(QPointF()).x());
    QTest::qWait(100);
    const QImage shot = scene.grab();
    QVERIFY(shot.save(KitTest::shot(QStringLiteral("sale-discount"))));
    // The box at twice the size, for a closer look at the figures' order.
    const QImage boxShot = shot.copy(box->mapRectToScene(QRectF(0, 0, box->width(), box->height())).toRect());
    QVERIFY(boxShot.scaled(boxShot.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .save(KitTest::shot(QStringLiteral("sale-discount-box"))));
    NO_WARNINGS(w);
}

// The summary's discard link asks in place: cancelling keeps the draft, confirming deletes it
// on the server and opens a fresh sale.
void TestSaleView::discardAsksInPlace()
{
    KitTest::Warnings w;
    SalePage s;
    OPEN_SALE(s, w, QStringLiteral("seller"), QStringLiteral("seller123"));
    SaleModel *m = s.sale();
    QVERIFY(!s.shown(QStringLiteral("discardLink")));   // never saved: nothing to discard
    s.pickCustomer(QStringLiteral("أمين سع"));
    s.search(QStringLiteral("غسالة"));
    s.key(Qt::Key_Return);
    QTRY_VERIFY(!m->submission()->orderId().value_or(QString()).isEmpty());
    const QString draft = *m->submission()->orderId();
    QTRY_VERIFY(s.shown(QStringLiteral("discardLink")));
    QVERIFY(!s.shown(QStringLiteral("discardConfirm")));

    s.click(QStringLiteral("discardLink"));
    QTRY_VERIFY(s.shown(QStringLiteral("discardConfirm")));
    QVERIFY(m->submission()->confirmingDiscard());
    s.save(QStringLiteral("sale-discard-confirm"));
    s.click(QStringLiteral("discardNo"));
    QTRY_VERIFY(!s.shown(QStringLiteral("discardConfirm")));
    QVERIFY(!m->isBusy());
    QCOMPARE(s.sale(), m);
    QCOMPARE(m->submission()->orderId().value_or(QString()), draft);
    QCOMPARE(m->cart()->lines().size(), 1);
    QVERIFY(s.shown(QStringLiteral("discardLink")));
    QVERIFY(s.server.fake().requests("POST", QStringLiteral("api/orders/") + draft + QStringLiteral("/delete")).isEmpty());

    s.click(QStringLiteral("discardLink"));
    QTRY_VERIFY(s.shown(QStringLiteral("discardYes")));
    const QPointer<QQuickItem> link = s.item(QStringLiteral("discardLink"));
    s.click(QStringLiteral("discardYes"));
    // While the delete request runs, the link cannot ask for it a second time.
    QVERIFY(link && link->isVisible() && !link->isEnabled());
    QTRY_VERIFY(s.sale() && s.sale() != m);
    s.settle();
    QCOMPARE(s.shell()->activeKey(), QStringLiteral("sale"));
    QCOMPARE(s.server.fake().requests("POST", QStringLiteral("api/orders/") + draft + QStringLiteral("/delete")).size(), 1);
    QTRY_VERIFY(!s.sale()->isBusy());
    QVERIFY(!s.sale()->submission()->orderId());
    QVERIFY(!s.shown(QStringLiteral("openTab_") + draft));
    NO_WARNINGS(w);
}

// An item the shop has none of: dimmed, its count red, its code line saying so; still added.
void TestSaleView::outOfStockRowIsDimmed()
{
    KitTest::Warnings w;
    SalePage s;
    OPEN_SALE(s, w, QStringLiteral("manager"), QStringLiteral("manager123"));
    SaleModel *m = s.sale();
    // First a text that finds nothing: the list has no height when the next rows arrive.
    s.click(QStringLiteral("itemSearchField"));
    s.type(QStringLiteral("zzz"));
    QTRY_VERIFY(s.shown(QStringLiteral("noResults")));
    QTRY_VERIFY(m->search()->itemResults().isEmpty());
    for (int i = 0; i < 3; ++i)
        s.key(Qt::Key_Backspace);
    s.search(QStringLiteral("فرن"));
    QTRY_COMPARE(s.text(QStringLiteral("resultStock")), QStringLiteral("0"));
    // The highlighted row stays in sight, although the list had no height as its rows arrived.
    QQuickItem *list = s.item(QStringLiteral("resultsList"));
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(list->property("contentY").toReal(), 0.0);
        QTest::qWait(10);
    }
    QCOMPARE(s.item(QStringLiteral("resultStock"))->property("color").value<QColor>(), Palette::late());
    QCOMPARE(s.text(QStringLiteral("resultCode")), QStringLiteral("غير متوفر في هذا المحل · OV-60"));
    QCOMPARE(s.item(QStringLiteral("resultCells"))->opacity(), 0.55);
    QCOMPARE(s.item(QStringLiteral("result_0"))->opacity(), 1.0);   // the highlight stays opaque
    s.save(QStringLiteral("sale-out-of-stock"));
    s.key(Qt::Key_Return);
    QCOMPARE(m->cart()->lines().size(), 1);
    NO_WARNINGS(w);
}

// More results than the list shows: it is eight rows high, and the arrows keep the
// highlighted row in sight.
void TestSaleView::longResultListFollowsTheHighlight()
{
    using namespace sale;
    KitTest::Warnings w;
    Fixture f;
    QVERIFY(f.start());
    J::Array twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.append(item(QStringLiteral("i%1").arg(i), 1000 * i, {{12, 1200.0 * i}}));
    f.server().on("GET", "api/items", fake::Reply::json(J(twelve)));
    auto m = f.open();
    KitTest::Scene scene;
    QVERIFY(showPage(scene, m.get()));
    QQuickItem *field = SalePage::find(scene.root, QStringLiteral("itemSearchField"));
    field->forceActiveFocus();
    type(scene.window.get(), QStringLiteral("صنف"));
    QTRY_COMPARE(m->search()->itemResults().size(), 12);
    QQuickItem *list = SalePage::find(scene.root, QStringLiteral("resultsList"));
    QTRY_COMPARE(list->height(), 464.0);
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(scene.window.get(), Qt::Key_Down);
    QCOMPARE(m->search()->selected(), 9);
    // The tenth row, after the animation: wholly inside the list.
    QTRY_VERIFY(list->property("contentY").toReal() >= 10 * 58 - 464 - 0.5);
    QVERIFY(KitTest::still(list->property("contentItem").value<QQuickItem *>()));
    const qreal top = 9 * 58 - list->property("contentY").toReal();
    QVERIFY2(top >= 0 && top + 58 <= 464 + 0.5, qPrintable(QString::number(top)));
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(scene.window.get(), Qt::Key_Up);
    QCOMPARE(m->search()->selected(), 0);
    QTRY_COMPARE(list->property("contentY").toReal(), 0.0);
    NO_WARNINGS(w);
}

// Names from the server are shown as they are written: markup in them is neither styled nor
// followed (an image tag would make every seller's program fetch its address).
void TestSaleView::resultsComeBackAfterAnAdd()
{
    KitTest::Warnings w;
    SalePage s;
    OPEN_SALE(s, w, QStringLiteral("seller"), QStringLiteral("seller123"));
    SaleModel *m = s.sale();
    // The list reappears with its rows while the cart above it grows: each time, the rows lay
    // out once, with the name and its Enter hint on one line.
    const QStringList names{QStringLiteral("ثلاجة"), QStringLiteral("غسالة")};
    for (int round = 0; round < 4; ++round) {
        s.search(names[round % 2]);
        s.key(Qt::Key_Return);
        QCOMPARE(m->cart()->pieces(), round + 1);
    }
    s.search(names[0]);
    QQuickItem *name = s.item(QStringLiteral("resultName"));
    QQuickItem *hint = name->parentItem()->childItems().last();
    QTRY_VERIFY(hint->isVisible());
    QCOMPARE(hint->y() + hint->height() / 2, name->y() + name->height() / 2);
    NO_WARNINGS(w);
}

void TestSaleView::serverTextsStayPlain()
{
    using namespace sale;
    KitTest::Warnings w;
    Fixture f;
    QVERIFY(f.start());
    const QString tag = QStringLiteral("<img src=\"%1beacon.png\">").arg(f.server().baseUrl());
    const J person = obj({{"id", J("c1")}, {"fullName", J(tag + QStringLiteral("<b>سعدي</b>"))}, {"accountNo", J("A-1")},
                          {"employerName", J(tag)}, {"status", J("ok")}, {"statusLabel", J(tag)}, {"groupName", J(tag)}});
    f.server().on("GET", "api/customers/c1", fake::Reply::json(person));
    const J thing = obj({{"id", J("i1")}, {"code", J("I-1")}, {"name", J(tag + QStringLiteral("ثلاجة"))}, {"brand", J(tag)},
                         {"cashPrice", J(1000)}, {"prices", arr({obj({{"months", J(12)}, {"price", J(1200)}})})}});
    f.server().on("GET", "api/items", fake::Reply::json(arr({thing})));
    auto m = f.open(QStringLiteral("c1"));
    QTRY_VERIFY(m->customer().has_value());
    m->cart()->addItem(thing);
    m->search()->setItemQuery(QStringLiteral("ثلاجة"));
    QTRY_VERIFY(!m->search()->itemResults().isEmpty());
    KitTest::Scene scene;
    QVERIFY(showPage(scene, m.get()));
    QTest::qWait(300);
    QCOMPARE(f.count("GET", QStringLiteral("beacon.png")), 0);
    // As written, markup and all.
    QQuickItem *name = SalePage::find(scene.root, QStringLiteral("customerName"));
    QCOMPARE(name->property("text").toString(), tag + QStringLiteral("<b>سعدي</b>"));
    QCOMPARE(name->property("textFormat").toInt(), 0);   // Text.PlainText
    NO_WARNINGS(w);
}

// While the chosen customer loads, the results cannot be clicked again: one request.
void TestSaleView::customerResultsWaitForTheLoad()
{
    using namespace sale;
    KitTest::Warnings w;
    Fixture f;
    QVERIFY(f.start());
    f.server().on("GET", "api/customers", fake::Reply::json(obj({{"items", arr({customer(QStringLiteral("c1"))})}})));
    f.server().on("GET", "api/customers/c1", fake::Reply::json(customer(QStringLiteral("c1"))).delayed(400));
    auto m = f.open();
    KitTest::Scene scene;
    QVERIFY(showPage(scene, m.get()));
    m->search()->setCustomerQuery(QStringLiteral("أمين"));
    QQuickItem *result = nullptr;
    QTRY_VERIFY((result = SalePage::find(scene.root, QStringLiteral("customerResult_0"))) && result->isVisible());
    QVERIFY(KitTest::still(result));
    const QPoint at = result->mapToScene(QPointF(result->width() / 2, result->height() / 2)).toPoint();
    QTest::mouseClick(scene.window.get(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(m->isBusy());
    QVERIFY(!result->isEnabled());
    QTest::mouseClick(scene.window.get(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(m->customer().has_value());
    QTRY_VERIFY(!m->isBusy());
    QCOMPARE(f.count("GET", QStringLiteral("api/customers/c1")), 1);
    NO_WARNINGS(w);
}

// A name of 1,500 letters, many times the row's width: one line, cut with an ellipsis within its
// result row.
void TestSaleView::longCustomerNameStaysInItsRow()
{
    using namespace sale;
    KitTest::Warnings w;
    Fixture f;
    QVERIFY(f.start());
    const J longName = customer(QStringLiteral("c1"), QStringLiteral("أمين سعدي ").repeated(150));
    f.server().on("GET", "api/customers", fake::Reply::json(obj({{"items", arr({longName})}})));
    auto m = f.open();
    KitTest::Scene scene;
    QVERIFY(showPage(scene, m.get()));
    m->search()->setCustomerQuery(QStringLiteral("أمين"));
    QQuickItem *result = nullptr;
    QTRY_VERIFY((result = SalePage::find(scene.root, QStringLiteral("customerResult_0"))) && result->isVisible());
    QVERIFY(KitTest::still(result));
    QQuickItem *name = SalePage::find(result, QStringLiteral("customerResultName"));
    QVERIFY(name);
    const QRectF row = result->mapRectToScene(QRectF(0, 0, result->width(), result->height()));
    const QRectF text = name->mapRectToScene(QRectF(0, 0, name->width(), name->height()));
    QVERIFY2(row.adjusted(-1, -1, 1, 1).contains(text) && text.width() > 100,
             qPrintable(QStringLiteral("%1,%2 %3 wide in %4,%5 %6 wide").arg(text.x()).arg(text.y()).arg(text.width())
                            .arg(row.x()).arg(row.y()).arg(row.width())));
    QVERIFY(name->property("contentWidth").toReal() <= name->width() + 1);
    QVERIFY(name->property("contentHeight").toReal() < 40);
    QVERIFY(scene.grab().save(KitTest::shot(QStringLiteral("sale-long-customer-name"))));
    NO_WARNINGS(w);
}

// A stored draft whose first read fails: the page offers the reload in its error strip and
// saves nothing; the strip takes no keys from the fields; its button, once clicked, stays off
// until the draft has loaded, and the loaded draft then takes the page's place.
void TestSaleView::failedDraftOffersReload()
{
    KitTest::Warnings w;
    SalePage s;
    OPEN_SALE(s, w, QStringLiteral("admin"), QStringLiteral("admin123"));
    s.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(s.window()));
    const QString draft = QStringLiteral("d0000000-0000-4000-8000-000000000001");
    const QString path = QStringLiteral("api/orders/") + draft;
    J stored;
    for (const J &d : s.server.data(QStringLiteral("sales"))["drafts"].arr()) {
        if (d.id() == draft)
            stored = d;
    }
    QCOMPARE(stored["no"].str(), QStringLiteral("S-1001"));
    s.server.fake().on("GET", path, QList<fake::Reply>{SampleServer::error(503, QStringLiteral("الخادم مشغول"), QStringLiteral("busy")),
                                                       fake::Reply::json(stored).delayed(400)});
    const auto saves = [&s, &path] {
        return s.server.fake().count("PUT", path) + s.server.fake().count("POST", QStringLiteral("api/orders"))
               + s.server.fake().count("POST", path + QStringLiteral("/submit"));
    };

    SaleModel *first = s.sale();
    QTRY_VERIFY(s.shown(QStringLiteral("openTab_") + draft));
    s.click(QStringLiteral("openTab_") + draft);
    QTRY_VERIFY(s.sale() && s.sale() != first);
    SaleModel *m = s.sale();
    s.settle();
    QTRY_VERIFY(m->reloadOffered() && !m->isBusy());
    QTRY_VERIFY(s.shown(QStringLiteral("reloadStrip")));
    QVERIFY(!s.shown(QStringLiteral("saleError")));          // the strip carries the error
    QCOMPARE(s.text(QStringLiteral("reloadButton")), QStringLiteral("إعادة التحميل"));
    QCOMPARE(s.text(QStringLiteral("reloadText")), m->reloadText());
    QVERIFY(m->reloadText().startsWith(QStringLiteral("الخادم مشغول\n")));
    QVERIFY(!s.shown(QStringLiteral("autosaveNote")));       // the summary promises no autosave
    s.save(QStringLiteral("sale-reload-offered"));

    // The fields keep their keys: Return adds the highlighted item, Escape closes the list, Tab
    // moves on, and none of them reloads.
    s.search(QStringLiteral("غسالة"));
    s.key(Qt::Key_Return);
    QCOMPARE(m->cart()->lines().size(), 1);
    s.type(QStringLiteral("فرن"));
    QTRY_VERIFY(s.monitoring());
    s.key(Qt::Key_Escape);
    QCOMPARE(m->search()->itemQuery(), QString());
    s.key(Qt::Key_Tab);
    fake::pastDelay(SaleModel::delays.autosave);                // past the autosave's delay
    QCOMPARE(s.server.fake().count("GET", path), 1);
    QCOMPARE(saves(), 0);

    // One click reloads; the button is off while the draft loads, so a second sends nothing.
    QPointer<QQuickItem> button = s.item(QStringLiteral("reloadButton"));
    s.click(button);
    QVERIFY(m->reloading());
    QVERIFY(button && !button->isEnabled());
    s.click(button);
    QTRY_VERIFY(s.sale() && s.sale() != m);
    s.settle();
    QCOMPARE(s.server.fake().count("GET", path), 2);
    SaleModel *fresh = s.sale();
    QVERIFY(!s.shown(QStringLiteral("reloadStrip")));
    QVERIFY(!s.shown(QStringLiteral("saleError")));
    QCOMPARE(s.text(QStringLiteral("saleTitle")), QStringLiteral("مسودة طلب بيع S-1001"));
    QTRY_VERIFY(s.shown(QStringLiteral("chosenCustomer")));
    QCOMPARE(s.text(QStringLiteral("customerName")), QStringLiteral("أمين سعدي"));
    QTRY_VERIFY(s.shown(QStringLiteral("cartRow_0")));
    QVERIFY(!s.item(QStringLiteral("cartRow_1")));             // the stored line only
    QCOMPARE(fresh->cart()->lines().first().serial, QStringLiteral("PL-77"));
    QVERIFY(s.shown(QStringLiteral("autosaveNote")));
    s.save(QStringLiteral("sale-reloaded"));

    // The page saves again: a change replaces the stored draft.
    QTRY_VERIFY(fresh->cart()->preview().has_value());
    s.click(SalePage::find(s.item(QStringLiteral("cartRow_0")), QStringLiteral("plus")));
    QTRY_COMPARE(s.server.fake().count("PUT", path), 1);
    QCOMPARE(s.server.fake().requests("PUT", path).first().json()["lines"].arr().first()["quantity"].integer(), 2);
    NO_WARNINGS(w);
}

// The header's save line through a draft's life: nothing before the first save, saving, saved,
// an edit the server lacks, that edit stuck (its preview failed), and a failed save; never the
// saved line while the server lacks an edit.
void TestSaleView::saveLineShowsEachState()
{
    using namespace sale;
    KitTest::Warnings w;
    Fixture f;
    QVERIFY(f.start());
    // The failing preview answers well before the save is due, and the page is on screen before
    // it, however slowly the window comes up.
    SaleModel::delays.autosave = 1500;
    const J saved = obj({{"id", J("o1")}, {"no", J("S-1")}, {"status", J("Draft")}, {"statement", arr({})}});
    const fake::Reply gone = fake::Reply::json(obj({{"message", J("الخادم غير متاح")}}), 503);
    f.server().on("POST", "api/orders", fake::Reply::json(saved).delayed(400));
    f.server().on("PUT", "api/orders/o1", fake::Reply::json(saved));
    const Clock::Pin pin(QDateTime(QDate(2026, 3, 10), QTime(9, 5), Qt::LocalTime));
    auto m = f.ready();
    KitTest::Scene scene;
    QVERIFY(showPage(scene, m.get()));
    QQuickItem *row = SalePage::find(scene.root, QStringLiteral("saveState"));
    QQuickItem *text = SalePage::find(scene.root, QStringLiteral("saveStateText"));
    QQuickItem *icon = SalePage::find(scene.root, QStringLiteral("saveIcon"));
    QVERIFY(row && text && icon);
    // What the line shows: its text, icon and whether it is in the warning colour; "" when hidden.
    const auto line = [&]() -> QString {
        if (!row->isVisible())
            return {};
        const bool warns = text->property("color").value<QColor>() == Palette::late();
        return text->property("text").toString() + QLatin1Char('|') + icon->property("kind").toString()
               + (warns ? QStringLiteral("|late") : QString());
    };
    // A new order before its first save (on a slow machine the save may already be under way).
    if (f.count("POST", QStringLiteral("api/orders")) == 0 && !m->submission()->saving())
        QCOMPARE(line(), QString());
    QTRY_COMPARE(line(), QStringLiteral("جارٍ الحفظ…|refresh-cw"));
    QTRY_COMPARE(line(), QStringLiteral("محفوظ كمسودة S-1 · 09:05|circle-check"));

    f.server().on("POST", "api/orders/preview", gone);
    m->cart()->changeQuantity(QStringLiteral("i1"), +1);
    QCOMPARE(line(), QStringLiteral("تعديلات غير محفوظة|clock"));
    QTRY_COMPARE(line(), QStringLiteral("تعديلات غير محفوظة|triangle-alert|late"));
    QCOMPARE(f.count("PUT", "api/orders/o1"), 0);
    QTest::qWait(100);
    QVERIFY(scene.grab().save(KitTest::shot(QStringLiteral("sale-save-line-unsaved"))));

    f.server().on("POST", "api/orders/preview", fake::Reply::json(preview(1200)));
    f.server().on("PUT", "api/orders/o1", gone);
    m->cart()->changeQuantity(QStringLiteral("i1"), +1);
    QTRY_COMPARE(line(), QStringLiteral("لم يُحفظ: الخادم غير متاح|triangle-alert|late"));

    f.server().on("PUT", "api/orders/o1", fake::Reply::json(saved));
    m->cart()->changeQuantity(QStringLiteral("i1"), -1);
    QTRY_COMPARE(line(), QStringLiteral("محفوظ كمسودة S-1 · 09:05|circle-check"));
    QCOMPARE(f.server().requests("PUT", "api/orders/o1").last().json()["lines"].arr().first()["quantity"].integer(), 2);
    NO_WARNINGS(w);
}

// The stored draft with a second line at 1180 x 760: each line shows its item's name, code and
// serial field beside its price at rest, the totals their pieces, and the amount and the delete
// button are reached by scrolling the cart sideways.
void TestSaleView::cartLinesReadAtTheSmallestWindow()
{
    KitTest::Warnings w;
    SalePage s;
    OPEN_SALE(s, w, QStringLiteral("admin"), QStringLiteral("admin123"), QSize(1180, 760));
    SaleModel *first = s.sale();
    const QString draft = QStringLiteral("openTab_d0000000-0000-4000-8000-000000000001");
    QTRY_VERIFY(s.shown(draft));
    s.click(draft);
    QTRY_VERIFY(s.sale() && s.sale() != first && !s.sale()->isBusy() && s.sale()->cart()->lines().size() == 1);
    s.settle();
    s.search(QStringLiteral("غسالة"));
    s.key(Qt::Key_Return);
    QTRY_COMPARE(s.sale()->cart()->lines().size(), 2);
    QTRY_VERIFY(s.shown(QStringLiteral("cartRow_1")) && s.still(s.shown(QStringLiteral("cartRow_1"))));
    QQuickItem *cart = s.shown(QStringLiteral("cartTable"));
    QVERIFY(cart);
    // The page scrolled down to the cart, for the pictures.
    QQuickItem *page = s.item(QStringLiteral("saleScroll"));
    QVERIFY(page);
    page->setProperty("contentY", std::max<qreal>(0, cart->mapToItem(page, QPointF()).y() + page->property("contentY").toReal() - 120));
    QVERIFY(s.still(cart));
    s.save(QStringLiteral("sale-cart-small"));

    // Along the width: whether the item lies whole inside the cart's view.
    const auto inSight = [&](QQuickItem *i) {
        const QRectF view = KitTest::sceneRect(cart).adjusted(-0.5, 0, 0.5, 0);
        const QRectF r = KitTest::sceneRect(i);
        return r.width() > 0 && r.left() >= view.left() && r.right() <= view.right();
    };
    const auto describe = [&](QQuickItem *i) {
        const QRectF r = KitTest::sceneRect(i), view = KitTest::sceneRect(cart);
        return QStringLiteral("\"%1\" from %2 to %3, the cart from %4 to %5")
            .arg(i->property("text").toString()).arg(r.left()).arg(r.right()).arg(view.left()).arg(view.right());
    };
    QStringList names;
    for (int row = 0; row < 2; ++row) {
        QQuickItem *line = s.shown(QStringLiteral("cartRow_%1").arg(row));
        QVERIFY(line);
        // The name and the code: the first two texts of the item's column.
        QList<QQuickItem *> texts;
        const std::function<void(QQuickItem *)> gather = [&](QQuickItem *i) {
            if (i->isVisible() && i->inherits("QQuickText") && !i->property("text").toString().isEmpty())
                texts << i;
            for (QQuickItem *c : i->childItems())
                gather(c);
        };
        gather(line);
        QVERIFY(texts.size() >= 2);
        QQuickItem *name = texts[0], *code = texts[1];
        names << name->property("text").toString();
        QVERIFY2(inSight(name) && name->width() >= 80, qPrintable(describe(name)));
        QVERIFY2(inSight(code) && code->property("contentWidth").toReal() <= code->width() + 0.5, qPrintable(describe(code)));
        QQuickItem *price = SalePage::find(line, QStringLiteral("unitPrice"));
        QVERIFY2(inSight(price), qPrintable(describe(price)));
        if (QQuickItem *serial = SalePage::find(line, QStringLiteral("serialField")); serial && serial->isVisible())
            QVERIFY2(inSight(serial) && serial->width() >= 90, qPrintable(describe(serial)));
    }
    QCOMPARE(names.size(), 2);
    QVERIFY(names[0] != names[1]);
    QVERIFY(s.shown(QStringLiteral("serialField")));
    QVERIFY2(inSight(s.shown(QStringLiteral("cartPieces"))), qPrintable(describe(s.shown(QStringLiteral("cartPieces")))));

    // The far end: the amounts, the total and the delete buttons.
    if (QQuickItem *scroll = cart->findChild<QQuickItem *>(QStringLiteral("cartScroll")))
        scroll->setProperty("contentX", 0.0);   // right to left: the far end is at the left
    QVERIFY(s.still(cart));
    for (int row = 0; row < 2; ++row) {
        QQuickItem *line = s.shown(QStringLiteral("cartRow_%1").arg(row));
        for (const char *name : {"lineAmount", "removeLine"}) {
            QQuickItem *i = SalePage::find(line, QString::fromLatin1(name));
            QVERIFY2(i && inSight(i), qPrintable(describe(i)));
        }
    }
    QVERIFY2(inSight(s.shown(QStringLiteral("cartTotal"))), qPrintable(describe(s.shown(QStringLiteral("cartTotal")))));
    s.save(QStringLiteral("sale-cart-small-far"));
    // A delete button reached there removes its line.
    s.click(SalePage::find(s.shown(QStringLiteral("cartRow_1")), QStringLiteral("removeLine")));
    QTRY_COMPARE(s.sale()->cart()->lines().size(), 1);
    NO_WARNINGS(w);
}

// At 1180 x 760 on the stored draft: the item results opened from a search box at the window's
// foot, and the discard's confirmation opened from its link there, each come whole into view;
// Shift+Tab from a line's «×» back to its serial field shows the whole item column, its name
// and the header «الصنف», not merely the field.
void TestSaleView::whatOpensComesIntoView()
{
    KitTest::Warnings w;
    SalePage s;
    OPEN_SALE(s, w, QStringLiteral("admin"), QStringLiteral("admin123"), QSize(1180, 760));
    SaleModel *first = s.sale();
    const QString draft = QStringLiteral("openTab_d0000000-0000-4000-8000-000000000001");
    QTRY_VERIFY(s.shown(draft));
    s.click(draft);
    QTRY_VERIFY(s.sale() && s.sale() != first && !s.sale()->isBusy() && s.sale()->cart()->lines().size() == 1);
    s.settle();
    QQuickItem *page = s.item(QStringLiteral("saleScroll"));
    QVERIFY(page);
    // Scrolls the page so that the item's foot stands just above the window's.
    const auto atFoot = [&](QQuickItem *i) {
        const qreal foot = i->mapToItem(page, QPointF(0, i->height())).y() + page->property("contentY").toReal();
        const qreal most = std::max<qreal>(0, page->property("contentHeight").toReal() - page->height());
        page->setProperty("contentY", std::clamp<qreal>(foot - page->height() + 4, 0, most));
        QVERIFY(s.still(i));
        QVERIFY2(InSight::cutOff(i).isEmpty(), qPrintable(InSight::cutOff(i)));
    };

    atFoot(s.item(QStringLiteral("itemSearchBox")));
    s.click(QStringLiteral("itemSearchField"));
    s.type(QStringLiteral("غسالة"));
    QTRY_VERIFY(s.shown(QStringLiteral("result_0")));
    QQuickItem *results = s.shown(QStringLiteral("itemResults"));
    QVERIFY(results && s.still(results));
    QTRY_VERIFY2(InSight::cutOff(results).isEmpty(), qPrintable(InSight::cutOff(results)));
    s.save(QStringLiteral("sale-results-in-view"));
    s.key(Qt::Key_Return);
    QTRY_COMPARE(s.sale()->cart()->lines().size(), 2);
    QTRY_VERIFY(s.sale()->submission()->orderId().has_value());

    QTRY_VERIFY(s.shown(QStringLiteral("discardLink")));
    atFoot(s.item(QStringLiteral("discardLink")));
    s.click(QStringLiteral("discardLink"));
    QTRY_VERIFY(s.shown(QStringLiteral("discardConfirm")));
    QQuickItem *confirm = s.item(QStringLiteral("discardConfirm"));
    QVERIFY(s.still(confirm));
    QTRY_VERIFY2(InSight::cutOff(confirm).isEmpty(), qPrintable(InSight::cutOff(confirm)));
    s.click(QStringLiteral("discardNo"));
    QTRY_VERIFY(!s.shown(QStringLiteral("discardConfirm")));

    // The line with a serial field: from its «×», at the cart's far end, back to the field.
    QQuickItem *cart = s.shown(QStringLiteral("cartTable"));
    QVERIFY(cart);
    QQuickItem *line = nullptr;
    for (int row = 0; row < 2 && !line; ++row) {
        QQuickItem *r = s.shown(QStringLiteral("cartRow_%1").arg(row));
        QQuickItem *serial = r ? SalePage::find(r, QStringLiteral("serialField")) : nullptr;
        if (serial && serial->isVisible())
            line = r;
    }
    QVERIFY(line);
    QQuickItem *remove = SalePage::find(line, QStringLiteral("removeLine"));
    remove->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(remove->hasActiveFocus());
    QVERIFY(s.still(cart));
    QQuickItem *serial = SalePage::find(line, QStringLiteral("serialField"));
    const auto inSerial = [&] {
        for (QQuickItem *i = s.window()->activeFocusItem(); i; i = i->parentItem())
            if (i == serial)
                return true;
        return false;
    };
    for (int n = 0; n < 8 && !inSerial(); ++n)
        s.key(Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY2(inSerial(), qPrintable(KitTest::focusedName(s.window())));
    QVERIFY(s.still(cart));
    const auto wholeAcross = [&](QQuickItem *i) {
        const QRectF view = KitTest::sceneRect(cart).adjusted(-0.5, 0, 0.5, 0);
        const QRectF r = KitTest::inkRect(i);
        return r.left() >= view.left() && r.right() <= view.right()
            ? QString()
            : QStringLiteral("\"%1\" from %2 to %3, the cart from %4 to %5").arg(i->property("text").toString())
                  .arg(r.left()).arg(r.right()).arg(view.left()).arg(view.right());
    };
    QQuickItem *name = nullptr, *header = nullptr;
    const std::function<void(QQuickItem *, QQuickItem **, const std::function<bool(QQuickItem *)> &)> firstText =
        [&](QQuickItem *from, QQuickItem **out, const std::function<bool(QQuickItem *)> &is) {
            if (*out || !from->isVisible())
                return;
            if (from->inherits("QQuickText") && is(from)) {
                *out = from;
                return;
            }
            for (QQuickItem *c : from->childItems())
                firstText(c, out, is);
        };
    // The name: the line's first text.
    firstText(line, &name, [](QQuickItem *t) { return !t->property("text").toString().isEmpty(); });
    firstText(cart, &header, [](QQuickItem *t) { return t->property("text").toString() == QStringLiteral("الصنف"); });
    QVERIFY(name && header);
    QTRY_VERIFY2(wholeAcross(name).isEmpty(), qPrintable(wholeAcross(name)));
    QVERIFY2(wholeAcross(header).isEmpty(), qPrintable(wholeAcross(header)));
    s.save(QStringLiteral("sale-cart-item-whole"));
    NO_WARNINGS(w);
}

// At 1180 x 760 the intermediary's three fields share the referral card's width: none runs past
// the card (under the sidebar), and each is a third of the row less its gap.
void TestSaleView::intermediaryFieldsShareTheCard()
{
    KitTest::Warnings w;
    SalePage s;
    OPEN_SALE(s, w, QStringLiteral("admin"), QStringLiteral("admin123"), QSize(1180, 760));
    QVERIFY(!s.sale()->cart()->cash());
    QQuickItem *section = s.shown(QStringLiteral("referralSection"));
    QVERIFY(section);
    s.reveal(section, "saleScroll");
    s.click(QStringLiteral("referralIntermediary"));
    QTRY_VERIFY(s.shown(QStringLiteral("intermediaryFields")));
    QQuickItem *row = s.item(QStringLiteral("intermediaryFields"));
    QVERIFY(s.still(row));
    const QRectF card = KitTest::sceneRect(section);
    const QRectF cells = KitTest::sceneRect(row);
    QVERIFY(card.contains(cells));
    QList<qreal> widths;
    for (const char *name : {"intermediaryFirst", "intermediaryLast", "intermediaryRelation"}) {
        QQuickItem *field = s.shown(QString::fromLatin1(name));
        QVERIFY(field);
        const QRectF r = KitTest::sceneRect(field);
        QVERIFY2(cells.adjusted(-0.5, 0, 0.5, 0).contains(r),
                 qPrintable(QStringLiteral("%1 from %2 to %3, the row from %4 to %5")
                                .arg(QString::fromLatin1(name)).arg(r.left()).arg(r.right()).arg(cells.left()).arg(cells.right())));
        widths << r.width();
    }
    // Three equal shares, the first two keeping 10 points clear on their trailing side.
    QVERIFY(std::abs(widths[0] - widths[1]) < 1);
    QVERIFY(std::abs(widths[2] - (widths[0] + 10)) < 1);
    QVERIFY(std::abs(widths[0] + widths[1] + widths[2] + 20 - cells.width()) < 1.5);
    // What is typed shows inside the field.
    s.click(QStringLiteral("intermediaryFirst"));
    s.type(QStringLiteral("كريم"));
    QCOMPARE(s.sale()->cart()->intermediaryFirst(), QStringLiteral("كريم"));
    s.save(QStringLiteral("sale-referral-1180"));
    NO_WARNINGS(w);
}

QTEST_MAIN(TestSaleView)
#include "tst_sale_view.moc"
