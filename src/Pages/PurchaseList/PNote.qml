import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// A tinted note box: an icon level with the first line and a text that wraps downwards.
Item {
    id: root
    property string icon
    property string text
    property color fg: C.primary
    property color bg: C.blue50
    property color ink: C.ink2
    implicitHeight: note.implicitHeight + 18
    implicitWidth: 240
    Layout.fillWidth: true

    Box { anchors.fill: parent; radius: 10; fill: root.bg }
    Icon {
        id: mark
        x: root.LayoutMirroring.enabled ? root.width - 11 - width : 11
        y: 9 + 2
        kind: root.icon; size: 15; color: root.fg; stroke: 1.8
    }
    Text {
        id: note
        objectName: "noteText"
        x: root.LayoutMirroring.enabled ? 11 : 11 + 15 + 8
        y: 9
        width: root.width - 22 - 15 - 8
        textFormat: Text.PlainText
        text: root.text
        wrapMode: Text.Wrap
        lineHeight: 1.25
        color: root.ink
        font: Font.plex(12, Font.Regular)
    }
}
