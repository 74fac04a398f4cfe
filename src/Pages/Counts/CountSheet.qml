import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.UI

// The frame of the counts page's two sheets over the kit's modal layer: the header with its
// icon, titles and close button, the body (the default content), which scrolls beyond 560
// points, and the footer band (`footer`). The close button and Escape report `close`; a click
// on the backdrop does nothing. The sheet never removes itself.
ModalLayer {
    id: root

    property string icon
    property string title
    property string subtitle
    property real cardWidth: 620
    default property alias content: bodyHolder.data
    property alias footer: footerRow.data
    signal close()

    backdrop: "#660B1A33"   // #0B1A33 at 40 %
    onDismissed: root.close()

    Item {
        id: card
        objectName: "sheetCard"
        anchors.centerIn: parent
        width: root.cardWidth
        height: Math.min(column.implicitHeight, root.height - 40)

        SoftShadow {
            anchors { fill: panel; margins: -spread }
            color: "#2E000000"   // black at 18 %
            radius: 16
            blur: 24
            dy: 10
        }
        Box { id: panel; anchors.fill: parent; radius: 16; fill: "white" }

        Column {
            id: column
            width: parent.width

            Item {
                width: parent.width
                implicitHeight: head.implicitHeight + 32
                RowLayout {
                    id: head
                    anchors { left: parent.left; right: parent.right; leftMargin: 20; rightMargin: 20; verticalCenter: parent.verticalCenter }
                    spacing: 12
                    IconBox { kind: root.icon; fg: C.primary; bg: C.blue100; size: 40; icon: 20; radius: 12 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        Text {
                            objectName: "sheetTitle"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: root.title
                            color: C.ink
                            font: Font.plex(16.5, Font.Bold)
                            horizontalAlignment: Text.AlignLeft
                        }
                        Text {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: root.subtitle
                            color: C.muted
                            font: Font.plex(11.5, Font.Regular)
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    Item {
                        objectName: "sheetClose"
                        implicitWidth: 28; implicitHeight: 28
                        Icon { anchors.centerIn: parent; kind: "x"; size: 18; color: C.muted; stroke: 1.8 }
                        KeyTap { anchors.fill: parent; onActivated: root.close() }
                    }
                }
                Divider1 { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } }
            }

            Flickable {
                id: body
                objectName: "sheetBody"
                width: parent.width
                // Grows with the content up to 560 points (less in a short window), then scrolls.
                height: Math.min(contentHeight, 560, Math.max(120, root.height - 40 - 150))
                contentHeight: bodyHolder.height + 20
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AlwaysOn; visible: body.contentHeight > body.height }
                Item {
                    id: bodyHolder
                    x: 20; y: 4
                    width: body.width - 40
                    height: childrenRect.height
                }
            }

            Item {
                width: parent.width
                implicitHeight: footerRow.implicitHeight + 28
                // The band keeps the card's lower corners round.
                Box { anchors.fill: parent; radius: 16; fill: C.surface2 }
                Rectangle { width: parent.width; height: parent.height / 2; color: C.surface2 }
                Divider1 { anchors { left: parent.left; right: parent.right; top: parent.top } }
                RowLayout {
                    id: footerRow
                    anchors { left: parent.left; right: parent.right; leftMargin: 20; rightMargin: 20; verticalCenter: parent.verticalCenter }
                    spacing: 8
                }
            }
        }
    }
}
