import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The new-voucher card: title and hint with the close button, the main row (box, purpose or
// destination, amount, method), the wrapping row of the fields the kind and purpose ask for,
// the form's error line and the send button. Opened, it takes the keyboard; Return sends;
// Escape closes.
FormScope {
    id: card
    objectName: "voucherForm"
    property var m
    property var form: m.form

    implicitHeight: body.implicitHeight + 32

    Keys.onReturnPressed: if (!card.form.isBusy) card.form.save()
    Keys.onEnterPressed: if (!card.form.isBusy) card.form.save()
    onCancel: card.m.creating = false

    Box { anchors.fill: parent; radius: 14; fill: C.surface; stroke: C.blue200; strokeWidth: 1 }

    ColumnLayout {
        id: body
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 18; rightMargin: 18; topMargin: 16 }
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                spacing: 0
                H3 { objectName: "formTitle"; text: card.form.title }
                Small { Layout.fillWidth: true; wrapMode: Text.Wrap; text: card.form.hint }
            }
            QButton {
                objectName: "closeForm"
                Layout.alignment: Qt.AlignTop
                small: true
                onClicked: card.m.creating = false
                Text { text: "إغلاق"; color: parent.parent.fg; font: parent.parent.font }
            }
        }

        Cols {
            Layout.fillWidth: true
            spec: "1.3*,1.3*,1*,1.3*"
            alignment: Qt.AlignTop
            Captioned {
                caption: "الصندوق"
                gap: 10
                VouchersPicker {
                    objectName: "boxPicker"
                    width: parent.width
                    selection: card.form.boxId
                    options: card.form.boxOptions
                    onEdited: (id) => card.form.boxId = id
                }
                Text {
                    objectName: "boxBalance"
                    width: parent.width
                    textFormat: Text.PlainText
                    text: card.form.boxBalance
                    color: C.muted
                    font: Font.plex(11.5, Font.Regular)
                    elide: Text.ElideRight
                }
            }
            Captioned {
                caption: card.form.kind === "Transfer" ? "إلى الصندوق" : "الغرض"
                gap: 10
                VouchersPicker {
                    objectName: "toBoxPicker"
                    visible: card.form.kind === "Transfer"
                    width: parent.width
                    selection: card.form.toBoxId
                    options: card.form.boxOptions
                    onEdited: (id) => card.form.toBoxId = id
                }
                VouchersPicker {
                    objectName: "categoryPicker"
                    visible: card.form.kind !== "Transfer"
                    width: parent.width
                    selection: card.form.category
                    options: Lists.own(card.form.categories).map((c) => ({ id: c, text: c }))
                    onEdited: (id) => card.form.category = id
                }
            }
            Captioned {
                caption: "المبلغ (" + card.form.currencyLabel + ")"
                gap: 10
                VouchersLtrField {
                    objectName: "amountField"
                    width: parent.width
                    bold: true
                    text: card.form.amount
                    onEdited: (t) => card.form.amount = t
                }
            }
            Captioned {
                caption: "طريقة الدفع"
                Segmented {
                    objectName: "methodSwitch"
                    selection: card.form.method
                    items: [["Cash", "نقداً"], ["Cheque", "شيك"], ["Transfer", "تحويل"]]
                    onEdited: (key) => card.form.method = key
                }
            }
        }

        VouchersFlow {
            objectName: "detailFlow"
            Layout.fillWidth: true
            Layout.topMargin: -2
            spacing: 10
            lineSpacing: 0

            Captioned {
                objectName: "rateItem"
                visible: card.form.asksRate
                fixed: 200
                caption: "سعر الصرف: DA لكل " + card.form.currency
                VouchersLtrField {
                    objectName: "rateField"
                    width: parent.width
                    placeholder: "مثال: 250"
                    text: card.form.rate
                    onEdited: (t) => card.form.rate = t
                }
            }
            Captioned {
                objectName: "toAmountItem"
                visible: card.form.needsToAmount
                fixed: 220
                caption: "المبلغ الواصل (" + card.form.toCurrencyLabel + ")"
                VouchersLtrField {
                    objectName: "toAmountField"
                    width: parent.width
                    text: card.form.toAmount
                    onEdited: (t) => card.form.toAmount = t
                }
            }
            Captioned {
                objectName: "chequeItem"
                visible: card.form.method === "Cheque"
                fixed: 180
                caption: "رقم الشيك"
                VouchersLtrField {
                    objectName: "chequeField"
                    width: parent.width
                    text: card.form.chequeNo
                    onEdited: (t) => card.form.chequeNo = t
                }
            }
            VouchersCustomerField {
                objectName: "customerItem"
                visible: card.form.forCustomer
                fixed: 320
                form: card.form
            }
            Captioned {
                objectName: "supplierItem"
                visible: card.form.forSupplier
                fixed: 280
                caption: "المورد"
                VouchersPicker {
                    objectName: "supplierPicker"
                    width: parent.width
                    placeholder: "اختر المورد"
                    selection: card.form.supplierId
                    options: card.form.supplierOptions
                    onEdited: (id) => card.form.supplierId = id
                }
            }
            Captioned {
                objectName: "partyItem"
                visible: !card.form.forCustomer && !card.form.forSupplier
                fixed: 240
                caption: "الجهة"
                Field {
                    objectName: "partyField"
                    width: parent.width
                    placeholder: "مورد، مؤسسة، موظف…"
                    text: card.form.party
                    onEdited: (t) => card.form.party = t
                }
            }
            Captioned {
                fixed: 340
                caption: "البيان"
                Field {
                    objectName: "descriptionField"
                    width: parent.width
                    text: card.form.description
                    onEdited: (t) => card.form.description = t
                }
            }
        }

        VouchersErrorText {
            objectName: "formError"
            Layout.fillWidth: true
            text: card.form.error
        }

        QButton {
            objectName: "sendVoucher"
            kind: "primary"
            enabled: !card.form.isBusy
            onClicked: card.form.save()
            Icon { kind: "check"; size: 16; color: "white"; stroke: 1.8 }
            Text {
                textFormat: Text.PlainText
                text: card.form.kind === "Receipt" ? "تسجيل السند" : "إرسال للاعتماد"
                color: parent.parent.fg
                font: parent.parent.font
            }
        }
    }
}
