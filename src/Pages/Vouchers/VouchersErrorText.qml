import Teravo.UI
import QtQuick
import Teravo.UI

// The page's and the form card's red error line: wraps, never cut, no icon.
Item {
    id: root
    property string text
    visible: text.length > 0
    implicitWidth: label.implicitWidth + 24
    implicitHeight: visible ? label.implicitHeight + 18 : 0

    Box { anchors.fill: parent; radius: 10; fill: C.lateBg }
    Text {
        id: label
        objectName: "errorText"
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 12; rightMargin: 12; topMargin: 9 }
        textFormat: Text.PlainText
        text: root.text
        color: C.late
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        font: Font.plex(13, Font.Regular)
    }
}
