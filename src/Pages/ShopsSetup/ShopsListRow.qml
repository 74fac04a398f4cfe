import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// One row of the shops list: the icon tile, the title over the status line with its dot.
Item {
    id: root

    property var row: ({})
    property string icon
    property bool selected: false
    signal picked()

    objectName: "listRow"
    implicitHeight: 54

    Box {
        anchors.fill: parent
        radius: 12
        fill: root.selected ? C.blue50 : "transparent"
        stroke: root.selected ? C.blue200 : "transparent"
        strokeWidth: 1
    }
    Row {
        anchors { left: parent.left; leftMargin: 8; right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
        spacing: 10
        Box {
            width: 38; height: 38
            radius: 10
            fill: root.selected ? C.primary : C.blue50
            Icon { anchors.centerIn: parent; kind: root.icon; size: 18; color: root.selected ? "white" : C.primary; stroke: 1.8 }
        }
        Column {
            width: parent.width - 48
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                text: root.row.title ?? ""
                color: C.ink
                font: Font.plex(13, Font.Bold)
                elide: Text.ElideRight
            }
            Row {
                width: parent.width
                spacing: 6
                Dot { anchors.verticalCenter: parent.verticalCenter; color: C[root.row.tone ?? "muted"]; size: 7 }
                Small {
                    objectName: "rowSub"
                    width: parent.width - 13
                    text: root.row.sub ?? ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                }
            }
        }
    }
    KeyTap {
        id: tap
        anchors.fill: parent
        ringRadius: 12
        onActivated: root.picked()
        Keys.onUpPressed: root.move(false)
        Keys.onDownPressed: root.move(true)
    }

    // The arrows walk the list: the row before or after takes the keyboard and is chosen.
    function move(forward) {
        const next = tap.nextItemInFocusChain(forward)
        if (next && next.parent && next.parent.objectName === "listRow") {
            next.forceActiveFocus(Qt.TabFocusReason)
            next.parent.picked()
        }
    }
}
