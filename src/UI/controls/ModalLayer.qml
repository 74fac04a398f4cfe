import Teravo.UI
import QtQuick
import Teravo.UI

// The kit's modal layer: laid over the area it fills (normally a whole page), a dimmed backdrop
// that swallows every click and wheel turn, and its content centred over it. Escape while the
// focus is inside reports `dismissed`; a click on the backdrop does nothing. The layer never
// removes itself: the caller shows it while the form is open and hides it in `onDismissed`.
// While it shows, the keyboard stays in it: it comes in when the layer appears, and Tab and
// Shift+Tab go round the layer's own controls instead of walking out to the page behind. The
// window's shortcuts are refused meanwhile, and the shell covers what lies beside its page (the
// sidebar, the top bar) while a page's layer is open (`ModalCover`), so the whole window is held.
// Closed, it gives the keyboard back to the control that held it as it opened.
FocusScope {
    id: root

    default property alias content: holder.data
    property color backdrop: "#6B08183A"   // #08183A at 42 %
    signal dismissed()

    anchors.fill: parent
    // No `focus: true`: a hidden layer would be its scope's focus and take the keyboard of the
    // page it lies in as the page opens. It takes the keyboard as it opens.
    z: 100

    // Open while shown and enabled; gives the keyboard back when the layer closes or goes.
    ModalTrack { id: track }
    readonly property bool open: track.open

    // The keyboard comes into the layer, so that Escape closes it and Tab walks its controls; a
    // control inside that already took it keeps it.
    // So does a layer enabled again (the leave prompt asked anew while it still fades out).
    function takeKeys() {
        Qt.callLater(() => {
            if (root && root.open && !root.activeFocus && !root.away())
                root.forceActiveFocus()
        })
    }
    Component.onCompleted: if (open) takeKeys()
    onOpenChanged: if (open) takeKeys()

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
    // Whether the layer lies in a part on its way out (a page fading out): the keyboard is
    // the part's that takes over, and the layer holds nothing.
    function away() {
        return InView.away(root)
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
        enabled: root.open
        function onActiveFocusItemChanged() {
            const now = root.Window.activeFocusItem
            if (root.away())
                return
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
            // A Tab step that got past the layer's own handling comes round to the other end;
            // any other move out (a shortcut, a page's code) is refused, and the keyboard goes
            // back to the control that held it.
            const from = root.lastInside
            const alive = from && from.visible && from.enabled && root.within(from, holder)
            let back = null
            let reason = Qt.OtherFocusReason
            if (alive && from.nextItemInFocusChain(true) === now) {
                back = root.edge(true)
                reason = Qt.TabFocusReason
            } else if (alive && from.nextItemInFocusChain(false) === now) {
                back = root.edge(false)
                reason = Qt.BacktabFocusReason
            } else {
                back = alive ? from : root.edge(true)
            }
            if (back)
                back.forceActiveFocus(reason)
        }
    }

    Rectangle {
        objectName: "modalBackdrop"
        anchors.fill: parent
        color: root.backdrop
        MouseArea {
            // A press here is on nothing: the keyboard stays on the layer's control.
            readonly property bool modalBackdrop: true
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
    // The window's shortcuts (the customer search, the program's menu, quitting) would act
    // behind the layer or take the keyboard out of it: a key its controls leave is a key press
    // like any other, which nothing here takes.
    Keys.onShortcutOverride: (event) => event.accepted = true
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
        active: root.open
        handle: (key, modifiers) => {
            const at = root.Window.activeFocusItem
            if (!at || !(at === root || root.within(at, holder)) || root.inner(at))
                return false
            // Ctrl+K is the window's customer search, which the layer refuses; a text field
            // would take it as its own (delete to the end of the line) otherwise.
            if (key === Qt.Key_K && (modifiers & Qt.ControlModifier))
                return true
            if ((key !== Qt.Key_Tab && key !== Qt.Key_Backtab) || (modifiers & (Qt.ControlModifier | Qt.AltModifier)))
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
