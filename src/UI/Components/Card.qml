import Teravo.UI
import QtQuick
import Teravo.UI

// The card frame: a white rounded panel with a 1-point border over its content and two soft
// shadows. It holds one content item and adds no spacing of its own unless given padding;
// leading and trailing follow the layout direction (leading is the right-hand side here).
Item {
    id: card

    default property alias content: body.data
    property alias contentItem: body
    property real radius: 14
    property real padding: 0
    property real topPadding: padding
    property real bottomPadding: padding
    property real leadingPadding: padding
    property real trailingPadding: padding

    implicitWidth: body.implicitWidth + leadingPadding + trailingPadding
    implicitHeight: body.implicitHeight + topPadding + bottomPadding

    CardShadow {
        radius: card.radius
    }

    Box {
        anchors.fill: parent
        fill: C.surface
        radius: card.radius
    }

    Item {
        id: body
        // Mirrored anchors turn leftMargin into the right one, so left is leading here.
        anchors.fill: parent
        anchors.topMargin: card.topPadding
        anchors.bottomMargin: card.bottomPadding
        anchors.leftMargin: card.leadingPadding
        anchors.rightMargin: card.trailingPadding
        implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
        implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
    }

    // The border lies over the content; the content is not clipped.
    Box {
        anchors.fill: parent
        radius: card.radius
        stroke: C.line
        strokeWidth: 1
    }
}
