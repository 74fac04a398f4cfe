import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// One after-sale request: the kind's icon, the title that opens the customer's file with the
// status, the reason, the effect and the request's facts, the amount, and print and the
// decisions. Texts come from AfterSaleModel.rowOf.
Item {
    id: root

    required property var m
    required property var r
    required property int row
    readonly property bool deciding: Lists.own(m.deciding).indexOf(r.id) >= 0

    implicitHeight: line.implicitHeight + 24
    height: implicitHeight

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 1
        color: C.line2
    }

    RowLayout {
        id: line
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 16; rightMargin: 16 }
        spacing: 0

        Box {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 38; implicitHeight: 38
            radius: 11
            fill: C.blue50
            Icon { anchors.centerIn: parent; kind: root.r.icon; size: 18; color: C.primary; stroke: 1.8 }
        }

        // Takes the width the amount and the actions leave; long texts wrap inside it. A stack,
        // not a column layout: a layout takes a wrapped text's height before the text has its
        // width, and a reason or effect of many lines ran over the rows below.
        Stack {
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.minimumWidth: 0
            Layout.leftMargin: 12; Layout.rightMargin: 12
            spacing: 2

            RowLayout {
                spacing: 8
                // As wide as the title reads, giving way with an ellipsis to the badge; a click,
                // Space or Return opens the customer's file.
                FitText {
                    id: title
                    objectName: "requestTitle"
                    text: root.r.title
                    color: C.ink
                    font: Font.plex(13.5, Font.Bold)
                    KeyTap {
                        anchors.fill: parent
                        ringRadius: 4
                        onActivated: root.m.openCustomer(root.row)
                    }
                }
                StatusBadge { objectName: "requestStatus"; status: root.r.status; dot: true }
                Item { Layout.fillWidth: true }
            }
            Text {
                textFormat: Text.StyledText
                objectName: "requestReason"
                text: root.r.reasonLine
                color: C.ink2
                font: Font.plex(13, Font.Regular)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            // The chip is as wide as its text's longest line; a long text wraps in the column.
            Item {
                objectName: "requestEffect"
                implicitHeight: effect.contentHeight + 8
                Rectangle {
                    anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
                    width: Math.min(effect.contentWidth, effect.width) + 16
                    radius: 8
                    color: C.gold100
                }
                Text {
                    id: effect
                    textFormat: Text.PlainText
                    anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 8; rightMargin: 8; topMargin: 4 }
                    text: root.r.effect
                    color: C.gold600
                    font: Font.plex(12, Font.Regular)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "requestMeta"
                text: root.r.meta
                color: C.muted
                font: Font.plex(11.5, Font.Regular)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "requestAmount"
            Layout.leftMargin: 12; Layout.rightMargin: 12
            text: root.r.amount
            color: C.ink
            font: Font.plex(17, Font.Bold)
        }

        Row {
            spacing: 6
            SquareButton {
                objectName: "requestPrint"
                kind: "normal"
                icon: "printer"
                help: "طباعة"
                onClicked: root.m.printAt(root.row)
            }
            QButton {
                id: reject
                objectName: "requestReject"
                visible: root.r.pending && root.m.canApprove
                enabled: !root.deciding
                kind: "danger"
                small: true
                onClicked: root.m.decideAt(root.row, false)
                Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: "رفض"; color: reject.fg; font: reject.font }
            }
            IconButton {
                objectName: "requestApprove"
                visible: root.r.pending && root.m.canApprove
                enabled: !root.deciding
                kind: "primary"
                small: true
                title: "اعتماد"
                icon: "check"
                iconSize: 13
                onClicked: root.m.decideAt(root.row, true)
            }
        }
    }
}
