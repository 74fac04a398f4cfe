import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// A blue note with an information icon; its text wraps and is never cut.
Item {
    id: root

    property string text

    implicitHeight: row.implicitHeight + 22
    implicitWidth: row.implicitWidth + 28
    Layout.fillWidth: true

    Box {
        anchors.fill: parent
        radius: 12
        fill: C.blue50
        stroke: C.blue100
        strokeWidth: 1
    }
    RowLayout {
        id: row
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 14; rightMargin: 14; topMargin: 11 }
        spacing: 10
        Icon {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 2
            kind: "info"; size: 16; color: C.primary; stroke: 1.8
        }
        Text {
            objectName: "infoNoteText"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            textFormat: Text.PlainText
            text: root.text
            wrapMode: Text.Wrap
            color: C.ink2
            font: Font.plex(12.5, Font.Regular)
        }
    }
}
