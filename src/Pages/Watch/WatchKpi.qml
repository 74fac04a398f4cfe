import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// A figure tile: the icon and label, the figure, then an optional coloured lead before a short
// note. It fills the width offered; `implicitHeight` is what its texts need, wrapped.
Card {
    id: root

    property string icon
    property string label
    property string value
    property color valueColor: C.ink
    property string note
    property color noteColor: C.muted
    property string lead
    property color leadColor: C.ok

    radius: 14
    implicitHeight: column.implicitHeight + 28

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 18; rightMargin: 18; topMargin: 14 }
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Icon { kind: root.icon; size: 15; color: C.muted; stroke: 1.8 }
            Text {
                objectName: "kpiLabel"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                text: root.label
                color: C.ink2
                font: Font.plex(12.5, Font.Regular)
            }
        }
        Text {
            objectName: "kpiValue"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            text: root.value
            color: root.valueColor
            font: Font.plex(27, Font.Bold)
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                objectName: "kpiLead"
                visible: root.lead.length > 0
                Layout.alignment: Qt.AlignTop
                textFormat: Text.PlainText
                text: root.lead
                color: root.leadColor
                font: Font.plex(12, Font.Bold)
            }
            Text {
                objectName: "kpiNote"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                text: root.note
                color: root.noteColor
                font: Font.plex(12, Font.Regular)
            }
        }
    }
}
