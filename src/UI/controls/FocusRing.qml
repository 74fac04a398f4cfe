import Teravo.UI
import QtQuick
import Teravo.UI

// The keyboard's mark on the kit's buttons, checks, cards and switches: a ring just outside its
// parent while `target` holds the focus. Clicks never give these controls the focus, so the
// ring only shows for the keyboard. Where a clip around the control leaves no room outside it
// (the control's own, a table cell's, a strip as tall as its tabs), the ring is drawn just
// inside its edge instead, so it always shows whole.
Box {
    id: ring

    property Item target: parent

    objectName: "focusRing"
    property real gap: 3
    property real cornerRadius: 10
    readonly property bool on: target !== null && target.activeFocus
    // Read as the ring appears: the clips around a control do not move while it holds the keys.
    property bool inside: false
    onOnChanged: if (on) inside = !InView.roomAround(parent, gap)
    Component.onCompleted: if (on) inside = !InView.roomAround(parent, gap)

    anchors { fill: parent; margins: inside ? 0 : -gap }
    radius: inside ? cornerRadius : cornerRadius + gap
    fill: "transparent"
    stroke: C.primary
    strokeWidth: 2
    visible: on
    z: 100
}
