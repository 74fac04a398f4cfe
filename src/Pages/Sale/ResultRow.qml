import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// One search result: the name with the typed text marked, the code, the stock at the shop,
// the brand and the price for the plan. Hovering highlights it, a click adds it.
Item {
    id: root

    required property var m
    required property var item
    required property int rowIndex
    required property string spec
    required property bool withStock
    readonly property bool on: rowIndex === m.search.selected
    readonly property var stock: SaleScreen.stockCell(m.cart.stock, item)
    readonly property var price: m.cart.unitPrice(item)

    function text(v) { return typeof v === "string" ? v : "" }

    Rectangle { anchors.fill: parent; color: root.on ? C.blue50 : C.surface }
    Rectangle { width: parent.width; height: 1; color: C.line2 }
    // The bar on the leading edge (left here is the leading side: anchors follow the mirroring).
    Rectangle {
        anchors { top: parent.top; bottom: parent.bottom; left: parent.left }
        width: 3
        color: root.on ? C.primary : "transparent"
    }

    Cols {
        objectName: "resultCells"
        anchors.fill: parent
        spec: root.spec
        opacity: root.stock.out ? 0.55 : 1

        Item {
            implicitWidth: nameColumn.implicitWidth + 28
            implicitHeight: nameColumn.implicitHeight
            ColumnLayout {
                id: nameColumn
                anchors { left: parent.left; right: parent.right; leftMargin: 14; rightMargin: 14
                          verticalCenter: parent.verticalCenter }
                spacing: 2
                // A positioner, not a layout: the name's room follows the column's width, and a
                // layout measuring that width from inside the column kept polishing itself.
                Row {
                    spacing: 8
                    MarkedText {
                        id: name
                        objectName: "resultName"
                        readonly property var found: SaleScreen.mark(text, root.m.search.itemQuery)
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(0, Math.min(implicitWidth, nameColumn.width - (hintBeside.visible ? hintBeside.implicitWidth + 8 : 0)))
                        text: root.text(root.item.name)
                        markFrom: found.from
                        markLength: found.length
                        markColor: "#FBE7A6"
                        color: C.ink
                        font: Font.plex(15, Font.Bold)
                    }
                    AddHint {
                        id: hintBeside
                        objectName: "addHint"
                        anchors.verticalCenter: parent.verticalCenter
                        // Beside the name while both fit; the name is not cut for it.
                        visible: root.on && name.implicitWidth + 8 + implicitWidth <= nameColumn.width
                    }
                }
                Row {
                    spacing: 8
                    Text {
                        textFormat: Text.PlainText
                        objectName: "resultCode"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(0, Math.min(implicitWidth, nameColumn.width - (hintBelow.visible ? hintBelow.implicitWidth + 8 : 0)))
                        text: (root.stock.out ? "غير متوفر في هذا المحل · " : "") + root.text(root.item.code)
                        color: C.muted
                        font: Font.plex(12, Font.Regular)
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    AddHint {
                        id: hintBelow
                        objectName: "addHint"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.on && !hintBeside.visible
                    }
                }
            }
        }
        Item {
            visible: root.withStock
            implicitWidth: stockText.implicitWidth + 24
            implicitHeight: stockText.implicitHeight
            Text {
                textFormat: Text.PlainText
                id: stockText
                objectName: "resultStock"
                anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12
                          verticalCenter: parent.verticalCenter }
                text: root.stock.text
                color: !root.stock.known ? C.muted : root.stock.out ? C.late : C.ink
                font: root.stock.known ? Font.plex(14, Font.Bold) : Font.plex(13, Font.Regular)
                horizontalAlignment: Text.AlignLeft
            }
        }
        TD {
            text: root.text(root.item.brand).length > 0 ? root.item.brand : "—"
            size: 13
            color: C.ink2
        }
        TD {
            objectName: "resultPrice"
            text: SaleScreen.resultPrice(root.price)
            size: 15
            weight: Font.Bold
            color: root.price !== undefined && root.price !== null ? C.ink : C.muted
        }
    }

    component AddHint: Row {
        spacing: 4
        KeyCap { anchors.verticalCenter: parent.verticalCenter; text: "Enter" }
        Text { textFormat: Text.PlainText; text: "إضافة"; color: C.primary; font: Font.plex(12, Font.DemiBold) }
    }

    Timer {
        id: hoverLater
        interval: 0
        onTriggered: root.m.search.select(root.rowIndex)
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        // After the event: a row that appears under a resting pointer is entered while the
        // list is still being laid out.
        onEntered: hoverLater.restart()
        onClicked: {
            root.m.cart.addItem(root.item)
            root.m.search.itemQuery = ""
        }
    }
}
