import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The supplier form as a modal sheet over the page that opened it.
PModal {
    id: root
    required property var f
    objectName: "supplierForm"
    title: f.title
    subtitle: f.subtitle
    cardWidth: 620
    onClose: f.dismiss()

    Component.onCompleted: Qt.callLater(() => nameField.forceActiveFocus())
    Keys.onReturnPressed: if (!root.f.busy) root.f.save()
    Keys.onEnterPressed: if (!root.f.busy) root.f.save()

    ColumnLayout {
        width: parent.width
        spacing: 14

        ColumnLayout {
            spacing: 0
            Layout.fillWidth: true
            PLabel { text: "اسم المورد"; Layout.fillWidth: true }
            Field {
                id: nameField
                objectName: "supplierName"
                Layout.fillWidth: true
                minHeight: 40
                size: 14
                text: root.f.name
                onEdited: (t) => root.f.name = t
                onSubmit: root.f.save()
            }
            Text {
                objectName: "similarWarning"
                visible: root.f.similar.length > 0
                Layout.fillWidth: true
                Layout.topMargin: 5
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: root.f.similar
                color: C.part
                font: Font.plex(12, Font.Regular)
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
                    PLabel { text: "الهاتف"; Layout.fillWidth: true }
                    Field { objectName: "supplierPhone"; Layout.fillWidth: true; minHeight: 40; icon: "phone"; text: root.f.phone; onEdited: (t) => root.f.phone = t }
                }
            }
            Margin {
                leadingMargin: 7
                ColumnLayout {
                    width: parent.width
                    spacing: 0
                    PLabel { text: "الولاية / المدينة"; Layout.fillWidth: true }
                    Field { objectName: "supplierCity"; Layout.fillWidth: true; minHeight: 40; text: root.f.city; onEdited: (t) => root.f.city = t }
                }
            }
        }
        ColumnLayout {
            spacing: 0
            Layout.fillWidth: true
            PLabel { text: "العنوان"; Layout.fillWidth: true }
            Field { objectName: "supplierAddress"; Layout.fillWidth: true; minHeight: 40; placeholder: "اختياري"; text: root.f.address; onEdited: (t) => root.f.address = t }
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
                    PLabel { text: "السجل التجاري (س.ت)"; Layout.fillWidth: true }
                    Field { Layout.fillWidth: true; minHeight: 40; placeholder: "اختياري · يُطبع في كشف الحساب"; text: root.f.rc; onEdited: (t) => root.f.rc = t }
                }
            }
            Margin {
                leadingMargin: 7
                ColumnLayout {
                    width: parent.width
                    spacing: 0
                    PLabel { text: "رقم التعريف الجبائي (ر.ج)"; Layout.fillWidth: true }
                    Field { Layout.fillWidth: true; minHeight: 40; placeholder: "اختياري"; text: root.f.nif; onEdited: (t) => root.f.nif = t }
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
                    PLabel { text: "الفئة"; Layout.fillWidth: true }
                    SuggestField { Layout.fillWidth: true; options: root.f.categories; text: root.f.category; onEdited: (t) => root.f.category = t }
                }
            }
            Margin {
                leadingMargin: 7
                ColumnLayout {
                    width: parent.width
                    spacing: 0
                    visible: !root.f.editMode
                    PLabel { text: "رصيد سابق له عند الشركة"; Layout.fillWidth: true }
                    PMoneyField { objectName: "supplierOpening"; Layout.fillWidth: true; text: root.f.opening; onEdited: (t) => root.f.opening = t }
                    Text {
                        Layout.fillWidth: true
                        Layout.topMargin: 5
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        text: "إن كان للمورد دين قديم قبل البدء بالنظام."
                        color: C.muted
                        font: Font.plex(11.5, Font.Regular)
                    }
                }
            }
        }
        ErrorBanner { objectName: "supplierError"; Layout.fillWidth: true; inline: true; text: root.f.error }
    }

    footer: [
        QButton {
            id: pbtn9
            objectName: "supplierSave"
            kind: "primary"
            enabled: !root.f.busy
            onClicked: root.f.save()
            Icon { kind: "check"; size: 15; color: "white"; stroke: 1.8 }
            Text { textFormat: Text.PlainText; text: root.f.saveLabel; color: pbtn9.fg; font: pbtn9.font }
        },
        QButton {
            id: pbtn10
            objectName: "supplierCancel"
            onClicked: root.f.dismiss()
            Text { textFormat: Text.PlainText; text: "إلغاء"; color: pbtn10.fg; font: pbtn10.font }
        }
    ]
}
