import Teravo.UI
import QtQuick
import Teravo.UI

// One figure tile of the stock page: a dot and the title, the value below in the tile's colour.
Card {
    id: tile

    property string title
    property string value
    property color tint: C.ink

    height: 92
    radius: 14

    Column {
        anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 12; bottomMargin: 12 }
        spacing: 4
        Row {
            spacing: 7
            Dot { anchors.verticalCenter: parent.verticalCenter; size: 9; color: tile.tint }
            Text {
                textFormat: Text.PlainText
                text: tile.title
                color: C.muted
                font: Font.plex(12.5, Font.Regular)
            }
        }
        Text {
            objectName: "kpiValue"
            width: parent.width
            textFormat: Text.PlainText
            text: tile.value
            color: tile.tint
            font: Font.plex(22, Font.Bold)
            horizontalAlignment: Text.AlignLeft
        }
    }
}
