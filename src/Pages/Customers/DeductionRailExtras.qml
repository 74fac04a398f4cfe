import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The rail's additions on the deductions tab: the tips when the post rejected the deduction, and
// the note on what a reason means.
ColumnLayout {
    id: root

    required property var m

    // Tips or the note to show: a reason, with data.
    readonly property bool hasContent: m !== null && m.hasData && m.hasReason

    objectName: "railExtras"
    visible: hasContent
    spacing: 14

    DeductionTipsCard { visible: root.m !== null && root.m.showTips }
    InfoNote {
        objectName: "railNote"
        Layout.fillWidth: true
        text: "القسط يبقى «متأخراً» حتى تصل الدفعة، أياً كان سبب الرفض. السبب يظهر هنا ليعرف الموظف ماذا يفعل."
    }
}
