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
        objectName: "supplierClosed"
        visible: !root.m.supplierOpen
        anchors.fill: parent
        Box { anchors.fill: parent; radius: 10; fill: "white"; stroke: C.line; strokeWidth: 1 }
        RowLayout {
            anchors { fill: parent; leftMargin: 11; rightMargin: 11 }
            spacing: 9
            Text {
                objectName: "supplierName"
                Layout.maximumWidth: root.width - 60 - (owes.visible ? owes.implicitWidth + 9 : 0)
                textFormat: Text.PlainText
                text: root.d.tabTitle
                color: root.d.hasSupplier ? C.ink : C.muted
                font: Font.plex(13.5, Font.DemiBold)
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
                maximumLineCount: 1
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 6 }
            Icon { kind: "chevrons-up-down"; size: 15; color: C.muted; stroke: 1.8 }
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
