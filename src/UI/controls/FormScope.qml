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
    Component.onCompleted: if (visible) takeKeys()
    onVisibleChanged: if (visible) takeKeys()

    Keys.onEscapePressed: (event) => {
        event.accepted = true
        root.cancel()
    }
}
