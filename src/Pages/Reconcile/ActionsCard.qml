import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// What the office must take up with the post this month: one card per action group, each with
// its count and the button that opens its customer list.
Card {
    id: root

    required property var m

    objectName: "actionsCard"
    implicitHeight: content.implicitHeight

    ColumnLayout {
        id: content
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.topMargin: 14; Layout.bottomMargin: 4
            implicitHeight: heading.implicitHeight
            H3 { id: heading; anchors { left: parent.left; leftMargin: 16 } text: "أوامر تحتاج إجراء لدى البريد" }
            // The file's month in the room the heading leaves; a long one ends in an ellipsis.
            Small {
                anchors { right: parent.right; rightMargin: 16; verticalCenter: heading.verticalCenter }
                width: Math.min(implicitWidth, Math.max(0, parent.width - 16 - heading.width - 12 - 16))
                elide: Text.ElideRight
                text: "من ملف " + root.m.label
            }
        }
        // A month has a handful of action groups.
        Column {
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 12; Layout.bottomMargin: 12
            spacing: 10
            Repeater {
                model: root.m.actionCards
                delegate: Item {
                    id: card
                    required property var modelData
                    objectName: "actionCard_" + modelData.index
                    width: parent ? parent.width : 0
                    implicitHeight: body.implicitHeight + 22
                    Box { anchors.fill: parent; radius: 12; fill: C.surface; stroke: C.line; strokeWidth: 1 }
                    ColumnLayout {
                        id: body
                        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 13; rightMargin: 13; topMargin: 11 }
                        spacing: 0
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 10
                            IconBox { kind: card.modelData.badgeIcon; fg: C[card.modelData.fg]; bg: C[card.modelData.bg]; size: 32; icon: 16; radius: 9 }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0
                                Text { Layout.fillWidth: true; textFormat: Text.PlainText; text: card.modelData.title; color: C.ink; font: Font.plex(13, Font.Bold); elide: Text.ElideRight }
                                Text { Layout.fillWidth: true; textFormat: Text.PlainText; text: card.modelData.subtitle; color: C.muted; font: Font.plex(11.5, Font.Regular); elide: Text.ElideRight }
                            }
                            Text {
                                objectName: "actionCount"
                                Layout.leftMargin: 6
                                textFormat: Text.PlainText
                                text: card.modelData.count
                                color: C[card.modelData.fg]
                                font: Font.plex(19, Font.Bold)
                            }
                        }
                        Text {
                            Layout.fillWidth: true
                            Layout.topMargin: 7
                            Layout.bottomMargin: 8
                            textFormat: Text.PlainText
                            text: card.modelData.detail
                            wrapMode: Text.Wrap
                            color: C.ink2
                            font: Font.plex(11.5, Font.Regular)
                        }
                        // As wide as its label, down to the card's width, where a longer label
                        // ends in an ellipsis.
                        Item {
                            id: buttonBox
                            Layout.fillWidth: true
                            Layout.maximumWidth: Math.ceil(implicitWidth)
                            implicitWidth: card.modelData.late ? lateButton.implicitWidth : plainButton.implicitWidth
                            implicitHeight: card.modelData.late ? lateButton.implicitHeight : plainButton.implicitHeight
                            Item {
                                id: lateButton
                                width: Math.min(implicitWidth, buttonBox.width)
                                height: implicitHeight
                                objectName: "actionOpen"
                                visible: card.modelData.late
                                enabled: card.modelData.enabled
                                opacity: enabled ? 1 : 0.4
                                // The whole label counts, not the shortened one.
                                implicitWidth: lateIcon.implicitWidth + lateRow.spacing + Math.ceil(lateText.implicitWidth) + 20
                                implicitHeight: lateRow.implicitHeight + 10
                                Box { anchors.fill: parent; radius: 8; fill: C.late }
                                Row {
                                    id: lateRow
                                    anchors.centerIn: parent
                                    spacing: 6
                                    Icon { id: lateIcon; anchors.verticalCenter: parent.verticalCenter; kind: card.modelData.buttonIcon; size: 14; color: "white"; stroke: 1.8 }
                                    Text {
                                        id: lateText
                                        width: Math.min(implicitWidth, Math.max(0, lateButton.width - 20 - lateIcon.width - lateRow.spacing))
                                        elide: Text.ElideRight
                                        textFormat: Text.PlainText; text: card.modelData.buttonLabel; color: "white"; font: Font.plex(12, Font.DemiBold)
                                    }
                                }
                                KeyTap {
                                    anchors.fill: parent
                                    cursorShape: parent.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                                    onActivated: root.m.openAction(card.modelData.index)
                                }
                            }
                            IconButton {
                                id: plainButton
                                objectName: "actionOpen"
                                width: Math.min(implicitWidth, buttonBox.width)
                                visible: !card.modelData.late
                                enabled: card.modelData.enabled
                                small: true
                                title: card.modelData.buttonLabel
                                icon: card.modelData.buttonIcon
                                iconSize: 14
                                onClicked: root.m.openAction(card.modelData.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
