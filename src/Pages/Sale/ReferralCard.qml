import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// Section 4: how the customer came, and the intermediary who sent him.
ColumnLayout {
    id: root

    required property var m

    spacing: 0

    SecHeader { number: 4; title: "كيف جاء العميل؟"; required: true }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 12
        spacing: 10
        OptionCard {
            objectName: "referralDirect"
            Layout.preferredWidth: 1
            big: true
            icon: "user"; title: "مباشر"; subtitle: "جاء بنفسه، دون وسيط"
            on: root.m.cart.referral === "Direct"
            onClicked: root.m.cart.referral = "Direct"
        }
        OptionCard {
            objectName: "referralIntermediary"
            Layout.preferredWidth: 1
            big: true
            icon: "users"; title: "عن طريق وسيط"; subtitle: "بعثه شخص يعرفه"
            on: root.m.cart.referral === "Intermediary"
            onClicked: root.m.cart.referral = "Intermediary"
        }
    }

    Cols {
        objectName: "intermediaryFields"
        Layout.fillWidth: true
        Layout.topMargin: 14
        visible: root.m.cart.referral === "Intermediary"
        spec: "*,*,*"
        alignment: Qt.AlignTop

        Captioned {
            required: true
            spacing: 6
            caption: "اسم الوسيط"
            gap: 10
            Field {
                objectName: "intermediaryFirst"
                width: parent.width
                minHeight: 38; size: 13; fill: C.surface
                text: root.m.cart.intermediaryFirst
                onEdited: (t) => root.m.cart.intermediaryFirst = t
            }
        }
        Captioned {
            required: true
            spacing: 6
            caption: "لقبه"
            gap: 10
            Field {
                objectName: "intermediaryLast"
                width: parent.width
                minHeight: 38; size: 13; fill: C.surface
                text: root.m.cart.intermediaryLast
                onEdited: (t) => root.m.cart.intermediaryLast = t
            }
        }
        Captioned {
            required: true
            spacing: 6
            caption: "صفته"
            SuggestField {
                objectName: "intermediaryRelation"
                width: parent.width
                options: root.m.cart.relations
                placeholder: "مثلاً: قريب"
                text: root.m.cart.intermediaryRelation
                onEdited: (t) => root.m.cart.intermediaryRelation = t
            }
        }
    }

    Text {
        Layout.topMargin: 8
        visible: root.m.cart.referral === "Intermediary"
        text: "الوسيط ضمان للثقة فقط، دون أي عمولة."
        color: C.muted
        font: Font.plex(12, Font.Regular)
    }
}
