import Teravo.UI
import QtQuick
import Teravo.UI

// A table row: fixed height, selected and hover colours, a bottom line. `action`, when
// given, runs on a click anywhere in the row; a row without one ignores the pointer.
//
//   TR { height: 44; selected: ...; action: () => model.open(id)
//       Cols { anchors.fill: parent; spec: root.spec; TD { ... } TN { ... } } }
Rectangle {
    id: root

    property bool selected: false
    property var action: null
    readonly property bool hover: mouse.containsMouse
    readonly property bool clickable: typeof action === "function"
    default property alias content: holder.data

    implicitHeight: 44
    color: selected ? C.blue50 : (hover && clickable ? C.surface2 : "transparent")

    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: root.clickable
        hoverEnabled: root.clickable
        cursorShape: root.clickable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.action()
    }
    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: C.line2
    }
}
