import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// A line's unit cost as typed, read left to right: "0.00" while empty, a blue edge and glow
// while focused; a click anywhere on it focuses it.
FocusScope {
    id: root
    property alias text: input.text
    readonly property bool focused: input.activeFocus
    signal edited(string text)

    implicitWidth: 130
    implicitHeight: 34
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Box {
        visible: root.focused
        anchors { fill: parent; margins: -3 }
        radius: 12
        fill: "transparent"
        stroke: Qt.rgba(C.blue500.r, C.blue500.g, C.blue500.b, 0.14)
        strokeWidth: 3
    }
    Box {
        anchors.fill: parent
        radius: 9
        fill: "white"
        stroke: root.focused ? C.blue500 : C.line
        strokeWidth: root.focused ? 1.5 : 1
    }
    MouseArea { anchors.fill: parent; cursorShape: Qt.IBeamCursor; onPressed: input.forceActiveFocus() }
    Text {
        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
        visible: input.text.length === 0
        textFormat: Text.PlainText
        text: "0.00"
        color: C.muted
        opacity: 0.8
        font: Font.plex(13.5, Font.DemiBold)
    }
    TextInput {
        id: input
        objectName: "costInput"
        anchors { left: parent.left; right: parent.right; leftMargin: 10; rightMargin: 10; verticalCenter: parent.verticalCenter }
        focus: true
        activeFocusOnTab: true
        selectByMouse: true
        clip: true
        horizontalAlignment: TextInput.AlignLeft
        color: C.ink
        font: Font.plex(13.5, Font.DemiBold)
        onTextEdited: root.edited(text)
    }
}
