import Teravo.UI
import QtQuick
import Teravo.UI

// A figure tile: the icon and label, the figure on one line, then an optional coloured lead
// before a short note. It fills the width offered; a narrow tile wraps its label and note rather
// than cut a figure in them, and is as tall as its texts need.
//
// Positioners and anchors only: a tile in Qt Quick layouts, made again at every reload, laid its
// wrapped label out at no width first, and the layout kept the icon at the middle of that first,
// taller block, down on the figure.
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

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 18; rightMargin: 18; topMargin: 14 }
        spacing: 6

        Item {
            objectName: "kpiHead"
            width: parent.width
            height: Math.max(15, labelText.implicitHeight)
            Icon {
                id: iconItem
                objectName: "kpiIcon"
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                kind: root.icon
                size: 15
                color: C.muted
                stroke: 1.8
            }
            Text {
                id: labelText
                objectName: "kpiLabel"
                anchors { left: iconItem.right; leftMargin: 6; right: parent.right; verticalCenter: parent.verticalCenter }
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
            width: parent.width
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            text: root.value
            color: root.valueColor
            font: Font.plex(27, Font.Bold)
        }
        Item {
            width: parent.width
            height: Math.max(leadText.visible ? leadText.implicitHeight : 0, noteText.implicitHeight)
            Text {
                id: leadText
                objectName: "kpiLead"
                visible: root.lead.length > 0
                anchors { left: parent.left; top: parent.top }
                textFormat: Text.PlainText
                text: root.lead
                color: root.leadColor
                font: Font.plex(12, Font.Bold)
            }
            Text {
                id: noteText
                objectName: "kpiNote"
                anchors { left: leadText.visible ? leadText.right : parent.left; leftMargin: leadText.visible ? 4 : 0
                          right: parent.right; top: parent.top }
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
