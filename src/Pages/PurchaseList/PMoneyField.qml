import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// An amount as typed, "DA" after it: nothing is filtered or formatted. The caller owns the
// text: bind `text` and write it back in `onEdited`.
FocusScope {
    id: root
    property alias text: input.text
    property string placeholder: "0.00"
    property real fieldHeight: 40
    readonly property bool focused: input.activeFocus
    signal edited(string text)
    signal submit()

    implicitWidth: 180
    implicitHeight: fieldHeight
    Layout.fillWidth: true
    Layout.preferredHeight: fieldHeight

    Box {
        anchors.fill: parent
        radius: 10
        fill: "white"
        stroke: input.activeFocus ? C.primary : C.line
        strokeWidth: input.activeFocus ? 1.5 : 1
    }
    MouseArea { anchors.fill: parent; cursorShape: Qt.IBeamCursor; onPressed: input.forceActiveFocus() }
    RowLayout {
        anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
        spacing: 8
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Text {
                anchors.fill: parent
                visible: input.text.length === 0
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                text: root.placeholder
                color: C.muted
                opacity: 0.85
                font: Font.plex(13.5, Font.Regular)
            }
            TextInput {
                id: input
                objectName: "moneyInput"
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                focus: true
                activeFocusOnTab: true
                selectByMouse: true
                clip: true
                horizontalAlignment: TextInput.AlignLeft
                color: C.ink
                font: Font.plex(13.5, Font.DemiBold)
                onTextEdited: root.edited(text)
                onAccepted: root.submit()
            }
        }
        Text {
            textFormat: Text.PlainText
            text: "DA"
            color: C.muted
            font: Font.plex(12.5, Font.Regular)
        }
    }
}
