import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// One settings row: icon, title and subtitle, and a switch that reports the asked position
// without moving itself.
RowLayout {
    id: root

    property string icon
    property string title
    property string subtitle
    property string switchName
    property bool on: false
    property bool allowed: false
    signal toggled(bool value)

    Layout.topMargin: 10
    Layout.bottomMargin: 10
    spacing: 10

    IconBox { kind: root.icon; fg: C.ink2; bg: C.surface2; size: 34; icon: 16; radius: 10 }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 1
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            text: root.title
            color: C.ink
            font: Font.plex(13.5, Font.Bold)
        }
        Small { objectName: root.switchName + "Subtitle"; Layout.fillWidth: true; wrapMode: Text.Wrap; text: root.subtitle }
    }
    Toggle {
        objectName: root.switchName
        enabled: root.allowed
        opacity: enabled ? 1 : 0.5
        on: root.on
        onEdited: (value) => root.toggled(value)
    }
}
