import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// A date shown as dd/MM/yyyy; a click opens the kit's calendar below it, and a picked day is
// reported in `picked(year, month, day)` (the pop-over closes itself).
FocusScope {
    id: root
    property date date: new Date()
    property string text
    readonly property bool open: calendar.visible
    signal picked(int year, int month, int day)

    implicitWidth: 160
    implicitHeight: 40
    Layout.fillWidth: true
    Layout.preferredHeight: 40
    activeFocusOnTab: true

    Box {
        anchors.fill: parent
        radius: 10
        fill: "white"
        stroke: root.open || root.activeFocus ? C.primary : C.line
        strokeWidth: root.open || root.activeFocus ? 1.5 : 1
    }
    RowLayout {
        anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
        spacing: 8
        Icon { kind: "calendar"; size: 16; color: C.muted; stroke: 1.8 }
        Text {
            objectName: "dateText"
            textFormat: Text.PlainText
            text: root.text
            color: C.ink
            font: Font.plex(13.5, Font.DemiBold)
        }
        Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: calendar.visible ? calendar.close() : calendar.open()
    }
    Keys.onSpacePressed: calendar.open()
    Keys.onReturnPressed: calendar.open()

    CalendarPop {
        id: calendar
        owner: root
        date: root.date
        onPicked: (y, m, d) => root.picked(y, m, d)
    }
}
