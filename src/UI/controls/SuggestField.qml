import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Teravo.UI

// A field with a chevron that opens a list of suggested values. Typing is free; picking an
// option reports it in `edited`, like a keystroke. The caller owns the text.
FocusScope {
    id: root

    property alias text: field.text
    property var options: []
    property string placeholder
    readonly property bool open: popup.visible

    signal edited(string text)

    implicitWidth: 220
    // The field's own height: a held text's note stands under its box.
    implicitHeight: field.implicitHeight
    Layout.fillWidth: true

    Field {
        id: field
        anchors { left: parent.left; right: parent.right; top: parent.top }
        focus: true
        placeholder: root.placeholder
        minHeight: 38
        size: 13
        fill: C.surface
        onEdited: (t) => root.edited(t)

        // The arrows open the list and move along it, Return picks the row they are on and
        // Escape closes it; typing stays in the field throughout.
        Keys.onPressed: (event) => {
            if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier) || root.options.length === 0)
                return
            if (!popup.visible) {
                if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                    event.accepted = true
                    popup.open()
                    popup.cursor = 0
                }
                return
            }
            if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                event.accepted = true
                popup.cursor = Math.max(0, Math.min(root.options.length - 1,
                                                    popup.cursor + (event.key === Qt.Key_Down ? 1 : -1)))
            } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && popup.cursor >= 0) {
                event.accepted = true
                popup.pick(popup.cursor)
            } else if (event.key === Qt.Key_Escape) {
                event.accepted = true
                popup.close()
            }
        }
    }

    // The list open, Ctrl+K is the window's customer search, which waits like every shortcut;
    // the field would take it as its own (delete to the end of the line) otherwise.
    KeyMonitor {
        active: popup.visible && field.activeFocus
        handle: (key, modifiers) => key === Qt.Key_K && (modifiers & Qt.ControlModifier)
    }

    // At the trailing edge: the left end in a right-to-left window.
    Item {
        id: chevron
        objectName: "suggestChevron"
        anchors { right: parent.right; top: parent.top; topMargin: 1 }
        width: 34
        height: 36
        Icon {
            anchors.centerIn: parent
            kind: "chevron-down"; size: 14; color: C.muted; stroke: 1.8
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: popup.visible ? popup.close() : popup.open()
        }
    }

    T.Popup {
        id: popup

        property int cursor: -1
        // Opens above the field when the window has no room for the list below it. Decided as
        // it opens and again when its height changes: the list opened the first time is laid
        // out only once it shows.
        property bool above: false

        function place() {
            const bottom = chevron.mapToItem(null, 0, chevron.height).y
            const below = bottom + 2 + implicitHeight <= root.Window.height
            above = !below && bottom - chevron.height - 2 - implicitHeight >= 0
            // Room on neither side: the page scrolls until the list below the field is whole.
            if (!below && !above)
                InView.show(root, Qt.rect(0, 0, root.width, root.height + 2 + implicitHeight))
            // Set, not bound: a binding on the height would run again as the list is laid out.
            y = above ? -implicitHeight - 2 : chevron.height + 2
        }
        onImplicitHeightChanged: if (visible) place()

        function pick(i) {
            if (i < 0 || i >= root.options.length)
                return
            root.edited(root.options[i])
            popup.close()
        }

        onAboutToShow: {
            cursor = -1
            place()
        }

        parent: chevron
        x: root.LayoutMirroring.enabled ? 0 : chevron.width - width
        width: Math.max(implicitWidth, 180)
        padding: 6
        implicitWidth: contentWidth + leftPadding + rightPadding
        implicitHeight: contentHeight + topPadding + bottomPadding
        // While open it holds the window: a press outside closes it and goes no further, and the
        // window's shortcuts wait (the keyboard stays in the field, see the monitor below).
        modal: true
        dim: false
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside

        background: Item {
            SoftShadow {
                anchors { fill: panel; margins: -spread }
                color: "#1A0E1A2E"
                radius: 10
                blur: 8
                dy: 3
            }
            Box {
                id: panel
                anchors.fill: parent
                radius: 10
                fill: C.surface
                stroke: C.line
                strokeWidth: 1
            }
        }
        contentItem: Stack {
            objectName: "suggestList"
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true
            spacing: 2
            Repeater {
                model: root.options
                ComboRow {
                    required property var modelData
                    required property int index
                    label: modelData
                    current: index === popup.cursor
                    onClicked: popup.pick(index)
                }
            }
        }
    }
}
