import Teravo.UI
import QtQuick
import Teravo.UI

// What makes a view of a page's own a control: the pointer area of a card, chip, link or tile
// that takes a click, which is also one stop of the Tab chain. Space and Return act as a click;
// the kit's ring shows the keyboard's place around the area (a click gives it no focus).
//
//   Box { ...; KeyTap { anchors.fill: parent; onActivated: page.pick(i) } }
MouseArea {
    id: root

    property real ringRadius: 8
    signal activated()

    cursorShape: Qt.PointingHandCursor
    // Always a stop: the chain itself passes over hidden and disabled items, and turning this
    // off while the area holds the focus (its panel closed by Escape) is refused with a warning.
    activeFocusOnTab: true
    onClicked: root.activated()

    Keys.onPressed: (event) => {
        if (event.isAutoRepeat || event.modifiers & (Qt.ControlModifier | Qt.AltModifier))
            return
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            root.activated()
        }
    }

    FocusRing { cornerRadius: root.ringRadius }
}
