import Teravo.UI
import QtQuick
import Teravo.UI

// A shop chip: its label on a rounded chip, the selected one white with a 2-point primary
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
    activeFocusOnTab: true
    Keys.onPressed: (event) => {
        if (event.isAutoRepeat)
            return
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            root.clicked()
        }
    }

    Box {
        anchors.fill: parent
        radius: 8
        fill: root.selected ? C.surface : C.line2
        stroke: root.selected ? C.primary : "transparent"
        strokeWidth: 2
    }
    FocusRing { cornerRadius: 8 }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
