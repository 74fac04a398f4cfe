import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// A day in an editable field, in the short date form of `localeName` and always laid out left to
// right: typed in place (taken on Return or when the field is left; a text that is no day goes
// back to the shown day), or chosen on the calendar that the icon, Down or Alt+Down opens.
// Reports the day in `picked(year, month, day)` (month 1-12); the caller writes it back to `date`.
FocusScope {
    id: root

    property date date: new Date()
    property string localeName: "fr_DZ"
    readonly property bool open: calendar.visible
    signal picked(int year, int month, int day)

    // What the user is typing, until it is taken or dropped.
    property string draft
    property bool typing: false

    implicitWidth: 160
    implicitHeight: 38
    Layout.fillWidth: true
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    function commit() {
        if (!typing)
            return
        const d = DayText.read(draft, localeName)
        typing = false
        if (d.ok)
            root.picked(d.year, d.month, d.day)
    }

    Field {
        id: field
        objectName: "dateInput"
        anchors.fill: parent
        focus: true
        ltr: true
        text: root.typing ? root.draft : DayText.formatted(root.date, root.localeName)
        onEdited: (t) => { root.draft = t; root.typing = true }
        onSubmit: root.commit()
        onActiveFocusChanged: if (!activeFocus) root.commit()
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Down || (event.key === Qt.Key_Down && (event.modifiers & Qt.AltModifier))) {
                root.commit()
                calendar.open()
                event.accepted = true
            } else if (event.key === Qt.Key_Escape && root.typing) {
                root.typing = false
                event.accepted = true
            }
        }
    }
    Item {
        objectName: "dateOpen"
        width: 34
        height: parent.height
        anchors.right: parent.right
        Icon { anchors.centerIn: parent; kind: "calendar"; size: 16; color: root.open ? C.primary : C.muted; stroke: 1.8 }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                root.commit()
                calendar.visible ? calendar.close() : calendar.open()
            }
        }
    }

    CalendarPop {
        id: calendar
        owner: root
        date: root.date
        localeName: root.localeName
        onPicked: (y, m, d) => root.picked(y, m, d)
        onClosed: field.forceActiveFocus()
    }
}
