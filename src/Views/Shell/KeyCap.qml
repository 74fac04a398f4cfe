import Teravo.UI
import QtQuick
import Teravo.UI

// A key's name on a small white cap. The names are Latin, so "Ctrl Enter" reads left to right
// in this right-to-left window too.
Item {
    id: root

    property string text

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 2

    Box {
        anchors.fill: parent
        radius: 5
        fill: "white"
        stroke: C.line
        strokeWidth: 1
    }
    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: root.text
        color: C.ink2
        font: Font.plex(10.5, Font.SemiBold)
    }
}
