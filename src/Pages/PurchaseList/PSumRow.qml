import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// One line of a summary: the label at the leading edge, the value (formatted by the caller) at
// the trailing edge on one line, 40 high, a light line under it.
Item {
    id: root
    property string label
    property string value
    property color color: C.ink
    implicitHeight: 40
    implicitWidth: 200
    Layout.fillWidth: true

    RowLayout {
        anchors { fill: parent; leftMargin: 18; rightMargin: 18 }
        spacing: 8
        Text {
            textFormat: Text.PlainText
            text: root.label
            color: C.ink2
            font: Font.plex(13, Font.Regular)
        }
        Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
        Text {
            objectName: "sumValue"
            Layout.maximumWidth: root.width - 36 - 16
            textFormat: Text.PlainText
            text: root.value
            color: root.color
            font: Font.plex(13.5, Font.Bold)
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
    Divider1 { color: C.line2; anchors { left: parent.left; right: parent.right; bottom: parent.bottom } }
}
