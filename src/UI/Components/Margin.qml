import Teravo.UI
import QtQuick
import Teravo.UI

// Insets around one content item (top, leading, bottom, trailing); leading follows the layout
// direction. The content fills what is left.
Item {
    id: margin

    default property alias content: body.data
    property real topMargin: 0
    property real leadingMargin: 0
    property real bottomMargin: 0
    property real trailingMargin: 0

    implicitWidth: body.implicitWidth + leadingMargin + trailingMargin
    implicitHeight: body.implicitHeight + topMargin + bottomMargin

    Item {
        id: body
        // Mirrored anchors turn leftMargin into the right one, so left is leading here.
        anchors.fill: parent
        anchors.topMargin: margin.topMargin
        anchors.bottomMargin: margin.bottomMargin
        anchors.leftMargin: margin.leadingMargin
        anchors.rightMargin: margin.trailingMargin
        implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
        implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
    }
}
