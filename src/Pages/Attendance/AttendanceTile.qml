import Teravo.UI
import QtQuick
import Teravo.UI

// A count tile that chooses which employees the table lists: a dot and title over the figure,
// on a card; the whole card takes the click (and Space or Return).
Item {
    id: root

    property string title
    property string value
    property color dot
    property color valueColor
    signal clicked()

    implicitWidth: Math.max(content.implicitWidth + 32, 120)
    implicitHeight: content.implicitHeight + 24

    Card {
        anchors.fill: parent
        Column {
            id: content
            anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16; topMargin: 12 }
            Row {
                spacing: 7
                Dot { anchors.verticalCenter: parent.verticalCenter; size: 9; color: root.dot }
                Muted { anchors.verticalCenter: parent.verticalCenter; size: 12.5; text: root.title }
            }
            Text {
                objectName: root.objectName + "Value"
                textFormat: Text.PlainText
                text: root.value
                color: root.valueColor
                font: Font.plex(22, Font.Bold)
            }
        }
    }
    KeyTap {
        anchors.fill: parent
        ringRadius: 14
        onActivated: root.clicked()
    }
}
