import Teravo.UI
import QtQuick
import Teravo.UI

// An icon on a tinted rounded square.
Box {
    id: root

    property string kind
    property color fg: C.primary
    property color bg: C.blue50
    property real size: 36
    property real icon: 18

    implicitWidth: size
    implicitHeight: size
    radius: 10
    fill: bg

    Icon {
        anchors.centerIn: parent
        kind: root.kind; size: root.icon; color: root.fg; stroke: 1.8
    }
}
