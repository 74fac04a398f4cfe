import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// Stands in for an empty list or section: an optional icon over a muted text, centred.
Item {
    id: root

    property string text
    property string icon

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight + 40
    Layout.fillWidth: true

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 8
        Icon {
            visible: root.icon.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            kind: root.icon; size: 26; color: C.idle; stroke: 1.8
        }
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.text
            color: C.muted
            font: Font.plex(12.5, Font.Regular)
        }
    }
}
