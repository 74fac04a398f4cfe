import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The supplier control: closed, the chosen supplier and what is owed to them; open, the search
// field of the drop-down.
Item {
    id: root
    required property var m
    required property var d
    implicitHeight: 40
    implicitWidth: 240

    function focusSearch() { search.forceActiveFocus() }

    Item {
        id: closed
        objectName: "supplierClosed"
        visible: !root.m.supplierOpen
        anchors.fill: parent
        Box { anchors.fill: parent; radius: 10; fill: "white"; stroke: C.line; strokeWidth: 1 }
        // Where the name and the balance do not both fit on the line, the balance goes under the
        // name, so that the name has the control's width before it gives way.
        readonly property real textRoom: root.width - 22 - 15 - 6
        readonly property bool stacked: owes.visible && name.implicitWidth + 9 + owes.implicitWidth > textRoom
        Grid {
            anchors { left: parent.left; leftMargin: 11; verticalCenter: parent.verticalCenter }
            columns: closed.stacked ? 1 : 2
            columnSpacing: 9
            verticalItemAlignment: Grid.AlignVCenter
            Text {
                id: name
                objectName: "supplierName"
                width: Math.min(implicitWidth, closed.textRoom
                                - (owes.visible && !closed.stacked ? owes.implicitWidth + 9 : 0))
                textFormat: Text.PlainText
                text: root.d.tabTitle
                color: root.d.hasSupplier ? C.ink : C.muted
                font: Font.plex(13.5, Font.DemiBold)
                lineHeightMode: Text.FixedHeight
                lineHeight: closed.stacked ? 18 : 22
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                id: owes
                objectName: "supplierOwes"
                visible: root.d.supplierBalanceText.length > 0
                textFormat: Text.PlainText
                text: root.d.supplierBalanceText
                color: C.late
                font: Font.plex(11.5, Font.Bold)
                lineHeightMode: Text.FixedHeight
                lineHeight: 16
                maximumLineCount: 1
            }
        }
        Icon {
            anchors { right: parent.right; rightMargin: 11; verticalCenter: parent.verticalCenter }
            kind: "chevrons-up-down"; size: 15; color: C.muted; stroke: 1.8
        }
        KeyTap { anchors.fill: parent; onActivated: root.m.toggleSupplier() }
    }
    Field {
        id: search
        objectName: "supplierSearch"
        visible: root.m.supplierOpen
        anchors.fill: parent
        minHeight: 40
        icon: "search"
        placeholder: "ابحث باسم المورد أو رمزه أو هاتفه"
        text: root.m.supplierQuery
        onEdited: (t) => root.m.supplierQuery = t
        onSubmit: root.m.pickSupplierAt(0)
    }
}
