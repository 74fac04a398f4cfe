import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// Locks the shown month, or reopens a locked one with a reason that stays on record.
Card {
    id: root
    property var m

    implicitHeight: column.implicitHeight + 28

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16; topMargin: 14 }
        spacing: 8

        Text {
            objectName: "lockTitle"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: "إقفال " + root.m.monthLabel
            color: C.ink
            font: Font.plex(14.5, Font.Bold)
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: "بعد الإقفال لا يُقبل سند ولا قيد بتاريخ هذا الشهر."
            color: C.muted
            font: Font.plex(11.5, Font.Regular)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        QButton {
                id: reopenMonthButton
            objectName: "reopenMonth"
            visible: root.m.currentLocked
            onClicked: root.m.reopening = !root.m.reopening
            Text { textFormat: Text.PlainText; text: "إعادة فتح الشهر"; color: reopenMonthButton.fg; font: reopenMonthButton.font }
        }
        QButton {
                id: lockMonthButton
            objectName: "lockMonth"
            visible: !root.m.currentLocked
            kind: "primary"
            enabled: !root.m.posting
            onClicked: root.m.lock()
            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "lock"; size: 15; color: "white"; stroke: 1.8 }
            Text { anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: "إقفال الشهر"; color: lockMonthButton.fg; font: lockMonthButton.font }
        }
        ColumnLayout {
            visible: root.m.reopening
            Layout.fillWidth: true
            spacing: 6
            Field {
                objectName: "reopenReason"
                Layout.fillWidth: true
                placeholder: "سبب إعادة الفتح (يبقى مسجلاً)"
                minHeight: 38
                size: 13
                fill: C.surface
                text: root.m.reopenReason
                onEdited: (t) => root.m.reopenReason = t
                onSubmit: if (!root.m.posting) root.m.reopen()
                Keys.onEscapePressed: root.m.reopening = false
            }
            QButton {
                id: confirmReopenButton
                objectName: "confirmReopen"
                kind: "danger"
                enabled: !root.m.posting
                onClicked: root.m.reopen()
                Text { textFormat: Text.PlainText; text: "تأكيد إعادة الفتح"; color: confirmReopenButton.fg; font: confirmReopenButton.font }
            }
        }
    }
}
