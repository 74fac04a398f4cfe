import Teravo.UI
import QtQuick
import Teravo.UI

// The tick box of the agreement editor's shop tiles and the cheque distribution's rows.
Item {
    id: root
    property bool on: false

    implicitWidth: 18
    implicitHeight: 18
    width: 18
    height: 18

    Box {
        anchors.fill: parent
        radius: 5
        fill: root.on ? C.primary : C.surface
        stroke: root.on ? C.primary : C.idle
        strokeWidth: 1.5
    }
    Icon {
        anchors.centerIn: parent
        visible: root.on
        kind: "check"
        size: 12
        color: "white"
        stroke: 2.6
    }
}
