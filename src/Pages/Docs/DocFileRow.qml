import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as Controls
import Teravo.Pages
import Teravo.UI

// One uploaded file of a slot: its name and meta line, "عرض", and the withdraw button for a
// user who may edit the file.
Box {
    id: root

    required property var m
    required property var file

    implicitHeight: row.implicitHeight + 10
    radius: 8
    fill: C.surface
    stroke: C.line
    strokeWidth: 1

    RowLayout {
        id: row
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                  leftMargin: 8; rightMargin: 8 }
        spacing: 0
        Icon { kind: root.file.icon; size: 14; color: C.primary; stroke: 1.8 }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.leftMargin: 8; Layout.rightMargin: 8
            spacing: 0
            Text {
                textFormat: Text.PlainText
                objectName: "fileName"
                Layout.fillWidth: true
                text: root.file.fileName
                color: C.ink
                font: Font.plex(12, Font.SemiBold)
                // The end, with the extension, stays in sight.
                elide: Text.ElideMiddle
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                textFormat: Text.PlainText
                objectName: "fileMeta"
                Layout.fillWidth: true
                // Begins with a number: the mark keeps the line right to left.
                text: root.file.meta
                color: C.muted
                font: Font.plex(10.5, Font.Regular)
                // Size and date are figures: a narrow card wraps the line rather than cut them.
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
        Row {
            spacing: 4
            QButton {
                id: view
                objectName: "fileOpen"
                small: true
                topPadding: 3; bottomPadding: 3; leadingPadding: 8; trailingPadding: 8
                onClicked: root.m.open(root.file.id)
                Text { text: "عرض"; color: view.fg; font: view.font }
            }
            QButton {
                id: removeButton
                objectName: "fileRemove"
                visible: root.m.canEdit
                kind: "danger"
                small: true
                topPadding: 4; bottomPadding: 4; leadingPadding: 6; trailingPadding: 6
                onClicked: root.m.remove(root.file.id)
                Icon { kind: "x"; size: 12; color: C.late; stroke: 1.8 }
                Tip {
                    shown: removeButton.hovered
                    text: "سحب هذا الملف"
                    wait: 600
                }
            }
        }
    }
}
