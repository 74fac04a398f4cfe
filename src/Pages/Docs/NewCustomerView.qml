import Teravo.UI
import QtQuick
import QtQuick.Controls as QC
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The new-customer form: identity and contact, work and collection, then save, which opens
// the new customer's documents.
Item {
    id: root

    required property var page
    readonly property var m: page

    Flickable {
        id: scroller
        objectName: "newCustomerScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AlwaysOn; visible: size < 1 }

        ColumnLayout {
            id: body
            // Leading-aligned: the right-hand side in the mirrored window.
            anchors { left: parent.left; leftMargin: 24; top: parent.top; topMargin: 16 }
            width: Math.min(760, scroller.width - 48)
            spacing: 14

            RowLayout {
                spacing: 6
                QButton {
                    id: backButton
                    objectName: "newCustomerBack"
                    kind: "link"
                    topPadding: 0; bottomPadding: 0; leadingPadding: 0; trailingPadding: 0
                    spacing: 4
                    onClicked: root.m.back()
                    Icon { kind: "chevron-right"; size: 13; color: C.muted; stroke: 1.8 }
                    Text { text: "رجوع"; color: C.muted; font: Font.plex(12, Font.Regular) }
                }
                Small { text: "العملاء ‹ عميل جديد" }
            }

            ColumnLayout {
                spacing: 2
                H1 { text: "ملف عميل جديد" }
                Muted { size: 12.5; text: "الخطوة 1 من 2: بيانات العميل. بعد الحفظ تنتقل مباشرة إلى رفع وثائقه." }
            }

            RowLayout {
                objectName: "newCustomerSteps"
                spacing: 10
                FormStep { title: "1  بيانات العميل"; on: true }
                Icon { kind: "chevron-left"; size: 14; color: C.muted; stroke: 1.8 }
                FormStep { title: "2  الوثائق والقراءة الذكية" }
                Icon { visible: root.m.needsApproval; kind: "chevron-left"; size: 14; color: C.muted; stroke: 1.8 }
                FormStep { objectName: "approvalStep"; visible: root.m.needsApproval; title: "اعتماد الإدارة" }
            }

            ErrorBanner { objectName: "newCustomerError"; Layout.fillWidth: true; inline: true; text: root.m.error }

            Card {
                Layout.fillWidth: true
                radius: 14
                ColumnLayout {
                    width: parent.width
                    spacing: 14
                    Item { implicitHeight: 4 }
                    H3 { Layout.leftMargin: 20; text: "الهوية والاتصال" }
                    Cols {
                        Layout.fillWidth: true
                        Layout.leftMargin: 20; Layout.rightMargin: 20
                        spec: "2*,*"
                        alignment: Qt.AlignTop
                        Captioned {
                            spacing: 5
                            gap: 12
                            caption: "الاسم الكامل *"
                            Field {
                                objectName: "fullNameField"
                                width: parent.width
                                placeholder: "كما في بطاقة التعريف"
                                text: root.m.fullName
                                onEdited: (t) => root.m.fullName = t
                            }
                        }
                        Captioned {
                            spacing: 5
                            caption: "رقم التعريف الوطني (NIN)"
                            Field {
                                objectName: "nationalIdField"
                                width: parent.width
                                ltr: true
                                placeholder: "18 رقماً"
                                text: root.m.nationalId
                                onEdited: (t) => root.m.nationalId = t
                            }
                        }
                    }
                    Cols {
                        Layout.fillWidth: true
                        Layout.leftMargin: 20; Layout.rightMargin: 20
                        spec: "2*,*"
                        alignment: Qt.AlignTop
                        Captioned {
                            spacing: 5
                            gap: 12
                            caption: "العنوان"
                            Field {
                                objectName: "addressField"
                                width: parent.width
                                placeholder: "الحي، البلدية، الولاية"
                                text: root.m.address
                                onEdited: (t) => root.m.address = t
                            }
                        }
                        Captioned {
                            spacing: 5
                            caption: "الهاتف"
                            Field {
                                objectName: "phoneField"
                                width: parent.width
                                ltr: true
                                placeholder: "0661 23 45 67"
                                text: root.m.phone
                                onEdited: (t) => root.m.phone = t
                            }
                        }
                    }
                    Divider1 { Layout.fillWidth: true; Layout.leftMargin: 20; Layout.rightMargin: 20; color: C.line2 }
                    H3 { Layout.leftMargin: 20; text: "العمل والتحصيل" }
                    Cols {
                        Layout.fillWidth: true
                        Layout.leftMargin: 20; Layout.rightMargin: 20
                        spec: "*,*"
                        alignment: Qt.AlignTop
                        Captioned {
                            spacing: 5
                            gap: 12
                            caption: "جهة العمل"
                            Combo {
                                objectName: "employerPicker"
                                width: parent.width
                                stretch: true
                                options: root.m.employerOptions
                                selection: root.m.employer
                                onEdited: (v) => root.m.employer = v
                            }
                        }
                        Captioned {
                            spacing: 5
                            caption: "المنطقة"
                            Combo {
                                objectName: "areaPicker"
                                width: parent.width
                                stretch: true
                                options: root.m.areaOptions
                                selection: root.m.area
                                onEdited: (v) => root.m.area = v
                            }
                        }
                    }
                    Cols {
                        Layout.fillWidth: true
                        Layout.leftMargin: 20; Layout.rightMargin: 20
                        spec: "*,*"
                        alignment: Qt.AlignTop
                        Captioned {
                            spacing: 5
                            gap: 12
                            caption: "حساب الاقتطاع (حساب الشركة)"
                            Combo {
                                objectName: "postalAccountPicker"
                                width: parent.width
                                stretch: true
                                options: root.m.postalAccountOptions
                                selection: root.m.postalAccount
                                onEdited: (v) => root.m.postalAccount = v
                            }
                        }
                        Captioned {
                            spacing: 5
                            caption: "رقم الحساب البريدي للعميل (CCP)"
                            Field {
                                objectName: "deductionAccountField"
                                width: parent.width
                                ltr: true
                                placeholder: "0012345678 clé 90"
                                text: root.m.deductionAccount
                                onEdited: (t) => root.m.deductionAccount = t
                            }
                        }
                    }
                    Item { implicitHeight: 4 }
                }
            }

            Box {
                Layout.fillWidth: true
                implicitHeight: note.implicitHeight + 24
                radius: 12
                fill: C.blue50
                RowLayout {
                    id: note
                    anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16; topMargin: 12 }
                    spacing: 10
                    Icon { Layout.alignment: Qt.AlignTop; kind: "file-check"; size: 18; color: C.primary; stroke: 1.8 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 3
                        Text {
                            textFormat: Text.PlainText
                            text: "الوثائق المطلوبة في الخطوة التالية"
                            color: C.primary
                            font: Font.plex(13, Font.Bold)
                        }
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: "كشف الراتب · شهادة العمل أو التقاعد · شهادة الميلاد · بطاقة التعريف · شهادة الإقامة · صك بريدي مشطوب (كشف الحساب البريدي يُرفق لاحقاً مع كل طلب بيع)"
                            color: C.ink2
                            font: Font.plex(13, Font.Regular)
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                        Small {
                            objectName: "approvalNote"
                            Layout.fillWidth: true
                            visible: root.m.needsApproval
                            wrapMode: Text.Wrap
                            text: "بعد رفع الوثائق يظهر الملف للإدارة لمراجعته واعتماده، ثم يمكن البيع للعميل."
                        }
                    }
                }
            }

            RowLayout {
                spacing: 8
                QButton {
                    id: saveButton
                    objectName: "newCustomerSave"
                    kind: "primary"
                    enabled: !root.m.isBusy
                    topPadding: 9; bottomPadding: 9; leadingPadding: 18; trailingPadding: 18
                    onClicked: root.m.save()
                    Text { text: "حفظ والانتقال إلى الوثائق"; color: saveButton.fg; font: saveButton.font }
                    Icon { kind: "chevron-left"; size: 15; color: "white"; stroke: 1.8 }
                }
                QButton {
                    id: cancelButton
                    objectName: "newCustomerCancel"
                    onClicked: root.m.back()
                    Text { text: "إلغاء"; color: cancelButton.fg; font: cancelButton.font }
                }
            }
        }
    }
}
