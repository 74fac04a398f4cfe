import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The closing of an open case: a button that opens the form, and the form with the note, the
// three outcomes and the cancel. The outcomes wait while the page works, so one press closes once.
Item {
    id: root

    property var m

    implicitWidth: root.m.closing ? form.implicitWidth : opener.implicitWidth
    implicitHeight: Math.max(38, root.m.closing ? form.implicitHeight : opener.implicitHeight)

    QButton {
        id: opener
        objectName: "closeOpen"
        visible: !root.m.closing
        anchors.verticalCenter: parent.verticalCenter
        small: true
        onClicked: root.m.closing = true
        Icon { anchors.verticalCenter: parent.verticalCenter; kind: "folder-check"; size: 14; color: C.ink; stroke: 1.8 }
        Text { anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: "إغلاق المتابعة"; color: C.ink; font: Font.plex(12, Font.Bold) }
        Small { anchors.verticalCenter: parent.verticalCenter; text: "سليم · إنذار · إجراء إداري" }
    }

    FormScope {
        visible: root.m.closing
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: form.implicitWidth
        implicitHeight: form.implicitHeight
        first: note
        onCancel: root.m.closing = false

        Row {
            id: form
            objectName: "closeForm"
            spacing: 6
            Field {
                id: note
                objectName: "closeNote"
                anchors.verticalCenter: parent.verticalCenter
                width: 180
                minHeight: 32
                size: 12
                placeholder: "ملاحظة الإغلاق (اختياري)"
                fill: C.surface
                text: root.m.closeNote
                onEdited: (t) => root.m.closeNote = t
            }
            QButton {
                id: soundButton
                objectName: "closeSound"
                anchors.verticalCenter: parent.verticalCenter
                small: true
                enabled: !root.m.isBusy
                onClicked: root.m.close("sound")
                Text { textFormat: Text.PlainText; text: "سليم"; color: soundButton.fg; font: soundButton.font }
            }
            QButton {
                id: warningButton
                objectName: "closeWarning"
                anchors.verticalCenter: parent.verticalCenter
                small: true
                enabled: !root.m.isBusy
                onClicked: root.m.close("warning")
                Text { textFormat: Text.PlainText; text: "إنذار"; color: warningButton.fg; font: warningButton.font }
            }
            QButton {
                id: actionButton
                objectName: "closeAction"
                anchors.verticalCenter: parent.verticalCenter
                kind: "danger"
                small: true
                enabled: !root.m.isBusy
                onClicked: root.m.close("action")
                Text { textFormat: Text.PlainText; text: "إجراء إداري"; color: actionButton.fg; font: actionButton.font }
            }
            QButton {
                objectName: "closeCancel"
                anchors.verticalCenter: parent.verticalCenter
                kind: "link"
                topPadding: 0; bottomPadding: 0; leadingPadding: 0; trailingPadding: 0
                onClicked: root.m.closing = false
                Icon { kind: "x"; size: 16; color: C.muted; stroke: 1.8 }
            }
        }
    }
}
