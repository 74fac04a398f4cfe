import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// The server's clip storage: space used of the quota with its bar and 90 % mark, the clips
// kept, how many more sales fit and the deletion rule. While the figures are asked for, a
// spinner; when they could not be read, the header alone.
Item {
    id: root

    property var card: ({})
    readonly property bool hasRecord: card.state === "record"

    objectName: "storageCard"
    implicitHeight: column.implicitHeight + 32

    Box { anchors.fill: parent; radius: 14; fill: C.surface; stroke: C.line; strokeWidth: 1 }
    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 10
        Row {
            spacing: 8
            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "database"; size: 17; color: C.primary; stroke: 1.8 }
            H3 { anchors.verticalCenter: parent.verticalCenter; text: "التخزين على الخادم" }
        }
        Spinner { objectName: "storageSpinner"; visible: root.card.state === "loading"; size: 16 }
        Item {
            visible: root.hasRecord
            width: parent.width
            implicitHeight: Math.max(usedText.implicitHeight, percentText.implicitHeight)
            Row {
                anchors { left: parent.left; bottom: parent.bottom }
                spacing: 6
                Text {
                    id: usedText
                    objectName: "storageUsed"
                    textFormat: Text.PlainText
                    text: root.card.used ?? ""
                    color: C.ink
                    font: Font.plex(22, Font.Bold)
                }
                Muted {
                    anchors.baseline: usedText.baseline
                    objectName: "storageQuota"
                    textFormat: Text.PlainText
                    text: root.card.quota ?? ""
                }
            }
            Text {
                id: percentText
                objectName: "storagePercent"
                anchors { right: parent.right; bottom: parent.bottom; bottomMargin: 4 }
                textFormat: Text.PlainText
                text: root.card.percentText ?? ""
                color: root.card.full ? C.late : C.muted
                font: Font.plex(13, Font.SemiBold)
            }
        }
        // Filled from the left like every gauge of time or size.
        Item {
            objectName: "storageBar"
            visible: root.hasRecord
            width: parent.width
            height: 14
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            Bar {
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                height: 9
                value: root.card.percent ?? 0
                fg: root.card.full ? C.late : C.primary
                bg: C.line2
            }
            Rectangle {
                objectName: "ninetyMark"
                x: 0.9 * parent.width - 1
                y: 0
                width: 2; height: 14
                color: C.late
            }
        }
        Small {
            visible: root.hasRecord
            objectName: "storageClips"
            width: parent.width
            textFormat: Text.PlainText
            text: root.card.clips ?? ""
        }
        Text {
            visible: root.hasRecord
            objectName: "storageCapacity"
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            textFormat: Text.PlainText
            text: root.card.capacity ?? ""
            color: C.ink
            font: Font.plex(12.5, Font.SemiBold)
        }
        Small {
            visible: root.hasRecord
            width: parent.width
            textFormat: Text.PlainText
            text: root.card.rule ?? ""
            wrapMode: Text.Wrap
        }
    }
}
