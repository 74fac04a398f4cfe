import Teravo.UI
import QtQuick
import Teravo.UI

// The map picker over its owner's page: a dimmed backdrop that swallows clicks and wheel turns,
// the panel in its middle. Show it while the owner holds a picker, e.g.
//   Loader { anchors.fill: parent; active: !!page.picker
//            sourceComponent: MapPickerSheet { m: page.picker } }
// Escape on the backdrop closes it, as the panel's own buttons do.
ModalLayer {
    id: sheet

    required property var m

    onDismissed: sheet.m.cancel()

    MapPickerView {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 32)
        m: sheet.m
    }
}
