import Teravo.UI
import QtQuick
import Teravo.UI

// The kit's modal layer: laid over the area it fills (normally a whole page), a dimmed backdrop
// that swallows every click and wheel turn, and its content centred over it. Escape while the
// focus is inside reports `dismissed`; a click on the backdrop does nothing. The layer never
// removes itself: the caller shows it while the form is open and hides it in `onDismissed`.
// While it shows, the keyboard stays in it: it comes in when the layer appears, and Tab and
// Shift+Tab go round the layer's own controls instead of walking out to the page behind.
FocusScope {
    id: root

    default property alias content: holder.data
    property color backdrop: "#6B08183A"   // #08183A at 42 %
    signal dismissed()

    anchors.fill: parent
    focus: true
    z: 100

    // The keyboard comes into the layer, so that Escape closes it and Tab walks its controls; a
    // control inside that already took it keeps it.
    function takeKeys() {
        Qt.callLater(() => {
            if (root && root.visible && !root.activeFocus)
                root.forceActiveFocus()
        })
    }
    Component.onCompleted: if (visible) takeKeys()
    onVisibleChanged: if (visible) takeKeys()

    // Marks the kit's modal layers, so that one yields to another laid over it.
    readonly property bool modalLayer: true

    function within(item, top) {
        for (let p = item; p; p = p.parent) {
            if (p === top)
                return true
        }
        return false
    }
    function inOtherLayer(item) {
        for (let p = item; p; p = p.parent) {
            if (p !== root && p.modalLayer === true && p.visible)
                return true
        }
        return false
    }
    // The first (or, going back, the last) control of the layer in the Tab chain.
    function edge(forward) {
        let next = root.nextItemInFocusChain(forward)
        for (let guard = 0; next && !root.within(next, holder) && guard < 2000; ++guard)
            next = next.nextItemInFocusChain(forward)
        return next && root.within(next, holder) ? next : null
    }
    // The view at the top of the window's tree that holds the layer (beside the overlay).
    function topView() {
        let p = root
        while (p.parent && p.parent !== root.Window.contentItem)
            p = p.parent
        return p
    }
    // The last control inside that held the keyboard: Tab from it leads forward.
    property Item lastInside: null
    Connections {
        target: root.Window.window
        enabled: root.visible
        function onActiveFocusItemChanged() {
            const now = root.Window.activeFocusItem
            if (!now || root.within(now, root)) {
                if (now && root.within(now, holder))
                    root.lastInside = now
                return
            }
            // A pop-over (a drop-down, the calendar) holds the keyboard while it is open: it hangs
            // in the window's overlay, outside the tree of the view that holds the layer. So does
            // another layer shown over this one.
            if (!root.within(now, root.topView()) || root.inOtherLayer(now))
                return
            const forward = !root.lastInside || root.lastInside.nextItemInFocusChain(true) === now
            const back = root.edge(forward)
            if (back)
                back.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        }
    }

    Rectangle {
        objectName: "modalBackdrop"
        anchors.fill: parent
        color: root.backdrop
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    Keys.onEscapePressed: (event) => {
        event.accepted = true
        root.dismissed()
    }
    // Tab and Shift+Tab are taken before the control with the keyboard sees them: the window's
    // own chain runs on out of the layer (from the layer itself, just shown, it starts at the
    // window's top), so the layer moves the keyboard on among its own controls.
    function inner(item) {
        for (let p = item; p && p !== root; p = p.parent) {
            if (p.modalLayer === true && p.visible)
                return true
        }
        return false
    }
    KeyMonitor {
        active: root.visible
        handle: (key, modifiers) => {
            if ((key !== Qt.Key_Tab && key !== Qt.Key_Backtab) || (modifiers & (Qt.ControlModifier | Qt.AltModifier)))
                return false
            const at = root.Window.activeFocusItem
            if (!at || !(at === root || root.within(at, holder)) || root.inner(at))
                return false
            const forward = key === Qt.Key_Tab && !(modifiers & Qt.ShiftModifier)
            let next = at === root ? null : at.nextItemInFocusChain(forward)
            if (!next || !root.within(next, holder))
                next = root.edge(forward)
            if (!next)
                return false
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
            return true
        }
    }
}
