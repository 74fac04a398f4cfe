import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// A table cell of two one-line texts: a bold one over a small muted one.
Item {
    id: root
    property string upper
    property string lower
    property real topSize: 13.5
    implicitHeight: lines.implicitHeight
    implicitWidth: lines.implicitWidth + 24

    Column {
        id: lines
        anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
        spacing: 1
        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: root.upper
            color: C.ink
            font: Font.plex(root.topSize, Font.Bold)
            maximumLineCount: 1
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: root.lower
            color: C.muted
            font: Font.plex(11.5, Font.Regular)
            maximumLineCount: 1
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
    }
}
