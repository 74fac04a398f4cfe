import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// The warehouse tab: the map block beside the choice of the shop's place, its note and the save
// (360 wide); the second column goes under the map where the two do not fit side by side.
Item {
    id: root

    property var m
    readonly property bool wide: width >= 420 + 16 + 360

    objectName: "warehouseTab"
    implicitHeight: wide ? Math.max(map.implicitHeight, side.implicitHeight)
                         : map.implicitHeight + 14 + side.implicitHeight

    ShopsMapBlock {
        id: map
        anchors { left: parent.left; top: parent.top }
        width: root.wide ? parent.width - 360 - 16 : parent.width
        m: root.m
        note: root.m.place.note
    }

    Column {
        id: side
        anchors { right: parent.right; top: parent.top; topMargin: root.wide ? 0 : map.implicitHeight + 14 }
        width: root.wide ? 360 : parent.width
        spacing: 12

        Item {
            width: parent.width
            implicitHeight: row.implicitHeight
            Box { anchors.fill: parent; radius: 14; fill: C.surface; stroke: C.line; strokeWidth: 1 }
            ShopsSetting {
                id: row
                anchors { left: parent.left; right: parent.right; leftMargin: 16; rightMargin: 16 }
                icon: "store"; title: "نفس موقع المحل"; hint: "يُسجَّل حضور أمين المخزن بنطاق المحل"
                last: true
                Toggle { objectName: "sameSwitch"; on: root.m.sameAsShop; onEdited: (v) => root.m.sameAsShop = v }
            }
        }
        ShopsNote {
            width: parent.width
            icon: "info"
            text: "حين يكون للمخزن مبنى منفصل، حدّد موقعه ونطاقه ليُسجَّل حضور العاملين فيه ويُسمح لهم بالجرد هناك."
        }
        ShopsSaveButton {
            objectName: "saveWarehouse"
            width: parent.width
            title: "حفظ موقع المخزن"
            busy: root.m.saving
            onClicked: root.m.saveWarehouse()
        }
    }
}
