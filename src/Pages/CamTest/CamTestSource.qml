import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// A recorder source card: a selection ring, a title and a sub-line that wraps. A disabled card
// is drawn at half opacity and takes neither clicks nor the keyboard.
Item {
    id: root

    property bool on: false
    property string title
    property string sub

    signal clicked()

    implicitHeight: texts.implicitHeight + 24
    opacity: enabled ? 1 : 0.5
    activeFocusOnTab: true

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
        radius: 12
        fill: root.on ? C.blue50 : C.surface
        stroke: root.on ? C.primary : C.line
        strokeWidth: root.on ? 1.5 : 1
    }

    Box {
        id: ring
        objectName: "sourceRing"
        anchors { left: parent.left; leftMargin: 12; top: parent.top; topMargin: 14 }
        width: 18; height: 18; radius: 9
        stroke: root.on ? C.primary : C.line
        strokeWidth: root.on ? 5 : 1.5
    }

    Column {
        id: texts
        anchors { left: ring.right; leftMargin: 10; right: parent.right; rightMargin: 12; top: parent.top; topMargin: 12 }
        spacing: 2
        Text {
            objectName: "sourceTitle"
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            textFormat: Text.PlainText
            text: root.title
            color: C.ink
            font: Font.plex(13.5, Font.Bold)
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "sourceSub"
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            textFormat: Text.PlainText
            text: root.sub
            color: C.muted
            font: Font.plex(11.5, Font.Regular)
            wrapMode: Text.Wrap
        }
    }

    FocusRing { cornerRadius: 12 }

    MouseArea {
        anchors.fill: parent
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.clicked()
    }
}
