import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// The small tinted chip that names a request's type; `label`, when given, replaces the table's.
Item {
    id: root

    property string type
    property string label
    readonly property var look: ReqTypeLook.meta(type)

    implicitWidth: row.implicitWidth + 18
    implicitHeight: row.implicitHeight + 6

    Box { anchors.fill: parent; radius: 7; fill: root.look.bg }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        Icon { anchors.verticalCenter: parent.verticalCenter; kind: root.look.icon; size: 13; stroke: 1.8; color: root.look.fg }
        Text {
            objectName: "reqTypeChipText"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.label.length > 0 ? root.label : root.look.label
            color: root.look.fg
            font: Font.plex(12, Font.DemiBold)
            maximumLineCount: 1
        }
    }
}
