import Teravo.UI
import QtQuick
import QtQuick.Controls as QC
import Teravo.UI

// A count cell of the review: "—" without a count; else the counter's initials, the quantity,
// the counter and the time, as one button that takes this count as the approved quantity.
Item {
    id: root

    property var cell: ({ has: false })
    property bool open: false

    signal picked()

    // Its whole content; in a narrower column the counter and the time give way first.
    implicitWidth: cell.has ? 26 + qty.implicitWidth + Math.max(by.implicitWidth, time.implicitWidth) + 2 * content.spacing + 24 : 40
    readonly property real nameRoom: Math.max(0, width - 24 - 26 - qty.implicitWidth - 2 * content.spacing)

    Text {
        visible: !root.cell.has
        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
        textFormat: Text.PlainText
        text: "—"
        color: C.muted
        font: Font.plex(13, Font.Regular)
    }

    QButton {
        id: button
        objectName: root.objectName + "Button"
        visible: root.cell.has
        anchors { left: parent.left; leftMargin: 6; verticalCenter: parent.verticalCenter }
        width: Math.min(implicitWidth, parent.width - 12)
        clip: true
        kind: "ghost"
        leadingPadding: 6
        trailingPadding: 6
        topPadding: 4
        bottomPadding: 4
        enabled: root.open
        onClicked: root.picked()

        Tip {
            shown: button.hovered && root.cell.has && String(root.cell.tip).length > 0
            text: root.cell.has ? root.cell.tip : ""
            wait: 500
        }

        Row {
            id: content
            spacing: 7
            Avatar {
                anchors.verticalCenter: parent.verticalCenter
                text: root.cell.has ? root.cell.initials : ""
                size: 26
                font: 10
                fg: root.cell.has ? Color.hex(root.cell.fg) : C.ink
                bg: root.cell.has ? Color.hex(root.cell.bg) : C.surface2
            }
            Text {
                id: qty
                objectName: root.objectName + "Qty"
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: root.cell.has ? root.cell.qty : ""
                color: root.cell.has && root.cell.amber ? Color.hex("#B8740B") : C.ink
                font: Font.plex(16, Font.Bold)
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    id: by
                    objectName: root.objectName + "By"
                    width: Math.min(implicitWidth, root.nameRoom)
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: root.cell.has ? root.cell.by : ""
                    color: C.ink2
                    font: Font.plex(11.5, Font.SemiBold)
                    maximumLineCount: 1
                }
                Text {
                    id: time
                    objectName: root.objectName + "Time"
                    width: Math.min(implicitWidth, root.nameRoom)
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: root.cell.has ? root.cell.time : ""
                    color: C.muted
                    font: Font.plex(11, Font.Regular)
                }
            }
        }
    }
}
