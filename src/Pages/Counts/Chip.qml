import Teravo.UI
import QtQuick
import Teravo.UI

// One switchable entry of a multiple choice (a branch, a category, a worker). While on, a
// check mark takes the place of its icon. It reports clicks; the caller keeps the choice.
Box {
    id: root

    property string text
    property string icon
    property bool on: false
    signal clicked()

    implicitWidth: row.implicitWidth + 22
    implicitHeight: row.implicitHeight + 12
    radius: 10
    fill: on ? C.blue50 : "white"
    stroke: on ? C.primary : C.line
    strokeWidth: 1
    opacity: enabled ? 1 : 0.45

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.on || root.icon !== ""
            kind: root.on ? "check" : root.icon
            size: root.on ? 13 : 14
            color: root.on ? C.primary : C.muted
            stroke: 1.8
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.text
            color: root.on ? C.primary : C.ink
            font: Font.plex(12.5, root.on ? Font.SemiBold : Font.Regular)
        }
    }
    // Takes the click, a Tab stop, Space and Return.
    KeyTap {
        anchors.fill: parent
        ringRadius: root.radius
        onActivated: root.clicked()
    }
}
