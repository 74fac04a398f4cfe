import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// One customer file of the review queue; a click anywhere, or its "مراجعة" button, opens it.
TR {
    id: root

    property string spec
    property var row: ({})

    signal open()

    height: 64
    action: () => root.open()

    Cols {
        anchors.fill: parent
        spec: root.spec
        alignment: Qt.AlignVCenter

        Item {
            implicitHeight: 64
            RowLayout {
                anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
                spacing: 10
                Avatar { text: root.row.initials; size: 36; fg: C.primary; bg: C.blue100; font: 13 }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    spacing: 1
                    Text {
                        textFormat: Text.PlainText
                        objectName: "queueName"
                        Layout.fillWidth: true
                        text: root.row.fullName
                        color: C.ink
                        font: Font.plex(13, Font.Bold)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignLeft
                    }
                    Small {
                        objectName: "queueMeta"
                        Layout.fillWidth: true
                        text: root.row.meta
                        // One line: its column keeps the room for it, and only a server's
                        // overlong shop or name gives way.
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }
        }
        Item {
            implicitHeight: 64
            ColumnLayout {
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 12; rightMargin: 12 }
                spacing: 2
                StatusBadge {
                    objectName: "queueBadge"
                    status: root.row.review
                    text: root.row.reviewLabel === null || root.row.reviewLabel === undefined ? undefined : root.row.reviewLabel
                    dot: true
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: root.row.reviewNote
                    color: C.muted
                    font: Font.plex(11.5, Font.Regular)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
        Item {
            implicitHeight: 64
            ColumnLayout {
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 12; rightMargin: 28 }
                spacing: 5
                Text {
                    textFormat: Text.PlainText
                    objectName: "queueDocs"
                    Layout.alignment: Qt.AlignRight
                    LayoutMirroring.enabled: false
                    text: root.row.docs
                    color: C.ink
                    font: Font.plex(13, Font.SemiBold)
                }
                Bar {
                    Layout.fillWidth: true
                    implicitHeight: 6
                    value: root.row.docsValue
                    fg: C.ok
                    bg: C.line2
                }
            }
        }
        Item {
            implicitHeight: 64
            Row {
                objectName: "queueReading"
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                spacing: 6
                CountPill { anchors.verticalCenter: parent.verticalCenter; visible: root.row.high.length > 0; text: root.row.high; fg: C.late; bg: C.lateBg }
                CountPill { anchors.verticalCenter: parent.verticalCenter; visible: root.row.medium.length > 0; text: root.row.medium; fg: C.part; bg: C.partBg }
                CountPill { anchors.verticalCenter: parent.verticalCenter; visible: root.row.noFindings; text: "لا مؤشرات"; fg: C.ok; bg: C.okBg }
                Text {
                    visible: root.row.notRead
                    anchors.verticalCenter: parent.verticalCenter
                    text: "لم تُقرأ بعد"
                    color: C.muted
                    font: Font.plex(11.5, Font.Regular)
                }
            }
        }
        Item {
            implicitHeight: 64
            QButton {
                id: review
                objectName: "queueOpen"
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 12; rightMargin: 12 }
                small: true
                stretch: true
                onClicked: root.open()
                Text { text: "مراجعة"; color: review.fg; font: review.font }
            }
        }
    }
}
