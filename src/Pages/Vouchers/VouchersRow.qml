import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// One voucher of the list: kind mark, title with status and number, boxes and description,
// meta line, the signed amount, and the actions the status and the user's rights allow; under
// it, while open, the cancel reason with its confirmation.
Item {
    id: root
    property var m
    property var r: ({})
    property int at: 0
    readonly property bool mayDecide: r.status === "Pending" && m.canApprove
    readonly property bool mayCancel: r.status === "Approved" && m.canApprove
    readonly property bool reasonOpen: Lists.own(m.cancelling).indexOf(r.id) >= 0

    implicitHeight: col.implicitHeight + 22

    Rectangle { anchors { left: parent.left; right: parent.right; top: parent.top } height: 1; color: C.line2 }

    Column {
        id: col
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16; topMargin: 11 }
        spacing: 8

        Cols {
            width: parent.width
            spec: "Auto,*,Auto,Auto"
            alignment: Qt.AlignVCenter

            Item {
                implicitWidth: 38
                implicitHeight: 38
                Box { anchors.fill: parent; radius: 11; fill: C.blue50 }
                Icon { anchors.centerIn: parent; kind: root.r.icon || ""; size: 18; color: C.primary; stroke: 1.8 }
            }
            Margin {
                leadingMargin: 12
                trailingMargin: 12
                Column {
                    width: parent.width
                    spacing: 0
                    Row {
                        // Mirrored: the leading edge.
                        anchors.left: parent.left
                        spacing: 8
                        // The title gives way to the status and the number, all inside the cell.
                        Text {
                            objectName: "rowTitle"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, Math.max(1, parent.parent.width - rowStatus.width - rowNo.width - 16))
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            textFormat: Text.PlainText
                            text: root.r.title || ""
                            color: C.ink
                            font: Font.plex(13.5, Font.Bold)
                        }
                        StatusBadge {
                            id: rowStatus
                            anchors.verticalCenter: parent.verticalCenter
                            status: root.r.status || ""
                            dot: true
                        }
                        Text {
                            id: rowNo
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, 140)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            textFormat: Text.PlainText
                            text: root.r.no || ""
                            color: C.muted
                            font: Font.plex(11.5, Font.Regular)
                        }
                    }
                    Text {
                        width: parent.width
                        topPadding: 3
                        textFormat: Text.PlainText
                        text: (root.r.boxes || "") + "  ·  " + (root.r.description || "")
                        color: C.ink2
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Font.plex(13, Font.Regular)
                    }
                    Text {
                        width: parent.width
                        topPadding: 2
                        textFormat: Text.PlainText
                        text: root.r.meta || ""
                        color: C.muted
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Font.plex(11.5, Font.Regular)
                    }
                }
            }
            Margin {
                leadingMargin: 14
                trailingMargin: 14
                Column {
                    // The figure and its sign read left to right, at the trailing edge.
                    Row {
                        objectName: "rowAmount"
                        anchors.left: parent.left
                        LayoutMirroring.enabled: false
                        spacing: 2
                        Text { textFormat: Text.PlainText; text: root.r.sign || ""; color: root.r.amountColor || C.ink; font: Font.plex(17, Font.Bold) }
                        Text { textFormat: Text.PlainText; text: root.r.amountText || ""; color: root.r.amountColor || C.ink; font: Font.plex(17, Font.Bold) }
                    }
                    Text {
                        objectName: "rowDzd"
                        anchors.left: parent.left
                        visible: (root.r.dzd || "").length > 0
                        textFormat: Text.PlainText
                        text: root.r.dzd || ""
                        color: C.muted
                        font: Font.plex(11.5, Font.Regular)
                    }
                }
            }
            Row {
                spacing: 6
                SquareButton {
                    objectName: "printVoucher"
                    icon: "printer"
                    help: "طباعة السند"
                    onClicked: root.m.print(root.r.id)
                }
                QButton {
                    objectName: "openCustomer"
                    visible: !!root.r.hasCustomer
                    small: true
                    onClicked: root.m.openCustomer(root.at)
                    Text { text: "ملف العميل"; color: parent.parent.fg; font: parent.parent.font }
                }
                QButton {
                    objectName: "rejectVoucher"
                    visible: root.mayDecide
                    enabled: !root.m.deciding
                    kind: "danger"
                    small: true
                    onClicked: root.m.decideAt(root.at, "reject")
                    Text { text: "رفض"; color: parent.parent.fg; font: parent.parent.font }
                }
                QButton {
                    objectName: "approveVoucher"
                    visible: root.mayDecide
                    enabled: !root.m.deciding
                    kind: "primary"
                    small: true
                    spacing: 5
                    onClicked: root.m.decideAt(root.at, "approve")
                    Icon { kind: "check"; size: 13; color: "white"; stroke: 1.8 }
                    Text { text: "اعتماد"; color: parent.parent.fg; font: parent.parent.font }
                }
                QButton {
                    objectName: "cancelVoucher"
                    visible: root.mayCancel
                    small: true
                    onClicked: root.m.toggleCancel(root.r.id)
                    Text { text: "إلغاء"; color: parent.parent.fg; font: parent.parent.font }
                }
            }
        }

        Margin {
            objectName: "reasonLine"
            visible: root.reasonOpen
            width: parent.width
            leadingMargin: 50
            RowLayout {
                width: parent.width
                spacing: 8
                Field {
                    objectName: "reasonField"
                    Layout.fillWidth: true
                    placeholder: "سبب الإلغاء (إلزامي). يُلغى القيد ويُعاد توزيع الدفعة إن وُجدت."
                    text: root.m.reasons[root.r.id] || ""
                    onEdited: (t) => root.m.setReason(root.r.id, t)
                    onSubmit: root.m.decideAt(root.at, "cancel")
                }
                QButton {
                    objectName: "confirmCancel"
                    kind: "danger"
                    small: true
                    enabled: !root.m.deciding
                    onClicked: root.m.decideAt(root.at, "cancel")
                    Text { text: "تأكيد الإلغاء"; color: parent.parent.fg; font: parent.parent.font }
                }
            }
        }
    }
}
