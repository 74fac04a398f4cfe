import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The request form: the customer (search, or the chosen one with its clear mark) and the
// invoice, the kind, its hint, the fields the kind needs, and the send button.
Card {
    id: root

    required property var m

    leadingPadding: 18; trailingPadding: 18; topPadding: 16; bottomPadding: 16

    ColumnLayout {
        width: parent.width
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            H3 { text: "طلب عملية ما بعد البيع" }
            Item { Layout.fillWidth: true }
            QButton {
                id: close
                objectName: "formClose"
                kind: "normal"
                small: true
                onClicked: root.m.creating = false
                Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: "إغلاق"; color: close.fg; font: close.font }
            }
        }

        // The two columns share the row evenly, whatever their contents would ask: placed by
        // their widths, not by a layout's first pass, which squeezed the invoice's drop-down.
        Item {
            id: parties
            Layout.fillWidth: true
            implicitHeight: Math.max(customerColumn.implicitHeight, invoiceColumn.visible ? invoiceColumn.implicitHeight : 0)

            ColumnLayout {
                id: customerColumn
                anchors { left: parent.left; top: parent.top }
                width: root.m.needsInvoice ? (parties.width - 10) / 2 : parties.width
                spacing: 0

                Small { text: "العميل"; Layout.bottomMargin: 4 }
                Field {
                    objectName: "customerSearch"
                    visible: !root.m.hasCustomer
                    Layout.fillWidth: true
                    placeholder: "ابحث بالاسم أو رقم الحساب"
                    text: root.m.customerQuery
                    onEdited: (t) => root.m.customerQuery = t
                }
                Box {
                    objectName: "chosenCustomer"
                    visible: root.m.hasCustomer
                    Layout.fillWidth: true
                    implicitHeight: chosen.implicitHeight + 14
                    fill: C.surface
                    radius: 10
                    stroke: C.line
                    strokeWidth: 1
                    RowLayout {
                        id: chosen
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 10; rightMargin: 10 }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Text {
                                textFormat: Text.PlainText
                                objectName: "chosenName"
                                Layout.fillWidth: true
                                text: root.m.customerName
                                color: C.ink
                                font: Font.plex(13, Font.Bold)
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                            }
                            Text {
                                textFormat: Text.PlainText
                                objectName: "chosenMeta"
                                Layout.fillWidth: true
                                text: root.m.customerMeta
                                color: C.muted
                                font: Font.plex(11.5, Font.Regular)
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                        QButton {
                            objectName: "clearCustomer"
                            kind: "ghost"
                            square: true
                            onClicked: root.m.clearCustomer()
                            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "x"; size: 14; color: C.muted; stroke: 1.8 }
                        }
                    }
                }
                // At most the six customers the search asks for.
                Column {
                    id: customerResults
                    Layout.fillWidth: true
                    // The page scrolls until every result is in view.
                    onImplicitHeightChanged: if (implicitHeight > 0) InView.show(customerResults)
                    Repeater {
                        model: root.m.customerResults
                        Item {
                            id: result
                            required property var modelData
                            required property int index
                            width: parent.width
                            implicitHeight: button.implicitHeight + 2
                            QButton {
                                id: button
                                objectName: "customerResult" + result.index
                                y: 2
                                width: parent.width
                                kind: "normal"
                                stretch: true
                                alignLeading: true
                                topPadding: 5; bottomPadding: 5; leadingPadding: 10; trailingPadding: 10
                                onClicked: root.m.pickAt(result.index)
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: result.modelData.name
                                    color: C.ink
                                    font: Font.plex(13, Font.SemiBold)
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: result.modelData.rest
                                    color: C.ink
                                    font: Font.plex(13, Font.Regular)
                                }
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                id: invoiceColumn
                objectName: "invoiceColumn"
                visible: root.m.needsInvoice
                anchors { right: parent.right; top: parent.top }
                width: (parties.width - 10) / 2
                spacing: 0
                Small { text: "الفاتورة"; Layout.bottomMargin: 4 }
                Combo {
                    objectName: "invoiceCombo"
                    Layout.fillWidth: true
                    stretch: true
                    minWidth: 0
                    options: root.m.invoiceOptions
                    selection: root.m.invoiceId
                    onEdited: (v) => root.m.invoiceId = v
                }
            }
        }

        Segmented {
            objectName: "kindSwitch"
            items: [["Discount", "تخفيض"], ["Fee", "أتعاب"], ["Reschedule", "إعادة جدولة"], ["Return", "مردود"],
                    ["WriteOff", "إعدام الدين"], ["WriteOffExit", "إخراج من المعدومة"]]
            selection: root.m.kind
            onEdited: (key) => root.m.kind = key
        }
        Muted {
            objectName: "kindHint"
            Layout.fillWidth: true
            size: 12.5
            wrapMode: Text.WordWrap
            text: root.m.kindHint
        }

        FlowRow {
            objectName: "formFields"
            Layout.fillWidth: true
            spacing: 10
            lineSpacing: 8

            Captioned {
                objectName: "fieldLine"
                visible: root.m.kind === "Return"
                fixed: 300
                caption: "الصنف المردود"
                Combo {
                    objectName: "lineCombo"
                    width: parent.width
                    stretch: true
                    minWidth: 0
                    options: root.m.lineOptions
                    selection: root.m.lineId
                    onEdited: (v) => root.m.lineId = v
                }
            }
            Captioned {
                objectName: "fieldAmount"
                visible: root.m.needsAmount
                fixed: 280
                caption: root.m.amountLabel
                Field {
                    objectName: "amountField"
                    width: parent.width
                    ltr: true
                    text: root.m.amount
                    onEdited: (t) => root.m.amount = t
                }
            }
            Captioned {
                objectName: "fieldMonths"
                visible: root.m.kind === "Reschedule"
                fixed: 140
                caption: "عدد الأقساط الجديد"
                Field {
                    objectName: "monthsField"
                    width: parent.width
                    ltr: true
                    text: root.m.months
                    onEdited: (t) => root.m.months = t
                }
            }
            Captioned {
                objectName: "fieldFirstDue"
                visible: root.m.kind === "Reschedule"
                fixed: 190
                caption: "أول استحقاق (اختياري)"
                Field {
                    objectName: "firstDueField"
                    width: parent.width
                    ltr: true
                    placeholder: "yyyy-MM-dd"
                    text: root.m.firstDue
                    onEdited: (t) => root.m.firstDue = t
                }
            }
            Captioned {
                objectName: "fieldReason"
                fixed: 420
                caption: "السبب (إلزامي)"
                Field {
                    objectName: "reasonField"
                    width: parent.width
                    text: root.m.reason
                    onEdited: (t) => root.m.reason = t
                }
            }
        }

        IconButton {
            objectName: "formSend"
            kind: "primary"
            title: "إرسال للمدير المالي"
            icon: "check"
            iconSize: 16
            enabled: root.m.hasCustomer && !root.m.sending
            onClicked: root.m.submit()
        }
    }

    // The form's own outline over the card's.
    Box {
        parent: root
        anchors.fill: parent
        z: 2
        radius: 14
        stroke: C.blue200
        strokeWidth: 1
    }
}
