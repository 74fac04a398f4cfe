import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// The serial block under a review line: the serials nobody scanned (six at most, then how many
// more) and every serial scanned that the shop does not hold, each with its note.
Item {
    id: root

    property var row: ({})

    implicitHeight: visible ? block.implicitHeight + 10 : 0

    // A stack, not a column: its rows take its width, so they start at the leading edge.
    Stack {
        id: block
        anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; top: parent.top }
        spacing: 6

        // Six at most: the model keeps the first six.
        Repeater {
            model: root.row.missing || []
            SerialChip {
                required property var modelData
                text: modelData
                fg: C.late
                bg: C.lateBg
                note: "في النظام، ولم يمسحه أحد"
            }
        }
        Small {
            objectName: "missingMore"
            visible: text.length > 0
            text: root.row.missingMore || ""
        }
        // Units of one item scanned in one shop: as many as the shop holds, no more.
        Repeater {
            model: root.row.extra || []
            SerialChip {
                required property var modelData
                text: modelData.text
                fg: C.due
                bg: Color.hex("#E7EEFD")
                note: modelData.note
            }
        }
    }
}
