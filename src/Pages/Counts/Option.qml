import Teravo.UI
import QtQuick
import Teravo.UI

// One of two exclusive choices, drawn as a card with a round mark. It reports clicks; the
// caller keeps the choice.
Box {
    id: root

    property string text
    property bool on: false
    signal clicked()

    implicitWidth: row.implicitWidth + 24
    implicitHeight: Math.max(16, label.implicitHeight) + 18
    radius: 12
    fill: on ? C.blue50 : "white"
    stroke: on ? C.primary : C.line
    strokeWidth: 1.5

    Row {
        id: row
        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
        spacing: 8
        Box {
            anchors.verticalCenter: parent.verticalCenter
            width: 16; height: 16
            radius: 8
            fill: "transparent"
            stroke: root.on ? C.primary : "#C3CAD6"
            strokeWidth: root.on ? 5 : 2
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.text
            color: C.ink
            font: Font.plex(12.5, Font.Regular)
        }
    }
    // Takes the click, a Tab stop, Space and Return.
    KeyTap {
        anchors.fill: parent
        ringRadius: root.radius
        onActivated: root.clicked()
    }
}
