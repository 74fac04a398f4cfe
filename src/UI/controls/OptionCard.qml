import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// A selectable card: icon, title and subtitle; `big` adds a selection ring.
Box {
    id: root

    property string icon
    property string title
    property string subtitle
    property bool on: false
    property bool big: false

    signal clicked()

    implicitWidth: row.implicitWidth + 2 * (big ? 14 : 12)
    implicitHeight: row.implicitHeight + 2 * (big ? 12 : 10)
    Layout.fillWidth: true
    radius: 12
    fill: on ? C.blue50 : C.surface
    stroke: on ? C.primary : C.line
    strokeWidth: 1.5
    activeFocusOnTab: true

    // Space and Return choose the card while it holds the keyboard focus.
    Keys.onPressed: (event) => {
        if (event.isAutoRepeat || event.modifiers & (Qt.ControlModifier | Qt.AltModifier))
            return
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            root.clicked()
        }
    }

    FocusRing { cornerRadius: root.radius }

    RowLayout {
        id: row
        anchors { fill: parent; leftMargin: root.big ? 14 : 12; rightMargin: root.big ? 14 : 12 }
        spacing: root.big ? 12 : 10

        Box {
            implicitWidth: root.big ? 38 : 32
            implicitHeight: implicitWidth
            radius: root.big ? 10 : 9
            fill: root.on ? C.primary : C.surface2
            Icon {
                anchors.centerIn: parent
                kind: root.icon; size: root.big ? 19 : 16; stroke: 1.8
                color: root.on ? "white" : C.muted
            }
        }
        // A narrow card wraps its texts onto a second line rather than spill past its edge.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 1
            Text {
                objectName: "optionTitle"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.title
                color: C.ink
                font: Font.plex(root.big ? 14.5 : 13.5, Font.Bold)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "optionSubtitle"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.subtitle
                color: C.muted
                font: Font.plex(root.big ? 12 : 11.5, Font.Regular)
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
        Box {
            visible: root.big
            implicitWidth: 18
            implicitHeight: 18
            radius: 9
            fill: "transparent"
            stroke: root.on ? C.primary : C.line
            strokeWidth: root.on ? 5 : 2
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
