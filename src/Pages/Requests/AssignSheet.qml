import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The new assignment over the desk: the employee, what is wanted, optional details and a
// deadline. Every field is the desk model's; sending is the model's, and so is the error line.
ModalLayer {
    id: root

    required property var m

    backdrop: "#660B1A33"   // #0B1A33 at 40 %
    onDismissed: root.m.assigning = false

    Item {
        id: card
        objectName: "sheetCard"
        // A capture of the window finds the open sheet by this mark.
        Sheet.marked: true
        anchors.centerIn: parent
        width: 500
        height: column.implicitHeight + 44

        SoftShadow {
            anchors { fill: panel; margins: -spread }
            color: "#2E000000"   // black at 18 %
            radius: 16
            blur: 24
            dy: 10
        }
        Box { id: panel; anchors.fill: parent; radius: 16; fill: "white" }

        ColumnLayout {
            id: column
            objectName: "assignSheet"
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 22 }
            spacing: 14

            RowLayout {
                spacing: 10
                IconBox { kind: "send"; fg: C.primary; bg: C.blue100; size: 38; icon: 18; radius: 9 }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 1
                    H2 { text: "تكليف جديد" }
                    Small { text: "يصل الموظف إشعاراً، فيقبله ثم يعلّمه منجزاً من تطبيقه" }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 5
                FieldLabel { text: "الموظف" }
                Combo {
                    objectName: "assignEmployee"
                    Layout.fillWidth: true
                    stretch: true
                    options: root.m.employeeOptions
                    selection: root.m.assignEmployee
                    onEdited: (v) => root.m.assignEmployee = v
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 5
                FieldLabel { text: "العنوان" }
                Field {
                    id: titleField
                    objectName: "assignTitle"
                    Layout.fillWidth: true
                    placeholder: "مثلاً: توصيل ثلاجة إلى عميل في باب الزوار"
                    text: root.m.assignTitle
                    onEdited: (t) => root.m.assignTitle = t
                    onSubmit: root.m.sendAssign()
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 5
                FieldLabel { text: "تفاصيل (اختياري)" }
                TextArea {
                    objectName: "assignNote"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 70
                    text: root.m.assignNote
                    onEdited: (t) => root.m.assignNote = t
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Check {
                    objectName: "assignHasDue"
                    title: "موعد نهائي"
                    on: root.m.assignHasDue
                    onEdited: (v) => root.m.assignHasDue = v
                }
                DateTimeField {
                    objectName: "assignDue"
                    visible: root.m.assignHasDue
                    when: root.m.assignDue
                    onPicked: (d) => root.m.assignDue = d
                }
                Item { Layout.fillWidth: true }
            }
            Text {
                objectName: "assignError"
                visible: text.length > 0
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.m.assignError
                color: C.late
                font: Font.plex(12.5, Font.Regular)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Item { Layout.fillWidth: true }
                QButton {
                    id: cancelButton
                    objectName: "assignCancel"
                    onClicked: root.m.assigning = false
                    Text { textFormat: Text.PlainText; text: "إلغاء"; color: cancelButton.fg; font: cancelButton.font }
                }
                IconButton {
                    objectName: "assignSend"
                    kind: "primary"; icon: "send"; iconSize: 16
                    title: "إرسال التكليف"
                    enabled: !root.m.sending
                    onClicked: root.m.sendAssign()
                }
            }
        }
    }
    Component.onCompleted: titleField.forceActiveFocus()
}
