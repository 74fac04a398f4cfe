import Teravo.UI
import QtQuick
import Teravo.UI

// One item of the case head's detail line: an icon and a text.
Row {
    id: root

    property string icon
    property string text
    property color tone: C.ink2
    property bool bold: false

    spacing: 5

    Icon {
        anchors.verticalCenter: parent.verticalCenter
        kind: root.icon; size: 14; stroke: 1.8
        color: root.tone === C.ink2 ? C.muted : root.tone
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        text: root.text
        color: root.tone
        font: Font.plex(12.5, root.bold ? Font.DemiBold : Font.Regular)
    }
}
