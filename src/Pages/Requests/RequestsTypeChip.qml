import Teravo.UI
import QtQuick
import Teravo.UI

// A type filter chip of the desk: its icon, label and count on a capsule, filled blue while
// chosen. The capsule takes the click, Space or Return.
Item {
    id: root

    property string icon
    property string label
    property string count
    property bool selected: false
    signal clicked()

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 12

    Box {
        anchors.fill: parent
        radius: height / 2
        fill: root.selected ? C.primary : C.surface
        stroke: root.selected ? C.primary : C.line
        strokeWidth: 1
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 7
        Icon { anchors.verticalCenter: parent.verticalCenter; kind: root.icon; size: 14; stroke: 1.8; color: root.selected ? "white" : C.ink2 }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.label
            color: root.selected ? "white" : C.ink
            font: Font.plex(12.5, Font.DemiBold)
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: figure.implicitWidth + 12
            implicitHeight: figure.implicitHeight + 2
            Box { anchors.fill: parent; radius: height / 2; fill: root.selected ? "white" : C.surface2 }
            Text {
                id: figure
                objectName: "reqChipCount"
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: root.count
                color: root.selected ? C.primary : C.ink2
                font: Font.plex(11, Font.Bold)
            }
        }
    }
    KeyTap {
        anchors.fill: parent
        ringRadius: root.height / 2
        onActivated: root.clicked()
    }
}
