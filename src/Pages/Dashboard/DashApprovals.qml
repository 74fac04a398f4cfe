import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The requests waiting for the user's decision: the server's count of them all, the first
// three with their kind, title, amount and origin, and a reject and an approve button on each.
// The buttons wait while the page works, so a double click decides once; a decided row stays
// until the reload that follows the decision drops it.
Card {
    id: root

    required property var m
    readonly property real need: column.implicitHeight + 30

    objectName: "dashApprovals"
    radius: 14

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 18; rightMargin: 18; topMargin: 15 }
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            H3 { Layout.fillWidth: true; elide: Text.ElideRight; text: "بانتظار اعتمادك" }
            StatusBadge { objectName: "dashPending"; status: "gold"; text: root.m.pending }
        }
        Muted {
            objectName: "dashNoApprovals"
            visible: root.m.approvalRows.length === 0
            Layout.fillWidth: true
            Layout.topMargin: 20
            Layout.bottomMargin: 20
            horizontalAlignment: Text.AlignHCenter
            size: 12.5
            text: "لا توجد طلبات معلّقة"
        }
        Stack {
            Layout.fillWidth: true
            Layout.topMargin: 13
            visible: root.m.approvalRows.length > 0
            spacing: 18
            Repeater {
                // At most three rows.
                model: root.m.approvalRows
                RowLayout {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "dashApproval" + index
                    // The amount leads the second line when the first cannot hold the name whole
                    // beside it: the request's name reads, and the amount stays whole.
                    readonly property bool amountBelow: modelData.amount.length > 0
                        && nameMetrics.advanceWidth + amountMetrics.advanceWidth > root.width - 36 - 34 - 22 - decide.width
                    spacing: 0
                    TextMetrics { id: nameMetrics; font: Font.plex(13, Font.SemiBold); text: row.modelData.name }
                    TextMetrics { id: amountMetrics; font: Font.plex(13, Font.SemiBold); text: row.modelData.amount }
                    Box {
                        Layout.alignment: Qt.AlignVCenter
                        implicitWidth: 34
                        implicitHeight: 34
                        radius: 10
                        fill: C.blue100
                        Icon {
                            objectName: "dashApprovalIcon"
                            anchors.centerIn: parent
                            kind: row.modelData.icon
                            size: 16
                            color: C.primary
                            stroke: 1.8
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: 11
                        Layout.rightMargin: 11
                        spacing: 0
                        // One line: the title cut before its amount is.
                        // Placed by hand: a row layout kept the amount's place after the
                        // amount moved to the second line.
                        Item {
                            Layout.fillWidth: true
                            implicitHeight: title.implicitHeight
                            Text {
                                id: title
                                objectName: "dashApprovalTitle"
                                // The server's name, digits and all: it gives way on its one line.
                                property bool figure: false
                                // Beside its amount, a little smaller rather than cut while it
                                // fits; alone on its line, at its own size.
                                fontSizeMode: row.amountBelow ? Text.FixedSize : Text.HorizontalFit
                                minimumPixelSize: 10
                                anchors.left: parent.left
                                width: Math.max(1, Math.min(nameMetrics.advanceWidth + 1, parent.width - (amount.visible ? amount.implicitWidth : 0)))
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                text: row.modelData.name
                                color: C.ink
                                font: Font.plex(13, Font.SemiBold)
                            }
                            Text {
                                id: amount
                                objectName: "dashApprovalAmount"
                                anchors.left: title.right
                                visible: text.length > 0 && !row.amountBelow
                                textFormat: Text.PlainText
                                text: row.modelData.amount
                                color: C.ink
                                font: Font.plex(13, Font.SemiBold)
                            }
                        }
                        Small {
                            objectName: "dashApprovalSub"
                            // The server's name, digits and all: it gives way on its one line.
                            property bool figure: false
                            // A little smaller rather than cut, while it fits.
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 10
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            text: row.amountBelow ? row.modelData.subWithAmount : row.modelData.sub
                        }
                    }
                    Row {
                        id: decide
                        Layout.alignment: Qt.AlignVCenter
                        spacing: 6
                        SquareButton {
                            objectName: "dashReject"
                            icon: "x"
                            kind: "danger"
                            help: "رفض"
                            enabled: !root.m.isBusy
                            onClicked: root.m.decideAt(row.index, false)
                        }
                        SquareButton {
                            objectName: "dashApprove"
                            icon: "check"
                            kind: "primary"
                            help: "اعتماد"
                            enabled: !root.m.isBusy
                            onClicked: root.m.decideAt(row.index, true)
                        }
                    }
                }
            }
        }
    }
}
