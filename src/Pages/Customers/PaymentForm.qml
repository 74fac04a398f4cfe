import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The payment form: amount, source and reference bound to the model; saving is the model's.
// A card outlined in blue, the outline drawn over the card's own border.
Item {
    id: root

    required property var m

    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight
    // The amount is what the user types first: it opens holding the instalment due, selected,
    // so that what is typed replaces it rather than joining it.
    onVisibleChanged: if (visible) { amount.forceActiveFocus(); amount.selectAll() }
    // Only the save button saves: Return in a field does nothing, so that an amount half typed
    // is never sent. Escape is the cancel button.
    function save() {
        if (!root.m.isBusy)
            root.m.savePayment()
    }
    Keys.onEscapePressed: (event) => { event.accepted = true; root.m.paying = false }

    Card {
        id: card
        anchors.fill: parent
        leadingPadding: 18; trailingPadding: 18; topPadding: 14; bottomPadding: 14

        ColumnLayout {
            width: parent.width
            spacing: 10

            Text { text: "تسجيل دفعة"; color: C.ink; font: Font.plex(14.5, Font.Bold) }
            Small { text: "تُوزَّع الدفعة على الأقساط المفتوحة: الفاتورة المحددة أولاً ثم الأقدم استحقاقاً." }

            Cols {
                Layout.fillWidth: true
                spec: "*,*,*,Auto"
                alignment: Qt.AlignBottom

                Captioned {
                    spacing: 5
                    gap: 10
                    caption: "المبلغ (DA)"
                    Field {
                        id: amount
                        objectName: "payAmount"
                        width: parent.width
                        ltr: true
                        text: root.m.payAmount
                        onEdited: (t) => root.m.payAmount = t
                    }
                }
                Captioned {
                    spacing: 5
                    gap: 10
                    caption: "المصدر"
                    Combo {
                        objectName: "paySource"
                        width: parent.width
                        minWidth: 120
                        stretch: true
                        options: [["Cash", "نقداً"], ["BankTransfer", "تحويل بنكي/بريدي"], ["Deduction", "اقتطاع"]]
                        selection: root.m.paySource
                        onEdited: (v) => root.m.paySource = v
                    }
                }
                Captioned {
                    spacing: 5
                    gap: 10
                    caption: "المرجع (اختياري)"
                    Field {
                        objectName: "payReference"
                        width: parent.width
                        text: root.m.payReference
                        onEdited: (t) => root.m.payReference = t
                    }
                }
                Row {
                    spacing: 8
                    QButton {
                        id: cancelButton
                        objectName: "payCancel"
                        onClicked: root.m.paying = false
                        Text { text: "إلغاء"; color: cancelButton.fg; font: cancelButton.font }
                    }
                    QButton {
                        id: saveButton
                        objectName: "paySave"
                        kind: "primary"
                        enabled: !root.m.isBusy
                        onClicked: root.save()
                        Text { text: "حفظ الدفعة"; color: saveButton.fg; font: saveButton.font }
                    }
                }
            }
        }
    }

    Box {
        anchors.fill: parent
        radius: 14
        stroke: C.blue200
        strokeWidth: 1
    }
}
