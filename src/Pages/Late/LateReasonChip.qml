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

    // The whole title's width, whatever the shown one.
    implicitWidth: titleText.implicitWidth + row.spacing + countBox.implicitWidth + 22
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
        // A long title gives way to the count when the bar gives the chip less than it asks.
        Text {
            id: titleText
            anchors.verticalCenter: parent.verticalCenter
            width: root.width < root.implicitWidth - 0.5 ? Math.max(0, root.width - 22 - row.spacing - countBox.implicitWidth) : implicitWidth
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: root.title
            color: root.on ? C.late : C.ink2
            font: Font.plex(12.5, Font.DemiBold)
        }
        Item {
            id: countBox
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
