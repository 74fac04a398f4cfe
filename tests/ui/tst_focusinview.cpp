// The control that takes the keyboard is brought into sight: the move of one view as a table of
// places, and a page that scrolls down with a sideways table inside it, walked by Tab.

#include "KitTest.h"
#include "Layout/FocusInView.h"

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
};

QTEST_MAIN(TstFocusInView)
#include "tst_focusinview.moc"
