import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// A label above its control; both as wide as the place it is given.
Item {
    id: root

    property string label
    default property alias content: holder.data

    width: parent ? parent.width : 0
    implicitHeight: caption.implicitHeight + 4 + holder.implicitHeight

    Text {
        id: caption
        textFormat: Text.PlainText
        width: root.width
        horizontalAlignment: Text.AlignLeft
        text: root.label
        color: C.ink2
        font: Font.plex(12, Font.SemiBold)
        elide: Text.ElideRight
    }
    Item {
        id: holder
        anchors { left: parent.left; right: parent.right; top: caption.bottom; topMargin: 4 }
        implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
        height: implicitHeight
    }
}
