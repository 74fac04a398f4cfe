import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// A moment: the day from a calendar, then the hour and the minute each a choice, read left to
// right (dd/MM/yyyy HH:mm) whatever the page's direction, at the box's leading side. The caller
// owns `when` and takes the new moment from `picked`.
//
//   DateTimeField { when: m.due; onPicked: (d) => m.due = d }
Box {
    id: root

    property date when: new Date()
    // The earliest day the calendar offers, or null.
    property var minimum: null
    // The minutes offered: every `minuteStep`th, and the moment's own.
    property int minuteStep: 5
    signal picked(date when)

    readonly property var hours: {
        const out = []
        for (let h = 0; h < 24; ++h)
            out.push([h, (h < 10 ? "0" : "") + h])
        return out
    }
    // The stepped minutes, and the moment's own minute where it falls between them.
    readonly property var minutes: {
        const out = []
        const own = when.getMinutes()
        const step = Math.max(1, minuteStep)
        for (let m = 0; m < 60; m += step) {
            if (own > m - step && own < m && own % step !== 0)
                out.push([own, (own < 10 ? "0" : "") + own])
            out.push([m, (m < 10 ? "0" : "") + m])
        }
        if (own > 60 - step && own % step !== 0)
            out.push([own, "" + own])
        return out
    }
    function moved(y, mo, d, h, mi) {
        root.picked(new Date(y, mo, d, h, mi))
    }

    implicitWidth: row.implicitWidth + 20
    implicitHeight: 38
    radius: 10
    fill: "white"
    stroke: C.line
    strokeWidth: 1

    // Its place follows the page's direction; the parts inside read left to right.
    Item {
        anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
        width: row.implicitWidth
        height: row.implicitHeight
        Row {
            id: row
            objectName: "dateTimePicker"
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            spacing: 2
            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "calendar-clock"; size: 16; color: C.muted; stroke: 1.8 }
            QButton {
                id: dayButton
                objectName: "dateTimeDay"
                anchors.verticalCenter: parent.verticalCenter
                kind: "ghost"
                small: true
                leadingPadding: 6
                trailingPadding: 6
                Text { textFormat: Text.PlainText; text: Qt.formatDate(root.when, "dd/MM/yyyy"); color: C.ink; font: Font.plex(12.5, Font.SemiBold) }
                onClicked: calendar.visible ? calendar.close() : calendar.open()
            }
            Combo {
                objectName: "dateTimeHour"
                anchors.verticalCenter: parent.verticalCenter
                minWidth: 0
                options: root.hours
                selection: root.when.getHours()
                onEdited: (v) => root.moved(root.when.getFullYear(), root.when.getMonth(), root.when.getDate(), v, root.when.getMinutes())
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: ":"
                color: C.ink
                font: Font.plex(12.5, Font.SemiBold)
            }
            Combo {
                objectName: "dateTimeMinute"
                anchors.verticalCenter: parent.verticalCenter
                minWidth: 0
                options: root.minutes
                selection: root.when.getMinutes()
                onEdited: (v) => root.moved(root.when.getFullYear(), root.when.getMonth(), root.when.getDate(), root.when.getHours(), v)
            }
        }
    }

    CalendarPop {
        id: calendar
        owner: dayButton
        date: root.when
        minimum: root.minimum
        onPicked: (y, mo, d) => root.moved(y, mo - 1, d, root.when.getHours(), root.when.getMinutes())
    }
}
