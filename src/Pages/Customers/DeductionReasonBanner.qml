import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// Why the customer is late because of the post, with the call and follow-up buttons for those
// who may follow customers up. Absent without a reason.
Item {
    id: root

    required property var m
    property bool canFollowUp: false
    signal call()
    signal openCase()

    objectName: "deductionReasonBanner"
    visible: m !== null && m.hasReason
    implicitHeight: visible ? row.implicitHeight + 24 : 0

    Box { anchors.fill: parent; radius: 12; fill: C.lateBg; stroke: DedColors.rejectBorder; strokeWidth: 1 }
    RowLayout {
        id: row
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 14; rightMargin: 14 }
        spacing: 14
        Item {
            implicitWidth: 38; implicitHeight: 38
            Box { anchors.fill: parent; radius: 11; fill: "white"; stroke: DedColors.rejectBorder; strokeWidth: 1 }
            Icon { anchors.centerIn: parent; kind: "ban"; size: 18; stroke: 1.8; color: C.late }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "reasonTitle"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.m ? root.m.reasonTitle : ""
                wrapMode: Text.Wrap
                color: "#8F2418"
                font: Font.plex(14, Font.Bold)
            }
            Text {
                Layout.fillWidth: true
                visible: text.length > 0
                textFormat: Text.PlainText
                text: root.m ? root.m.reasonDetail : ""
                wrapMode: Text.Wrap
                color: "#9E2A1F"
                font: Font.plex(12.5, Font.Regular)
            }
        }
        Row {
            Layout.leftMargin: 8
            visible: root.canFollowUp
            spacing: 8
            IconButton {
                objectName: "reasonCall"
                anchors.verticalCenter: parent.verticalCenter
                small: true
                title: "اتصال"
                icon: "phone"
                iconSize: 14
                onClicked: root.call()
            }
            Item {
                objectName: "reasonCase"
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: caseRow.implicitWidth + 20
                implicitHeight: caseRow.implicitHeight + 10
                Box { anchors.fill: parent; radius: 8; fill: C.late }
                Row {
                    id: caseRow
                    anchors.centerIn: parent
                    spacing: 6
                    Icon { anchors.verticalCenter: parent.verticalCenter; kind: "folder-plus"; size: 14; stroke: 1.8; color: "white" }
                    Text { text: "فتح ملف متابعة"; color: "white"; font: Font.plex(12, Font.DemiBold) }
                }
                KeyTap { anchors.fill: parent; onActivated: root.openCase() }
            }
        }
    }
}
