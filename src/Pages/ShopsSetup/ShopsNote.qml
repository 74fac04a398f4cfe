import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// A tinted note: the icon and the text in one colour, wrapped, on a rounded fill.
Item {
    id: root

    property string text
    property string icon
    property color fg: C.primary
    property color bg: C.blue50

    implicitHeight: line.implicitHeight + 20

    Box { anchors.fill: parent; radius: 12; fill: root.bg }
    Row {
        id: line
        anchors { left: parent.left; leftMargin: 14; right: parent.right; rightMargin: 14; top: parent.top; topMargin: 10 }
        spacing: 8
        Icon { y: 1; kind: root.icon; size: 16; color: root.fg; stroke: 1.8 }
        Text {
            objectName: "noteText"
            width: parent.width - 24
            horizontalAlignment: Text.AlignLeft
            textFormat: Text.PlainText
            text: root.text
            color: root.fg
            font: Font.plex(12.5, Font.Regular)
            wrapMode: Text.Wrap
        }
    }
}
