import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// An amount in dinars: the figure reads left to right, followed by "DA". Nothing is
// filtered or formatted; the caller reads the text as an amount.
Box {
    id: root
    // The whole box comes into view when its input takes the keyboard, its border with it.
    readonly property bool focusShowsWhole: true

    property alias text: input.text

    signal edited(string text)

    implicitWidth: 160
    implicitHeight: 34
    height: 34
    radius: 10
    fill: C.surface
    stroke: input.activeFocus ? C.primary : C.line
    strokeWidth: input.activeFocus ? 1.5 : 1
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    // Focus given to the control goes on to its input.
    onActiveFocusChanged: if (activeFocus && !input.activeFocus) input.forceActiveFocus()

    RowLayout {
        anchors { fill: parent; leftMargin: 10; rightMargin: 10 }
        spacing: 6
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Text {
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                visible: input.text.length === 0
                text: "0"
                color: C.muted
                opacity: 0.85
                font: Font.plex(13, Font.Bold)
            }
            TextInput {
                id: input
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                clip: true
                activeFocusOnTab: true
                selectByMouse: true
                color: C.ink
                font: Font.plex(13, Font.Bold)
                horizontalAlignment: TextInput.AlignRight
                onTextEdited: root.edited(text)
            }
        }
        Text {
            text: "DA"
            color: C.muted
            font: Font.plex(12, Font.Regular)
        }
    }
}
