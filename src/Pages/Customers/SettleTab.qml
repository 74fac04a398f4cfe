import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The after-sale settlements requested on the customer's invoices, as a timeline.
Margin {
    id: root

    required property var m

    topMargin: 18; bottomMargin: 18; leadingMargin: 18; trailingMargin: 18

    ColumnLayout {
        width: parent.width
        spacing: 12
        Muted {
            objectName: "noSettlements"
            visible: root.m.settlementRows.length === 0
            size: 12.5
            text: "لا توجد عمليات ما بعد البيع لهذا العميل."
        }
        PageList {
            id: settlements
            Layout.fillWidth: true
            visible: count > 0
            spacing: 12
            rowHeight: 60
            model: root.m.settlementRows
            delegate: RowLayout {
                id: entry
                required property var modelData
                required property int index
                objectName: "settleRow" + index
                width: ListView.view.width
                spacing: 0
                TimelineEntry {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    color: C.gold600
                    // The kind and its state give way to the card; the effect and the line wrap.
                    // On anchors, not in a row layout: Qt 6.4's row layout can keep the width it
                    // measured for a text that changes before its first pass, and the kind then
                    // runs under the badge.
                    Item {
                        Layout.fillWidth: true
                        implicitHeight: Math.max(kind.implicitHeight, badge.implicitHeight)
                        // The one part that stretches, up to its whole width: it gives way
                        // only to the badge.
                        Text {
                            id: kind
                            textFormat: Text.PlainText
                            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                            width: Math.max(0, Math.min(implicitWidth, parent.width - badge.width - 8))
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            horizontalAlignment: Text.AlignLeft
                            text: entry.modelData.kind
                            color: C.ink
                            font: Font.plex(13, Font.Bold)
                        }
                        StatusBadge {
                            id: badge
                            anchors { left: kind.right; leftMargin: 8; verticalCenter: parent.verticalCenter }
                            status: entry.modelData.status
                            dot: true
                            maximumWidth: entry.width / 3
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: entry.modelData.effect
                        color: C.ink2
                        font: Font.plex(13, Font.Regular)
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    // The request's number is Latin: a right-to-left mark keeps it first, at the right.
                    // A long reason wraps: the line's number and date are never cut.
                    Small { objectName: "settleLine"; Layout.fillWidth: true; wrapMode: Text.Wrap; text: entry.modelData.line }
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.alignment: Qt.AlignTop
                    text: entry.modelData.amount
                    color: C.ink
                    font: Font.plex(13, Font.Bold)
                }
            }
        }
    }
}
