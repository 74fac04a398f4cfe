import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// What the employee does when the post rejected the deduction: three steps.
Card {
    id: root

    objectName: "deductionTips"
    implicitHeight: content.implicitHeight + 32
    Layout.fillWidth: true

    ColumnLayout {
        id: content
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 18; rightMargin: 18; topMargin: 16 }
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Text { text: "ما الذي يفعله الموظف؟"; color: C.ink; font: Font.plex(14, Font.Bold) }
            Item { Layout.fillWidth: true }
            Icon { kind: "lightbulb"; size: 18; stroke: 1.8; color: C.gold }
        }
        // Three fixed steps.
        Column {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: ["الاتصال بالعميل: هل تغيّر حسابه البريدي أو انقطع راتبه؟",
                        "إن تغيّر الحساب: تحديث رقم الحساب وإرسال أمر جديد للبريد.",
                        "وإلا: الدفع نقداً في المحل أو فتح ملف متابعة."]
                delegate: Row {
                    required property string modelData
                    required property int index
                    width: parent ? parent.width : 0
                    spacing: 8
                    Text { id: number; textFormat: Text.PlainText; text: String(index + 1); color: C.primary; font: Font.plex(12.5, Font.Bold) }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width - number.width - 8
                        text: modelData
                        wrapMode: Text.Wrap
                        color: C.ink2
                        font: Font.plex(12.5, Font.Regular)
                    }
                }
            }
        }
    }
}
