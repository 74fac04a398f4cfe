import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The cheque's agreement, number, date, bank, amount, months and image. Return in a text field
// saves when the cheque can be saved.
Card {
    id: root
    property var m

    objectName: "chqForm"
    implicitHeight: col.implicitHeight + 36

    function submit() {
        if (root.m.canSave)
            root.m.save()
    }

    ColumnLayout {
        id: col
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 20; rightMargin: 20; topMargin: 18 }
        spacing: 0

        Text {
            Layout.bottomMargin: 12
            textFormat: Text.PlainText
            text: "الشيك"
            color: C.ink
            font: Font.plex(18, Font.Bold)
        }
        FieldLabel { text: "الاتفاقية"; Layout.bottomMargin: 6 }
        Combo {
            objectName: "chqAgreement"
            Layout.fillWidth: true
            stretch: true
            options: root.m.agreements
            selection: root.m.agreementId
            onEdited: (v) => root.m.agreementId = v
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 14
            spacing: 10
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: 6
                FieldLabel { text: "رقم الشيك" }
                Field {
                    objectName: "chqNo"
                    Layout.fillWidth: true
                    ltr: true
                    text: root.m.chequeNo
                    onEdited: (t) => root.m.chequeNo = t
                    onSubmit: root.submit()
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: 6
                FieldLabel { text: "تاريخ الشيك" }
                DateField {
                    objectName: "chqDate"
                    Layout.fillWidth: true
                    date: root.m.chequeDate
                    onPicked: (y, mo, d) => root.m.pickDate(y, mo, d)
                }
            }
        }
        FieldLabel { text: "البنك"; Layout.topMargin: 14; Layout.bottomMargin: 6 }
        Field {
            objectName: "chqBank"
            Layout.fillWidth: true
            placeholder: "مثلاً: الخزينة العمومية — البليدة"
            text: root.m.bank
            onEdited: (t) => root.m.bank = t
            onSubmit: root.submit()
        }
        FieldLabel { text: "المبلغ"; Layout.topMargin: 14; Layout.bottomMargin: 6 }
        MoneyField {
            objectName: "chqAmount"
            Layout.fillWidth: true
            text: root.m.amount
            onEdited: (t) => root.m.amount = t
        }
        FieldLabel { text: "الأشهر التي يغطيها"; Layout.topMargin: 14; Layout.bottomMargin: 6 }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            ChequeMonthPick {
                objectName: "chqFrom"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "من"
                options: root.m.months
                selection: root.m.fromMonth
                onEdited: (v) => root.m.fromMonth = v
            }
            ChequeMonthPick {
                objectName: "chqTo"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "إلى"
                options: root.m.months
                selection: root.m.toMonth
                onEdited: (v) => root.m.toMonth = v
            }
        }
        FieldLabel { text: "صورة الشيك"; Layout.topMargin: 14; Layout.bottomMargin: 6 }
        DropArea {
            id: drop
            objectName: "chqDrop"
            Layout.fillWidth: true
            implicitHeight: box.implicitHeight
            onFiles: (urls) => root.m.dropFiles(urls)
            ChequeImageBox {
                id: box
                width: drop.width
                m: root.m
                hovering: drop.hovering
            }
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 6
            textFormat: Text.PlainText
            text: "صورة من الهاتف أو ماسح ضوئي · تُحفظ مع الدفعة في ملفات النظام"
            color: C.muted
            font: Font.plex(11.5, Font.Regular)
            wrapMode: Text.Wrap
        }
    }
}
