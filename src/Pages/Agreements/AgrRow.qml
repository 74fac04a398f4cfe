import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// One agreement of the list: name and payer, the shops (three chips and the rest as a count),
// active customers, this month's due, the last cheque and the status. The texts come ready from
// AgreementsModel::row, as the list's rows are made: a row holds few items and bindings, since a
// long list makes one for every row scrolled into sight. Its columns of lines are the kit's
// stacks, which know their height as the row is made, so the list makes only the rows it shows.
Rectangle {
    id: root

    property string spec
    required property var row
    property bool selected: false
    signal clicked()

    implicitHeight: cells.implicitHeight + 24
    height: implicitHeight
    color: selected ? C.blue50 : C.surface

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 1
        color: C.line2
    }
    KeyTap {
        anchors.fill: parent
        onActivated: root.clicked()
    }

    Cols {
        id: cells
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
        spec: root.spec
        alignment: Qt.AlignVCenter

        Item {
            implicitHeight: nameCol.implicitHeight
            Stack {
                id: nameCol
                anchors { left: parent.left; right: parent.right; leftMargin: 14; rightMargin: 14; verticalCenter: parent.verticalCenter }
                spacing: 2
                Text {
                    objectName: "agrName"
                    textFormat: Text.PlainText
                    text: root.row.name
                    color: C.ink
                    font: Font.plex(14, Font.Bold)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    textFormat: Text.PlainText
                    text: root.row.payer
                    color: C.muted
                    font: Font.plex(12, Font.Regular)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
        Item {
            implicitHeight: shopCol.implicitHeight
            Column {
                id: shopCol
                anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                spacing: 4
                Small {
                    visible: (root.row.chips || []).length === 0
                    text: "كل المحلات"
                }
                Repeater {   // bounded: three shop names and the count of the rest
                    model: root.row.chips || []
                    delegate: AgrShopChip {
                        required property var modelData
                        text: modelData
                        maxWidth: shopCol.width
                    }
                }
            }
        }
        Item {
            implicitHeight: customers.implicitHeight
            Text {
                id: customers
                anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                textFormat: Text.PlainText
                text: root.row.customers
                color: C.ink
                font: Font.plex(13.5, Font.DemiBold)
                horizontalAlignment: Text.AlignLeft
            }
        }
        Item {
            implicitHeight: due.implicitHeight
            Text {
                id: due
                objectName: "agrDue"
                anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                textFormat: Text.PlainText
                text: root.row.due
                color: C.ink
                font: Font.plex(13, Font.Bold)
                horizontalAlignment: Text.AlignLeft
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                maximumLineCount: 1
            }
        }
        Item {
            implicitHeight: chequeCol.implicitHeight
            Stack {
                id: chequeCol
                anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                spacing: 1
                // The last cheque's date and what it paid for, or a note that none came yet.
                Text {
                    textFormat: Text.PlainText
                    text: root.row.hasCheque ? root.row.chequeDate : root.row.noCheque
                    color: root.row.hasCheque ? C.ink2 : C.muted
                    font: root.row.hasCheque ? Font.plex(13, Font.Regular) : Font.plex(12.5, Font.Regular)
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    visible: root.row.hasCheque
                    textFormat: Text.PlainText
                    text: root.row.chequeMonths
                    color: C.muted
                    font: Font.plex(11.5, Font.Regular)
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
        Item {
            implicitHeight: badge.implicitHeight
            StatusBadge {
                id: badge
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                status: root.row.active ? "ok" : "grey"
                text: root.row.active ? "مفعّلة" : "موقوفة"
                dot: true
            }
        }
    }
}
