import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The summary column: the server's figures for the order, what it still lacks, sending it for
// approval, and discarding a saved draft.
ColumnLayout {
    id: root

    required property var m
    readonly property bool allDone: {
        const list = Lists.own(m.submission.checklist)
        for (let i = 0; i < list.length; ++i) {
            if (!list[i].done)
                return false
        }
        return true
    }

    spacing: 0

    // The hero block: the big figure on the gradient.
    Item {
        Layout.fillWidth: true
        implicitHeight: hero.implicitHeight + 34
        clip: true
        // Rounded like the card at the top; the lower corners fall outside the clip.
        GradientRect {
            anchors { fill: parent; bottomMargin: -14 }
            radius: 14
            gradient: C.heroGradient
        }
        ColumnLayout {
            id: hero
            anchors { left: parent.left; right: parent.right; top: parent.top
                      leftMargin: 20; rightMargin: 20; topMargin: 16 }
            spacing: 4
            Text {
                textFormat: Text.PlainText
                objectName: "heroLabel"
                text: root.m.cart.heroLabel
                color: "#B9C6DE"
                font: Font.plex(12.5, Font.Regular)
            }
            // The figure and its "DA" read left to right on the mirrored page.
            Row {
                objectName: "heroFigure"
                Layout.topMargin: 2
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                spacing: 6
                Text {
                    textFormat: Text.PlainText
                    id: heroAmount
                    objectName: "heroAmount"
                    text: root.m.cart.heroAmount
                    color: "white"
                    font: Font.plex(34, Font.Bold)
                }
                Text {
                    objectName: "heroDA"
                    visible: !!root.m.cart.preview
                    y: heroAmount.baselineOffset - baselineOffset
                    text: "DA"
                    color: "#B9C6DE"
                    font: Font.plex(14, Font.DemiBold)
                }
            }
            Item {
                Layout.topMargin: 6
                implicitWidth: tagRow.implicitWidth + 20
                implicitHeight: tagRow.implicitHeight + 6
                Rectangle { anchors.fill: parent; radius: height / 2; color: Qt.rgba(1, 1, 1, 0.1) }
                Row {
                    id: tagRow
                    anchors.centerIn: parent
                    spacing: 6
                    Icon { anchors.verticalCenter: parent.verticalCenter; kind: root.m.cart.heroTag.icon; size: 13; color: "#DCE4F3"; stroke: 1.8 }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "heroTag"
                        text: root.m.cart.heroTag.text
                        color: "#DCE4F3"
                        font: Font.plex(11.5, Font.Regular)
                    }
                }
            }
        }
    }

    SumRow { label: "سعر الأصناف"; value: root.m.cart.total; valueObjectName: "sumTotal" }

    Item {
        objectName: "cashNote"
        Layout.fillWidth: true
        visible: root.m.cart.cash
        implicitHeight: cashRow.implicitHeight + 22
        RowLayout {
            id: cashRow
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                      leftMargin: 20; rightMargin: 20 }
            spacing: 8
            Icon { kind: "banknote"; size: 15; color: C.ink2; stroke: 1.8 }
            Text {
                Layout.fillWidth: true
                text: "بيع نقدي: يُدفع المبلغ كاملاً في المحل، دون أقساط ولا دفعة أولى ولا وسيط."
                color: C.ink2
                font: Font.plex(12, Font.Regular)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    // Instalments: down payment, proposed discount, amount financed, the figures if refused.
    Item {
        objectName: "downPaymentRow"
        Layout.fillWidth: true
        visible: !root.m.cart.cash
        implicitHeight: downRow.implicitHeight + 20
        RowLayout {
            id: downRow
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                      leftMargin: 20; rightMargin: 20 }
            ColumnLayout {
                spacing: 0
                Text { text: "الدفعة الأولى"; color: C.ink2; font: Font.plex(13.5, Font.Regular) }
                Text { text: "تُدفع عند الاستلام"; color: C.muted; font: Font.plex(11, Font.Regular) }
            }
            Item { Layout.fillWidth: true }
            MoneyField {
                objectName: "downPayment"
                implicitWidth: 150
                text: root.m.cart.downPayment
                onEdited: (t) => root.m.cart.downPayment = t
            }
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: C.line2 }
    }

    Item {
        objectName: "discountBox"
        Layout.fillWidth: true
        visible: !root.m.cart.cash && root.m.cart.discount > 0
        implicitHeight: discountColumn.implicitHeight + 20 + 12
        Box {
            anchors { fill: parent; leftMargin: 14; rightMargin: 14; topMargin: 6; bottomMargin: 6 }
            radius: 12
            fill: "#F2FAF4"
            stroke: "#9BD3AE"
            strokeWidth: 1.5
            dash: [5, 4]
        }
        ColumnLayout {
            id: discountColumn
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                      leftMargin: 26; rightMargin: 26 }
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                Icon { kind: "badge-percent"; size: 15; color: C.ok; stroke: 1.8 }
                Text { text: "تخفيض مقترح"; color: C.ok; font: Font.plex(14, Font.Bold) }
                Item { Layout.fillWidth: true }
                // Sign and figure left to right: one text on this line would put the sign on the
                // figure's right.
                Row {
                    LayoutMirroring.enabled: false
                    LayoutMirroring.childrenInherit: true
                    Text {
                        objectName: "discountSign"
                        text: "\u2212 "
                        color: C.ok
                        font: Font.plex(15, Font.Bold)
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "discountAmount"
                        text: SaleScreen.money(root.m.cart.discount)
                        color: C.ok
                        font: Font.plex(15, Font.Bold)
                    }
                }
            }
            Text {
                objectName: "discountNote"
                Layout.fillWidth: true
                textFormat: Text.StyledText
                text: SaleScreen.plainThenBold(root.m.cart.discountNote, "بانتظار موافقة الإدارة")
                color: "#2F6B43"
                font: Font.plex(11.5, Font.Regular)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    Item {
        objectName: "financedRow"
        Layout.fillWidth: true
        visible: !root.m.cart.cash
        implicitHeight: financedLine.implicitHeight + 22
        RowLayout {
            id: financedLine
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                      leftMargin: 20; rightMargin: 20 }
            Text { text: "المبلغ المقسّط"; color: C.ink; font: Font.plex(14, Font.Bold) }
            Item { Layout.fillWidth: true }
            Text { objectName: "financed"; textFormat: Text.PlainText; text: root.m.cart.financed; color: C.ink; font: Font.plex(16, Font.Bold) }
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: C.line2 }
    }

    Text {
        textFormat: Text.PlainText
        objectName: "ifRejected"
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.topMargin: 9
        Layout.bottomMargin: 9
        visible: !root.m.cart.cash && root.m.cart.discount > 0
        text: "إن رفضت الإدارة التخفيض: " + root.m.cart.ifRejected[0] + " · قسط " + root.m.cart.ifRejected[1]
        color: C.muted
        font: Font.plex(12, Font.Regular)
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }

    Stack {
        objectName: "checklist"
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.topMargin: 14
        spacing: 4
        // The fixed checks of a sale order.
        Repeater {
            model: root.m.submission.checklist
            RowLayout {
                required property var modelData
                required property int index
                objectName: "check_" + index
                spacing: 6
                Icon {
                    kind: parent.modelData.done ? "circle-check" : "circle-dashed"
                    size: 14; stroke: 1.8
                    color: parent.modelData.done ? C.ok : C.part
                }
                Text {
                    textFormat: Text.PlainText
                    text: parent.modelData.label
                    color: parent.modelData.done ? C.ok : C.part
                    font: Font.plex(12.5, Font.Regular)
                }
            }
        }
    }

    QButton {
        id: send
        objectName: "sendButton"
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.topMargin: 16
        kind: "primary"
        stretch: true
        topPadding: 12; bottomPadding: 12; leadingPadding: 12; trailingPadding: 12
        enabled: root.m.submission.canSave && root.allDone
        onClicked: root.m.submission.submit()
        Text { text: "إرسال للاعتماد"; color: "white"; font: send.font }
        Icon { anchors.verticalCenter: parent.verticalCenter; kind: "chevron-left"; size: 16; color: "white"; stroke: 1.8 }
    }

    // Untrue while the page cannot save: its reload offer says so instead.
    Text {
        objectName: "autosaveNote"
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.topMargin: 8
        visible: !root.m.reloadOffered
        text: "يُحفظ الطلب تلقائياً كمسودة أثناء العمل، ويبقى في «بيعات مفتوحة» أعلى الشاشة."
        color: C.muted
        font: Font.plex(11.5, Font.Regular)
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    TextButton {
        objectName: "discardLink"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 6
        visible: root.m.submission.orderId.length > 0
        // Once the discard has started its delete request, a second one would send it again.
        enabled: !root.m.submission.discarded
        kind: "link"
        topPadding: 0; bottomPadding: 0; leadingPadding: 0; trailingPadding: 0
        text: "تجاهل هذا الطلب وحذفه"
        textColor: C.late
        textFont: Font.plex(12, Font.Regular)
        onClicked: root.m.submission.confirmingDiscard = true
    }

    Item {
        id: discardConfirm
        objectName: "discardConfirm"
        // Opened under its link at the panel's foot: the page scrolls until it is whole.
        onVisibleChanged: if (visible) InView.show(discardConfirm)
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.topMargin: 8
        visible: root.m.submission.confirmingDiscard
        implicitHeight: confirmColumn.implicitHeight + 20
        Box { anchors.fill: parent; fill: C.lateBg; radius: 10 }
        ColumnLayout {
            id: confirmColumn
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                      leftMargin: 12; rightMargin: 12 }
            spacing: 8
            Text {
                Layout.fillWidth: true
                text: "يُحذف الطلب من المسودات ولا يمكن استرجاعه."
                color: C.late
                font: Font.plex(12, Font.Regular)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 8
                TextButton {
                    objectName: "discardYes"
                    enabled: !root.m.submission.discarded
                    kind: "danger"
                    small: true
                    text: "حذف الطلب"
                    onClicked: { root.m.submission.confirmingDiscard = false; root.m.submission.discardNow() }
                }
                TextButton {
                    objectName: "discardNo"
                    kind: "normal"
                    small: true
                    text: "إلغاء"
                    onClicked: root.m.submission.confirmingDiscard = false
                }
            }
        }
    }

    Item { implicitHeight: 18 }
}
