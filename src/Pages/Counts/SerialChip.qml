import Teravo.UI
import QtQuick
import Teravo.UI

// A serial number in a tinted chip with its scan icon, and its note after it.
Row {
    id: root

    property string text
    property color fg
    property color bg
    property string note

    objectName: "serialChip"
    spacing: 10

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: chip.implicitWidth + 18
        height: chip.implicitHeight + 6
        radius: 7
        color: root.bg
        Row {
            id: chip
            anchors.centerIn: parent
            spacing: 5
            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "scan-barcode"; size: 13; stroke: 1.8; color: root.fg }
            Text {
                objectName: "serialText"
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: root.text
                color: root.fg
                font: Font.plex(12.5, Font.Bold)
            }
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        text: root.note
        color: C.muted
        font: Font.plex(11.5, Font.Regular)
    }
}
