import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// A progress bar for a percentage (0–100), filled from the leading edge.
Item {
    id: root

    property real value: 0
    property color fg: C.primary
    property color bg: C.line2

    implicitHeight: 6
    implicitWidth: 120
    Layout.fillWidth: true

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.bg
    }
    Rectangle {
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: parent.width * Math.max(0, Math.min(1, root.value / 100))
        visible: width > 0
        radius: height / 2
        color: root.fg
    }
}
