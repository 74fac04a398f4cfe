import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The kit's single-line field. The caller owns the text: bind `text` and write it back in
// `onEdited`. Give it the keyboard focus with `focus`/forceActiveFocus(); `activeFocus`
// tells whether it has it. `ltr` lays a Latin field out left to right, its icon at the end.
// A text too long to edit at once is held: the field shows its head read-only with a note under
// it, and `text` still reads the whole text, so the form sends it back as it came.
FocusScope {
    id: root
    // The whole box comes into view when its input takes the keyboard, its border with it.
    readonly property bool focusShowsWhole: true

    property string placeholder
    property alias text: input.text
    property string icon
    property real minHeight: 38
    property real size: 13
    property bool secure: false
    property bool ltr: false
    property bool bold: false
    property color fill: C.surface
    // Room kept clear at the trailing end for what lies over the field (a key cap): the text and
    // the placeholder end before it.
    property real trailingRoom: 0
    // Where a placeholder too long for the field gives way: at its end by default; at its start
    // where the words that matter come last.
    property int placeholderElide: Text.ElideRight

    // Return pressed in the field.
    signal submit()
    // Every keystroke, with the new text.
    signal edited(string text)
    // Selects the whole text: a value the form filled in for the user is replaced by typing.
    function selectAll() { input.selectAll() }

    implicitWidth: 220
    implicitHeight: Math.max(minHeight, row.implicitHeight) + (heldNote.visible ? heldNote.implicitHeight + 4 : 0)
    LayoutMirroring.enabled: ltr ? false : undefined
    LayoutMirroring.childrenInherit: true

    Box {
        id: frame
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Math.max(root.minHeight, row.implicitHeight)
        radius: 10
        fill: root.fill
        stroke: root.activeFocus ? C.primary : C.line
        strokeWidth: root.activeFocus ? 1.5 : 1
    }

    // The whole field takes clicks; the input gets them where it lies.
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.IBeamCursor
        onPressed: input.forceActiveFocus()
    }

    RowLayout {
        id: row
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 12; rightMargin: 12 + root.trailingRoom }
        height: Math.max(root.minHeight, implicitHeight)
        spacing: 8

        Icon {
            visible: root.icon.length > 0 && !root.ltr
            kind: root.icon; size: 16; color: C.muted; stroke: 1.8
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: input.implicitHeight + 8

            Text {
                textFormat: Text.PlainText
                anchors.fill: parent
                visible: input.text.length === 0
                objectName: "fieldPlaceholder"
                text: root.placeholder
                color: C.muted
                opacity: 0.85
                font: Font.plex(root.size, Font.Regular)
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignLeft
                elide: root.placeholderElide
            }
            TextInput {
                id: input
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                focus: true
                activeFocusOnTab: true
                clip: true
                selectByMouse: true
                echoMode: root.secure ? TextInput.Password : TextInput.Normal
                // The font's own bullet: the platform's default dot is a larger, heavier glyph.
                passwordCharacter: "\u2022"
                color: C.ink
                selectionColor: C.blue200
                selectedTextColor: C.ink
                font: Font.plex(root.size, root.bold ? Font.Bold : Font.Regular)
                horizontalAlignment: TextInput.AlignLeft
                onAccepted: root.submit()
                onTextEdited: root.edited(text)
            }
        }
        Icon {
            visible: root.icon.length > 0 && root.ltr
            kind: root.icon; size: 16; color: C.muted; stroke: 1.8
        }
    }

    // Under the box whatever height the field is given: a caller that fixes the field's height
    // (one line of a form) would otherwise see the note drawn over the text.
    Text {
        id: heldNote
        objectName: "fieldHeld"
        visible: input.held
        anchors { left: parent.left; right: parent.right; top: frame.bottom; topMargin: 4 }
        textFormat: Text.PlainText
        text: "النص أطول من أن يُحرَّر هنا؛ يُحفظ كما هو."
        color: C.muted
        font: Font.plex(11, Font.Regular)
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
}
