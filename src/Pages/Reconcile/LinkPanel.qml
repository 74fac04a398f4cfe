import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// Linking a line by hand: the line, a customer search and the customers found, each with its
// link button (off while a link is posted).
Card {
    id: root

    required property var m

    implicitHeight: content.implicitHeight + 24

    Box { anchors.fill: parent; radius: 14; stroke: C.gold; strokeWidth: 1 }

    // The panel takes the keyboard at its search as it opens, opened by a click or by a key;
    // Escape closes it.
    FormScope {
        anchors.fill: parent
        first: search
        onCancel: root.m.closeLink()

        ColumnLayout {
            id: content
            anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16; topMargin: 12 }
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                Row {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        id: title
                        objectName: "linkTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width - (issue.visible ? issue.width + 8 : 0))
                        textFormat: Text.PlainText
                        text: root.m.linkTitle
                        color: C.ink
                        font: Font.plex(13, Font.Bold)
                        elide: Text.ElideRight
                    }
                    StatusBadge {
                        id: issue
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.m.linkIssue.length > 0
                        status: "Excess"
                        text: root.m.linkIssue
                        dot: true
                    }
                }
                TextLink {
                    objectName: "linkCancel"
                    small: true
                    onClicked: root.m.closeLink()
                    text: "إلغاء"
                }
            }

            Field {
                id: search
                objectName: "linkSearch"
                Layout.fillWidth: true
                placeholder: "ابحث عن العميل بالاسم أو رقم الحساب البريدي"
                minHeight: 38
                size: 13
                text: root.m.linkQuery
                onEdited: (t) => root.m.linkQuery = t
            }

            // At most six customers.
            Column {
                Layout.fillWidth: true
                spacing: 4
                Repeater {
                    model: root.m.linkResults
                    delegate: QButton {
                        id: result
                        required property var modelData
                        objectName: "linkResult_" + modelData.index
                        width: parent ? parent.width : 0
                        enabled: !root.m.linkBusy
                        onClicked: root.m.linkTo(modelData.index)
                        Item {
                            width: result.width - result.leadingPadding - result.trailingPadding
                            height: name.implicitHeight
                            Row {
                                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                                Text { id: name; textFormat: Text.PlainText; text: result.modelData.fullName; color: C.ink; font: Font.plex(13, Font.DemiBold) }
                                Text { textFormat: Text.PlainText; text: result.modelData.rest; color: C.ink; font: Font.plex(13, Font.Regular) }
                            }
                            Text {
                                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                text: "ربط"
                                color: C.primary
                                font: Font.plex(13, Font.Bold)
                            }
                        }
                    }
                }
            }
        }
    }
}
