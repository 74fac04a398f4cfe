import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The order's deadline: the day from the calendar, then the time of day, read left to
// right as en_GB writes them (dd/MM/yyyy HH:mm), the hour and the minute each a choice. No day
// before today is offered, and the form moves a moment in the past up to the present's next minute.
Box {
    id: root

    required property var f

    implicitHeight: 38
    radius: 10
    fill: "white"
    stroke: C.line
    strokeWidth: 1

    RowLayout {
        anchors { left: parent.left; right: parent.right; leftMargin: 10; rightMargin: 12; verticalCenter: parent.verticalCenter }
        spacing: 6
        Icon { kind: "calendar-clock"; size: 16; color: C.muted; stroke: 1.8 }
        Row {
            objectName: "deadlinePicker"
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            spacing: 0
            QButton {
                id: dayButton
                objectName: "deadlineDay"
                anchors.verticalCenter: parent.verticalCenter
                kind: "ghost"
                small: true
                leadingPadding: 6
                trailingPadding: 6
                Text { textFormat: Text.PlainText; text: root.f.deadlineDate; color: C.ink; font: Font.plex(12.5, Font.SemiBold) }
                onClicked: calendar.visible ? calendar.close() : calendar.open()
            }
            Combo {
                objectName: "deadlineHour"
                anchors.verticalCenter: parent.verticalCenter
                minWidth: 0
                options: root.f.hourOptions()
                selection: root.f.deadlineHour
                onEdited: (v) => root.f.pickHour(v)
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 2; rightPadding: 2
                text: ":"
                color: C.ink
                font: Font.plex(12.5, Font.SemiBold)
            }
            Combo {
                objectName: "deadlineMinute"
                anchors.verticalCenter: parent.verticalCenter
                minWidth: 0
                options: root.f.minuteOptions()
                selection: root.f.deadlineMinute
                onEdited: (v) => root.f.pickMinute(v)
            }
        }
        Item { Layout.fillWidth: true }
    }

    CalendarPop {
        id: calendar
        owner: dayButton
        date: root.f.deadline
        minimum: root.f.earliest
        onPicked: (y, mo, d) => root.f.pickDay(y, mo, d)
    }
}
