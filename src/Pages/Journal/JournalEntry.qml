import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// One journal entry: number, description and meta line, status and total; under them its
// account lines, each amount in its own column. A cancelled entry is dimmed, its rule is not.
Item {
    id: root
    property var entry: ({})
    property real moneyWidth: 110

    implicitHeight: body.implicitHeight + 20

    Column {
        id: body
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16; topMargin: 10 }
        spacing: 6
        opacity: root.entry.cancelled ? 0.45 : 1

        Cols {
            id: head
            width: parent.width
            spec: "Auto,*,Auto"
            alignment: Qt.AlignVCenter

            // The number takes its own width up to a quarter of the row; past it (a number
            // from the server of any length) it ends in an ellipsis, and the description and
            // the total keep their places.
            Item {
                implicitWidth: Math.min(no.implicitWidth, head.width / 4)
                implicitHeight: no.implicitHeight
                Text {
                    id: no
                    objectName: "entryNo"
                    width: parent.width
                    textFormat: Text.PlainText
                    text: root.entry.no
                    color: C.primary
                    font: Font.plex(13, Font.Bold)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Item {
                implicitHeight: texts.implicitHeight
                Column {
                    id: texts
                    anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                    Text {
                        objectName: "entryDescription"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: root.entry.description
                        color: C.ink
                        font: Font.plex(13, Font.DemiBold)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignLeft
                    }
                    Small {
                        objectName: "entryMeta"
                        width: parent.width
                        text: root.entry.meta
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
            Row {
                id: badge
                spacing: 8
                // A status is a word; a code from the server of any length elides here.
                StatusBadge {
                    objectName: "entryStatus"
                    anchors.verticalCenter: parent.verticalCenter
                    maximumWidth: 120
                    status: root.entry.status
                    dot: true
                }
                Text {
                    objectName: "entryTotal"
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: root.entry.total
                    color: C.ink
                    font: Font.plex(13, Font.Bold)
                }
            }
        }

        Column {
            width: parent.width
            // An entry has a handful of account lines.
            Repeater {
                model: root.entry.lines
                Rectangle {
                    id: line
                    required property var modelData
                    width: parent.width
                    height: cells.implicitHeight
                    color: C.surface2
                    Cols {
                        id: cells
                        anchors.fill: parent
                        spec: "*," + root.moneyWidth + "," + root.moneyWidth
                        alignment: Qt.AlignVCenter
                        Text {
                            id: account
                            objectName: "entryLineAccount"
                            leftPadding: 10; rightPadding: 10; topPadding: 4; bottomPadding: 4
                            textFormat: Text.PlainText
                            text: line.modelData.account
                            color: C.ink2
                            font: Font.plex(12, Font.Regular)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            horizontalAlignment: Text.AlignLeft
                        }
                        Text {
                            objectName: "entryLineDebit"
                            leftPadding: 10; rightPadding: 10; topPadding: 4; bottomPadding: 4
                            textFormat: Text.PlainText
                            text: line.modelData.debit
                            color: C.ink
                            font: Font.plex(12, Font.Regular)
                            horizontalAlignment: Text.AlignRight
                        }
                        Text {
                            objectName: "entryLineCredit"
                            leftPadding: 10; rightPadding: 10; topPadding: 4; bottomPadding: 4
                            textFormat: Text.PlainText
                            text: line.modelData.credit
                            color: C.ink
                            font: Font.plex(12, Font.Regular)
                            horizontalAlignment: Text.AlignRight
                        }
                    }
                }
            }
        }
    }
    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 1
        color: C.line2
    }
}
