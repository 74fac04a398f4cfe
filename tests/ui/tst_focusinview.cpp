// The control that takes the keyboard is brought into sight: the move of one view as a table of
// places, and a page that scrolls down with a sideways table inside it, walked by Tab. The
// keyboard leaves a part going out of sight, and a menu opened by a key starts at its first command.

#include "KitTest.h"
#include "Layout/FocusInView.h"
#include "Layout/InView.h"
#include "XInput.h"

#include <QJSValue>
#include <QPointer>

class TstFocusInView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shift_data()
    {
        QTest::addColumn<qreal>("low");
        QTest::addColumn<qreal>("high");
        QTest::addColumn<qreal>("moved");
        // A view from 0 to 100, a margin of 8.
        QTest::newRow("in view") << 20.0 << 40.0 << 0.0;
        QTest::newRow("in view, the margin short") << 95.0 << 99.0 << 7.0;
        QTest::newRow("below") << 300.0 << 330.0 << 238.0;
        QTest::newRow("above") << -50.0 << -20.0 << -58.0;
        QTest::newRow("across the lower edge") << 90.0 << 120.0 << 28.0;
        QTest::newRow("no room for the margin") << 200.0 << 296.0 << 198.0;
        QTest::newRow("longer than the view, starting below its top") << 40.0 << 400.0 << 40.0;
        QTest::newRow("longer than the view, ending above its foot") << -400.0 << 60.0 << -40.0;
        QTest::newRow("longer than the view, filling it") << -50.0 << 150.0 << 0.0;
    }
    void shift()
    {
        QFETCH(qreal, low);
        QFETCH(qreal, high);
        QFETCH(qreal, moved);
        QCOMPARE(FocusInView::shift(low, high, 0, 100, 8), moved);
    }

    // Whether a ring 3 points outside a control shows whole: cut by the control's own clip, a
    // row's that leaves no room, the window's edge, and the ends of a list's content; not by a
    // list's view, which scrolls to it.
    void ringRoom_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("room");
        QTest::newRow("in the open") << "open" << true;
        QTest::newRow("its own clip") << "clipped" << false;
        QTest::newRow("a row as tall as it") << "tight" << false;
        QTest::newRow("a row with room") << "roomy" << true;
        QTest::newRow("at the window's edge") << "edge" << false;
        QTest::newRow("in a list, scrolled out of its view") << "below" << true;
        QTest::newRow("at the top of a list's content") << "top" << false;
        QTest::newRow("a list that does not scroll across") << "side" << false;
    }
    void ringRoom()
    {
        QFETCH(QString, name);
        QFETCH(bool, room);
        KitTest::Scene scene;
        QVERIFY(scene.load(R"(
import QtQuick
Item {
    width: 400; height: 300
    component Stop: Item { width: 60; height: 30 }
    Stop { objectName: "open"; x: 10; y: 10 }
    Stop { objectName: "clipped"; x: 100; y: 10; clip: true }
    Item { x: 10; y: 60; width: 100; height: 30; clip: true; Stop { objectName: "tight" } }
    Item { x: 120; y: 60; width: 100; height: 40; clip: true; Stop { objectName: "roomy"; x: 5; y: 5 } }
    Stop { objectName: "edge"; x: 0; y: 120 }
    Flickable {
        x: 200; y: 120; width: 100; height: 100
        clip: true
        contentWidth: 100; contentHeight: 400
        Stop { objectName: "below"; x: 10; y: 300 }
        Stop { objectName: "top"; x: 10; y: 0 }
        Stop { objectName: "side"; x: 0; y: 100 }
    }
}
)", QSize(400, 300)));
        QQuickItem *stop = KitTest::findItem(scene.root, name);
        QVERIFY(stop);
        QCOMPARE(InView::roomAround(stop, 3), room);
    }

    // A page scrolling down, a table scrolling sideways in it from its leading (right-hand)
    // edge, and a field below: each Tab and Shift+Tab shows the control it lands on whole in
    // both views, a click moves nothing, and a control in a view that does not take the
    // pointer is left to the view around it.
    void tabBringsTheControlIntoView()
    {
        KitTest::Warnings warnings;
        KitTest::Scene scene;
        QVERIFY(scene.load(R"(
import Teravo.UI
import QtQuick
import Teravo.UI
Item {
    width: 400; height: 300
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    component Stop: Rectangle {
        activeFocusOnTab: true
        width: 80; height: 40
        color: activeFocus ? "steelblue" : "lightgrey"
    }
    Flickable {
        id: page
        objectName: "page"
        anchors.fill: parent
        clip: true
        contentHeight: column.height
        Column {
            id: column
            width: page.width
            spacing: 20
            Stop { objectName: "top" }
            Item { width: 1; height: 400 }
            SideScroll {
                objectName: "side"
                width: page.width; height: 60
                least: 1000
                Row {
                    anchors.fill: parent
                    Repeater {
                        model: 10
                        Item {
                            width: 100; height: 60
                            Stop { objectName: "cell" + index; anchors.centerIn: parent }
                        }
                    }
                }
            }
            Item { width: 1; height: 500 }
            Stop { objectName: "bottom" }
        }
    }
}
)", QSize(400, 300)));
        QQuickWindow *w = scene.window.get();
        auto *page = scene.find<QQuickItem>(QStringLiteral("page"));
        auto *side = scene.find<QQuickItem>(QStringLiteral("side"));
        QVERIFY(page && side);
        QTRY_VERIFY(side->property("contentX").toReal() > 0);   // at its leading edge
        // Inside the page's view, and a table cell inside the table's too.
        const auto whole = [&](QQuickItem *i) {
            const QRectF r = KitTest::sceneRect(i).adjusted(0.5, 0.5, -0.5, -0.5);
            const bool cell = i->objectName().startsWith(QLatin1String("cell"));
            return KitTest::sceneRect(page).contains(r) && (!cell || KitTest::sceneRect(side).contains(r));
        };
        scene.find<QQuickItem>(QStringLiteral("top"))->forceActiveFocus(Qt::TabFocusReason);
        QStringList order;
        for (int n = 0; n < 11; ++n) {
            QTest::keyClick(w, Qt::Key_Tab);
            QQuickItem *at = w->activeFocusItem();
            QVERIFY(at);
            order << at->objectName();
            QTRY_VERIFY2(whole(at), qPrintable(at->objectName()));
        }
        QCOMPARE(order.first(), QStringLiteral("cell0"));
        QCOMPARE(order.last(), QStringLiteral("bottom"));
        for (int n = 0; n < 11; ++n) {
            QTest::keyClick(w, Qt::Key_Backtab, Qt::ShiftModifier);
            QQuickItem *at = w->activeFocusItem();
            QVERIFY(at);
            QTRY_VERIFY2(whole(at), qPrintable(at->objectName()));
        }
        QCOMPARE(KitTest::focusedName(w), QStringLiteral("top"));
        QCOMPARE(page->property("contentY").toReal(), 0.0);

        // A focus the pointer gives moves no view.
        page->setProperty("contentY", 200.0);
        scene.find<QQuickItem>(QStringLiteral("bottom"))->forceActiveFocus(Qt::MouseFocusReason);
        QTest::qWait(50);
        QCOMPARE(page->property("contentY").toReal(), 200.0);
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // A list given its rows again (the same records, the last now first, as a reply may give
    // them): the keyboard stays on the same control of the same record's row, a row keyed by
    // its `rowKey` or by its data's "key" or "id". A record that has gone hands it to the
    // first control left in the list.
    void rowsKeepTheirRecord_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("rows");
        const QString keyed = QStringLiteral(R"([{id: "a", name: "A"}, {id: "b", name: "B"}, {id: "c", name: "C"}])");
        QTest::newRow("list, data's id") << "ListView" << "" << keyed;
        QTest::newRow("repeater, data's key") << "Repeater" << ""
            << QStringLiteral(R"([{key: "a", name: "A"}, {key: "b", name: "B"}, {key: "c", name: "C"}])");
        QTest::newRow("list, rowKey") << "ListView" << "readonly property string rowKey: modelData.account"
            << QStringLiteral(R"([{account: "a", name: "A"}, {account: "b", name: "B"}, {account: "c", name: "C"}])");
    }
    void rowsKeepTheirRecord()
    {
        QFETCH(QString, view);
        QFETCH(QString, key);
        QFETCH(QString, rows);
        KitTest::Warnings warnings;
        KitTest::Scene scene;
        QString qml = QStringLiteral(R"(
import Teravo.UI
import QtQuick
import Teravo.UI
Item {
    width: 400; height: 400
    property var rows: ROWS
    Column {
        objectName: "list"
        width: 400
        VIEW {
            objectName: "rows"
            width: 400; height: 300
            model: rows
            delegate: Row {
                required property var modelData
                required property int index
                KEY
                objectName: "row" + index
                property string name: modelData.name
                Rectangle { objectName: "tick"; activeFocusOnTab: true; width: 40; height: 40 }
                Rectangle { objectName: "open"; activeFocusOnTab: true; width: 40; height: 40 }
            }
        }
    }
}
)");
        qml.replace(QStringLiteral("VIEW"), view).replace(QStringLiteral("KEY"), key).replace(QStringLiteral("ROWS"), rows);
        if (view == QLatin1String("Repeater"))
            qml.replace(QStringLiteral("width: 400; height: 300\n"), QString());
        QVERIFY(scene.load(qml.toUtf8(), QSize(400, 400)));
        QQuickWindow *w = scene.window.get();
        const auto rowOf = [&](QQuickItem *i) -> QQuickItem * {
            for (; i; i = i->parentItem())
                if (i->objectName().startsWith(QLatin1String("row")) && i->objectName() != QLatin1String("rows"))
                    return i;
            return nullptr;
        };
        QQuickItem *second = KitTest::findItem(scene.root, QStringLiteral("row1"));
        QVERIFY(second);
        QPointer<QQuickItem> open = second->childItems().at(1);
        open->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(open->hasActiveFocus());
        QVariant value = scene.root->property("rows");
        if (value.metaType() == QMetaType::fromType<QJSValue>())
            value = value.value<QJSValue>().toVariant();
        QVariantList given = value.toList();
        QCOMPARE(given.size(), 3);
        given.prepend(given.takeLast());
        scene.root->setProperty("rows", given);
        QTRY_VERIFY(!open);
        QTRY_COMPARE(w->activeFocusItem()->objectName(), QStringLiteral("open"));
        QCOMPARE(rowOf(w->activeFocusItem())->property("name").toString(), QStringLiteral("B"));
        QCOMPARE(w->activeFocusItem()->objectName(), QStringLiteral("open"));
        QCOMPARE(rowOf(w->activeFocusItem())->objectName(), QStringLiteral("row2"));

        // B gone: the first control left in the list.
        given.removeAt(2);
        scene.root->setProperty("rows", given);
        QTRY_COMPARE(w->activeFocusItem()->objectName(), QStringLiteral("tick"));
        QCOMPARE(rowOf(w->activeFocusItem())->objectName(), QStringLiteral("row0"));
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // A message that comes with the page (no key or button pressed since the page was made)
    // leaves the page where it stands, at its top. One put up after the user pressed something
    // (a save) brings itself into view: an error strip at the top of a page scrolled to its
    // foot, and each new message; a success strip below the window's edge too.
    void shownComesIntoView()
    {
        KitTest::Warnings warnings;
        KitTest::Scene scene;
        QVERIFY(scene.load(R"(
import Teravo.UI
import QtQuick
import Teravo.UI
Item {
    width: 400; height: 300
    Flickable {
        id: page
        objectName: "page"
        anchors.fill: parent
        clip: true
        contentHeight: column.height
        Column {
            id: column
            width: page.width
            ErrorBanner { objectName: "error"; width: parent.width }
            Item { width: 1; height: 900 }
            Toast { objectName: "toast"; width: parent.width }
            ErrorBanner { objectName: "stored"; width: parent.width }
            Item { width: 1; height: 400 }
        }
    }
}
)", QSize(400, 300)));
        auto *page = scene.find<QQuickItem>(QStringLiteral("page"));
        auto *error = scene.find<QQuickItem>(QStringLiteral("error"));
        auto *toast = scene.find<QQuickItem>(QStringLiteral("toast"));
        auto *stored = scene.find<QQuickItem>(QStringLiteral("stored"));
        QVERIFY(page && error && toast && stored);
        const auto whole = [&](QQuickItem *i) {
            return i->isVisible() && KitTest::sceneRect(page).contains(KitTest::sceneRect(i).adjusted(0.5, 0.5, -0.5, -0.5));
        };
        QQuickWindow *w = scene.window.get();
        // The page's stored failure arrives with its load, below the window.
        stored->setProperty("text", QStringLiteral("تعذّر الاتصال بخدمة القراءة."));
        QVERIFY(stored->isVisible());
        // Frames drawn: a strip that shows itself does so within two.
        QVERIFY(KitTest::frames(w, 4));
        QCOMPARE(page->property("contentY").toReal(), 0.0);
        QVERIFY(!whole(stored));

        // The user acts (a save button pressed); what comes after is an outcome.
        QTest::keyClick(w, Qt::Key_Shift);
        for (const QString &text : {QStringLiteral("تعذّر الحفظ."), QStringLiteral("تعذّر الحفظ مرة أخرى.")}) {
            page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
            QVERIFY(KitTest::still(page));
            error->setProperty("text", text);
            QTRY_VERIFY(whole(error));
        }
        page->setProperty("contentY", 0.0);
        toast->setProperty("text", QStringLiteral("حُفظ."));
        QTRY_VERIFY(whole(toast));
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // A modal layer over part of the window and a cover of the layer's kind over the rest (the
    // shell's over its sidebar), under an item that lets presses through (the window's overlay
    // of the program's window, which takes every button and hands the press on): a click on the cover, through the X server, leaves the keyboard on the
    // layer's button, which Return then presses; a click on the part the cover leaves open takes
    // the keyboard off it.
    void coverKeepsTheLayersKeyboard()
    {
        KitTest::Warnings warnings;
        KitTest::Scene scene;
        QVERIFY(scene.load(R"(
import Teravo.UI
import QtQuick
import Teravo.UI
Item {
    id: top
    width: 600; height: 300
    property int sent: 0
    property int pressed: 0
    Rectangle {
        width: 200; height: parent.height
        color: "navy"
        MouseArea { objectName: "behind"; anchors.fill: parent; onClicked: ++top.pressed }
        Rectangle {
            objectName: "cover"
            anchors.fill: parent
            z: 1000
            color: "#6B08183A"
            MouseArea { readonly property bool modalBackdrop: true; anchors.fill: parent; acceptedButtons: Qt.AllButtons }
        }
    }
    Rectangle { objectName: "open"; x: 200; width: 60; height: parent.height; color: "white"; MouseArea { anchors.fill: parent } }
    FocusScope {
        x: 260; width: 340; height: parent.height
        ModalLayer {
            QButton { objectName: "close"; anchors.centerIn: parent; onClicked: ++top.sent; Text { text: "×" } }
        }
    }
    // Over everything, taking presses only to let them go on, as the window's overlay does.
    MouseArea { anchors.fill: parent; z: 10; onPressed: (mouse) => mouse.accepted = false }
}
)", QSize(600, 300)));
        XINPUT_REQUIRED();
        QQuickWindow *w = scene.window.get();
        auto *close = scene.find<QQuickItem>(QStringLiteral("close"));
        auto *cover = scene.find<QQuickItem>(QStringLiteral("cover"));
        QVERIFY(close && cover);
        close->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(close->hasActiveFocus());
        QVERIFY(XInput::click(w, cover));
        QVERIFY2(close->hasActiveFocus(), qPrintable(KitTest::focusedName(w)));
        QCOMPARE(scene.root->property("pressed").toInt(), 0);
        QVERIFY(XInput::key(w, XInput::Return));
        QTRY_COMPARE(scene.root->property("sent").toInt(), 1);
        QVERIFY(XInput::click(w, scene.find<QQuickItem>(QStringLiteral("open"))));
        QVERIFY2(!close->hasActiveFocus(), "a press beside the cover left the keyboard on the button");
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // A menu of commands opened from the keyboard, through the X server, with the pointer left
    // where the menu draws its last row: the first command is current however many frames are
    // drawn under the resting pointer, and Return runs it. The pointer's first move makes the
    // row under it current, as with any menu; a menu opened by a click starts at no command.
    void keyedMenuStartsAtItsFirstCommand()
    {
        KitTest::Warnings warnings;
        KitTest::Scene scene;
        QVERIFY(scene.load(R"(
import Teravo.UI
import QtQuick
import QtQuick.Controls
import Teravo.UI
Item {
    id: top
    width: 500; height: 400
    property string ran: ""
    Rectangle {
        objectName: "opener"
        x: 300; y: 300; width: 100; height: 40
        MouseArea { anchors.fill: parent; onClicked: menu.open() }
    }
    Menu {
        id: menu
        objectName: "menu"
        x: 40; y: 20
        Action { text: "first"; onTriggered: top.ran += "first" }
        Action { text: "second"; onTriggered: top.ran += "second" }
        MenuSeparator {}
        Action { text: "last"; onTriggered: top.ran += "last" }
    }
    Shortcut { sequence: "F10"; onActivated: menu.open() }
}
)", QSize(500, 400)));
        XINPUT_REQUIRED();
        QQuickWindow *w = scene.window.get();
        auto *menu = scene.find<QObject>(QStringLiteral("menu"));
        QVERIFY(menu);
        const auto row = [&](int n) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, n));
            return item;
        };
        const auto drawn = [w](int n) { return KitTest::frames(w, n); };
        // Where the last row is drawn.
        QMetaObject::invokeMethod(menu, "open");
        QTRY_VERIFY(menu->property("opened").toBool());
        QVERIFY(row(3) && KitTest::still(row(3)));
        const QPointF last = row(3)->mapToScene(QPointF(row(3)->width() / 2, row(3)->height() / 2));
        QMetaObject::invokeMethod(menu, "close");
        QTRY_VERIFY(!menu->property("visible").toBool());

        QVERIFY(XInput::move(w, last));
        QVERIFY(drawn(3));
        QVERIFY(XInput::key(w, XInput::F10));
        QTRY_VERIFY(menu->property("opened").toBool());
        QVERIFY(drawn(6));
        QCOMPARE(menu->property("currentIndex").toInt(), 0);
        QVERIFY2(row(0)->hasActiveFocus(), qPrintable(KitTest::focusedName(w)));
        QVERIFY(XInput::key(w, XInput::Return));
        QTRY_VERIFY(!menu->property("visible").toBool());
        QCOMPARE(scene.root->property("ran").toString(), QStringLiteral("first"));

        // Opened again: the pointer moved a little over the last row makes it current.
        QVERIFY(XInput::key(w, XInput::F10));
        QTRY_VERIFY(menu->property("opened").toBool());
        QVERIFY(drawn(3));
        QCOMPARE(menu->property("currentIndex").toInt(), 0);
        QVERIFY(XInput::move(w, last + QPointF(6, 1)));
        QTRY_COMPARE(menu->property("currentIndex").toInt(), 3);
        QVERIFY(XInput::key(w, XInput::Escape));
        QTRY_VERIFY(!menu->property("visible").toBool());

        // Opened by a click: no command is current until the pointer or a key chooses one.
        QVERIFY(XInput::click(w, scene.find<QQuickItem>(QStringLiteral("opener"))));
        QTRY_VERIFY(menu->property("opened").toBool());
        QVERIFY(drawn(3));
        QCOMPARE(menu->property("currentIndex").toInt(), -1);
        QVERIFY(XInput::key(w, XInput::Escape));
        QTRY_VERIFY(!menu->property("visible").toBool());
        QCOMPARE(scene.root->property("ran").toString(), QStringLiteral("first"));
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // A part the keyboard leaves as it goes out of sight, each way it may go: one that names in
    // `keysGoTo` the part taking over (no fade), one faded to nothing while still shown, one
    // hidden. The keyboard goes to the named part, else to the nearest part around still in
    // sight; a part fading in from no opacity keeps the keyboard that came into it.
    void partGoingOutHandsTheKeyboardOn_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("takes");
        QTest::newRow("named its successor, no fade") << "keysGoTo" << QVariant() << "otherStop";
        QTest::newRow("faded to nothing, still shown") << "opacity" << QVariant(0.0) << "outer";
        QTest::newRow("hidden") << "visible" << QVariant(false) << "outer";
        QTest::newRow("fading in from nothing") << "opacity" << QVariant(0.4) << "inner";
    }
    void partGoingOutHandsTheKeyboardOn()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QFETCH(QString, takes);
        KitTest::Warnings warnings;
        KitTest::Scene scene;
        QVERIFY(scene.load(R"(
import Teravo.UI
import QtQuick
import Teravo.UI
Item {
    width: 400; height: 200
    FocusScope {
        id: outerScope
        objectName: "outer"
        anchors.fill: parent
        FocusScope {
            id: part
            objectName: "part"
            width: 200; height: 200
            property Item keysGoTo: null
            Rectangle { objectName: "inner"; activeFocusOnTab: true; width: 80; height: 40 }
        }
        FocusScope {
            id: other
            objectName: "other"
            x: 200; width: 200; height: 200
            Rectangle { objectName: "otherStop"; activeFocusOnTab: true; focus: true; width: 80; height: 40 }
        }
    }
}
)", QSize(400, 200)));
        QQuickWindow *w = scene.window.get();
        auto *part = scene.find<QQuickItem>(QStringLiteral("part"));
        auto *inner = scene.find<QQuickItem>(QStringLiteral("inner"));
        QVERIFY(part && inner);
        // The fading-in case: the part stands at no opacity as the keyboard comes into it.
        const bool fadingIn = takes == QLatin1String("inner");
        if (fadingIn)
            part->setOpacity(0);
        inner->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(inner->hasActiveFocus());
        QTest::qWait(20);
        QVERIFY(inner->hasActiveFocus());
        if (property == QLatin1String("keysGoTo"))
            value = QVariant::fromValue(scene.find<QQuickItem>(QStringLiteral("other")));
        QVERIFY(part->setProperty(qPrintable(property), value));
        const auto holds = [&] {
            for (QQuickItem *i = w->activeFocusItem(); i; i = i->parentItem()) {
                if (i->objectName() == takes)
                    return i == w->activeFocusItem() || takes != QLatin1String("outer");
            }
            return false;
        };
        if (fadingIn) {
            QTest::qWait(50);
            QVERIFY2(inner->hasActiveFocus(), qPrintable(KitTest::focusedName(w)));
        } else {
            QTRY_VERIFY2(holds(), qPrintable(KitTest::focusedName(w)));
            QVERIFY(!inner->hasActiveFocus());
        }
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }
};

QTEST_MAIN(TstFocusInView)
#include "tst_focusinview.moc"
