import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The review's footer under the lines: why the count cannot be approved yet, or that it is
// closed; while the task is open, the recount of every undecided line and the approval, which
// asks first. Both wait while a request runs.
Item {
    id: root

    required property var m

    implicitHeight: bar.implicitHeight + 24

    Divider1 {
        anchors { left: parent.left; right: parent.right; top: parent.top }
    }

    RowLayout {
        id: bar
        anchors { left: parent.left; right: parent.right; leftMargin: 18; rightMargin: 18; verticalCenter: parent.verticalCenter }
        spacing: 10

        Box {
            objectName: "blockReason"
            visible: root.m.blockReason.length > 0
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            implicitWidth: notice.implicitWidth + 24
            implicitHeight: notice.implicitHeight + 18
            radius: 10
            fill: Color.hex("#FBF1DE")
            stroke: Color.hex("#F1D9A6")
            strokeWidth: 1
            RowLayout {
                id: notice
                anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                spacing: 8
                Icon { kind: "split"; size: 16; stroke: 1.8; color: Color.hex("#B8740B") }
                Text {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    textFormat: Text.PlainText
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    text: root.m.blockReason
                    color: Color.hex("#7A5E1E")
                    font: Font.plex(12.5, Font.Regular)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
        FitText {
            objectName: "closedNote"
            visible: text.length > 0
            font: Font.plex(12.5, Font.Regular)
            color: C.muted
            text: root.m.closedNote
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
            visible: root.m.blockReason.length === 0
        }
        IconButton {
            objectName: "recountAll"
            visible: root.m.isOpen
            title: root.m.recountTitle
            icon: "rotate-ccw"
            iconSize: 16
            enabled: root.m.recountCount > 0 && !root.m.isBusy
            onClicked: root.m.recountAll()
        }
        IconButton {
            objectName: "approveCount"
            visible: root.m.isOpen && root.m.canApproveRole
            kind: "primary"
            title: "اعتماد الجرد وتسوية المخزون"
            icon: "check-check"
            iconSize: 16
            enabled: root.m.reviewAllowsApproval && !root.m.isBusy
            onClicked: root.m.confirmApprove = true
        }
    }
}
