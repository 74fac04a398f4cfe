import Teravo.UI
import QtQuick
import QtQuick.Templates as T
import Teravo.UI

// The kit's pop-over: a white panel with a soft shadow hanging 9 below the control it is
// declared in (`owner`), its arrow on the control's bottom edge; it closes on Escape and on a
// press anywhere outside it, a press that goes no further.
// Put the content in `contentItem`. Combo, the date field's calendar and the purchase chooser
// open through it. It takes the keyboard while open and hands it back, when it closes, to the
// item that held it before (a click elsewhere then moves it on as usual).
T.Popup {
    id: popup

    property Item owner: parent
    // Opens above the control when the window has no room for it below. Decided as it opens
    // and again when its height changes: the content of a pop-over opened the first time is
    // laid out only once it shows.
    property bool above: false

    function place() {
        if (!owner)
            return
        const bottom = owner.mapToItem(null, 0, owner.height).y
        const below = bottom + 9 + implicitHeight <= owner.Window.height
        above = !below && bottom - owner.height - 9 - implicitHeight >= 0
        // Room on neither side: the page scrolls until the panel below the control is whole.
        if (!below && !above)
            InView.show(owner, Qt.rect(0, 0, owner.width, owner.height + 9 + implicitHeight))
        // Set, not bound: the pop-up fitted into the window changes its height, which a binding
        // on the height would answer again.
        y = above ? -implicitHeight - 9 : owner.height + 9
    }
    onImplicitHeightChanged: if (visible) place()
    // The item that held the keyboard when the pop-over opened.
    property Item returnTo: null
    onAboutToShow: {
        place()
        returnTo = owner && owner.Window.window ? owner.Window.activeFocusItem : null
    }
    onClosed: {
        const back = returnTo
        returnTo = null
        if (back && back.visible && back.enabled && back.Window.window)
            back.forceActiveFocus(Qt.PopupFocusReason)
    }

    x: owner && owner.LayoutMirroring.enabled ? owner.width - width : 0
    padding: 6
    implicitWidth: contentWidth + leftPadding + rightPadding
    implicitHeight: contentHeight + topPadding + bottomPadding
    // While open it holds the window, as a list does: a press outside closes it and reaches
    // nothing else (the sidebar, the top bar, the page), and the window's shortcuts wait. A press
    // on the control closes it too, so the control's click toggles nothing twice.
    modal: true
    dim: false
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    // Escape reaches the pop-over only while it holds the keyboard focus.
    focus: true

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
        // The arrow: half of a turned square, covering the panel's border where it joins; the
        // upper half on the panel's top below the control, the lower half on its bottom above it.
        Item {
            objectName: "comboArrow"
            clip: true
            width: 16
            height: 8
            y: popup.above ? parent.height - 1 : -7
            // The popup is placed in the owner's own coordinates.
            x: Math.max(12, Math.min(parent.width - 28, (popup.owner ? popup.owner.width : 0) / 2 - popup.x - width / 2))
            Rectangle {
                width: 11
                height: 11
                x: (parent.width - width) / 2
                y: popup.above ? -5.5 : 2.5
                rotation: 45
                color: C.surface
                border.color: C.line
                border.width: 1
            }
        }
    }
}
