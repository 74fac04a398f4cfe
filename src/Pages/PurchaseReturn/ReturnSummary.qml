import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The return's figures, what the company owes the supplier before and after it, and its
// actions with the saving state.
Card {
    id: root
    objectName: "returnSummary"
    required property var m
    readonly property bool editing: m.hasSource && !m.isReadOnly

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PTotalTop {
            objectName: "returnTotal"
            Layout.fillWidth: true
            radius: 14
            label: "قيمة المردود"
            amount: root.m.totalAmount
        }
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: rows.implicitHeight + 12
            boundsBehavior: Flickable.StopAtBounds
            QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }
            ColumnLayout {
                id: rows
                width: parent.width
                spacing: 0
                PSumRow { objectName: "sumPieces"; label: "القطع"; value: root.m.piecesText }
                PSumRow { objectName: "sumNow"; visible: root.editing; label: "المستحق للمورد الآن"; value: root.m.balanceNow }
                PSumRow { objectName: "sumAfter"; visible: root.editing; label: "بعد اعتماد المردود"; value: root.m.balanceAfter; color: C.ok }
                PNote {
                    Layout.leftMargin: 18; Layout.rightMargin: 18; Layout.topMargin: 12
                    icon: "info"
                    text: "تخرج كل قطعة بالتكلفة التي دخلت بها المخزن من هذه الفاتورة: سعر المورد مع حصتها من النقل. فلا يبقى فرق في قيمة المخزون."
                }
                PNote {
                    Layout.leftMargin: 18; Layout.rightMargin: 18; Layout.topMargin: 10
                    icon: "package"
                    bg: C.surface2
                    text: "للأصناف ذات الرقم التسلسلي تختار القطع نفسها. لا تظهر إلا القطع الموجودة في المخزن."
                }
            }
        }
        Divider1 { visible: root.editing; Layout.fillWidth: true }
        ColumnLayout {
            objectName: "returnActions"
            visible: root.editing
            Layout.fillWidth: true
            Layout.leftMargin: 18; Layout.rightMargin: 18; Layout.topMargin: 14; Layout.bottomMargin: 14
            spacing: 9
            QButton {
                id: approveButton
                objectName: "approveButton"
                Layout.fillWidth: true
                kind: "primary"
                stretch: true
                topPadding: 12; bottomPadding: 12; leadingPadding: 14; trailingPadding: 14
                enabled: !root.m.isBusy
                spacing: 8
                onClicked: root.m.approve()
                Icon { kind: "check"; size: 17; color: "white"; stroke: 1.8 }
                Text { textFormat: Text.PlainText; text: "اعتماد المردود"; color: approveButton.fg; font: Font.plex(14, Font.DemiBold) }
            }
            QButton {
                id: saveButton
                objectName: "saveButton"
                Layout.fillWidth: true
                stretch: true
                topPadding: 11; bottomPadding: 11; leadingPadding: 14; trailingPadding: 14
                spacing: 8
                onClicked: root.m.saveDraft()
                Icon { kind: "save"; size: 16; color: C.ink; stroke: 1.8 }
                Text { textFormat: Text.PlainText; text: "حفظ كمسودة"; color: saveButton.fg; font: Font.plex(14, Font.DemiBold) }
            }
            Row {
                objectName: "saveStatus"
                visible: root.m.savedText.length > 0
                Layout.alignment: Qt.AlignHCenter
                spacing: 5
                Icon {
                    objectName: "saveStatusCheck"
                    visible: root.m.state === "saved"
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "check"; size: 13; color: C.ok; stroke: 1.8
                }
                Text {
                    objectName: "saveStatusText"
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: root.m.savedText
                    color: root.m.savedColor
                    font: Font.plex(11.5, Font.Regular)
                }
            }
            QButton {
                id: cancelLink
                objectName: "cancelReturn"
                visible: root.m.canCancel
                Layout.alignment: Qt.AlignHCenter
                kind: "link"
                // Disabled while its request runs, so a second click sends nothing more.
                enabled: !root.m.cancelling
                onClicked: root.m.cancel()
                Text { textFormat: Text.PlainText; text: "إلغاء هذه المسودة"; color: C.late; opacity: cancelLink.enabled ? 1 : 0.5; font: Font.plex(12, Font.DemiBold) }
            }
        }
    }
}
