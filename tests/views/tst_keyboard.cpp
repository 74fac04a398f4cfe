// The keyboard in the shell at the smallest window (1180 × 760) against the sample server: every
// modal the pages open keeps Tab inside and lets nothing behind take a key or a click; a form in a
// page opens at its first field every time; a click elsewhere takes the keyboard off the
// sidebar's and top bar's buttons; a customer picked by Return leaves the keyboard in its form;
// a control in a sideways table is scrolled into sight.

#include "DropDowns.h"
#include "ShellScene.h"
#include "XInput.h"

#include "Layout/FocusInView.h"

#include "CountReviewModel.h"
#include "ChequeModel.h"
#include "CountsModel.h"
#include "CustomerFileModel.h"
#include "LateModel.h"
#include "PurchaseInvoiceModel.h"
#include "PurchaseReturnModel.h"
#include "ReconcileModel.h"
#include "RequestsDeskModel.h"
#include "SaleModel.h"
#include "SaleSearch.h"
#include "SaleSubmission.h"
#include "ShopsSetupModel.h"

#include <QKeySequence>
#include <QPointer>
#include <QQuickItem>
#include <QQuickStyle>

#include <functional>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

bool inside(const QQuickItem *i, const QQuickItem *outer)
{
    for (; i; i = i->parentItem()) {
        if (i == outer)
            return true;
    }
    return false;
}

// Whether the user sees `item`: shown, and not faded out (a page's view on its way out).
bool seen(const QQuickItem *item)
{
    if (!item || !item->isVisible())
        return false;
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        if (i->opacity() <= 0)
            return false;
    }
    return true;
}

// The modal around a sheet's named part: the kit's layer, or the pop-up's own item.
QQuickItem *modalOf(QQuickItem *part)
{
    for (QQuickItem *i = part; i; i = i->parentItem()) {
        if (i->property("modalLayer").toBool() || i->inherits("QQuickPopupItem"))
            return i;
    }
    return part;
}

// The shell with the program window's commands around it, declared as the window declares
// them: Ctrl+K and Ctrl+Q as the program menu's actions (the Ctrl+K key monitor takes it before
// a text field does), the menu on F10. `fired` counts what they did.
const QByteArray KeysQml = R"(
import Teravo.UI
import QtQuick
import QtQuick.Controls
import Teravo.Views
import Teravo.UI

Item {
    id: top
    width: testSize.width
    height: testSize.height
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    property int fired: 0

    function search() {
        ++top.fired
        shellView.focusSearch()
    }
    Menu {
        Action { shortcut: "Ctrl+K"; onTriggered: top.search() }
        Action { shortcut: "Ctrl+Q"; onTriggered: ++top.fired }
    }
    Shortcut { sequence: "F10"; onActivated: ++top.fired }
    KeyMonitor {
        active: true
        handle: (key, modifiers) => {
            if (key !== Qt.Key_K || !(modifiers & Qt.ControlModifier))
                return false
            top.search()
            return true
        }
    }

    TextInput { objectName: "otherField"; width: 200; height: 20 }
    ShellView { id: shellView; objectName: "shellView"; anchors.fill: parent; shell: testShell }

    // The window's overlay over the whole window, as in the program's window, where it holds an
    // item of its own (the closing veil): it takes every press and hands on what no pop-up wants.
    Item { parent: top.Overlay.overlay; visible: false }
    Binding { target: top.Overlay.overlay; property: "width"; value: top.width }
    Binding { target: top.Overlay.overlay; property: "height"; value: top.height }
}
)";

struct Keys : Screen
{
    Keys()
    {
        size = QSize(1180, 760);
        qml = KeysQml;
    }
    int fired() const { return scene.root->property("fired").toInt(); }

    QQuickItem *focused() const { return window()->activeFocusItem(); }
    QQuickItem *inPage(const QString &name) const { return pageView() ? findItem(pageView(), name) : nullptr; }
    QQuickItem *shownInPage(const QString &name) const
    {
        QQuickItem *i = inPage(name);
        return i && i->isVisible() ? i : nullptr;
    }
    // Anywhere in the window, the overlay's pop-ups included.
    QQuickItem *anywhere(const QString &name) const
    {
        QQuickItem *i = findItem(window()->contentItem(), name);
        return i && i->isVisible() ? i : nullptr;
    }
    bool go(const QString &key) const
    {
        shell()->navigate(key);
        return QTest::qWaitFor([&] { return shell()->activeKey() == key; }) && pageSettled();
    }
    // Presses Tab until the keyboard is on `name` (or inside it); false when Tab comes round
    // first or lands on the sidebar on the way.
    bool tabTo(const QString &name, int most = 120)
    {
        for (int n = 0; n < most; ++n) {
            QTest::keyClick(window(), Qt::Key_Tab);
            const QQuickItem *at = focused();
            for (const QQuickItem *i = at; i; i = i->parentItem()) {
                if (i->objectName() == name)
                    return true;
            }
            if (inside(at, item(QStringLiteral("sidebar")))) {
                qWarning("Tab went to the sidebar (%s) on its way to %s", qPrintable(KitTest::focusedName(window())), qPrintable(name));
                return false;
            }
        }
        return false;
    }

    // What is wrong with the keyboard while `sheet` is open: Tab and Shift+Tab leave it or do not
    // come round, a click or key behind it acts. Empty when nothing is.
    QString holdsTheKeys(QQuickItem *sheet)
    {
        if (!QTest::qWaitFor([&] { return inside(focused(), sheet); }))
            return QStringLiteral("the keyboard is not in it but on ") + KitTest::focusedName(window());
        // From the sheet itself, as it opened, onto its first control.
        KitTest::tab(window());
        if (!inside(focused(), sheet))
            return QStringLiteral("the first Tab left it for ") + KitTest::focusedName(window());
        for (const bool back : {false, true}) {
            // Held by guard: a list deletes the rows scrolled out of it, and a row made later
            // may take a gone row's address.
            QList<QPointer<QQuickItem>> seen{focused()};
            bool round = false;
            for (int n = 0; n < 300 && !round; ++n) {
                KitTest::tab(window(), back);
                QQuickItem *at = focused();
                if (!inside(at, sheet))
                    return QStringLiteral("%1 %2 left it for %3").arg(back ? "Shift+Tab" : "Tab").arg(n + 1).arg(KitTest::focusedName(window()));
                round = at == seen.first();
                if (!round && seen.contains(at))
                    return QStringLiteral("Tab goes round without coming back, at ") + KitTest::focusedName(window());
                seen << at;
            }
            if (!round)
                return QStringLiteral("Tab never came round");
        }
        // The sheet holds the whole window. A click on what lies behind it (a menu entry and the
        // sidebar's sign-out, the top bar's quick search and company switcher, the page's first
        // control), the mouse's back button, and every shortcut of the window and the shell
        // (Ctrl+K, the menu's F10, Ctrl+Q, back by Alt+Left or the Back key) open nothing,
        // change no page and leave the keyboard on the sheet's control.
        QQuickItem *held = focused();
        const QString heldName = KitTest::focusedName(window());
        const QString key = shell()->activeKey();
        const auto page = shell()->page();
        const int firedBefore = fired();
        const auto changed = [&](const QString &what) -> QString {
            fake::pastDelay(50);
            if (shell()->page() != page || shell()->activeKey() != key)
                return what + QStringLiteral(" behind it changed the page to ") + shell()->activeKey();
            if (fired() != firedBefore)
                return what + QStringLiteral(" ran a command of the window behind it");
            if (quick().isOpen())
                return what + QStringLiteral(" opened the quick search");
            if (focused() != held)
                return what + QStringLiteral(" took the keyboard from %1 to %2").arg(heldName, KitTest::focusedName(window()));
            return {};
        };
        QList<QQuickItem *> behind{item(key == QLatin1String("cust") ? QStringLiteral("nav_sale") : QStringLiteral("nav_cust")),
                                   item(QStringLiteral("signOut")), item(QStringLiteral("quickSearchField")),
                                   item(QStringLiteral("companySwitcher")), pageView()->nextItemInFocusChain(true)};
        int clicked = 0;
        for (QQuickItem *b : behind) {
            const QPointF centre = b ? b->mapToScene(QPointF(b->width() / 2, b->height() / 2)) : QPointF(-1, -1);
            // A pop-up's own panel over the control is the sheet, not what lies behind it.
            const bool underPanel = sheet->inherits("QQuickPopupItem") && KitTest::sceneRect(sheet).contains(centre);
            if (!b || inside(b, sheet) || underPanel || !QRectF(QPointF(), window()->size()).contains(centre))
                continue;
            // Through the X server, as a user's click comes.
            if (!XInput::click(window(), centre))
                return QStringLiteral("the X server took no click");
            ++clicked;
            if (const QString fault = changed(QStringLiteral("a click on ") + (b->objectName().isEmpty() ? QStringLiteral("the page") : b->objectName())); !fault.isEmpty())
                return fault;
        }
        if (clicked < 4)
            return QStringLiteral("the sidebar or the top bar is not there to click");
        QQuickItem *entry = item(QStringLiteral("nav_cust"));
        if (!XInput::click(window(), entry, 8))
            return QStringLiteral("the X server took no back button");
        if (const QString fault = changed(QStringLiteral("the back button")); !fault.isEmpty())
            return fault;
        const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> shortcuts{
            {Qt::Key_K, Qt::ControlModifier}, {Qt::Key_F10, Qt::NoModifier}, {Qt::Key_Q, Qt::ControlModifier},
            {Qt::Key_Left, Qt::AltModifier}, {Qt::Key_Back, Qt::NoModifier}};
        for (const auto &[k, mods] : shortcuts) {
            QTest::keyClick(window(), k, mods);
            if (const QString fault = changed(QKeySequence(QKeyCombination(mods, k)).toString()); !fault.isEmpty())
                return fault;
        }
        return {};
    }
    // Writes to the server so far: every request but a read.
    int writes()
    {
        int n = 0;
        for (const fake::Request &r : server.fake().log())
            n += r.method != "GET";
        return n;
    }
    // What is wrong when the keyboard is on the button of `sheet` that closes it, after the
    // sheet's first field has been typed into, a click on the cover over the sidebar and the top
    // bar, and Return, all through the X server: the click moved the keyboard, Return sent the
    // sheet's form to the server, or the keyboard stayed in the closed sheet. Empty when nothing is.
    QString returnAfterCoverClick(QQuickItem *modal, bool *checked)
    {
        *checked = false;
        // Closed, the sheet may go with its loader.
        const QPointer<QQuickItem> sheet = modal;
        QQuickItem *first = nullptr;
        QQuickItem *close = nullptr;
        QQuickItem *next = sheet->nextItemInFocusChain(true);
        for (int guard = 0; next && guard < 400; ++guard, next = next->nextItemInFocusChain(true)) {
            if (!inside(next, sheet) || !next->isVisible() || !next->isEnabled() || !next->activeFocusOnTab())
                continue;
            const QString name = next->objectName().toLower();
            if (!first && next->property("cursorPosition").isValid())
                first = next;
            if (!close && !next->property("cursorPosition").isValid() && (name.contains(QLatin1String("close")) || name.contains(QLatin1String("cancel"))))
                close = next;
        }
        if (!close)
            return {};
        *checked = true;
        const int before = writes();
        // A form with something in it, which its default action would send.
        if (first && first->property("text").toString().isEmpty()) {
            first->forceActiveFocus(Qt::TabFocusReason);
            if (!XInput::type(window(), QStringLiteral("ZZTest")))
                return QStringLiteral("the X server took no typing");
        }
        close->forceActiveFocus(Qt::TabFocusReason);
        const QString name = close->objectName();
        // The shell's covers beside a page's layer; a pop-up's own dimming over the window
        // lies over the menu entry and the search field.
        for (const char *cover : {"sidebarCover", "topBarCover"}) {
            QQuickItem *c = shown(QString::fromLatin1(cover));
            if (!c)
                c = item(QString::fromLatin1(cover[0] == 's' ? "nav_cust" : "quickSearchField"));
            if (!c || inside(c, sheet))
                return QStringLiteral("nothing to click beside the sheet");
            if (!XInput::click(window(), c))
                return QStringLiteral("the X server took no click");
            if (focused() != close)
                return QStringLiteral("a click on %1 took the keyboard from %2 to %3").arg(QString::fromLatin1(cover), name, KitTest::focusedName(window()));
        }
        QPointer<QQuickItem> held = close;
        if (!XInput::key(window(), XInput::Return))
            return QStringLiteral("the X server took no Return");
        fake::pastDelay(50);
        if (writes() != before)
            return QStringLiteral("Return on %1 after the click sent %2 %3").arg(name, QString::fromLatin1(server.fake().log().last().method), server.fake().log().last().path);
        // Return pressed the close button; or, where the typed text opened a list of its own
        // (the map picker's place search), the list took it and the button keeps the keyboard.
        if (!QTest::qWaitFor([&] { return !sheet || !sheet->isVisible() || !sheet->window(); }, 3000)) {
            if (focused() != held)
                return QStringLiteral("Return on %1 left the sheet open, the keyboard on %2").arg(name, KitTest::focusedName(window()));
            return {};
        }
        if (!QTest::qWaitFor([&] { return focused() && !(held && inside(focused(), held)) && focused()->isVisible(); }, 3000))
            return QStringLiteral("the keyboard stayed on %1 in the closed sheet").arg(KitTest::focusedName(window()));
        return {};
    }
    // What is wrong while the drop-down's list is open: a click on the sidebar or the top bar,
    // or a shortcut of the window (Ctrl+K, F10, Ctrl+Q), changes what lies behind it or takes
    // the keyboard out of the list and its control; Escape closes more than the list. `sheet`
    // is the modal it lies in, if any. Empty when nothing is.
    QString dropDownHolds(const DropDowns::DropDown &d, QQuickItem *sheet)
    {
        QPointer<QQuickItem> list = DropDowns::openByKeys(window(), d);
        if (!list)
            return QStringLiteral("does not open by its key");
        const QString key = shell()->activeKey();
        const auto page = shell()->page();
        const int firedBefore = fired();
        const auto changed = [&](const QString &what) -> QString {
            fake::pastDelay(50);
            if (shell()->page() != page || shell()->activeKey() != key)
                return what + QStringLiteral(" changed the page to ") + shell()->activeKey();
            if (fired() != firedBefore)
                return what + QStringLiteral(" ran a command of the window");
            if (quick().isOpen())
                return what + QStringLiteral(" opened the quick search");
            if (sheet && !sheet->isVisible())
                return what + QStringLiteral(" closed the sheet");
            const bool open = list && list->isVisible();
            if (!(open ? inside(focused(), list) || inside(focused(), d.control) : inside(focused(), d.control)))
                return what + QStringLiteral(" took the keyboard to ") + KitTest::focusedName(window());
            return {};
        };
        const QList<QQuickItem *> outside{item(key == QLatin1String("cust") ? QStringLiteral("nav_sale") : QStringLiteral("nav_cust")),
                                          item(QStringLiteral("quickSearchField")), item(QStringLiteral("companySwitcher"))};
        int probes = 0;
        for (QQuickItem *b : outside) {
            if (!list || !list->isVisible()) {
                if (!(list = DropDowns::openByKeys(window(), d)))
                    return QStringLiteral("does not open again by its key");
            }
            const QPointF centre = b ? b->mapToScene(QPointF(b->width() / 2, b->height() / 2)) : QPointF(-1, -1);
            if (!b || KitTest::sceneRect(list).contains(centre) || !QRectF(QPointF(), window()->size()).contains(centre))
                continue;
            QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
            ++probes;
            if (const QString fault = changed(QStringLiteral("a click on ") + b->objectName()); !fault.isEmpty())
                return fault;
        }
        if (probes < 2)
            return QStringLiteral("the sidebar or the top bar is not there to click");
        const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> shortcuts{
            {Qt::Key_K, Qt::ControlModifier}, {Qt::Key_F10, Qt::NoModifier}, {Qt::Key_Q, Qt::ControlModifier}};
        for (const auto &[k, mods] : shortcuts) {
            if (!list || !list->isVisible()) {
                if (!(list = DropDowns::openByKeys(window(), d)))
                    return QStringLiteral("does not open again by its key");
            }
            QTest::keyClick(window(), k, mods);
            if (const QString fault = changed(QKeySequence(QKeyCombination(mods, k)).toString()); !fault.isEmpty())
                return fault;
        }
        if (!list || !list->isVisible()) {
            if (!(list = DropDowns::openByKeys(window(), d)))
                return QStringLiteral("does not open again by its key");
        }
        QTest::keyClick(window(), Qt::Key_Escape);
        if (!QTest::qWaitFor([&] { return !list || !list->isVisible(); }, 2000))
            return QStringLiteral("Escape leaves the list open");
        if (const QString fault = changed(QStringLiteral("Escape")); !fault.isEmpty())
            return fault;
        return {};
    }
};

// Each sheet and confirmation the pages open, with how to open and close it.
struct Sheets
{
    struct Modal
    {
        const char *name;
        std::function<bool()> open;
        const char *sheet;
        std::function<void()> close;
    };
    CountsModel *counts = nullptr;
    SaleModel *sale = nullptr;
    ShopsSetupModel *shops = nullptr;
    ReconcileModel *reconcile = nullptr;
    RequestsDeskModel *desk = nullptr;
    PurchaseInvoiceModel *editor = nullptr;
    CountReviewModel *review = nullptr;
    QList<Modal> modals;

    explicit Sheets(Keys &s)
    {
        const auto page = [&s](const char *key, auto **model) {
            if (!s.go(QString::fromLatin1(key)))
                return false;
            *model = dynamic_cast<std::remove_reference_t<decltype(**model)> *>(s.shell()->page().get());
            return *model != nullptr;
        };
        modals = {
            {"count order", [this, &s, page] {
                 if (!s.go(QStringLiteral("inv")) || !(counts = dynamic_cast<CountsModel *>(s.shell()->page().get())))
                     return false;
                 counts->newOrder();
                 return true;
             }, "orderSheet", [this, &s, page] { counts->closeOrder(); }},
            {"count schedule", [this, &s, page] {
                 if (!QTest::qWaitFor([&] { return counts->schedule().has_value(); }))
                     return false;
                 counts->editSchedule();
                 return true;
             }, "scheduleSheet", [this, &s, page] { counts->closeSchedule(); }},
            {"supplier form", [this, &s, page] {
                 if (!s.go(QStringLiteral("purch")))
                     return false;
                 QQuickItem *add = s.shownInPage(QStringLiteral("newSupplier"));
                 if (!add)
                     return false;
                 s.click(add);
                 return true;
             }, "supplierForm", [this, &s, page] { s.key(Qt::Key_Escape); }},
            {"sale's delete-draft alert", [this, &s, page] {
                 if (!s.go(QStringLiteral("sale")) || !(sale = dynamic_cast<SaleModel *>(s.shell()->page().get())))
                     return false;
                 sale->submission()->setConfirmCloseVariant(QVariant::fromValue(J(J::Object{{"id", J("x")}})));
                 return true;
             }, "deleteDraftAlert", [this, &s, page] { sale->submission()->setConfirmCloseVariant(QVariant()); }},
            {"map picker", [this, &s, page] {
                 if (!page("shops", &shops))
                     return false;
                 shops->pickOnMap();
                 return shops->pickerOpen();
             }, "mapPickerTitle", [this, &s, page] { QMetaObject::invokeMethod(shops->picker(), "cancel"); }},
            {"file chooser", [this, &s, page] {
                 if (!page("rec", &reconcile))
                     return false;
                 return QMetaObject::invokeMethod(s.inPage(QStringLiteral("recChooser")), "open", Q_ARG(QVariant, QStringLiteral("ملف")),
                                                  Q_ARG(QVariant, QStringList{QStringLiteral("*.csv")}), Q_ARG(QVariant, false));
             }, "chooserTitle", [this, &s, page] { s.key(Qt::Key_Escape); }},
            {"reconciliation action list", [this, &s, page] {
                 if (!QTest::qWaitFor([&] { return !reconcile->actions().isEmpty(); }))
                     return false;
                 reconcile->openAction(0);
                 return true;
             }, "sheetTitle", [this, &s, page] { reconcile->closeActionList(); }},
            {"assignment sheet", [this, &s, page] {
                 if (!page("req", &desk))
                     return false;
                 desk->openAssign();
                 return true;
             }, "assignSheet", [this, &s, page] { desk->setAssigning(false); }},
            {"quick item", [this, &s, page] {
                 s.shell()->push(PageModel::make<PurchaseInvoiceModel>(s.shell(), std::nullopt, true, std::nullopt));
                 if (!s.pageSettled() || !(editor = dynamic_cast<PurchaseInvoiceModel *>(s.shell()->page().get())))
                     return false;
                 editor->newItem();
                 return editor->quickItem() != nullptr;
             }, "quickItemForm", [this, &s, page] { s.key(Qt::Key_Escape); }},
            {"count review's confirmation", [this, &s, page] {
                 s.shell()->push(PageModel::make<CountReviewModel>(
                     s.shell(), J(J::Object{{QStringLiteral("id"), J(QStringLiteral("c7a10000-0000-4000-8000-000000000001"))}})));
                 if (!s.pageSettled() || !(review = dynamic_cast<CountReviewModel *>(s.shell()->page().get())))
                     return false;
                 if (!QTest::qWaitFor([&] { return review->hasReview(); }))
                     return false;
                 review->setConfirmApprove(true);
                 return true;
             }, "approveConfirmTitle", [this, &s, page] { s.key(Qt::Key_Escape); }},
        };
    }
};

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        SaleModel::delays = {60, 40, 40, 150};
    }
    void leavePromptHoldsTheKeys();
    void everyModalHoldsTheKeys();
    void everyDropDownHoldsTheKeys();
    void formsOpenAtTheirFirstField_data();
    void formsOpenAtTheirFirstField();
    void clickElsewhereTakesTheKeyboardOff();
    void pickedCustomerKeepsTheKeyboard_data();
    void pickedCustomerKeepsTheKeyboard();
    void sidewaysTableShowsTheFocus();
    void clickedRowKeepsTheKeyboard();
    void pressesLeaveTheKeyboardInSight();
    void keyboardNeverOnWhatIsGone();
    void tabGoesOnFromWhatWasPressed();
};

// The leave prompt over a sale with a draft: Tab walks its three buttons only, and Space or
// Return never reach the sale's controls behind it (a duration chip would send the order).
void TestKeyboard::leavePromptHoldsTheKeys()
{
    XINPUT_REQUIRED();
    KitTest::Warnings w;
    Keys s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.go(QStringLiteral("sale")));
    auto *sale = dynamic_cast<SaleModel *>(s.shell()->page().get());
    QVERIFY(sale);
    sale->search()->setCustomerQuery(QStringLiteral("أمينة بو"));
    QTRY_VERIFY(!sale->search()->customerResults().isEmpty());
    sale->pickCustomer(sale->search()->customerResults().first());
    QTRY_VERIFY(sale->customer() && !sale->isBusy());
    sale->search()->setItemQuery(QStringLiteral("ثلاجة"));
    QTRY_VERIFY(!sale->search()->itemResults().isEmpty());
    sale->search()->addSelected();
    QTRY_VERIFY2(sale->submission()->orderId().has_value(), qPrintable(sale->errorText()));
    QTRY_VERIFY(!sale->isBusy());
    QQuickItem *chip = nullptr;
    QTRY_VERIFY((chip = s.shownInPage(QStringLiteral("duration_6"))));
    // The keyboard was on the chip when the prompt opened.
    chip->forceActiveFocus(Qt::TabFocusReason);
    s.shell()->navigate(QStringLiteral("cust"));
    QQuickItem *card = nullptr;
    QTRY_VERIFY((card = s.shown(QStringLiteral("leaveCard"))) && KitTest::still(card));
    QQuickItem *layer = card->parentItem()->parentItem();
    const auto writes = [&] {
        return s.server.fake().count("POST", "api/orders/preview")
            + s.server.fake().requests("PUT", QStringLiteral("api/orders/") + *sale->submission()->orderId()).size();
    };
    const auto before = writes();
    const QString fault = s.holdsTheKeys(layer);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    s.save(QStringLiteral("keys-leave-prompt"));
    // The keyboard is on one of the prompt's buttons: Shift+Tab to the stay button acts there.
    for (int n = 0; n < 6 && KitTest::focusedName(s.window()) != QLatin1String("leaveStay"); ++n)
        KitTest::tab(s.window());
    QCOMPARE(KitTest::focusedName(s.window()), QStringLiteral("leaveStay"));
    fake::pastDelay(SaleModel::delays.autosave);
    QCOMPARE(writes(), before);
    s.key(Qt::Key_Space);
    QTRY_VERIFY(!s.shell()->leavePrompt());
    QCOMPARE(s.shell()->activeKey(), QStringLiteral("sale"));

    // Closed by Escape (or by staying), the prompt gives the keyboard back to the chip, and the
    // next Tab goes on from there, not from the window's top.
    QTRY_VERIFY(inside(s.focused(), chip));
    QQuickItem *stop = chip;
    for (QQuickItem *c : chip->childItems()) {
        if (c->activeFocusOnTab() && c->isVisible())
            stop = c;
    }
    stop->forceActiveFocus(Qt::TabFocusReason);
    for (const bool escape : {false, true}) {
        QTRY_VERIFY(inside(s.focused(), chip));
        s.shell()->navigate(QStringLiteral("cust"));
        QTRY_VERIFY((card = s.shown(QStringLiteral("leaveCard"))) && KitTest::still(card));
        QTRY_VERIFY(inside(s.focused(), card->parentItem()->parentItem()));
        if (escape)
            s.key(Qt::Key_Escape);
        else
            s.click(s.shown(QStringLiteral("leaveStay")));
        QTRY_VERIFY(!s.shell()->leavePrompt());
        QTRY_VERIFY2(inside(s.focused(), chip), qPrintable(QStringLiteral("the keyboard is on ") + KitTest::focusedName(s.window())));
        QCOMPARE(s.shell()->activeKey(), QStringLiteral("sale"));
    }
    KitTest::tab(s.window());
    QVERIFY2(inside(s.focused(), s.pageView()), qPrintable(KitTest::focusedName(s.window())));
    QCOMPARE(writes(), before);
    NO_WARNINGS(w);
}

// Each sheet and confirmation the pages open holds the keyboard as the leave prompt does.
void TestKeyboard::everyModalHoldsTheKeys()
{
    XINPUT_REQUIRED();
    KitTest::Warnings w;
    Keys s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    Sheets sheets(s);
    QStringList faults;
    int returned = 0;
    for (const Sheets::Modal &m : sheets.modals) {
        QVERIFY2(m.open(), m.name);
        QQuickItem *sheet = nullptr;
        QVERIFY2(QTest::qWaitFor([&] { return (sheet = s.anywhere(QString::fromLatin1(m.sheet))) && KitTest::still(sheet); }),
                 qPrintable(QStringLiteral("%1 does not open; the page is %2, the keyboard on %3").arg(QString::fromLatin1(m.name), s.shell()->activeKey(), KitTest::focusedName(s.window()))));
        const auto shownPage = s.shell()->page();
        const QString fault = s.holdsTheKeys(modalOf(sheet));
        s.save(QStringLiteral("keys-modal-") + QString::fromLatin1(m.name).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char('\'')));
        if (!fault.isEmpty())
            faults << QString::fromLatin1(m.name) + QStringLiteral(": ") + fault;
        // A sheet whose page went with a click behind it is gone, and so may be its model.
        if (s.shell()->page() != shownPage)
            break;
        if (fault.isEmpty()) {
            bool checked = false;
            if (const QString more = s.returnAfterCoverClick(modalOf(sheet), &checked); !more.isEmpty())
                faults << QString::fromLatin1(m.name) + QStringLiteral(": ") + more;
            if (checked)
                ++returned;
            else
                qInfo("%s has no button that closes it", m.name);
            if (s.shell()->page() != shownPage)
                break;
        }
        if (s.anywhere(QString::fromLatin1(m.sheet)))
            m.close();
        QVERIFY2(QTest::qWaitFor([&] { return !s.anywhere(QString::fromLatin1(m.sheet)); }), m.name);
        // Closed, it leaves the keyboard on something the user sees in the page shown.
        if (!s.pageSettled() || !QTest::qWaitFor([&] { return seen(s.focused()) && inside(s.focused(), s.item(QStringLiteral("pageArea"))); }, 3000))
            faults << QString::fromLatin1(m.name) + QStringLiteral(": closed, it left the keyboard on ") + KitTest::focusedName(s.window());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // Return was pressed on the closing button of most of them.
    QVERIFY2(returned >= sheets.modals.size() - 3, qPrintable(QString::number(returned)));
    NO_WARNINGS(w);
}

// Each drop-down list and calendar, on every page and in every sheet, opened by keyboard: while
// it is open nothing outside it takes a click or a window's shortcut, and the keyboard stays in
// it or on its control; Escape closes the list only.
void TestKeyboard::everyDropDownHoldsTheKeys()
{
    KitTest::Warnings w;
    Keys s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QStringList faults;
    int checked = 0;
    // Each drop-down under `from`; one that lets a click or a key through is noted, and what it
    // let through undone: the page is opened again (`again`) and the next one checked.
    const auto check = [&](const QString &where, std::function<QQuickItem *()> from, QQuickItem *sheet, std::function<bool()> again) {
        for (int n = 0;; ++n) {
            const QList<DropDowns::DropDown> found = DropDowns::in(from());
            if (n >= found.size())
                return;
            const DropDowns::DropDown &d = found.at(n);
            ++checked;
            const QString name = d.name();
            const auto page = s.shell()->page();
            if (const QString fault = s.dropDownHolds(d, sheet); !fault.isEmpty()) {
                faults << where + QLatin1Char(' ') + name + QStringLiteral(": ") + fault;
                for (QQuickItem *p : DropDowns::popups(s.window())) {
                    if (!sheet || !inside(p, sheet))
                        p->setVisible(false);
                }
                if (s.quick().isOpen())
                    s.quick().close();
                if ((s.shell()->page() != page || (sheet && !sheet->isVisible())) && !(again && again()))
                    return;
            }
        }
    };
    QStringList keys;
    for (const NavGroup &g : s.shell()->groups()) {
        for (const NavItem &i : g.items)
            keys << i.key;
    }
    for (const QString &key : std::as_const(keys)) {
        QVERIFY2(s.go(key), qPrintable(key));
        check(key, [&] { return s.pageView(); }, nullptr, [&] { return s.go(key); });
    }
    // The pages reached from others: a customer's file on each tab, the purchase editor, the
    // cheque form, a purchase return.
    s.shell()->push(PageModel::make<CustomerFileModel>(s.shell(), QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d0100"), std::nullopt));
    CustomerFileModel *file = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        file = dynamic_cast<CustomerFileModel *>(s.shell()->page().get());
        return file && file->file() && !file->isBusy();
    }, 8000));
    for (const FileTab &tab : file->accountTabs() + file->followUpTabs()) {
        file->setTab(tab.key);
        QTRY_VERIFY(s.item(QStringLiteral("tabContent"))->property("status").toInt() == 1); // Loader.Ready
        QVERIFY(s.pageSettled());
        check(QStringLiteral("file-") + tab.key, [&] { return s.pageView(); }, nullptr, nullptr);
    }
    const QList<std::pair<QString, std::function<std::shared_ptr<PageModel>()>>> pages{
        {QStringLiteral("purchase editor"), [&] { return PageModel::make<PurchaseInvoiceModel>(s.shell(), std::nullopt, true, std::nullopt); }},
        {QStringLiteral("cheque"), [&] { return PageModel::make<ChequeModel>(s.shell(), std::nullopt); }},
        {QStringLiteral("purchase return"), [&] { return PageModel::make<PurchaseReturnModel>(s.shell(), std::nullopt, QStringLiteral("9f000000-0000-4000-8000-000000000002"), std::nullopt); }},
    };
    for (const auto &[name, make] : pages) {
        s.shell()->push(make());
        QVERIFY2(s.pageSettled(), qPrintable(name));
        check(name, [&] { return s.pageView(); }, nullptr, nullptr);
    }
    // Every sheet that holds one.
    Sheets sheets(s);
    for (const Sheets::Modal &m : sheets.modals) {
        QVERIFY2(m.open(), m.name);
        QQuickItem *sheet = nullptr;
        QVERIFY2(QTest::qWaitFor([&] { return (sheet = s.anywhere(QString::fromLatin1(m.sheet))) && KitTest::still(sheet); }), m.name);
        QPointer<QQuickItem> modal = modalOf(sheet);
        const auto shownPage = s.shell()->page();
        check(QString::fromLatin1(m.name), [&] { return modal.get(); }, modal, nullptr);
        if (s.shell()->page() != shownPage || !modal || !modal->isVisible())
            continue;
        m.close();
        QVERIFY2(QTest::qWaitFor([&] { return !s.anywhere(QString::fromLatin1(m.sheet)); }), m.name);
    }
    // Straight to stderr: a long list is cut in the failure's message.
    for (const QString &f : std::as_const(faults))
        fprintf(stderr, "%s\n", qPrintable(f));
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 of %2 drop-downs let a click or a key through").arg(faults.size()).arg(checked)));
    QVERIFY(checked >= 20);
    NO_WARNINGS(w);
}

void TestKeyboard::formsOpenAtTheirFirstField_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("later");
    // Where the keyboard is left before the form closes: a unit row, the amount.
    QTest::newRow("transfer") << "trf" << "newTransfer" << "createPanel" << "unitSearch" << "unitRowArea";
    QTest::newRow("after-sale") << "aftersale" << "afterSaleNew" << "afterSaleForm" << "customerSearch" << "amountField";
}

// Opened again after the keyboard was left further down, a form opens at its first field: a
// serial scanned into the reopened transfer panel goes to its search.
void TestKeyboard::formsOpenAtTheirFirstField()
{
    QFETCH(QString, key);
    QFETCH(QString, opener);
    QFETCH(QString, form);
    QFETCH(QString, first);
    QFETCH(QString, later);
    KitTest::Warnings w;
    Keys s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.go(key));
    const auto focusedIn = [&](const QString &name) {
        for (QQuickItem *i = s.focused(); i; i = i->parentItem()) {
            if (i->objectName() == name)
                return true;
        }
        return false;
    };
    for (int round = 0; round < 2; ++round) {
        s.click(s.shownInPage(opener));
        QTRY_VERIFY(s.shownInPage(form));
        QTRY_VERIFY2(focusedIn(first), qPrintable(QStringLiteral("round %1: the keyboard is on %2").arg(round).arg(KitTest::focusedName(s.window()))));
        QQuickItem *further = nullptr;
        QTRY_VERIFY((further = s.shownInPage(later)));
        further->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(focusedIn(later));
        s.key(Qt::Key_Escape);
        QTRY_VERIFY(!s.shownInPage(form));
    }
    NO_WARNINGS(w);
}

// The keyboard on the sign-out button or the company switcher, then a click on a menu entry:
// the page changes and neither keeps the keyboard, so Space or Return does not sign out.
void TestKeyboard::clickElsewhereTakesTheKeyboardOff()
{
    KitTest::Warnings w;
    Keys s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.pageSettled());
    for (const char *held : {"signOut", "companySwitcher"}) {
        QQuickItem *control = s.item(QString::fromLatin1(held));
        QVERIFY(control);
        control->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(control->hasActiveFocus());
        const QString to = s.shell()->activeKey() == QLatin1String("cust") ? QStringLiteral("vch") : QStringLiteral("cust");
        QVERIFY(s.openFromMenu(to, QString()));
        QVERIFY2(!inside(s.focused(), control), held);
        QQuickItem *ring = control->findChild<QQuickItem *>(QStringLiteral("focusRing"));
        QVERIFY(!ring || !ring->isVisible());
        s.key(Qt::Key_Space);
        s.key(Qt::Key_Return);
        fake::pastDelay(50);
        QVERIFY2(s.app->shell() && s.shell()->activeKey() == to, held);
        QVERIFY(s.server.fake().count("POST", "api/auth/logout") == 0);
    }
    NO_WARNINGS(w);
}

void TestKeyboard::pickedCustomerKeepsTheKeyboard_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("sale") << "sale" << "" << "customerResult_0" << "chosenCustomer";
    QTest::newRow("after-sale") << "aftersale" << "afterSaleNew" << "customerResult0" << "chosenCustomer";
    QTest::newRow("voucher") << "vch" << "newReceipt" << "customerResult0" << "customerChip";
}

// A customer searched, reached by Tab and picked by Return: the keyboard stays in the form, and
// the next Tab goes on inside it, never to the sidebar.
void TestKeyboard::pickedCustomerKeepsTheKeyboard()
{
    QFETCH(QString, key);
    QFETCH(QString, opener);
    QFETCH(QString, result);
    QFETCH(QString, chosen);
    KitTest::Warnings w;
    Keys s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.go(key));
    if (!opener.isEmpty())
        s.click(s.shownInPage(opener));
    QQuickItem *search = nullptr;
    QTRY_VERIFY((search = s.shownInPage(QStringLiteral("customerSearch"))));
    search->forceActiveFocus(Qt::TabFocusReason);
    type(s.window(), QStringLiteral("أمينة"));
    QTRY_VERIFY(s.shownInPage(result) && KitTest::still(s.shownInPage(result)));
    QVERIFY(s.tabTo(result, 3));
    s.key(Qt::Key_Return);
    QQuickItem *block = nullptr;
    QTRY_VERIFY((block = s.shownInPage(chosen)));
    QTRY_VERIFY(s.focused() && inside(s.focused(), s.pageView()));
    QTest::qWait(30);
    for (int n = 0; n < 2; ++n) {
        s.key(Qt::Key_Tab);
        QVERIFY2(inside(s.focused(), s.pageView()), qPrintable(QStringLiteral("Tab %1 after the pick went to %2").arg(n + 1).arg(KitTest::focusedName(s.window()))));
    }
    NO_WARNINGS(w);
}

// The late table scrolls sideways once the case panel takes part of its width. A row's call
// button, at the far end of the row, reached by Tab and pressed with Return, opens the panel and
// stays in sight as the table narrows; so does the next one Tab reaches.
void TestKeyboard::sidewaysTableShowsTheFocus()
{
    KitTest::Warnings w;
    Keys s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.go(QStringLiteral("late")));
    auto *late = dynamic_cast<LateModel *>(s.shell()->page().get());
    QVERIFY(late);
    QTRY_VERIFY(s.shownInPage(QStringLiteral("lateRowCall")));
    QQuickItem *sideways = s.shownInPage(QStringLiteral("lateTableScroll"));
    QVERIFY(sideways);
    const auto shows = [&](const char *when) {
        QQuickItem *at = s.focused();
        const QRectF r = KitTest::sceneRect(at);
        const QRectF view = KitTest::sceneRect(sideways);
        return view.adjusted(-1, -1, 1, 1).contains(r) && QRectF(QPointF(), s.window()->size()).contains(r)
            ? QString()
            : QStringLiteral("%1: the call button is at %2,%3 %4x%5").arg(when).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    s.pageView()->nextItemInFocusChain(true)->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(s.tabTo(QStringLiteral("lateRowCall")));
    s.key(Qt::Key_Return);
    QTRY_VERIFY(late->hasCurrent());
    QTRY_VERIFY(sideways->property("interactive").toBool() && KitTest::still(s.pageView()));
    QTRY_VERIFY2(shows("pressed").isEmpty(), qPrintable(shows("pressed")));
    QVERIFY(s.tabTo(QStringLiteral("lateRowCall")));
    QTest::qWait(30);
    const QString next = shows("the next");
    QVERIFY2(next.isEmpty(), qPrintable(next));
    s.save(QStringLiteral("keys-late-sideways"));
    NO_WARNINGS(w);
}

// A click on a table's row (the requests desk) selects it and leaves the keyboard there, its ring
// hidden: the next Tab goes on to what follows the row, never to the sidebar. A press elsewhere
// still takes the keyboard off the row, as off any button.
void TestKeyboard::clickedRowKeepsTheKeyboard()
{
    KitTest::Warnings w;
    Keys s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.go(QStringLiteral("req")));
    auto *desk = dynamic_cast<RequestsDeskModel *>(s.shell()->page().get());
    QVERIFY(desk);
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = s.shownInPage(QStringLiteral("reqRow1"))) && KitTest::still(row));
    QQuickItem *after = row->nextItemInFocusChain(true);
    QVERIFY(after && inside(after, s.pageView()));
    s.click(row);
    const QString id = row->property("modelData").toMap().value(QStringLiteral("id")).toString();
    QTRY_COMPARE(desk->currentId(), id);
    QTRY_VERIFY2(s.focused() == row, qPrintable(QStringLiteral("the keyboard is on ") + KitTest::focusedName(s.window())));
    QQuickItem *ring = nullptr;
    for (QQuickItem *c : row->childItems()) {
        if (c->objectName() == QLatin1String("focusRing"))
            ring = c;
    }
    QVERIFY(ring && !ring->isVisible());
    s.key(Qt::Key_Tab);
    QVERIFY2(s.focused() == after, qPrintable(QStringLiteral("Tab after the click went to ") + KitTest::focusedName(s.window())));

    s.click(row);
    QTRY_VERIFY(s.focused() == row);
    s.click(s.item(QStringLiteral("topBar")));
    QVERIFY2(s.focused() != row, "a press elsewhere left the keyboard on the row");
    NO_WARNINGS(w);
}

// Mouse presses through the X server never leave the keyboard where the user cannot see it: a
// sidebar click with the keyboard on a page's button, a sheet opened by a click and closed by
// Escape, the delete-draft alert opened by the mouse and closed by Escape after a Tab. Each time
// the keyboard ends in the page shown and the next Tab goes on inside it. A panel opened by a
// click takes the keyboard, and a click low in a note's box puts the typing in the note.
void TestKeyboard::pressesLeaveTheKeyboardInSight()
{
    KitTest::Warnings w;
    Keys s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    XINPUT_REQUIRED();
    QQuickWindow *win = s.window();
    // The keyboard in the page shown (on it or on a part of it), and the next Tab inside it.
    const auto inPage = [&](const char *when) -> QString {
        const auto there = [&] {
            QQuickItem *at = s.focused();
            return seen(at) && s.pageView() && (inside(at, s.pageView()) || inside(s.pageView(), at))
                && inside(at, s.item(QStringLiteral("pageArea")));
        };
        if (!QTest::qWaitFor(there, 3000))
            return QStringLiteral("%1: the keyboard is on %2 (%3)").arg(QString::fromLatin1(when), KitTest::focusedName(win),
                                                                     seen(s.focused()) ? QStringLiteral("in sight") : QStringLiteral("out of sight"));
        if (!XInput::key(win, XInput::Tab))
            return QStringLiteral("the X server took no Tab");
        if (!inside(s.focused(), s.pageView()) || !seen(s.focused()))
            return QStringLiteral("%1: the next Tab went to %2").arg(QString::fromLatin1(when), KitTest::focusedName(win));
        return {};
    };
    QString fault;

    // A click on the menu with the keyboard on a page's button.
    QVERIFY(s.go(QStringLiteral("purch")));
    QQuickItem *add = nullptr;
    QTRY_VERIFY((add = s.shownInPage(QStringLiteral("newSupplier"))));
    add->forceActiveFocus(Qt::TabFocusReason);
    QQuickItem *entry = s.item(QStringLiteral("nav_req"));
    QVERIFY(entry);
    // Scrolled into the menu's sight first, as a user would.
    QMetaObject::invokeMethod(s.item(QStringLiteral("menu")), "reveal", Q_ARG(QVariant, QVariant::fromValue(entry)));
    QTRY_VERIFY(s.inView(entry) && KitTest::still(entry));
    QVERIFY2(XInput::click(win, entry), qPrintable(QStringLiteral("%1,%2 window at %3,%4").arg(entry->mapToScene({}).x()).arg(entry->mapToScene({}).y()).arg(win->x()).arg(win->y())));
    QTRY_VERIFY(s.shell()->activeKey() == QLatin1String("req") && s.pageSettled());
    QVERIFY2((fault = inPage("after a menu click")).isEmpty(), qPrintable(fault));

    // The new-assignment sheet opened by a click; a click low in its note's box puts the typing
    // there; closed by Escape.
    QQuickItem *opener = nullptr;
    QTRY_VERIFY((opener = s.shownInPage(QStringLiteral("reqNewAssignment"))) && KitTest::still(opener));
    QVERIFY(XInput::click(win, opener));
    QQuickItem *sheet = nullptr;
    QTRY_VERIFY((sheet = s.anywhere(QStringLiteral("assignSheet"))) && KitTest::still(sheet));
    QQuickItem *note = s.anywhere(QStringLiteral("assignNote"));
    QVERIFY(note);
    for (const qreal down : {0.85, 0.97}) {
        QVERIFY(XInput::click(win, note->mapToScene(QPointF(note->width() / 2, note->height() * down))));
        QTRY_VERIFY2(inside(s.focused(), note), qPrintable(QStringLiteral("a click at %1 of the note left the keyboard on %2").arg(down).arg(KitTest::focusedName(win))));
    }
    QVERIFY(XInput::type(win, QStringLiteral("note")));
    QTRY_COMPARE(note->property("text").toString(), QStringLiteral("note"));
    QVERIFY(XInput::key(win, XInput::Escape));
    QTRY_VERIFY(!s.anywhere(QStringLiteral("assignSheet")));
    QVERIFY2((fault = inPage("after the sheet's Escape")).isEmpty(), qPrintable(fault));

    // The reconciliation line's link, clicked: its panel opens with the keyboard in its search.
    QVERIFY(s.go(QStringLiteral("rec")));
    QQuickItem *link = nullptr;
    QTRY_VERIFY((link = s.shownInPage(QStringLiteral("lineAction"))) && KitTest::still(link));
    s.reveal(link, "recScroll");
    QVERIFY(XInput::click(win, link));
    QQuickItem *panel = nullptr;
    QTRY_VERIFY((panel = s.shownInPage(QStringLiteral("recLink"))));
    QTRY_VERIFY2(inside(s.focused(), s.shownInPage(QStringLiteral("linkSearch"))),
                 qPrintable(QStringLiteral("the panel opened with the keyboard on ") + KitTest::focusedName(win)));

    // The sale's delete-draft alert, opened by a click on the open sale's close button.
    QVERIFY(s.go(QStringLiteral("sale")));
    auto *sale = dynamic_cast<SaleModel *>(s.shell()->page().get());
    QVERIFY(sale);
    sale->search()->setCustomerQuery(QStringLiteral("أمينة بو"));
    QTRY_VERIFY(!sale->search()->customerResults().isEmpty());
    sale->pickCustomer(sale->search()->customerResults().first());
    QTRY_VERIFY(sale->customer() && !sale->isBusy());
    sale->search()->setItemQuery(QStringLiteral("ثلاجة"));
    QTRY_VERIFY(!sale->search()->itemResults().isEmpty());
    sale->search()->addSelected();
    QTRY_VERIFY2(sale->submission()->orderId().has_value(), qPrintable(sale->errorText()));
    QTRY_VERIFY(!sale->isBusy());
    QQuickItem *close = nullptr;
    QTRY_VERIFY((close = s.shownInPage(QStringLiteral("tabClose"))) && KitTest::still(close));
    QVERIFY(XInput::click(win, close));
    QQuickItem *alert = nullptr;
    QTRY_VERIFY((alert = s.anywhere(QStringLiteral("deleteDraftAlert"))) && KitTest::still(alert));
    QTRY_VERIFY(inside(s.focused(), modalOf(alert)));
    QVERIFY(XInput::key(win, XInput::Tab));
    QVERIFY(XInput::key(win, XInput::Escape));
    QTRY_VERIFY(!s.anywhere(QStringLiteral("deleteDraftAlert")));
    QVERIFY2((fault = inPage("after the alert's Escape")).isEmpty(), qPrintable(fault));
    QVERIFY(sale->submission()->orderId().has_value());
    NO_WARNINGS(w);
}

// After a save, a page change, a choice or a close, by the mouse and by the keys, all through the
// X server: once the page area's fade is over, the keyboard is on an item that is shown and whole
// (it and every part around it visible and opaque) in the layer in front, with its ring where a
// control holds it, and the next Tab goes on inside that layer.
void TestKeyboard::keyboardNeverOnWhatIsGone()
{
    KitTest::Warnings w;
    Keys s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    XINPUT_REQUIRED();
    QQuickWindow *win = s.window();
    // The open sheet in the page shown, else the page itself.
    const auto front = [&]() -> QQuickItem * {
        QQuickItem *page = s.pageView();
        QQuickItem *top = page;
        QList<QQuickItem *> todo{page};
        while (!todo.isEmpty()) {
            QQuickItem *i = todo.takeFirst();
            if (!i || !i->isVisible())
                continue;
            if (i != page && i->property("modalLayer").toBool() && i->property("open").toBool())
                top = i;
            todo.append(i->childItems());
        }
        return top;
    };
    const auto whole = [](const QQuickItem *at) {
        if (!at)
            return false;
        for (const QQuickItem *i = at; i; i = i->parentItem()) {
            if (!i->isVisible() || i->opacity() < 1)
                return false;
        }
        return true;
    };
    // A control's ring: drawn by the control or a part of it; a text field shows its border.
    const auto ringed = [](QQuickItem *at) {
        if (!at->activeFocusOnTab() || at->property("cursorPosition").isValid())
            return true;
        QList<QQuickItem *> todo{at};
        while (!todo.isEmpty()) {
            QQuickItem *i = todo.takeFirst();
            if (i->objectName() == QLatin1String("focusRing") && i->isVisible())
                return true;
            todo.append(i->childItems());
        }
        return false;
    };
    const auto inSight = [&](const QString &when) -> QString {
        if (!s.pageSettled())
            return when + QStringLiteral(": the page does not settle");
        const auto there = [&] {
            QQuickItem *at = s.focused();
            QQuickItem *layer = front();
            return whole(at) && layer && (inside(at, layer) || inside(layer, at)) && inside(at, s.item(QStringLiteral("pageArea")));
        };
        // The fade's last frame, and the turn after it.
        if (!QTest::qWaitFor(there, 2000))
            return QStringLiteral("%1: the keyboard is on %2 (%3)").arg(when, KitTest::focusedName(win), whole(s.focused()) ? QStringLiteral("whole, outside the layer in front") : QStringLiteral("hidden or faded"));
        QQuickItem *at = s.focused();
        if (!ringed(at))
            return QStringLiteral("%1: %2 holds the keyboard with no ring").arg(when, KitTest::focusedName(win));
        QQuickItem *layer = front();
        if (!XInput::key(win, XInput::Tab))
            return QStringLiteral("the X server took no Tab");
        if (!whole(s.focused()) || !inside(s.focused(), layer))
            return QStringLiteral("%1: the next Tab went to %2").arg(when, KitTest::focusedName(win));
        return {};
    };
    const auto clickOn = [&](const QString &name) {
        QQuickItem *i = nullptr;
        if (!QTest::qWaitFor([&] { return (i = s.anywhere(name)) && KitTest::still(i); }))
            return false;
        return XInput::click(win, i);
    };
    QStringList faults;
    const auto check = [&](const QString &when) {
        if (const QString fault = inSight(when); !fault.isEmpty())
            faults << fault;
    };

    // The supplier form, saved by the mouse and by Return.
    for (const bool byMouse : {true, false}) {
        const QString how = byMouse ? QStringLiteral("by the mouse") : QStringLiteral("by Return");
        QVERIFY(s.go(QStringLiteral("purch")));
        QVERIFY(clickOn(QStringLiteral("newSupplier")));
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = s.anywhere(QStringLiteral("supplierName"))) && inside(s.focused(), name));
        QVERIFY(XInput::type(win, QStringLiteral("Keys Supplier ") + how.right(6)));
        QVERIFY(byMouse ? clickOn(QStringLiteral("supplierSave")) : XInput::key(win, XInput::Return));
        QTRY_VERIFY2(!s.anywhere(QStringLiteral("supplierForm")), qPrintable(how));
        check(QStringLiteral("the supplier form saved ") + how);
    }

    // The sale page opened from the menu, then the referral's intermediary chosen by a click.
    QQuickItem *entry = s.item(QStringLiteral("nav_sale"));
    QVERIFY(entry);
    QMetaObject::invokeMethod(s.item(QStringLiteral("menu")), "reveal", Q_ARG(QVariant, QVariant::fromValue(entry)));
    QTRY_VERIFY(s.inView(entry) && KitTest::still(entry));
    QVERIFY(XInput::click(win, entry));
    QTRY_VERIFY(s.shell()->activeKey() == QLatin1String("sale"));
    check(QStringLiteral("the sale page opened from the menu"));
    auto *sale = dynamic_cast<SaleModel *>(s.shell()->page().get());
    QVERIFY(sale);
    QQuickItem *intermediary = nullptr;
    QTRY_VERIFY((intermediary = s.shownInPage(QStringLiteral("referralIntermediary"))));
    // Brought into sight by the keyboard, then clicked.
    intermediary->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(s.inView(intermediary) && KitTest::still(intermediary));
    QVERIFY(clickOn(QStringLiteral("referralIntermediary")));
    QTRY_COMPARE(sale->cart()->property("referral").toString(), QStringLiteral("Intermediary"));
    check(QStringLiteral("the intermediary chosen"));

    // A customer picked by the mouse: the hidden search takes no letters; «تغيير» by Space
    // leaves the keyboard in the search shown again.
    QQuickItem *search = s.shownInPage(QStringLiteral("customerSearch"));
    QVERIFY(search);
    search->forceActiveFocus(Qt::TabFocusReason);
    type(win, QStringLiteral("أمينة"));
    QVERIFY(clickOn(QStringLiteral("customerResult_0")));
    QTRY_VERIFY(sale->customer() && s.shownInPage(QStringLiteral("chosenCustomer")));
    check(QStringLiteral("a customer picked by the mouse"));
    QVERIFY(XInput::type(win, QStringLiteral("qq")));
    fake::pastDelay(400);
    for (const fake::Request &r : s.server.fake().log()) {
        if (r.path.startsWith(QLatin1String("api/customers")) && r.query.queryItemValue(QStringLiteral("q")).contains(QLatin1String("qq")))
            faults << QStringLiteral("the letters typed after the pick searched ") + QString::fromLatin1(r.rawTarget);
    }
    QQuickItem *change = s.shownInPage(QStringLiteral("changeCustomer"));
    QVERIFY(change);
    change->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(XInput::key(win, XInput::Space));
    QTRY_VERIFY(!sale->customer());
    if (!QTest::qWaitFor([&] { return inside(s.focused(), s.shownInPage(QStringLiteral("customerSearch"))); }, 2000))
        faults << QStringLiteral("«تغيير» by Space left the keyboard on ") + KitTest::focusedName(win);
    check(QStringLiteral("«تغيير» by Space"));

    // The journal's manual entry, opened by Space and by a click, closed by Escape from a line's
    // remove button: by Space, the keyboard goes back to the button that opened it.
    QVERIFY(s.go(QStringLiteral("jrnl")));
    for (const bool byMouse : {false, true}) {
        const QString how = byMouse ? QStringLiteral("opened by a click") : QStringLiteral("opened by Space");
        QQuickItem *add = nullptr;
        QTRY_VERIFY((add = s.shownInPage(QStringLiteral("addEntry"))) && KitTest::still(add));
        if (byMouse) {
            QVERIFY(XInput::click(win, add));
        } else {
            add->forceActiveFocus(Qt::TabFocusReason);
            QVERIFY(XInput::key(win, XInput::Space));
        }
        QQuickItem *remove = nullptr;
        QTRY_VERIFY((remove = s.shownInPage(QStringLiteral("removeLine"))) && inside(s.focused(), s.shownInPage(QStringLiteral("manualEntry"))));
        remove->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(XInput::key(win, XInput::Escape));
        QTRY_VERIFY(!s.shownInPage(QStringLiteral("manualEntry")));
        if (!byMouse && !QTest::qWaitFor([&] { return s.focused() == add; }, 2000))
            faults << QStringLiteral("the manual entry closed by Escape left the keyboard on ") + KitTest::focusedName(win);
        check(QStringLiteral("the manual entry ") + how + QStringLiteral(", closed by Escape"));
        if (!byMouse) {
            add->forceActiveFocus(Qt::TabFocusReason);
            QVERIFY(XInput::key(win, XInput::Space));
            QTRY_VERIFY(s.shownInPage(QStringLiteral("manualEntry")));
            QVERIFY(XInput::key(win, XInput::Escape));
            QTRY_VERIFY(!s.shownInPage(QStringLiteral("manualEntry")));
        }
    }

    // The customer file's follow-up strip, reached by Tab while an account tab is chosen.
    s.shell()->push(PageModel::make<CustomerFileModel>(s.shell(), QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d0100"), QStringLiteral("deductions")));
    QVERIFY(s.pageSettled(QStringLiteral("followUpTabs")));
    QQuickItem *strip = s.shownInPage(QStringLiteral("followUpTabs"));
    strip->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(KitTest::still(strip));
    s.save(QStringLiteral("keys-followup-strip"));
    check(QStringLiteral("the follow-up strip"));

    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    NO_WARNINGS(w);
}

// With the keyboard on the page itself, on none of its controls, the next Tab goes on from
// what the user last pressed, all through the X server: the referral's «عن طريق وسيط» clicked
// leads to the intermediary's first field it opened, not to the open sale's tab at the page's
// top; the reconciliation line's link clicked, its panel closed by Escape, leads to the control
// after the link.
void TestKeyboard::tabGoesOnFromWhatWasPressed()
{
    KitTest::Warnings w;
    Keys s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    XINPUT_REQUIRED();
    QQuickWindow *win = s.window();
    const auto onPage = [&] { return s.focused() && (s.focused() == s.pageView() || !FocusInView::isStop(s.focused())); };

    QVERIFY(s.go(QStringLiteral("sale")));
    QQuickItem *intermediary = nullptr;
    QTRY_VERIFY((intermediary = s.shownInPage(QStringLiteral("referralIntermediary"))));
    s.reveal(intermediary, "saleScroll");
    QTRY_VERIFY(s.inView(intermediary) && KitTest::still(intermediary));
    QTRY_VERIFY2(onPage(), qPrintable(KitTest::focusedName(win)));
    QVERIFY(XInput::click(win, intermediary));
    QTRY_VERIFY(s.shownInPage(QStringLiteral("intermediaryFirst")));
    QVERIFY2(onPage(), qPrintable(KitTest::focusedName(win)));
    QVERIFY(XInput::key(win, XInput::Tab));
    QTRY_VERIFY2(inside(s.focused(), s.shownInPage(QStringLiteral("intermediaryFirst"))),
                 qPrintable(QStringLiteral("Tab after the click went to ") + KitTest::focusedName(win)));
    // Shift+Tab from there goes back to the card.
    QVERIFY(XInput::key(win, XInput::Tab, true));
    QTRY_VERIFY2(s.focused() == intermediary, qPrintable(KitTest::focusedName(win)));

    QVERIFY(s.go(QStringLiteral("rec")));
    QQuickItem *link = nullptr;
    QTRY_VERIFY((link = s.shownInPage(QStringLiteral("lineAction"))) && KitTest::still(link));
    s.reveal(link, "recScroll");
    QTRY_VERIFY(s.inView(link) && KitTest::still(link));
    QVERIFY(XInput::click(win, link));
    QTRY_VERIFY(inside(s.focused(), s.shownInPage(QStringLiteral("linkSearch"))));
    QVERIFY(XInput::key(win, XInput::Escape));
    QTRY_VERIFY(!s.shownInPage(QStringLiteral("recLink")));
    QTRY_VERIFY2(onPage(), qPrintable(KitTest::focusedName(win)));
    QQuickItem *after = link->nextItemInFocusChain(true);
    QVERIFY(after && inside(after, s.pageView()));
    QVERIFY(XInput::key(win, XInput::Tab));
    QTRY_VERIFY2(s.focused() == after, qPrintable(QStringLiteral("Tab after the panel's Escape went to %1, not %2")
                                                      .arg(KitTest::focusedName(win), after->objectName())));
    NO_WARNINGS(w);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
