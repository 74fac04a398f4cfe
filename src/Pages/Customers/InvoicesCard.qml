import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The customer's invoices, cancelled ones left out; a click selects the invoice the rest of
// the file works on. The count includes the cancelled ones.
Card {
    id: root

    required property var m

    leadingPadding: 18; trailingPadding: 18; topPadding: 16; bottomPadding: 16

    ColumnLayout {
        width: parent.width
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            Text { text: "الفواتير"; color: C.ink; font: Font.plex(14.5, Font.Bold) }
            Item { Layout.fillWidth: true }
            Small { objectName: "invoiceCount"; text: root.m.invoiceCount }
        }

        PageList {
            id: cards
            Layout.fillWidth: true
            visible: count > 0
            spacing: 10
            rowHeight: 92
            model: root.m.invoiceCards
            delegate: Box {
                id: card
                required property var modelData
                required property int index
                objectName: "invoiceCard" + index
                width: ListView.view.width
                implicitHeight: body.implicitHeight + 24
                radius: 12
                fill: modelData.selected ? C.blue50 : C.surface
                stroke: modelData.selected ? C.primary : C.line
                strokeWidth: 1

                ColumnLayout {
                    id: body
                    anchors { left: parent.left; right: parent.right; top: parent.top
                              leftMargin: 14; rightMargin: 14; topMargin: 12 }
                    spacing: 0
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Item { Layout.fillWidth: true }
                        AwaitBadge { id: waitBadge; visible: card.modelData.waiting; text: "بانتظار البريد"; size: 11.5 }
                        // The server's label and number give way inside the card.
                        StatusBadge {
                            id: stateBadge
                            visible: !card.modelData.waiting
                            maximumWidth: body.width / 2
                            status: card.modelData.badge
                            text: card.modelData.label
                            dot: true
                        }
                        // The number whole while the card has room (its width rounded up: a
                        // layout rounds down, which elides); a longer one gives way.
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            Layout.maximumWidth: Math.ceil(implicitWidth)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            text: card.modelData.no
                            color: C.ink
                            font: Font.plex(13, Font.Bold)
                        }
                    }
                    Small {
                        Layout.topMargin: 2
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: card.modelData.caption
                    }
                    Bar {
                        Layout.fillWidth: true
                        Layout.topMargin: 9; Layout.bottomMargin: 6
                        implicitHeight: 7
                        value: card.modelData.progress
                        fg: C.blue500
                        bg: C.line2
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Small { text: card.modelData.paidText }
                        Item { Layout.fillWidth: true }
                        Small { text: card.modelData.countText }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.m.selectInvoice(card.modelData.id)
                }
            }
        }
    }
}
