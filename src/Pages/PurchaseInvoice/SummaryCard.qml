import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The draft's summary: the grand total, the totals and counts, the notes, and its actions
// with the save status and the keyboard hints.
Card {
    id: root
    required property var m
    required property var d
    // The height that shows everything without scrolling its rows.
    readonly property real naturalHeight: top.implicitHeight + rows.implicitHeight + 12 + 1 + actions.implicitHeight + 28

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PTotalTop {
            id: top
            objectName: "grandTotal"
            Layout.fillWidth: true
            radius: 14
            label: "إجمالي الفاتورة"
            amount: root.d.grandTotalText
        }
        Flickable {
            objectName: "summaryRows"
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
                PSumRow { objectName: "sumGoods"; label: "الأصناف"; value: root.d.goodsText }
                PSumRow { objectName: "sumTransport"; label: "مصاريف النقل"; value: root.d.transportText }
                PSumRow { objectName: "sumItems"; label: "عدد الأصناف"; value: root.d.itemsText }
                PSumRow { objectName: "sumPieces"; label: "عدد القطع"; value: root.d.piecesText }
                PSumRow {
                    objectName: "sumOwed"
                    visible: root.d.hasSupplier
                    label: "المستحق للمورد بعد الاستلام"
                    value: root.d.balanceAfterText
                    color: C.late
                }
                PNote {
                    objectName: "transportNote"
                    Layout.leftMargin: 18; Layout.rightMargin: 18; Layout.topMargin: 12
                    icon: "info"
                    text: "تُوزَّع مصاريف النقل على القطع حسب قيمتها، فتدخل كل قطعة المخزن بتكلفتها الحقيقية. بهذه التكلفة نفسها تخرج إن رُدَّت للمورد."
                }
                PNote {
                    objectName: "missingNote"
                    visible: root.d.hasMissing
                    Layout.leftMargin: 18; Layout.rightMargin: 18; Layout.topMargin: 10
                    icon: "scan-line"
                    text: root.d.missingText
                    fg: C.part
                    bg: C.partBg
                    ink: "#7A4D07"
                }
            }
        }
        Divider1 { Layout.fillWidth: true }
        // A positioner: it places the cancel link afresh when the draft gets its server id while
        // shown, where a layout left it over the receive button.
        Column {
            id: actions
            objectName: "summaryActions"
            Layout.fillWidth: true
            Layout.leftMargin: 18; Layout.rightMargin: 18; Layout.topMargin: 14; Layout.bottomMargin: 14
            spacing: 9
            QButton {
                id: pbtn5
                objectName: "receiveButton"
                width: parent.width
                kind: "primary"
                stretch: true
                topPadding: 12; bottomPadding: 12; leadingPadding: 14; trailingPadding: 14
                enabled: !root.m.isBusy
                spacing: 8
                onClicked: root.m.receive()
                Icon { kind: "package"; size: 17; color: "white"; stroke: 1.8 }
                Text { textFormat: Text.PlainText; text: "استلام البضاعة"; color: pbtn5.fg; font: Font.plex(14, Font.DemiBold) }
            }
            QButton {
                id: pbtn6
                objectName: "saveButton"
                width: parent.width
                stretch: true
                topPadding: 11; bottomPadding: 11; leadingPadding: 14; trailingPadding: 14
                spacing: 8
                onClicked: root.m.saveDraft()
                Icon { kind: "save"; size: 16; color: C.ink; stroke: 1.8 }
                Text { textFormat: Text.PlainText; text: "حفظ كمسودة"; color: pbtn6.fg; font: Font.plex(14, Font.DemiBold) }
            }
            Row {
                objectName: "saveStatus"
                visible: root.d.savedText.length > 0
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 5
                Icon {
                    visible: root.d.state === "saved"
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "check"; size: 13; color: C.ok; stroke: 1.8
                }
                Text {
                    objectName: "saveStatusText"
                    width: Math.min(implicitWidth, root.width - 36 - 18)
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    text: root.d.savedText
                    color: root.d.savedColor
                    font: Font.plex(11.5, Font.Regular)
                }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 4
                PKey { anchors.verticalCenter: parent.verticalCenter; text: "Ctrl S" }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    rightPadding: root.LayoutMirroring.enabled ? 0 : 8
                    leftPadding: root.LayoutMirroring.enabled ? 8 : 0
                    textFormat: Text.PlainText
                    text: "مسودة"
                    color: C.muted
                    font: Font.plex(11, Font.Regular)
                }
                PKey { anchors.verticalCenter: parent.verticalCenter; text: "Ctrl Tab" }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: "الفاتورة التالية"
                    color: C.muted
                    font: Font.plex(11, Font.Regular)
                }
            }
            Text {
                objectName: "cancelDraft"
                visible: root.d.hasServerId
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: "إلغاء هذه المسودة"
                color: C.late
                font: Font.plex(12, Font.DemiBold)
                KeyTap { anchors.fill: parent; onActivated: root.m.cancelDraft() }
            }
        }
    }
}
