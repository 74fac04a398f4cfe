import Teravo.UI
import QtQuick
import Teravo.UI

// A reason chip of the reason bar: its title and count on a pill, red while it is on.
Item {
    id: root

    property string title
    property string count
    property bool on: false
    signal clicked()

    implicitWidth: row.implicitWidth + 22
    implicitHeight: row.implicitHeight + 10

    Box {
        anchors.fill: parent
        radius: height / 2
        fill: root.on ? C.lateBg : C.surface
        stroke: root.on ? DedColors.rejectBorder : C.line
        strokeWidth: 1
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.title
            color: root.on ? C.late : C.ink2
            font: Font.plex(12.5, Font.DemiBold)
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: countText.implicitWidth + 12
            implicitHeight: countText.implicitHeight
            Box { anchors.fill: parent; radius: height / 2; fill: root.on ? "white" : C.line2 }
            Text {
                id: countText
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: root.count
                color: root.on ? C.late : C.ink2
                font: Font.plex(11, Font.Regular)
            }
        }
    }
    // Takes the click, a Tab stop, Space and Return.
    KeyTap {
        anchors.fill: parent
        ringRadius: root.height / 2
        onActivated: root.clicked()
    }
}
