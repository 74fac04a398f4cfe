import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The new-item form over the editor: the item is created on the server and added at once as a
// line of the current invoice with the quantity and cost typed here.
PModal {
    id: root
    required property var q
    objectName: "quickItemForm"
    title: "صنف جديد"
    subtitle: "يُنشأ في الأصناف ويُضاف إلى هذه الفاتورة مباشرة"
    cardWidth: 620
    onClose: q.dismiss()

    Component.onCompleted: Qt.callLater(() => nameField.forceActiveFocus())
    Keys.onReturnPressed: if (!root.q.busy) root.q.create()
    Keys.onEnterPressed: if (!root.q.busy) root.q.create()

    ColumnLayout {
        width: parent.width
        spacing: 14

        ColumnLayout {
            spacing: 0
            Layout.fillWidth: true
            PLabel { text: "اسم الصنف"; Layout.fillWidth: true }
            Field {
                id: nameField
                objectName: "quickName"
                Layout.fillWidth: true
                minHeight: 40
                size: 14
                text: root.q.name
                onEdited: (t) => root.q.name = t
                onSubmit: root.q.create()
            }
        }
        Cols {
            Layout.fillWidth: true
            spec: "*,*"
            alignment: Qt.AlignTop
            Margin {
                trailingMargin: 7
                ColumnLayout {
                    width: parent.width
                    spacing: 0
                    PLabel { text: "الرمز"; Layout.fillWidth: true }
                    Item {
                        Layout.fillWidth: true
                        implicitHeight: codeField.implicitHeight
                        Field {
                            id: codeField
                            objectName: "quickCode"
                            anchors.fill: parent
                            minHeight: 40
                            text: root.q.code
                            onEdited: (t) => root.q.code = t
                        }
                        Text {
                            objectName: "codeHint"
                            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                            enabled: false
                            textFormat: Text.PlainText
                            text: "يُقترح تلقائياً"
                            color: C.muted
                            font: Font.plex(11.5, Font.Regular)
                        }
                    }
                }
            }
            Margin {
                leadingMargin: 7
                ColumnLayout {
                    width: parent.width
                    spacing: 0
                    PLabel { text: "الباركود (اختياري)"; Layout.fillWidth: true }
                    Field { objectName: "quickBarcode"; Layout.fillWidth: true; minHeight: 40; icon: "scan-line"; placeholder: "امسح أو اكتب"; text: root.q.barcode; onEdited: (t) => root.q.barcode = t }
                }
            }
        }
        Cols {
            Layout.fillWidth: true
            spec: "*,*"
            alignment: Qt.AlignTop
            Margin {
                trailingMargin: 7
                ColumnLayout {
                    width: parent.width
                    spacing: 0
                    PLabel { text: "العلامة"; Layout.fillWidth: true }
                    SuggestField { Layout.fillWidth: true; options: root.q.brands; placeholder: "برايت، نوفا…"; text: root.q.brand; onEdited: (t) => root.q.brand = t }
                }
            }
            Margin {
                leadingMargin: 7
                ColumnLayout {
                    width: parent.width
                    spacing: 0
                    PLabel { text: "الفئة"; Layout.fillWidth: true }
                    SuggestField { Layout.fillWidth: true; options: root.q.categories; placeholder: "ثلاجات، غسالات…"; text: root.q.category; onEdited: (t) => root.q.category = t }
                }
            }
        }
        Cols {
            Layout.fillWidth: true
            spec: "*,*"
            alignment: Qt.AlignTop
            Margin {
                trailingMargin: 7
                ColumnLayout {
                    width: parent.width
                    spacing: 0
                    PLabel { text: "سعر الشراء في هذه الفاتورة"; Layout.fillWidth: true }
                    PMoneyField { objectName: "quickCost"; Layout.fillWidth: true; text: root.q.cost; onEdited: (t) => root.q.cost = t }
                }
            }
            Margin {
                leadingMargin: 7
                ColumnLayout {
                    width: parent.width
                    spacing: 0
                    PLabel { text: "الكمية"; Layout.fillWidth: true }
                    Field { objectName: "quickQty"; Layout.fillWidth: true; minHeight: 40; text: root.q.qty; onEdited: (t) => root.q.qty = t }
                }
            }
        }
        // Placed by hand: in a row layout the wrapping text's height was taken at a narrower
        // width than it is drawn at, and the switch stood far below it.
        Item {
            objectName: "quickSerialRow"
            Layout.fillWidth: true
            implicitHeight: Math.max(serialSwitch.implicitHeight, serialText.implicitHeight)
            QC.Switch {
                id: serialSwitch
                objectName: "quickSerial"
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                checked: root.q.tracksSerial
                onToggled: root.q.tracksSerial = checked
                palette.highlight: C.primary
            }
            Text {
                id: serialText
                objectName: "quickSerialText"
                anchors { left: serialSwitch.right; leftMargin: 10; right: parent.right; verticalCenter: parent.verticalCenter }
                textFormat: Text.RichText
                wrapMode: Text.Wrap
                text: "<b>يُتابَع برقم تسلسلي</b><span style=\"color:#7A8498\"> · لكل قطعة رقمها عند الاستلام (الأجهزة الكبيرة)</span>"
                color: C.ink
                font: Font.plex(13, Font.Regular)
            }
        }
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            text: "أسعار البيع (نقداً وبالتقسيط) تُضاف لاحقاً من «التسعيرة»، ولا تلزم الآن."
            color: C.muted
            font: Font.plex(11.5, Font.Regular)
        }
        ErrorBanner { objectName: "quickError"; Layout.fillWidth: true; inline: true; text: root.q.error }
    }

    footer: [
        QButton {
            id: pbtn1
            objectName: "quickCreate"
            kind: "primary"
            enabled: !root.q.busy
            onClicked: root.q.create()
            Icon { kind: "plus"; size: 15; color: "white"; stroke: 1.8 }
            Text { textFormat: Text.PlainText; text: "أنشئ الصنف وأضفه للفاتورة"; color: pbtn1.fg; font: pbtn1.font }
        },
        QButton {
            id: pbtn2
            objectName: "quickCancel"
            onClicked: root.q.dismiss()
            Text { textFormat: Text.PlainText; text: "إلغاء"; color: pbtn2.fg; font: pbtn2.font }
        },
        Item { Layout.fillWidth: true; implicitHeight: 1 },
        Row {
            spacing: 4
            PKey { anchors.verticalCenter: parent.verticalCenter; text: "Enter" }
            Text { anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: "للحفظ"; color: C.muted; font: Font.plex(11.5, Font.Regular) }
        }
    ]
}
