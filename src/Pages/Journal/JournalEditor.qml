import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The manual entry: a description, account lines with a debit or a credit each, and the
// balance. It is posted only while the lines that carry an account balance.
FormScope {
    id: root
    property var m

    implicitHeight: column.implicitHeight + 32

    // Return posts a balanced entry from any field; Escape closes the editor, keeping the draft.
    function submit() {
        if (root.m.canSave && !root.m.posting)
            root.m.saveEntry()
    }
    onCancel: root.m.adding = false
    // Opened, the editor takes the keyboard at its description.
    first: description

    Box {
        anchors.fill: parent
        radius: 14
        fill: C.surface
        stroke: C.blue200
        strokeWidth: 1
    }
    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 18; rightMargin: 18; topMargin: 16 }
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            H3 { text: "قيد يدوي" }
            Item { Layout.fillWidth: true }
            QButton {
                id: closeEditorButton
                objectName: "closeEditor"
                small: true
                onClicked: root.m.adding = false
                Text { textFormat: Text.PlainText; text: "إغلاق"; color: closeEditorButton.fg; font: closeEditorButton.font }
            }
        }

        Field {
            id: description
            objectName: "descriptionField"
            Layout.fillWidth: true
            placeholder: "البيان، مثل: إثبات أجور الشهر"
            minHeight: 38
            size: 13
            fill: C.surface
            text: root.m.newDescription
            onEdited: (t) => root.m.newDescription = t
            onSubmit: root.submit()
        }

        Column {
            Layout.fillWidth: true
            spacing: 6
            // A manual entry has a few lines, typed one by one.
            Repeater {
                model: root.m.draft
                Cols {
                    id: draftRow
                    required property var modelData
                    required property int index
                    objectName: "draftLine" + index
                    width: parent.width
                    spec: "*,150,150,Auto"
                    alignment: Qt.AlignVCenter

                    Item {
                        implicitHeight: 38
                        JournalAccountPicker {
                            objectName: "linePicker"
                            anchors { fill: parent; leftMargin: 8 }
                            accounts: root.m.accounts
                            selection: root.m.lineAccounts[draftRow.modelData.id] ?? null
                            onEdited: (code) => root.m.setLineAccount(draftRow.modelData.id, code)
                        }
                    }
                    Item {
                        implicitHeight: 38
                        JournalLtrField {
                            objectName: "lineDebit"
                            anchors { fill: parent; leftMargin: 8 }
                            placeholder: "مدين"
                            text: draftRow.modelData.debit
                            onEdited: (t) => root.m.setLineDebit(draftRow.modelData.id, t)
                            onSubmit: root.submit()
                        }
                    }
                    Item {
                        implicitHeight: 38
                        JournalLtrField {
                            objectName: "lineCredit"
                            anchors { fill: parent; leftMargin: 8 }
                            placeholder: "دائن"
                            text: draftRow.modelData.credit
                            onEdited: (t) => root.m.setLineCredit(draftRow.modelData.id, t)
                            onSubmit: root.submit()
                        }
                    }
                    SquareButton {
                        objectName: "removeLine"
                        icon: "x"
                        onClicked: root.m.removeLineAt(draftRow.modelData.id)
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            QButton {
                id: addLineButton
                objectName: "addLine"
                small: true
                spacing: 5
                onClicked: root.m.addLine()
                Icon { anchors.verticalCenter: parent.verticalCenter; kind: "plus"; size: 13; color: C.ink; stroke: 1.8 }
                Text { anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: "سطر"; color: addLineButton.fg; font: addLineButton.font }
            }
            StatusBadge {
                objectName: "balanceBadge"
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                status: root.m.balanced ? "Matched" : "Late"
                text: root.m.draftBalance
                dot: true
            }
            Item { Layout.fillWidth: true }
            QButton {
                id: saveEntryButton
                objectName: "saveEntry"
                kind: "primary"
                enabled: root.m.canSave && !root.m.posting
                onClicked: root.m.saveEntry()
                Text { textFormat: Text.PlainText; text: "تسجيل القيد"; color: saveEntryButton.fg; font: saveEntryButton.font }
            }
        }
    }
}
