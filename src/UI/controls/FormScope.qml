import Teravo.UI
import QtQuick
import Teravo.UI

// The keyboard of a form written in place on a page (not a sheet): when it appears it takes the
// focus, at `first` or else at its first text field (a click on the button that opened it took
// none), and Escape anywhere inside it reports `cancel`; the page closes the form there. Return
// stays the form's own business.
//
//   FormScope { visible: page.creating; onCancel: page.creating = false; ... }
FocusScope {
    id: root

    property Item first: null
    signal cancel()

    function within(item) {
        for (let p = item; p; p = p.parent) {
            if (p === root)
                return true
        }
        return false
    }
    // The first text field of the form in the Tab chain, else its first control.
    function firstStop() {
        let control = null
        let next = root.nextItemInFocusChain(true)
        for (let guard = 0; next && next !== root && root.within(next) && guard < 500; ++guard) {
            if (next.cursorPosition !== undefined)
                return next
            if (!control)
                control = next
            next = next.nextItemInFocusChain(true)
        }
        return control
    }
    // Every time it appears, at its first field: the scope remembers the control that held the
    // keyboard when the form closed, and Qt would give it back there (a scanned serial would go
    // to a unit row of the transfer panel).
    function takeKeys() {
        Qt.callLater(() => {
            if (!root || !root.visible)
                return
            const to = root.first ? root.first : root.firstStop()
            if (to)
                to.forceActiveFocus(Qt.TabFocusReason)
        })
    }
    // The control that held the keyboard as the form opened (its opener, reached by keyboard)
    // takes it back when the form closes with the keyboard inside; with none, the kit moves it
    // to the part around the form.
    property Item opener: null
    function giveBack() {
        const to = root.opener
        root.opener = null
        Qt.callLater(() => {
            const now = root.Window.activeFocusItem
            let around = false
            for (let p = root.parent; p && now && !around; p = p.parent)
                around = p === now
            // Still in the closed form, or fallen back to a part around it; never taken from a
            // control the closer chose.
            if (to && to.visible && to.enabled && (!now || root.within(now) || around))
                to.forceActiveFocus(Qt.OtherFocusReason)
        })
    }
    function opened() {
        const held = root.Window.activeFocusItem
        root.opener = held && held.activeFocusOnTab && !root.within(held) ? held : null
        takeKeys()
    }
    Component.onCompleted: if (visible) opened()
    onVisibleChanged: visible ? opened() : giveBack()

    Keys.onEscapePressed: (event) => {
        event.accepted = true
        root.cancel()
    }
}
