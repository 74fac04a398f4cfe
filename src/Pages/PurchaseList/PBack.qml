import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The back link of a page header: an arrow and the name of the place it leads back to.
Item {
    id: root
    property string text
    signal clicked()
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    Row {
        id: row
        spacing: 6
        Icon { anchors.verticalCenter: parent.verticalCenter; kind: "arrow-right"; size: 14; color: C.primary; stroke: 1.8 }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.text
            color: C.primary
            font: Font.plex(12.5, Font.DemiBold)
        }
    }
    KeyTap { anchors.fill: parent; onActivated: root.clicked() }
}
