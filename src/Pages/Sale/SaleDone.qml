import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// After sending: the outcome, the customer, a discount still waiting for management, and the
// ways on.
Card {
    id: root

    required property var m
    readonly property var created: m.submission.created || ({})

    radius: 14
    padding: 28

    ColumnLayout {
        width: parent.width
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 64
            implicitHeight: 64
            radius: 20
            color: C.ok
            Icon { anchors.centerIn: parent; kind: "check"; size: 32; color: "white"; stroke: 2.4 }
        }
        H2 {
            objectName: "doneText"
            Layout.fillWidth: true
            text: root.m.submission.doneText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Muted {
            objectName: "doneCustomer"
            Layout.alignment: Qt.AlignHCenter
            text: typeof root.created.customerName === "string" ? root.created.customerName : ""
        }
        Text {
            textFormat: Text.PlainText
            objectName: "doneNote"
            Layout.fillWidth: true
            visible: root.m.submission.doneNote.length > 0
            text: root.m.submission.doneNote
            color: C.ok
            font: Font.plex(12.5, Font.Regular)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            spacing: 10
            TextButton {
                objectName: "doneApprove"
                visible: root.m.submission.canApproveNow
                enabled: !root.m.isBusy
                kind: "primary"
                text: "اعتماد الآن وإصدار الفاتورة"
                onClicked: root.m.submission.approveNow()
            }
            TextButton {
                objectName: "doneApprovals"
                visible: root.m.submission.showApprovals
                kind: "primary"
                text: "الطلبات والاعتماد"
                onClicked: root.m.openApprovals()
            }
            TextButton {
                objectName: "doneCustomerFile"
                kind: "normal"
                text: "ملف العميل"
                onClicked: root.m.openCustomerFile()
            }
            TextButton {
                objectName: "doneNewSale"
                kind: "normal"
                text: "بيع جديد"
                onClicked: root.m.startNew()
            }
        }
    }
}
