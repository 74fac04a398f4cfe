import Teravo.UI
import QtQuick
import QtQuick.Controls as QC
import Teravo.UI

// One month of the strip: a status dot, its caption and, when selected, its year.
Item {
    id: root

    property var chip: ({})
    readonly property bool selected: chip.selected === true
    signal clicked()

    objectName: "monthChip_" + (chip.month || "")
    // The row with the whole caption, read from its parts: the row itself follows the
    // shortened caption. The row leaves out a part with no width, and its gap.
    implicitWidth: 22 + dot.implicitWidth + (caption.implicitWidth > 0 ? row.spacing + caption.implicitWidth : 0)
                   + (root.selected ? row.spacing + yearBox.implicitWidth : 0)
    implicitHeight: row.implicitHeight + 12

    Box {
        anchors.fill: parent
        radius: 9
        fill: root.selected ? C.primary : C.surface
        stroke: root.selected ? C.primary : C.line
        strokeWidth: 1
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Dot { id: dot; anchors.verticalCenter: parent.verticalCenter; size: 7; color: root.chip.dot || C.ok }
        // Narrowed to its line, a long caption ends in an ellipsis; the dot and the year stay.
        Text {
            id: caption
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(0, root.width - 22 - dot.width - row.spacing
                                                       - (root.selected ? yearBox.width + row.spacing : 0)))
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: root.chip.caption || ""
            color: root.selected ? "white" : C.ink2
            font: Font.plex(12.5, Font.DemiBold)
        }
        Item {
            id: yearBox
            visible: root.selected
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: year.implicitWidth + 12
            implicitHeight: year.implicitHeight + 2
            Box { anchors.fill: parent; radius: 6; fill: "#29FFFFFF" }
            Text {
                id: year
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: root.chip.year || ""
                color: "#D9FFFFFF"
                font: Font.plex(11, Font.DemiBold)
            }
        }
    }
    KeyTap {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onActivated: root.clicked()
    }
    Tip {
        shown: mouse.containsMouse
        text: root.chip.tip || ""
        wait: 600
    }
}
