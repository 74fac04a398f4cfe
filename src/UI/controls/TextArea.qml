import Teravo.UI
import QtQuick
import Teravo.UI

// The multi-line field for notes: a fixed height, scrolling when the text is longer. The
// caller owns the text: bind `text`, write it back in `onEdited`. A text too long to edit at
// once is held: its head shows read-only with a note under it, and `text` still reads the whole
// text, so the form sends it back as it came.
FocusScope {
    id: root
    // The whole box comes into view when its input takes the keyboard, its border with it.
    readonly property bool focusShowsWhole: true

    property string placeholder
    property alias text: edit.text

    signal edited(string text)

    implicitWidth: 260
    implicitHeight: 90

    Box {
        id: frame
        anchors { fill: parent; bottomMargin: heldNote.visible ? heldNote.implicitHeight + 4 : 0 }
        radius: 10
        fill: C.surface
        stroke: root.activeFocus ? C.primary : C.line
        strokeWidth: root.activeFocus ? 1.5 : 1
    }

    Text {
        textFormat: Text.PlainText
        anchors { fill: frame; leftMargin: 12; rightMargin: 12; topMargin: 9; bottomMargin: 9 }
        visible: edit.text.length === 0
        text: root.placeholder
        color: C.muted
        opacity: 0.85
        font: Font.plex(13, Font.Regular)
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
    }

    // A press anywhere in the box, its margins and the room under the last line included, puts
    // the keyboard in the note, at the end of its text when below it.
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.IBeamCursor
        onPressed: (mouse) => {
            edit.forceActiveFocus(Qt.MouseFocusReason)
            edit.cursorPosition = edit.length
        }
    }

    Flickable {
        id: flick
        anchors { fill: frame; leftMargin: 7; rightMargin: 7; topMargin: 6; bottomMargin: 6 }
        clip: true
        contentWidth: width
        contentHeight: edit.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        TextEdit {
            id: edit
            width: flick.width
            // As tall as the box at least, so that a click under the last line lands in it.
            height: Math.max(implicitHeight, flick.height)
            focus: true
            activeFocusOnTab: true
            // Tab leaves the note like any other field; a note has no use for tab characters.
            Keys.onTabPressed: (event) => { event.accepted = true; edit.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason) }
            Keys.onBacktabPressed: (event) => { event.accepted = true; edit.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason) }
            // The editor's own first line starts where the placeholder does.
            leftPadding: 5; rightPadding: 5; topPadding: 3; bottomPadding: 3
            wrapMode: TextEdit.Wrap
            selectByMouse: true
            color: C.ink
            selectionColor: C.blue200
            selectedTextColor: C.ink
            font: Font.plex(13, Font.Regular)
            horizontalAlignment: TextEdit.AlignLeft
            onTextChanged: if (activeFocus) root.edited(text)
            onCursorRectangleChanged: {
                if (cursorRectangle.y < flick.contentY)
                    flick.contentY = cursorRectangle.y
                else if (cursorRectangle.y + cursorRectangle.height > flick.contentY + flick.height)
                    flick.contentY = cursorRectangle.y + cursorRectangle.height - flick.height
            }
        }
    }

    Text {
        id: heldNote
        objectName: "textAreaHeld"
        visible: edit.held
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        textFormat: Text.PlainText
        text: "النص أطول من أن يُحرَّر هنا؛ يُحفظ كما هو."
        color: C.muted
        font: Font.plex(11, Font.Regular)
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
}
