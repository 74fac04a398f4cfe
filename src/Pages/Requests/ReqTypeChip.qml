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

    // Never wider than the cell it sits in: a label from the server elides.
    width: parent ? Math.min(implicitWidth, parent.width) : implicitWidth
    height: implicitHeight
    implicitWidth: 13 + row.spacing + label.implicitWidth + 18
    implicitHeight: row.implicitHeight + 6

    Box { anchors.fill: parent; radius: 7; fill: root.look.bg }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        Icon { anchors.verticalCenter: parent.verticalCenter; kind: root.look.icon; size: 13; stroke: 1.8; color: root.look.fg }
        Text {
            id: label
            objectName: "reqTypeChipText"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.label.length > 0 ? root.label : root.look.label
            color: root.look.fg
            font: Font.plex(12, Font.DemiBold)
            maximumLineCount: 1
            width: Math.min(implicitWidth, Math.max(1, root.width - 18 - 18))
            elide: Text.ElideRight
        }
    }
}
