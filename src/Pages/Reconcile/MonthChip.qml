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
    implicitWidth: row.implicitWidth + 22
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
        Dot { anchors.verticalCenter: parent.verticalCenter; size: 7; color: root.chip.dot || C.ok }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.chip.caption || ""
            color: root.selected ? "white" : C.ink2
            font: Font.plex(12.5, Font.DemiBold)
        }
        Item {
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
