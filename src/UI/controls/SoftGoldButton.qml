import Teravo.UI
import QtQuick
import Teravo.UI

// The light gold button of actions that lead to test features: an icon, then the title. `small`
// is the compact form; `help` is its tooltip. It has no hover or pressed colours of its own.
Item {
    id: root

    property string title
    property string icon
    property bool small: false
    property string help

    readonly property bool hovered: hover.hovered

    signal clicked()

    implicitWidth: row.implicitWidth + 2 * (small ? 10 : 16)
    implicitHeight: row.implicitHeight + 2 * (small ? 6 : 9)
    opacity: enabled ? 1 : 0.5
    activeFocusOnTab: true

    // Space and Return act as a click while the button holds the keyboard focus.
    Keys.onPressed: (event) => {
        if (event.isAutoRepeat || event.modifiers & (Qt.ControlModifier | Qt.AltModifier))
            return
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            root.clicked()
        }
    }

    Box {
        anchors.fill: parent
        radius: root.small ? 8 : 10
        fill: C.gold100
        stroke: "#EBCB78"
        strokeWidth: 1
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 7
        Icon {
            objectName: "softGoldIcon"
            anchors.verticalCenter: parent.verticalCenter
            kind: root.icon; size: root.small ? 14 : 16; color: "#8A6414"; stroke: 1.8
        }
        Text {
            objectName: "softGoldTitle"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.title
            color: "#6B4F10"
            font: Font.plex(root.small ? 12 : 13, Font.SemiBold)
        }
    }

    FocusRing { cornerRadius: root.small ? 8 : 10 }

    HoverHandler { id: hover }

    MouseArea {
        anchors.fill: parent
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.clicked()
    }

    Tip {
        shown: root.hovered && root.help.length > 0
        text: root.help
    }
}
