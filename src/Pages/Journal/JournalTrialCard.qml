import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The month's trial balance as the server computed it, with the two totals.
Card {
    id: root
    property var m
    property real moneyWidth: 95
    readonly property string spec: "*," + moneyWidth + "," + moneyWidth

    implicitHeight: column.implicitHeight
    clip: true

    Column {
        id: column
        width: parent.width

        Column {
            width: parent.width
            topPadding: 14
            bottomPadding: 8
            leftPadding: 16
            rightPadding: 16
            H3 { width: parent.width - 32; text: "ميزان المراجعة للشهر" }
            Small { width: parent.width - 32; text: "مجموع الحركة المرحّلة لكل حساب" }
        }
        TableHead {
            width: parent.width
            spec: root.spec
            titles: ["الحساب", "مدين", "دائن"]
        }
        // One row per account the month moved: the chart is short.
        Repeater {
            model: root.m.trial
            Cols {
                id: trialRow
                required property var modelData
                required property int index
                objectName: "trialRow" + index
                width: column.width
                // A name the column cannot hold takes a second line rather than its ellipsis.
                height: Math.max(30, account.implicitHeight + 10)
                spec: root.spec
                alignment: Qt.AlignVCenter
                Item {
                    implicitHeight: Math.max(30, account.implicitHeight + 10)
                    JournalAccountLabel {
                        id: account
                        anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                        code: trialRow.modelData.code
                        name: trialRow.modelData.name
                        separator: " "
                        size: 12
                        lines: 2
                    }
                }
                Text {
                    objectName: "trialDebitCell"
                    leftPadding: 8; rightPadding: 8
                    textFormat: Text.PlainText
                    text: trialRow.modelData.debit
                    color: C.ink
                    font: Font.plex(12, Font.Regular)
                    horizontalAlignment: Text.AlignRight
                }
                Text {
                    leftPadding: 8; rightPadding: 8
                    textFormat: Text.PlainText
                    text: trialRow.modelData.credit
                    color: C.ink
                    font: Font.plex(12, Font.Regular)
                    horizontalAlignment: Text.AlignRight
                }
            }
        }
        Divider1 { width: parent.width; color: C.line2 }
        Cols {
            width: parent.width
            height: 36
            spec: root.spec
            alignment: Qt.AlignVCenter
            Text {
                leftPadding: 12; rightPadding: 12
                textFormat: Text.PlainText
                text: "المجموع"
                color: C.ink
                font: Font.plex(13, Font.Bold)
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "trialDebit"
                leftPadding: 8; rightPadding: 8
                textFormat: Text.PlainText
                text: root.m.trialDebit
                color: C.ink
                font: Font.plex(13, Font.Bold)
                horizontalAlignment: Text.AlignRight
            }
            Text {
                objectName: "trialCredit"
                leftPadding: 8; rightPadding: 8
                textFormat: Text.PlainText
                text: root.m.trialCredit
                color: C.ink
                font: Font.plex(13, Font.Bold)
                horizontalAlignment: Text.AlignRight
            }
        }
    }
}
