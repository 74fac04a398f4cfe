import Teravo.UI
import QtQuick
import QtQuick.Templates as T
import Teravo.UI

// A month calendar in the kit's pop-over, hanging below the field it is declared in: one click
// on a day reports it in `picked(year, month, day)` (month 1-12) and closes. It opens on the
// month of `date` with that day marked; the arrows move a month at a time. With `minimum`
// set, the days before its day are drawn faded and take no click. Arabic by default, read right
// to left; a Latin `localeName` ("fr_DZ") names the months and days in that language and lays
// the month out left to right. By keyboard: the arrows move a day marked with a ring (left and
// right as the month is laid out, up and down a week), Page Up and Page Down a month, Return or
// Space picks the marked day and Escape closes.
PopOver {
    id: pop

    property date date: new Date()
    property var minimum: null
    readonly property var minimumDay: minimum ? new Date(minimum.getFullYear(), minimum.getMonth(), minimum.getDate()) : null
    property string localeName: "ar_DZ"
    readonly property bool ltr: !localeName.startsWith("ar")
    signal picked(int year, int month, int day)

    readonly property var monthNames: ["جانفي", "فيفري", "مارس", "أفريل", "ماي", "جوان",
                                       "جويلية", "أوت", "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"]
    property int shownYear: date.getFullYear()
    property int shownMonth: date.getMonth()
    // The day the keyboard is on, and whether a key has moved it yet (its ring shows from then).
    property date cursor: date
    property bool keyed: false

    padding: 10
    onAboutToShow: {
        shownYear = date.getFullYear()
        shownMonth = date.getMonth()
        cursor = new Date(date.getFullYear(), date.getMonth(), date.getDate())
        keyed = false
    }

    function allowedDay(d) {
        return minimumDay === null || d >= minimumDay
    }
    // Moves the keyboard's day by `days` and `months`, the shown month following it.
    function moveCursor(days, months) {
        const d = new Date(cursor.getFullYear(), cursor.getMonth() + months, 1)
        const last = new Date(d.getFullYear(), d.getMonth() + 1, 0).getDate()
        const moved = new Date(d.getFullYear(), d.getMonth(), Math.min(cursor.getDate(), last) + days)
        if (!allowedDay(moved))
            return
        cursor = moved
        keyed = true
        shownYear = moved.getFullYear()
        shownMonth = moved.getMonth()
    }

    function step(by) {
        let m = shownMonth + by
        let y = shownYear
        if (m < 0) { m = 11; --y }
        if (m > 11) { m = 0; ++y }
        shownMonth = m
        shownYear = y
    }

    contentItem: Column {
        objectName: "calendar"
        spacing: 6
        width: 7 * 34
        focus: true
        Keys.onPressed: (event) => {
            const back = pop.ltr ? Qt.Key_Left : Qt.Key_Right
            const on = pop.ltr ? Qt.Key_Right : Qt.Key_Left
            if (event.key === back) pop.moveCursor(-1, 0)
            else if (event.key === on) pop.moveCursor(1, 0)
            else if (event.key === Qt.Key_Up) pop.moveCursor(-7, 0)
            else if (event.key === Qt.Key_Down) pop.moveCursor(7, 0)
            else if (event.key === Qt.Key_PageUp) pop.moveCursor(0, -1)
            else if (event.key === Qt.Key_PageDown) pop.moveCursor(0, 1)
            else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                if (pop.allowedDay(pop.cursor)) {
                    pop.picked(pop.cursor.getFullYear(), pop.cursor.getMonth() + 1, pop.cursor.getDate())
                    pop.close()
                }
            } else {
                return
            }
            event.accepted = true
        }

        Item {
            width: 7 * 34
            height: 30
            Text {
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: (pop.ltr ? Qt.locale(pop.localeName).standaloneMonthName(pop.shownMonth, Locale.LongFormat)
                               : pop.monthNames[pop.shownMonth]) + " " + pop.shownYear
                color: C.ink
                font: Font.plex(13.5, Font.Bold)
            }
            // Icons are never mirrored: the arrow that points right goes back in time in this
            // right-to-left window's reading, so it sits on the leading (right) side; a month
            // read left to right has it the other way round.
            Item {
                objectName: "calendarPrev"
                width: 28; height: 28
                x: pop.ltr ? 0 : parent.width - width
                anchors.verticalCenter: parent.verticalCenter
                Icon { anchors.centerIn: parent; kind: pop.ltr ? "chevron-left" : "chevron-right"; size: 16; color: C.muted; stroke: 1.8 }
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: pop.step(-1) }
            }
            Item {
                objectName: "calendarNext"
                width: 28; height: 28
                x: pop.ltr ? parent.width - width : 0
                anchors.verticalCenter: parent.verticalCenter
                Icon { anchors.centerIn: parent; kind: pop.ltr ? "chevron-right" : "chevron-left"; size: 16; color: C.muted; stroke: 1.8 }
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: pop.step(1) }
            }
        }

        T.AbstractDayOfWeekRow {
            id: week
            width: 7 * 34
            height: 18
            implicitHeight: 18
            locale: Qt.locale(pop.localeName)
            contentItem: Row {
                LayoutMirroring.enabled: !pop.ltr
                Repeater {   // bounded: the seven days of a week
                    model: week.source
                    delegate: Text {
                        required property var model
                        width: 34
                        textFormat: Text.PlainText
                        text: week.locale.dayName(model.day, Locale.NarrowFormat)
                        horizontalAlignment: Text.AlignHCenter
                        color: C.muted
                        font: Font.plex(10.5, Font.Medium)
                    }
                }
            }
        }

        T.AbstractMonthGrid {
            id: grid
            width: 7 * 34
            implicitHeight: 6 * 30
            height: 6 * 30
            month: pop.shownMonth
            year: pop.shownYear
            locale: Qt.locale(pop.localeName)
            contentItem: Grid {
                LayoutMirroring.enabled: !pop.ltr
                columns: 7
                Repeater {   // bounded: the 42 days a month grid shows
                    model: grid.source
                    delegate: Item {
                        id: cell
                        required property var model
                        readonly property bool inMonth: model.month === grid.month
                        readonly property bool allowed: pop.minimumDay === null
                                                        || new Date(model.year, model.month, model.day) >= pop.minimumDay
                        readonly property bool chosen: model.year === pop.date.getFullYear()
                                                       && model.month === pop.date.getMonth()
                                                       && model.day === pop.date.getDate()
                        readonly property bool marked: pop.keyed && model.year === pop.cursor.getFullYear()
                                                       && model.month === pop.cursor.getMonth()
                                                       && model.day === pop.cursor.getDate()
                        objectName: "day-" + model.year + "-" + (model.month + 1) + "-" + model.day
                        width: 34
                        height: 30
                        Box {
                            anchors.centerIn: parent
                            width: 28; height: 26
                            radius: 7
                            fill: cell.chosen ? C.primary : (dayMouse.containsMouse ? C.blue50 : "transparent")
                            stroke: cell.marked ? C.ink : (cell.model.today && !cell.chosen ? C.blue200 : "transparent")
                            strokeWidth: cell.marked ? 2 : 1
                        }
                        Text {
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: String(cell.model.day)
                            color: cell.chosen ? "white" : (cell.inMonth ? C.ink : C.muted)
                            opacity: !cell.allowed ? 0.3 : (cell.inMonth ? 1 : 0.55)
                            font: Font.plex(12.5, cell.chosen ? Font.Bold : Font.Regular)
                        }
                        MouseArea {
                            id: dayMouse
                            anchors.fill: parent
                            enabled: cell.allowed
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: {
                                pop.picked(cell.model.year, cell.model.month + 1, cell.model.day)
                                pop.close()
                            }
                        }
                    }
                }
            }
        }
    }
}
