import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The weekly automatic count's edit sheet: the switch, the weekday, the start and end hours
// and the branches covered. The choices rest, faded, while the switch is off.
CountSheet {
    id: sheet
    objectName: "scheduleSheet"

    required property var m
    required property var f

    icon: "calendar-clock"
    title: "الجرد الأسبوعي التلقائي"
    subtitle: "يُنشأ مهمة جرد لكل فرع في اليوم والساعة المحددين"
    cardWidth: 560
    onClose: sheet.m.closeSchedule()

    Column {
        width: parent.width

        Item { width: 1; height: 14 }
        RowLayout {
            width: parent.width
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    text: "تفعيل الجرد الأسبوعي"
                    color: C.ink
                    font: Font.plex(13.5, Font.Bold)
                }
                Text {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    text: "حين يُوقف لا تُنشأ مهام تلقائية، ويبقى الأمر اليدوي متاحاً"
                    color: C.muted
                    font: Font.plex(11.5, Font.Regular)
                }
            }
            Toggle {
                objectName: "scheduleSwitch"
                on: sheet.f.enabled
                onEdited: (v) => sheet.f.enabled = v
            }
        }

        Cols {
            objectName: "scheduleTimes"
            width: parent.width
            spec: "*,10,*,10,*"
            alignment: Qt.AlignTop
            enabled: sheet.f.enabled
            opacity: enabled ? 1 : 0.45

            Column {
                SectionLabel { width: parent.width; text: "اليوم" }
                Combo {
                    objectName: "scheduleDay"
                    width: parent.width
                    options: sheet.f.dayOptions
                    selection: sheet.f.day
                    onEdited: (v) => sheet.f.day = v
                }
            }
            Item { implicitHeight: 1 }
            Column {
                SectionLabel { width: parent.width; text: "يبدأ الساعة" }
                Combo {
                    objectName: "scheduleStart"
                    width: parent.width
                    options: sheet.f.hourOptions
                    selection: sheet.f.start
                    onEdited: (v) => sheet.f.start = v
                }
            }
            Item { implicitHeight: 1 }
            Column {
                SectionLabel { width: parent.width; text: "ينتهي الساعة" }
                Combo {
                    objectName: "scheduleEnd"
                    width: parent.width
                    options: sheet.f.hourOptions
                    selection: sheet.f.deadline
                    onEdited: (v) => sheet.f.deadline = v
                }
            }
        }

        SectionLabel { width: parent.width; text: "الفروع المشمولة" }
        Row {
            width: parent.width
            spacing: 8
            enabled: sheet.f.enabled
            opacity: enabled ? 1 : 0.45
            Option {
                objectName: "allBranches"
                width: (parent.width - 8) / 2
                text: "كل الفروع"
                on: sheet.f.allBranches
                onClicked: sheet.f.allBranches = true
            }
            Option {
                objectName: "someBranches"
                width: (parent.width - 8) / 2
                text: "فروع محددة"
                on: !sheet.f.allBranches
                onClicked: sheet.f.allBranches = false
            }
        }
        Item { width: 1; height: 8; visible: !sheet.f.allBranches }
        FlowChips {
            objectName: "scheduleBranches"
            visible: !sheet.f.allBranches
            enabled: sheet.f.enabled
            opacity: enabled ? 1 : 0.45
            width: parent.width
            Repeater {   // bounded: the company's branches
                model: sheet.f.branchChips
                Chip {
                    required property var modelData
                    objectName: "scheduleBranch-" + modelData.label
                    text: modelData.label
                    icon: "warehouse"
                    on: modelData.on
                    onClicked: sheet.f.toggleBranch(modelData.key)
                }
            }
        }
        Item { width: 1; height: 10; visible: sheet.f.error !== "" }
        ErrorBanner {
            objectName: "scheduleError"
            width: parent.width
            inline: true
            text: sheet.f.error
        }
    }

    footer: [
        IconButton {
            objectName: "saveSchedule"
            kind: "primary"
            icon: "save"
            iconSize: 16
            enabled: !sheet.f.busy
            title: sheet.f.busy ? "جارٍ الحفظ…" : "حفظ الجدولة"
            onClicked: sheet.m.saveSchedule()
        },
        QButton {
            id: cancelButton
            objectName: "cancelSchedule"
            Text { textFormat: Text.PlainText; text: "إلغاء"; color: cancelButton.fg; font: cancelButton.font }
            onClicked: sheet.m.closeSchedule()
        },
        Item { Layout.fillWidth: true }
    ]
}
