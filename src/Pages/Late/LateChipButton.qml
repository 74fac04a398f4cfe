import Teravo.UI
import QtQuick
import Teravo.UI

// A stage chip: its label on a rounded chip, the selected one white with a 2-point primary
// border inside its edge (so it keeps its size); dims while pressed. The whole chip takes the
// click, and it is one stop of the Tab chain.
Item {
    id: root

    property bool selected: false
    readonly property bool pressed: mouse.pressed
    default property alias content: row.data
    signal clicked()

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 8
    opacity: pressed ? 0.85 : 1

    Box {
        anchors.fill: parent
        radius: 8
        fill: root.selected ? C.surface : C.line2
        stroke: root.selected ? C.primary : "transparent"
        strokeWidth: 2
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
    }
    // Takes the click, a Tab stop, Space and Return.
    KeyTap {
        id: mouse
        anchors.fill: parent
        ringRadius: 8
        onActivated: root.clicked()
    }
}
