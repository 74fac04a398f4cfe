import Teravo.UI
import QtQuick
import Teravo.UI

// A key's name on a small white cap with a thicker lower edge: "Ctrl S", "F2", "Enter". The
// names are Latin, so "Ctrl Tab" reads as typed in this right-to-left window too; nothing inside
// the cap is mirrored (its parts are placed by position and fill), while the cap itself is
// placed like any item, its anchors mirrored with the window.
Item {
    id: root

    property string text

    implicitWidth: label.implicitWidth + 10
    implicitHeight: label.implicitHeight + 2

    Box {
        anchors.fill: parent
        radius: 6
        fill: "white"
        stroke: C.line
        strokeWidth: 1
    }
    Box {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 2; rightMargin: 2 }
        height: 1.5
        radius: 0.75
        fill: C.line
    }
    Text {
        id: label
        textFormat: Text.PlainText
        x: 5
        y: 1
        text: root.text
        color: C.ink2
        font: Font.plex(10.5, Font.Bold)
    }
}
