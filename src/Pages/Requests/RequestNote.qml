import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// A note of the request panel: a muted icon beside a small title over the text in its colour.
RowLayout {
    id: root

    property string icon
    property string title
    property string text
    property color color: C.ink2

    spacing: 8
    Icon { Layout.alignment: Qt.AlignTop; Layout.topMargin: 2; kind: root.icon; size: 14; stroke: 1.8; color: C.muted }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Small { text: root.title }
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.text
            color: root.color
            font: Font.plex(12.5, Font.Regular)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
    }
}
