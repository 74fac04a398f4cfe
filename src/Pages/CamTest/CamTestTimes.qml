import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// Step 3: the time windows, typed in recorder time: a day, from, to and the length, which turns
// red when the window cannot be read or ends before it starts. A narrow form wraps a window's
// parts onto a second line rather than cut them.
Column {
    id: root

    required property CamTestScreen s

    spacing: 8

    CamTestHeading { title: "الأوقات"; hint: "بتوقيت الجزائر، من تسجيلات جهاز التسجيل" }

    Repeater {
        // The windows the user added: a handful.
        model: root.s.timeKeys
        delegate: FlowRow {
            id: line
            required property string modelData
            required property int index
            readonly property var t: root.s.times[modelData] || ({})

            objectName: "timeRow" + index
            width: root.width
            spacing: 8
            lineSpacing: 6
            centred: true

            Combo {
                objectName: "dayCombo"
                minWidth: 130
                options: root.s.dayOptions
                selection: line.t.day
                onEdited: (v) => root.s.setDay(line.modelData, v)
            }
            Small { text: "من" }
            Field {
                objectName: "fromField"
                implicitWidth: 90
                ltr: true
                placeholder: "10:30"
                text: line.t.from || ""
                onEdited: (v) => root.s.setFrom(line.modelData, v)
            }
            Icon { kind: "arrow-left"; size: 15; color: C.muted; stroke: 1.8 }
            Field {
                objectName: "toField"
                implicitWidth: 90
                ltr: true
                placeholder: "10:32"
                text: line.t.to || ""
                onEdited: (v) => root.s.setTo(line.modelData, v)
            }
            Text {
                objectName: "timeLength"
                textFormat: Text.PlainText
                text: line.t.length || ""
                color: line.t.late ? C.late : C.muted
                font: Font.plex(12, Font.Regular)
            }
            QButton {
                objectName: "removeTime"
                kind: "link"
                topPadding: 4; bottomPadding: 4; leadingPadding: 4; trailingPadding: 4
                onClicked: root.s.removeTime(line.modelData)
                Icon { kind: "x"; size: 15; color: C.muted; stroke: 1.8 }
            }
        }
    }

    FlowRow {
        width: root.width
        spacing: 8
        lineSpacing: 8
        centred: true
        IconButton {
            objectName: "addTime"
            title: "إضافة وقت"; icon: "plus"; small: true; iconSize: 14
            onClicked: root.s.addTime()
        }
        IconButton {
            objectName: "lastTwo"
            title: "آخر دقيقتين"; icon: "history"; small: true; iconSize: 14
            onClicked: root.s.lastTwoMinutes()
        }
        SoftGoldButton {
            objectName: "simulate"
            title: "محاكاة طباعة الآن (المسار العادي)"; icon: "printer"; small: true
            help: "مقطع حول هذه اللحظة من الكاميرا الأساسية، يُسحب بالطريقة العادية بعد انتهاء مدته"
            enabled: !root.s.simulating
            onClicked: root.s.simulate()
        }
    }
}
