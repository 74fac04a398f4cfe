import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The new count order: branches, items, workers, the deadline and a note for the workers,
// over the counts page. It writes the form; sending and closing are the page's.
CountSheet {
    id: sheet
    objectName: "orderSheet"

    required property var m
    required property var f

    icon: "clipboard-list"
    title: "أمر جرد جديد"
    subtitle: "يصل فوراً إشعاراً إلى هواتف العمال في الفروع المختارة"
    cardWidth: 620
    onClose: sheet.m.closeOrder()

    Column {
        width: parent.width

        SectionLabel { width: parent.width; text: "الفروع"; hint: sheet.f.branchHint }
        Spinner {
            objectName: "orderLoading"
            visible: !sheet.f.loaded
        }
        FlowChips {
            objectName: "branchChips"
            width: parent.width
            Repeater {   // bounded: the company's branches
                model: sheet.f.branchChips
                Chip {
                    required property var modelData
                    objectName: "branch-" + modelData.label
                    text: modelData.label
                    icon: "warehouse"
                    on: modelData.on
                    onClicked: sheet.f.toggleBranch(modelData.key)
                }
            }
        }

        SectionLabel { width: parent.width; text: "الأصناف" }
        Row {
            width: parent.width
            spacing: 8
            Option {
                objectName: "allItems"
                width: (parent.width - 8) / 2
                text: "كل الأصناف"
                on: sheet.f.categoryMode === "all"
                onClicked: sheet.f.categoryMode = "all"
            }
            Option {
                objectName: "someItems"
                width: (parent.width - 8) / 2
                text: "فئات محددة"
                on: sheet.f.categoryMode === "some"
                onClicked: sheet.f.categoryMode = "some"
            }
        }
        Item { width: 1; height: 8; visible: sheet.f.categoryMode === "some" }
        FlowChips {
            objectName: "categoryChips"
            visible: sheet.f.categoryMode === "some"
            width: parent.width
            Repeater {   // bounded: the company's item categories
                model: sheet.f.categoryChips
                Chip {
                    required property var modelData
                    objectName: "category-" + modelData.key
                    text: modelData.label
                    on: modelData.on
                    onClicked: sheet.f.toggleCategory(modelData.key)
                }
            }
        }

        SectionLabel { width: parent.width; text: "العمال" }
        Row {
            width: parent.width
            spacing: 8
            Option {
                objectName: "allWorkers"
                width: (parent.width - 8) / 2
                text: "كل عمال الفرع الحاضرين"
                on: sheet.f.workerMode === "all"
                onClicked: sheet.f.workerMode = "all"
            }
            Option {
                objectName: "someWorkers"
                width: (parent.width - 8) / 2
                enabled: sheet.f.canPickWorkers
                text: "عمال محددون"
                on: sheet.f.workerMode === "some"
                onClicked: sheet.f.workerMode = "some"
            }
        }
        Item { width: 1; height: 8; visible: sheet.f.workerMode === "some" && sheet.f.workerNote !== "" }
        Small {
            objectName: "workerNote"
            visible: sheet.f.workerMode === "some" && sheet.f.workerNote !== ""
            text: sheet.f.workerNote
        }
        Item { width: 1; height: 8; visible: sheet.f.workerMode === "some" }
        FlowChips {
            objectName: "workerChips"
            visible: sheet.f.workerMode === "some"
            width: parent.width
            Repeater {   // bounded: the employees of the chosen branches
                model: sheet.f.workerChips
                Chip {
                    required property var modelData
                    objectName: "worker-" + modelData.label
                    text: modelData.label
                    icon: "user"
                    on: modelData.on
                    onClicked: sheet.f.toggleWorker(modelData.key)
                }
            }
        }

        // The deadline keeps room for its day, hour and minute whole; the note takes the rest.
        Cols {
            width: parent.width
            spec: "1.4*>300,14,*"
            alignment: Qt.AlignTop

            Column {
                SectionLabel { width: parent.width; text: "الموعد النهائي" }
                // Any minute of the hour; no day before today, and the form moves a moment in
                // the past up to the present's next minute.
                DateTimeField {
                    objectName: "orderDeadline"
                    width: parent.width
                    minuteStep: 1
                    when: sheet.f.deadline
                    minimum: sheet.f.earliest
                    onPicked: (d) => sheet.f.deadline = d
                }
            }
            Item { implicitHeight: 1 }
            Column {
                SectionLabel { width: parent.width; text: "ملاحظة للعمال" }
                Field {
                    objectName: "orderNote"
                    width: parent.width
                    placeholder: "مثال: وصلت شحنة ثلاجات أمس، تأكدوا من…"
                    minHeight: 38
                    size: 13
                    fill: C.surface
                    text: sheet.f.note
                    onEdited: (t) => sheet.f.note = t
                }
            }
        }

        Item { width: 1; height: 16 }
        Box {
            width: parent.width
            implicitHeight: blind.implicitHeight + 22
            height: implicitHeight
            radius: 12
            fill: C.blue50
            stroke: C.blue100
            strokeWidth: 1
            RowLayout {
                id: blind
                anchors { left: parent.left; right: parent.right; leftMargin: 14; rightMargin: 14; verticalCenter: parent.verticalCenter }
                spacing: 10
                Icon { kind: "eye-off"; size: 17; color: C.primary; stroke: 1.8 }
                Text {
                    Layout.fillWidth: true
                    textFormat: Text.StyledText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    text: "<b>جرد أعمى: </b><font color=\"" + C.ink2 + "\">لا يرى العامل الكمية المسجّلة في النظام. دائماً مفعّل.</font>"
                    color: C.ink
                    font: Font.plex(12.5, Font.Regular)
                }
                Icon { kind: "lock"; size: 15; color: C.muted; stroke: 1.8 }
            }
        }
        Item { width: 1; height: 8 }
        Row {
            x: 4
            spacing: 6
            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "clock"; size: 14; color: C.muted; stroke: 1.8 }
            Small { anchors.verticalCenter: parent.verticalCenter; text: "الجرد يقارن بالكمية وقت العدّ، فلا يلزم إيقاف البيع" }
        }
        Item { width: 1; height: 10; visible: sheet.f.error !== "" }
        ErrorBanner {
            objectName: "orderError"
            width: parent.width
            inline: true
            text: sheet.f.error
        }
    }

    footer: [
        IconButton {
            objectName: "sendOrder"
            kind: "primary"
            icon: "send"
            iconSize: 16
            enabled: !sheet.f.busy
            title: sheet.f.busy ? "جارٍ الإرسال…" : "إرسال الأمر"
            onClicked: sheet.m.sendOrder()
        },
        QButton {
            id: cancelButton
            objectName: "cancelOrder"
            Text { textFormat: Text.PlainText; text: "إلغاء"; color: cancelButton.fg; font: cancelButton.font }
            onClicked: sheet.m.closeOrder()
        },
        Item { Layout.fillWidth: true },
        Small { objectName: "orderSummary"; text: sheet.f.summary }
    ]
}
