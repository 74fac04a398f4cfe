import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Teravo.UI

// The kit's drop-down: shows the label of `selection` among `options` ([value, label]
// pairs) and opens a list below it; picking a row reports the value in `edited` and closes
// the list. The caller owns the selection: bind it and write it back in `onEdited`.
Item {
    id: root

    property var selection
    property var options: []
    property real minWidth: 0
    property bool bold: false
    property var dot: undefined
    property bool stretch: false
    readonly property bool open: popup.visible

    signal edited(var value)
    signal clicked()

    readonly property bool hasDot: dot !== undefined && dot !== null
    readonly property string chosen: {
        const all = Lists.own(options)
        for (let i = 0; i < all.length; ++i) {
            if (all[i][0] === selection)
                return all[i][1]
        }
        return "—"
    }

    implicitWidth: Math.max(minWidth, row.implicitWidth + 24)
    implicitHeight: Math.max(38, row.implicitHeight)
    Layout.fillWidth: stretch
    Layout.maximumHeight: implicitHeight
    activeFocusOnTab: true

    onClicked: popup.visible ? popup.close() : popup.open()

    // Space, Return or an arrow opens the list on the chosen row; the arrows then move, Return
    // or Space picks and Escape closes, and the focus comes back here.
    Keys.onPressed: (event) => {
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier) || popup.visible)
            return
        if ([Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter, Qt.Key_Down, Qt.Key_Up].includes(event.key)) {
            event.accepted = true
            popup.keyed = true
            popup.open()
        }
    }

    Box {
        anchors.fill: parent
        radius: 10
        fill: C.surface
        stroke: root.open || root.activeFocus ? C.primary : C.line
        strokeWidth: root.open || root.activeFocus ? 1.5 : 1
    }

    RowLayout {
        id: row
        anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
        spacing: 8
        Dot {
            visible: root.hasDot
            size: 8
            color: root.hasDot ? root.dot : "transparent"
        }
        // Narrower than its label, the control shortens the label with an ellipsis and keeps
        // its chevron inside.
        Text {
            objectName: "comboLabel"
            Layout.fillWidth: true
            textFormat: Text.PlainText   // option labels come from the server: never markup
            text: root.chosen
            color: C.ink
            font: Font.plex(13, root.bold ? Font.SemiBold : Font.Regular)
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item { Layout.minimumWidth: 8; Layout.preferredWidth: 8 }
        Icon { objectName: "comboChevron"; kind: "chevron-down"; size: 14; color: C.muted; stroke: 1.8 }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    PopOver {
        id: popup

        // Opened from the keyboard: the focus returns to the control when the list closes.
        property bool keyed: false
        property int cursor: -1

        function pick(i) {
            if (i < 0 || i >= root.options.length)
                return
            root.edited(root.options[i][0])
            popup.close()
        }

        onAboutToShow: {
            cursor = -1
            const all = Lists.own(root.options)
            for (let i = 0; i < all.length; ++i) {
                if (all[i][0] === root.selection)
                    cursor = i
            }
            if (keyed && cursor < 0 && all.length > 0)
                cursor = 0
            place()
        }
        onClosed: {
            if (keyed)
                root.forceActiveFocus(Qt.PopupFocusReason)
            keyed = false
        }

        owner: root
        width: Math.max(implicitWidth, root.minWidth, 160)
        // A long list scrolls inside the pop-over rather than run past the window.
        onCursorChanged: {
            const row = rows.itemAt(cursor)
            if (!row)
                return
            if (row.y < scroller.contentY)
                scroller.contentY = row.y
            else if (row.y + row.height > scroller.contentY + scroller.height)
                scroller.contentY = row.y + row.height - scroller.height
        }
        onOpened: {
            const row = rows.itemAt(cursor)
            scroller.contentY = row ? Math.max(0, Math.min(row.y - (scroller.height - row.height) / 2,
                                                           scroller.contentHeight - scroller.height)) : 0
        }
        contentItem: Flickable {
            id: scroller
            implicitWidth: list.implicitWidth
            implicitHeight: Math.min(list.implicitHeight, 320)
            contentWidth: width
            contentHeight: list.implicitHeight
            clip: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            Stack {
                id: list
                width: scroller.width
                LayoutMirroring.enabled: true
                LayoutMirroring.childrenInherit: true
                spacing: 2
                focus: true
                Keys.onUpPressed: popup.cursor = Math.max(0, popup.cursor - 1)
                Keys.onDownPressed: popup.cursor = Math.min(root.options.length - 1, popup.cursor + 1)
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                        event.accepted = true
                        popup.pick(popup.cursor)
                    }
                }
                Repeater {
                    id: rows
                    model: root.options
                    ComboRow {
                        required property var modelData
                        required property int index
                        label: modelData[1]
                        selected: modelData[0] === root.selection
                        current: index === popup.cursor && popup.keyed
                        dot: root.dot
                        onClicked: popup.pick(index)
                    }
                }
            }
        }
    }
}
