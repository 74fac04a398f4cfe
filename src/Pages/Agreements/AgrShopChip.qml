import Teravo.UI
import QtQuick
import Teravo.UI

// A shop's name on a small grey chip; cut at the end when the column is narrow.
Item {
    id: root
    property string text
    property real maxWidth: 200

    implicitWidth: Math.min(label.implicitWidth + 14, maxWidth)
    implicitHeight: label.implicitHeight + 3
    width: implicitWidth
    height: implicitHeight

    Box {
        anchors.fill: parent
        radius: 6
        fill: C.surface2
        stroke: C.line
        strokeWidth: 1
    }
    Text {
        id: label
        anchors { fill: parent; leftMargin: 7; rightMargin: 7 }
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        text: root.text
        color: C.ink2
        font: Font.plex(11.5, Font.Regular)
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
