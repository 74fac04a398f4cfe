import Teravo.UI
import QtQuick
import Teravo.UI

// A check box with its title; a click on either toggles. The caller owns the state: bind
// `on` and write it back in `onEdited`.
Item {
    id: root

    property string title
    property bool on: false

    signal edited(bool value)

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(row.implicitHeight, 18)
    activeFocusOnTab: true

    // Space and Return toggle while the box holds the keyboard focus.
    Keys.onPressed: (event) => {
        if (event.isAutoRepeat || event.modifiers & (Qt.ControlModifier | Qt.AltModifier))
            return
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            root.edited(!root.on)
        }
    }

    FocusRing { cornerRadius: 4 }

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 7

        Box {
            anchors.verticalCenter: parent.verticalCenter
            width: 16; height: 16; radius: 4
            fill: root.on ? C.primary : C.surface
            stroke: root.on ? C.primary : C.line
            strokeWidth: root.on ? 0 : 1
            opacity: root.enabled ? 1 : 0.5
            Icon {
                anchors.centerIn: parent
                visible: root.on
                kind: "check"; size: 12; color: "white"; stroke: 2.4
            }
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: root.enabled ? C.ink : C.muted
            font: Font.plex(13, Font.Regular)
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.edited(!root.on)
    }
}
