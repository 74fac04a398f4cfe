import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The company's sale settings: shown to everyone who opens the page, changed and saved only by
// a user with "settings.manage".
Card {
    id: root
    property var m

    objectName: "agrSettings"
    implicitHeight: col.implicitHeight + 32

    ColumnLayout {
        id: col
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 20; rightMargin: 20; topMargin: 16 }
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 6
            spacing: 8
            Icon { kind: "settings"; size: 18; color: C.primary; stroke: 1.8 }
            H3 { text: "إعدادات البيع والتحصيل" }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "agrSettingsSaved"
                visible: root.m.settingsSaved.length > 0
                textFormat: Text.PlainText
                text: root.m.settingsSaved
                color: C.ok
                font: Font.plex(12, Font.DemiBold)
            }
        }
        AgrSettingRow {
            objectName: "setDiscount"
            Layout.fillWidth: true
            label: "التخفيض المقترح من الدفعة الأولى"
            hint: "يظهر في طلب البيع، والإدارة تقبله أو ترفضه عند الاعتماد"
            value: root.m.discountPct
            unit: "%"
            editable: root.m.canEdit
            onEdited: (t) => root.m.discountPct = t
        }
        AgrSettingRow {
            objectName: "setMonths"
            Layout.fillWidth: true
            label: "تنبيه «آخر عملية بيع»"
            hint: "يظهر للبائع إذا كانت للعميل بيعة معتمدة خلال هذه المدة"
            value: root.m.recentMonths
            unit: "أشهر"
            editable: root.m.canEdit
            onEdited: (t) => root.m.recentMonths = t
        }
        AgrSettingRow {
            objectName: "setDay"
            Layout.fillWidth: true
            label: "يوم الاقتطاع في البريد"
            hint: "قبله تُرسل قائمة العملاء الجدد، وبعده «بانتظار نتيجة البريد»"
            value: root.m.deductionDay
            unit: "من الشهر"
            editable: root.m.canEdit
            onEdited: (t) => root.m.deductionDay = t
        }
        AgrSettingRow {
            objectName: "setDurations"
            Layout.fillWidth: true
            label: "مدد التقسيط"
            hint: "تظهر في طلب البيع، ولكل مدة تسعيرتها في كل محل"
            value: root.m.durations
            boxWidth: 220
            last: true
            editable: root.m.canEdit
            onEdited: (t) => root.m.durations = t
        }
        RowLayout {
            visible: root.m.canEdit
            Layout.fillWidth: true
            Layout.topMargin: 12
            Item { Layout.fillWidth: true }
            IconButton {
                objectName: "agrSaveSettings"
                kind: "primary"
                title: "حفظ الإعدادات"
                icon: "check"
                iconSize: 16
                enabled: !root.m.isBusy
                onClicked: root.m.saveSettings()
            }
        }
    }
}
