// The control that takes the keyboard is brought into sight: the move of one view as a table of
// places, and a page that scrolls down with a sideways table inside it, walked by Tab.

#include "KitTest.h"
#include "Layout/FocusInView.h"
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
};

QTEST_MAIN(TstFocusInView)
#include "tst_focusinview.moc"
