import Teravo.UI
import QtQuick
import Teravo.UI

// The keyboard's mark on the kit's buttons, checks, cards and switches: a ring just outside its
// parent while `target` holds the focus. Clicks never give these controls the focus, so the
// ring only shows for the keyboard.
Box {
    property Item target: parent

    objectName: "focusRing"
    property real gap: 3
    property real cornerRadius: 10

    anchors { fill: parent; margins: -gap }
    radius: cornerRadius + gap
    fill: "transparent"
    stroke: C.primary
    strokeWidth: 2
    visible: target !== null && target.activeFocus
    z: 100
}
