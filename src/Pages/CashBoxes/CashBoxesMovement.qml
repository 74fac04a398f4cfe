import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// One movement of the picked box, seen from its side: title (with the waiting badge), number
// and meta line, and the signed amount read left to right.
Item {
    id: root
    property var r: ({})
    implicitHeight: row.implicitHeight + 18

    Rectangle { anchors { left: parent.left; right: parent.right; top: parent.top } height: 1; color: C.line2 }

    RowLayout {
        id: row
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 16; rightMargin: 16 }
        spacing: 8
        ColumnLayout {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 0
            // The badge follows the title; the title gives way to what the badge leaves.
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                implicitHeight: Math.max(title.implicitHeight, pending.visible ? pending.implicitHeight : 0)
                Text {
                    id: title
                    objectName: "movementTitle"
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    width: Math.max(0, Math.min(implicitWidth, parent.width - (pending.visible ? pending.width + 7 : 0)))
                    textFormat: Text.PlainText
                    text: root.r.title || ""
                    color: C.ink
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                    font: Font.plex(13, Font.DemiBold)
                }
                StatusBadge {
                    id: pending
                    objectName: "movementPending"
                    anchors { left: title.right; leftMargin: 7; verticalCenter: parent.verticalCenter }
                    visible: root.r.status === "Pending"
                    status: "Pending"
                    dot: true
                }
            }
            Small {
                objectName: "movementMeta"
                Layout.fillWidth: true
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.r.noMeta || ""
            }
        }
        Row {
            objectName: "movementAmount"
            LayoutMirroring.enabled: false
            spacing: 2
            Text { textFormat: Text.PlainText; text: root.r.sign || ""; color: root.r.amountColor || C.ink; font: Font.plex(13, Font.Bold) }
            // The amount reads whole; a currency label from the server past half the row elides.
            Text {
                objectName: "movementAmountText"
                width: Math.min(implicitWidth, row.width / 2)
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                text: root.r.amountText || ""
                color: root.r.amountColor || C.ink
                font: Font.plex(13, Font.Bold)
            }
        }
    }
}
