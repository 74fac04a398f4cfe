import Teravo.UI
import QtQuick
import Teravo.UI

// Insets around one content item (top, leading, bottom, trailing); leading follows the layout
// direction. The content fills what is left.
Item {
    id: margin

    default property alias content: body.data
    property real top: 0
    property real leading: 0
    property real bottom: 0
    property real trailing: 0

    implicitWidth: body.implicitWidth + leading + trailing
    implicitHeight: body.implicitHeight + top + bottom

    Item {
        id: body
        // Mirrored anchors turn leftMargin into the right one, so left is leading here.
        anchors.fill: parent
        anchors.topMargin: margin.top
        anchors.bottomMargin: margin.bottom
        anchors.leftMargin: margin.leading
        anchors.rightMargin: margin.trailing
        implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
        implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
    }
}
