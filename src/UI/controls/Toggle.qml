import Teravo.UI
import QtQuick
import Teravo.UI

// The kit's on/off switch, in the primary colour, with the kit's keyboard rules of a check: Space and Return
// flip it while it holds the focus. The caller owns the state (`on`, `onEdited`).
Item {
    id: root

    property bool on: false
    signal edited(bool value)

    implicitWidth: 40
    implicitHeight: 24

    Box {
        anchors.fill: parent
        radius: height / 2
        fill: root.on ? C.primary : C.line
    }
    Rectangle {
        width: 20; height: 20
        radius: 10
        color: "white"
        anchors.verticalCenter: parent.verticalCenter
        // Mirrored with the window: on, the knob sits at the trailing (left) end.
        x: root.on ? (root.LayoutMirroring.enabled ? 2 : root.width - width - 2)
                   : (root.LayoutMirroring.enabled ? root.width - width - 2 : 2)
    }
    // Takes the click, a Tab stop, Space and Return.
    KeyTap {
        anchors.fill: parent
        ringRadius: 12
        onActivated: root.edited(!root.on)
    }
}
