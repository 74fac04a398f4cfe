import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// The clips of the chosen shop that wait to be pulled from its recorder and uploaded.
Item {
    id: root

    property var card: ({})

    objectName: "queueCard"
    implicitHeight: column.implicitHeight + 32

    Box { anchors.fill: parent; radius: 14; fill: C.surface; stroke: C.line; strokeWidth: 1 }
    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 8
        Item {
            width: parent.width
            implicitHeight: Math.max(title.implicitHeight, badge.height)
            Row {
                id: title
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                spacing: 8
                Icon { objectName: "queueIcon"; anchors.verticalCenter: parent.verticalCenter; kind: "cloud-upload"; size: 17; color: C.primary; stroke: 1.8 }
                H3 { objectName: "queueTitle"; anchors.verticalCenter: parent.verticalCenter; text: "قائمة الرفع" }
            }
            Item {
                id: badge
                objectName: "queueBadge"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                width: Math.max(24, count.implicitWidth + 10); height: Math.max(24, count.implicitHeight)
                Rectangle { anchors.fill: parent; radius: height / 2; color: C.gold100 }
                Text {
                    id: count
                    objectName: "queueCount"
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: root.card.count ?? "0"
                    color: "#7A5E1E"
                    font: Font.plex(12, Font.Bold)
                }
            }
        }
        Small {
            objectName: "queueEmpty"
            visible: (root.card.rows ?? []).length === 0
            topPadding: 6; bottomPadding: 6
            text: "لا مقاطع في الانتظار لهذا المحل"
        }
        // The shop's waiting clips: the server sends one shop's queue.
        Repeater {
            model: root.card.rows ?? []
            Item {
                id: item
                required property var modelData
                objectName: "queueRow"
                width: column.width
                implicitHeight: itemRow.implicitHeight + 12
                Rectangle { anchors { left: parent.left; right: parent.right; top: parent.top } height: 1; color: C.line2 }
                Row {
                    id: itemRow
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                    spacing: 10
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        kind: item.modelData.icon; size: 16; stroke: 1.8
                        color: item.modelData.tone === "part" ? "#B8740B" : C.primary
                    }
                    Column {
                        width: parent.width - 26
                        spacing: 1
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignLeft
                            textFormat: Text.PlainText
                            text: item.modelData.title
                            color: C.ink
                            font: Font.plex(12.5, Font.Bold)
                            elide: Text.ElideRight
                        }
                        Small { width: parent.width; textFormat: Text.PlainText; text: item.modelData.line; elide: Text.ElideRight }
                        Text {
                            visible: item.modelData.error.length > 0
                            width: parent.width
                            horizontalAlignment: Text.AlignLeft
                            textFormat: Text.PlainText
                            text: item.modelData.error
                            color: C.late
                            font: Font.plex(11, Font.Regular)
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
    }
}
