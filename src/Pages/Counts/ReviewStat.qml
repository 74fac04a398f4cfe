import Teravo.UI
import QtQuick
import Teravo.UI

// One figure of the review: its mark (an icon or a dot), the number (with what follows it, read
// left to right) and its label; the disagreement figure turns amber while it is above 0.
Box {
    id: root

    required property var tile

    objectName: "stat_" + tile.name
    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 16
    radius: 12
    fill: tile.warn ? Color.hex("#FBF1DE") : "white"
    stroke: tile.warn ? Color.hex("#E9B44C") : C.line
    strokeWidth: 1

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 7

        Item {
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            Icon {
                anchors.centerIn: parent
                visible: root.tile.icon.length > 0
                kind: root.tile.icon
                size: 16
                stroke: 1.8
                color: Color.hex(root.tile.color)
            }
            Dot {
                anchors.centerIn: parent
                visible: root.tile.icon.length === 0
                size: 8
                color: Color.hex(root.tile.color)
            }
        }
        // The number and the total after it read left to right.
        Row {
            anchors.verticalCenter: parent.verticalCenter
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            spacing: 1
            Text {
                id: number
                objectName: root.objectName + "_number"
                textFormat: Text.PlainText
                text: root.tile.number
                color: root.tile.warn ? Color.hex("#B8740B") : C.ink
                font: Font.plex(18, Font.Bold)
            }
            Text {
                objectName: root.objectName + "_after"
                textFormat: Text.PlainText
                visible: text.length > 0
                anchors.baseline: number.baseline
                text: root.tile.after
                color: C.muted
                font: Font.plex(11, Font.Regular)
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.tile.label
            color: C.ink2
            font: Font.plex(12.5, Font.Regular)
        }
    }
}
