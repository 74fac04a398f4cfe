import Teravo.UI
import QtQuick
import Teravo.UI

// The note cell: the disagreement chip, then the first of the recount button, the recount
// already asked, the pointer to the serial block, a counter's note, or the balance now.
Item {
    id: root

    property var row: ({})

    signal recount()

    implicitWidth: content.implicitWidth + 24

    Row {
        id: content
        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
        width: Math.min(implicitWidth, parent.width - 24)
        spacing: 8
        clip: true

        Rectangle {
            id: disagree
            objectName: "disagreeChip"
            visible: root.row.disagree === true
            anchors.verticalCenter: parent.verticalCenter
            width: chip.implicitWidth + 16
            height: chip.implicitHeight + 4
            radius: height / 2
            color: Color.hex("#FBF1DE")
            Row {
                id: chip
                anchors.centerIn: parent
                spacing: 4
                Icon { anchors.verticalCenter: parent.verticalCenter; kind: "split"; size: 12; stroke: 1.8; color: Color.hex("#B8740B") }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: "اختلاف"
                    color: Color.hex("#B8740B")
                    font: Font.plex(11.5, Font.SemiBold)
                }
            }
        }

        QButton {
            objectName: "lineRecount"
            visible: root.row.noteKind === "recount"
            anchors.verticalCenter: parent.verticalCenter
            kind: "ghost"
            leadingPadding: 4
            trailingPadding: 4
            topPadding: 2
            bottomPadding: 2
            spacing: 4
            onClicked: root.recount()
            Hand { }
            Icon { anchors.verticalCenter: parent.verticalCenter; kind: root.row.noteIcon || "rotate-ccw"; size: 13; stroke: 1.8; color: C.primary }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: root.row.noteKind === "recount" ? root.row.noteText : ""
                color: C.primary
                font: Font.plex(12, Font.SemiBold)
            }
        }

        Row {
            visible: root.row.noteKind === "serials"
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "scan-barcode"; size: 13; stroke: 1.8; color: C.primary }
            Text {
                objectName: "serialsPointer"
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: root.row.noteKind === "serials" ? root.row.noteText : ""
                color: C.primary
                font: Font.plex(12, Font.SemiBold)
            }
        }

        Text {
            objectName: "noteText"
            visible: root.row.noteKind === "recounted" || root.row.noteKind === "note" || root.row.noteKind === "moved"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: visible ? root.row.noteText : ""
            color: root.row.noteKind === "note" ? C.ink2 : C.muted
            font: Font.plex(root.row.noteKind === "note" ? 12 : 11.5, Font.Regular)
            maximumLineCount: 1
            // A long note gives way with an ellipsis rather than be cut by the cell.
            width: Math.max(0, Math.min(implicitWidth, root.width - 24 - (disagree.visible ? disagree.width + content.spacing : 0)))
            elide: Text.ElideRight
        }
    }
}
