import Teravo.UI
import QtQuick
import Teravo.UI

// A figure of the case panel: its label over its value.
Column {
    property string label
    property string value
    property color color: C.ink
    Small { text: parent.label; width: parent.width; elide: Text.ElideRight }
    Text {
        width: parent.width
        textFormat: Text.PlainText
        text: parent.value
        color: parent.color
        font: Font.plex(13, Font.Bold)
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
    }
}
