import Teravo.UI
import QtQuick
import QtQuick.Controls
import Teravo.Pages
import Teravo.UI

// One duration: the month count over its unit. A duration the last preview could not price
// is dimmed, says so on hover, and can still be chosen.
Item {
    id: root

    property int months
    property bool selected: false
    property bool unpriced: false

    signal clicked()

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 16
    opacity: unpriced ? 0.45 : 1

    Box {
        anchors.fill: parent
        radius: 12
        fill: root.selected ? C.blue50 : C.surface
        stroke: root.selected ? C.primary : C.line
        strokeWidth: 1.5
    }
    Column {
        id: label
        anchors.centerIn: parent
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: String(root.months)
            color: root.selected ? C.primary : C.ink
            font: Font.plex(19, Font.Bold)
        }
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: SaleScreen.monthsUnit(root.months)
            color: C.muted
            font: Font.plex(11, Font.Regular)
        }
    }
    KeyTap {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onActivated: root.clicked()
    }
    Tip {
        shown: root.unpriced && mouse.containsMouse
        text: "لا يوجد سعر لهذه المدة لكل الأصناف في هذا المحل"
    }
}
