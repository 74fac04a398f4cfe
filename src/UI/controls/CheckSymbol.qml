import Teravo.UI
import QtQuick
import Teravo.UI

// A check box's symbol alone, drawn at `size`: a filled square with a white tick when `on`, an
// empty outlined square when not, both in `color`. For chips that are clicked as a whole.
Item {
    id: root

    property bool on: false
    property real size: 15
    property color color: C.primary

    implicitWidth: size
    implicitHeight: size

    Box {
        objectName: "checkSquare"
        anchors.fill: parent
        anchors.margins: root.size / 10
        radius: root.size / 5
        fill: root.on ? root.color : "transparent"
        stroke: root.on ? "transparent" : root.color
        strokeWidth: Math.max(1, root.size / 12)
        Icon {
            anchors.centerIn: parent
            visible: root.on
            kind: "check"; size: root.size * 0.72; color: "white"; stroke: 2.6
        }
    }
}
