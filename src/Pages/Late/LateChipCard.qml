import Teravo.UI
import QtQuick
import Teravo.UI

// A bucket card's look: white with the card shadow; the selected one with a 2-point primary
// border inside its edge. No press or cursor of its own: the page makes the card clickable.
Item {
    id: root

    property bool selected: false
    default property alias content: body.data

    CardShadow { radius: 14 }
    Box {
        anchors.fill: parent
        radius: 14
        fill: C.surface
        stroke: root.selected ? C.primary : "transparent"
        strokeWidth: 2
    }
    Item {
        id: body
        anchors.fill: parent
    }
}
