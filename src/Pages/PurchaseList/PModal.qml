import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The purchase pages' modal sheet over the kit's modal layer: a title bar with its close
// button, the body (the default content, scrolling where the window is too short for it) and a
// footer band (`footer`). The close button and Escape report `close`; the sheet never removes
// itself.
ModalLayer {
    id: root
    property string title
    property string subtitle
    property real cardWidth: 620
    default property alias body: bodyHolder.data
    property alias footer: footerRow.data
    signal close()
    onDismissed: root.close()

    Item {
        id: card
        objectName: "modalCard"
        anchors.centerIn: parent
        width: root.cardWidth
        height: Math.min(column.implicitHeight, root.height - 40)

        SoftShadow {
            anchors { fill: panel; margins: -spread }
            color: "#59050F26"
            radius: 16
            blur: 30
            dy: 16
        }
        Box { id: panel; anchors.fill: parent; radius: 16; fill: "white" }

        Column {
            id: column
            width: parent.width
            Item {
                id: head
                width: parent.width
                implicitHeight: titles.implicitHeight + 32
                Column {
                    id: titles
                    anchors { left: parent.left; leftMargin: 20; right: closeButton.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
                    spacing: 2
                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: root.title
                        color: C.ink
                        font: Font.plex(16, Font.Bold)
                    }
                    Text {
                        objectName: "modalSubtitle"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: root.subtitle
                        color: C.muted
                        font: Font.plex(12, Font.Regular)
                    }
                }
                Item {
                    id: closeButton
                    objectName: "modalClose"
                    width: 28; height: 28
                    anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
                    Icon { anchors.centerIn: parent; kind: "x"; size: 18; color: C.muted; stroke: 1.8 }
                    KeyTap { anchors.fill: parent; onActivated: root.close() }
                }
                Divider1 { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } }
            }
            // The body scrolls in what the title and the footer leave of a short window, so the
            // footer's buttons always stand inside it.
            Flickable {
                id: body
                objectName: "modalBody"
                width: parent.width
                height: Math.max(0, Math.min(contentHeight, root.height - 40 - head.height - foot.height))
                contentHeight: bodyHolder.childrenRect.height + 32
                clip: true
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AlwaysOn; visible: body.contentHeight > body.height }
                Item {
                    id: bodyHolder
                    x: 20; y: 16
                    width: body.width - 40
                    height: childrenRect.height
                }
            }
            Item {
                id: foot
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
