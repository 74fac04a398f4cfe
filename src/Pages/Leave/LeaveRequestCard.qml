import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// One request: its icon box, the type and employee with the status badge, the time line, the
// meta line, and the decision buttons while it waits for a decision the user may take.
Card {
    id: root

    required property var row
    property bool working: false
    signal decided(bool approve)

    implicitHeight: content.implicitHeight + 24

    RowLayout {
        id: content
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16; topMargin: 12 }
        spacing: 0
        IconBox { Layout.alignment: Qt.AlignTop; kind: root.row.icon; fg: C.primary; bg: C.blue100; size: 40; icon: 18; radius: 12 }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                FitText {
                    objectName: "leaveTitle"
                    text: root.row.title
                    color: C.ink
                    font: Font.plex(13.5, Font.Bold)
                }
                StatusBadge { objectName: "leaveStatus"; status: root.row.status; dot: true }
                Item { Layout.fillWidth: true }
            }
            Text {
                objectName: "leaveWhen"
                Layout.fillWidth: true
                Layout.topMargin: 3
                textFormat: Text.PlainText
                text: root.row.when
                color: C.ink2
                font: Font.plex(13, Font.Regular)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Small {
                objectName: "leaveMeta"
                Layout.fillWidth: true
                Layout.topMargin: 2
                text: root.row.meta
                wrapMode: Text.Wrap
            }
        }
        Row {
            objectName: "leaveDecision"
            visible: root.row.decides
            Layout.alignment: Qt.AlignVCenter
            spacing: 8
            IconButton {
                objectName: "leaveReject"
                kind: "danger"; icon: "x"; iconSize: 14; title: "رفض"
                enabled: !root.working
                onClicked: root.decided(false)
            }
            IconButton {
                objectName: "leaveApprove"
                kind: "primary"; icon: "check"; iconSize: 14; title: "اعتماد"
                enabled: !root.working
                onClicked: root.decided(true)
            }
        }
    }
}
