import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// One row of a settings card: the icon tile, the title over its hint, and the control at the
// trailing end; a line under it unless it is the last row.
Item {
    id: root

    property string icon
    property string title
    property string hint
    property bool last: false
    default property alias control: slot.data

    implicitHeight: Math.max(texts.implicitHeight, 36, slot.implicitHeight) + 22

    Box {
        id: tile
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        width: 36; height: 36
        radius: 10
        fill: C.blue50
        Icon { anchors.centerIn: parent; kind: root.icon; size: 17; color: C.primary; stroke: 1.8 }
    }
    Column {
        id: texts
        anchors { left: tile.right; leftMargin: 12; right: slot.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
        spacing: 1
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            textFormat: Text.PlainText
            text: root.title
            color: C.ink
            font: Font.plex(13, Font.Bold)
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            textFormat: Text.PlainText
            text: root.hint
            color: C.muted
            font: Font.plex(11.5, Font.Regular)
            wrapMode: Text.Wrap
        }
    }
    Item {
        id: slot
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        width: children.length > 0 ? children[0].width : 0
        height: children.length > 0 ? children[0].height : 0
        implicitHeight: height
    }
    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: C.line2
        visible: !root.last
    }
}
