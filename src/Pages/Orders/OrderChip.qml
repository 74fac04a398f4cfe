import Teravo.UI
import QtQuick
import QtQuick.Controls as QC
import Teravo.UI

// A coloured capsule with an icon and a text, kept at its own size up to `maximumWidth`, past
// which its text elides; `help` is its tooltip.
Rectangle {
    id: root

    property string icon
    property string text
    property color fg: C.primary
    property color bg: C.blue100
    property string help
    property real maximumWidth: Infinity

    implicitWidth: Math.min(icon.width + row.spacing + label.implicitWidth + 18, maximumWidth)
    implicitHeight: row.implicitHeight + 6
    radius: height / 2
    color: bg

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        Icon { id: icon; anchors.verticalCenter: parent.verticalCenter; kind: root.icon; size: 13; color: root.fg; stroke: 1.8 }
        Text {
            id: label
            width: Math.min(implicitWidth, root.width - 18 - icon.width - row.spacing)
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: root.fg
            font: Font.plex(12, Font.SemiBold)
        }
    }

    HoverHandler { id: hover; enabled: root.help.length > 0 }
    Tip {
        shown: hover.hovered && help.length > 0
        text: help
        wait: 500
    }
}
