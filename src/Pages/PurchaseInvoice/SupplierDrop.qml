import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The supplier drop-down: at most seven hits with their balances, the first highlighted (Return
// picks it), and the row that creates a new supplier.
Item {
    id: root
    required property var m
    width: 460
    implicitHeight: column.implicitHeight

    SoftShadow {
        anchors { fill: panel; margins: -spread }
        color: "#380E1A2E"
        radius: 12
        blur: 20
        dy: 12
    }
    Box { id: panel; anchors.fill: parent; radius: 12; fill: "white" }
    Column {
        id: column
        width: parent.width
        Repeater {   // bounded: the search keeps at most seven suppliers
            model: root.m.supplierRows
            delegate: Item {
                id: hit
                required property var modelData
                required property int index
                objectName: "supplierHit" + index
                width: column.width
                implicitHeight: Math.max(info.implicitHeight, money.implicitHeight) + 18
                // The first row follows the panel's rounded top corners.
                Box { anchors.fill: parent; radius: hit.index === 0 ? 12 : 0; fill: hit.index === 0 ? C.blue50 : "white" }
                Rectangle { y: parent.height / 2; width: parent.width; height: parent.height / 2; color: hit.index === 0 ? C.blue50 : "white" }
                Rectangle {
                    visible: hit.index === 0
                    width: 4; height: parent.height
                    x: root.LayoutMirroring.enabled ? parent.width - 4 : 0
                    color: C.primary
                }
                Column {
                    id: info
                    anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
                    width: parent.width - 28 - money.width - 8
                    spacing: 2
                    // The name as written, the typed text marked; a long name is cut at the edge.
                    MarkedText {
                        objectName: "supplierHitName"
                        width: parent.width
                        text: hit.modelData.name
                        markFrom: hit.modelData.mark.from
                        markLength: hit.modelData.mark.length
                        markColor: "#FFF1BF"
                        color: C.ink
                        font: Font.plex(14, Font.DemiBold)
                    }
                    // Under the name, from the leading edge: a code and a phone read left
                    // to right, and a text's own direction would push them to the far side.
                    Text {
                        objectName: "supplierHitSub"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: hit.modelData.sub
                        color: C.muted
                        font: Font.plex(11.5, Font.Regular)
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                Column {
                    id: money
                    anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                    spacing: 1
                    Text {
                        objectName: "supplierHitBalance"
                        anchors.right: parent.right
                        textFormat: Text.PlainText
                        text: hit.modelData.balance
                        color: C.ink
                        font: Font.plex(13, Font.Bold)
                    }
                    Text {
                        anchors.right: parent.right
                        textFormat: Text.PlainText
                        text: hit.modelData.owed ? "مستحق له" : "لا شيء عليه"
                        color: hit.modelData.owed ? C.late : C.muted
                        font: Font.plex(11.5, Font.Medium)
                    }
                }
                Rectangle { height: 1; color: C.line2; anchors { left: parent.left; right: parent.right; bottom: parent.bottom } }
                KeyTap { anchors.fill: parent; onActivated: root.m.pickSupplierAt(hit.index) }
            }
        }
        Item {
            objectName: "newSupplierRow"
            width: column.width
            implicitHeight: 52
            // The last row follows the panel's rounded bottom corners.
            Box { anchors.fill: parent; radius: 12; fill: C.surface2 }
            Rectangle { width: parent.width; height: parent.height / 2; color: C.surface2 }
            Row {
                anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
                spacing: 10
                Rectangle {
                    width: 32; height: 32; radius: 16
                    color: C.gold100
                    Icon { anchors.centerIn: parent; kind: "plus"; size: 16; color: C.gold600; stroke: 1.8 }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 1
                    Text {
                        objectName: "newSupplierTitle"
                        textFormat: Text.PlainText
                        text: root.m.newSupplierTitle
                        color: C.ink
                        font: Font.plex(14, Font.DemiBold)
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: "الاسم والهاتف والسجل التجاري، دون مغادرة الفاتورة"
                        color: C.muted
                        font: Font.plex(11.5, Font.Regular)
                    }
                }
            }
            KeyTap { anchors.fill: parent; onActivated: root.m.newSupplier() }
        }
    }
    Box { anchors.fill: parent; radius: 12; stroke: C.line; strokeWidth: 1 }
}
