import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// Section 1: cash or instalments, the instalment kind, the agreement and the duration.
ColumnLayout {
    id: root

    required property var m

    spacing: 12

    SecHeader { number: 1; title: "نوع البيع" }

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        OptionCard {
            objectName: "planCash"
            Layout.preferredWidth: 1
            big: true
            icon: "banknote"; title: "نقداً"; subtitle: "يُدفع كاملاً في المحل"
            on: root.m.cart.cash
            onClicked: root.m.cart.cash = true
        }
        OptionCard {
            objectName: "planInstalments"
            Layout.preferredWidth: 1
            big: true
            icon: "calendar-days"; title: "بالتقسيط"; subtitle: "أقساط شهرية"
            on: !root.m.cart.cash
            onClicked: root.m.cart.cash = false
        }
    }

    ColumnLayout {
        objectName: "instalmentBlock"
        Layout.fillWidth: true
        visible: !root.m.cart.cash
        spacing: 10

        FieldLabel { text: "نوع التقسيط" }
        // Positioned rows of equal parts rather than layouts: a layout keeps the items a Repeater
        // has destroyed until its next pass.
        Row {
            id: kinds
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            spacing: 10
            Repeater {
                id: kindCards
                model: [
                    { kind: "Ccp", icon: "landmark", title: "CCP", subtitle: "اقتطاع آلي من البريد" },
                    { kind: "General", icon: "store", title: "تقسيط عام", subtitle: "يدفع الأقساط في المحل" },
                    { kind: "Agreement", icon: "handshake", title: "اتفاقية", subtitle: "تدفعها الجهة صاحبة الاتفاقية" }
                ]
                OptionCard {
                    required property var modelData
                    readonly property string rowKey: modelData.kind
                    objectName: "kind" + modelData.kind
                    width: (kinds.width - kinds.spacing * (kindCards.count - 1)) / kindCards.count
                    icon: modelData.icon; title: modelData.title; subtitle: modelData.subtitle
                    on: root.m.cart.kind === modelData.kind
                    onClicked: root.m.cart.setKind(modelData.kind)
                }
            }
        }

        AgreementPicker {
            Layout.fillWidth: true
            visible: root.m.cart.kind === "Agreement"
            m: root.m
        }

        RowLayout {
            Layout.topMargin: 2
            spacing: 6
            FieldLabel { text: "مدة التقسيط" }
            Text {
                text: "· مدة واحدة للبيعة، وكل الأصناف تأخذ سعرها"
                color: C.muted
                font: Font.plex(12, Font.Regular)
            }
        }
        Row {
            id: durations
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            spacing: 8
            // The instalment durations the settings offer: a handful.
            Repeater {
                id: durationChips
                model: root.m.cart.durations
                DurationChip {
                    required property var modelData
                    objectName: "duration_" + modelData
                    width: (durations.width - durations.spacing * (durationChips.count - 1)) / durationChips.count
                    months: modelData
                    selected: root.m.cart.months === modelData
                    unpriced: SaleScreen.unpriced(modelData, root.m.cart.lines.length, root.m.cart.priced)
                    onClicked: { root.m.cart.months = modelData; root.m.cart.schedulePreview() }
                }
            }
        }
    }
}
