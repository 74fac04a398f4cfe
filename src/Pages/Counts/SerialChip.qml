import Teravo.UI
import QtQuick
import Teravo.UI

// A serial number in a tinted chip with its scan icon, and its note after it. The stack that
// holds it gives it its width: the chip keeps its serial whole while it fits, the note takes
// what is left, and either ends in an ellipsis only when the line has no more room.
Item {
    id: root

    property string text
    property color fg
    property color bg
    property string note

    objectName: "serialChip"
    implicitWidth: chipWidth + (noteText.implicitWidth > 0 ? spacing + noteText.implicitWidth : 0)
    implicitHeight: Math.max(chipBox.height, noteText.implicitHeight)

    readonly property real spacing: 10
    // The chip's padding, its icon and the gap after it.
    readonly property real chipFrame: 18 + 13 + 5
    readonly property real chipWidth: Math.ceil(serial.implicitWidth) + chipFrame

    Rectangle {
        id: chipBox
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        width: Math.min(root.chipWidth, root.width)
        height: chip.implicitHeight + 6
        radius: 7
        color: root.bg
        Row {
            id: chip
            anchors { left: parent.left; leftMargin: 9; verticalCenter: parent.verticalCenter }
            spacing: 5
            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "scan-barcode"; size: 13; stroke: 1.8; color: root.fg }
            Text {
                id: serial
                objectName: "serialText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, chipBox.width - root.chipFrame)
                textFormat: Text.PlainText
                text: root.text
                color: root.fg
                font: Font.plex(12.5, Font.Bold)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
    Text {
        id: noteText
        anchors { left: chipBox.right; leftMargin: root.spacing; verticalCenter: parent.verticalCenter }
        visible: width > 0 && text.length > 0
        width: Math.max(0, Math.min(Math.ceil(implicitWidth), root.width - chipBox.width - root.spacing))
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        text: root.note
        color: C.muted
        font: Font.plex(11.5, Font.Regular)
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
