import Teravo.UI
import QtQuick
import Teravo.UI

// A table row: fixed height, selected and hover colours, a bottom line. `action`, when
// given, runs on a click anywhere in the row; a row without one ignores the pointer. A row
// with an action is one stop of the Tab chain: Space and Return run it, and Up and Down move
// to the row above or below. A click leaves the keyboard on the row (its ring stays hidden
// until a key moves it), so the next Tab goes on to the row's next control.
//
//   TR { height: 44; selected: ...; action: () => model.open(id)
//       Cols { anchors.fill: parent; spec: root.spec; TD { ... } TN { ... } } }
Rectangle {
    id: root

    property bool selected: false
    property var action: null
    readonly property bool hover: mouse.containsMouse
    readonly property bool clickable: typeof action === "function"
    default property alias content: holder.data
    // The keyboard came by a click: no ring until a key moves it.
    property bool clicked: false
    onActiveFocusChanged: if (!activeFocus) clicked = false

    implicitHeight: 44
    color: selected ? C.blue50 : ((hover || activeFocus) && clickable ? C.surface2 : "transparent")
    activeFocusOnTab: clickable

    // The row next to this one in the same list, above (-1) or below (1), that takes a click.
    function neighbour(step) {
        let best = null
        // An index walk: Qt 6.4 throws a type error on for...of over an item's children.
        const siblings = parent ? parent.children : []
        for (let i = 0; i < siblings.length; ++i) {
            const other = siblings[i]
            if (!other || other === root || !other.visible || other.clickable !== true || other.activeFocusOnTab !== true)
                continue
            const gap = (other.y - root.y) * step
            if (gap > 0 && (best === null || gap < (best.y - root.y) * step))
                best = other
        }
        return best
    }
    Keys.onPressed: (event) => {
        if (!root.clickable || event.isAutoRepeat && event.key !== Qt.Key_Up && event.key !== Qt.Key_Down)
            return
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier))
            return
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            root.action()
        } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
            const next = root.neighbour(event.key === Qt.Key_Up ? -1 : 1)
            if (next) {
                event.accepted = true
                next.forceActiveFocus(Qt.TabFocusReason)
                // A list brings the row into sight.
                const list = root.ListView.view
                if (list && next.ListView.view === list)
                    list.positionViewAtIndex(list.indexAt(next.x + 1, next.y + 1), ListView.Contain)
            }
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: root.clickable
        hoverEnabled: root.clickable
        cursorShape: root.clickable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onPressed: {
            root.clicked = true
            root.forceActiveFocus(Qt.MouseFocusReason)
        }
        onClicked: root.action()
    }
    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: C.line2
    }
    FocusRing { gap: -1; cornerRadius: 2; visible: root.activeFocus && !root.clicked }
}
