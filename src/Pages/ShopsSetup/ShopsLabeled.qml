import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// A field with its title: the title (12 semibold) 5 above the control, both as wide as the
// cell less `gap` on the trailing side.
Item {
    id: root

    property string title
    property real gap: 0
    default property alias content: body.data

    implicitWidth: Math.max(caption.implicitWidth, body.implicitWidth) + gap
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; rightMargin: root.gap }
        spacing: 5
        Text {
            id: caption
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            textFormat: Text.PlainText
            text: root.title
            color: C.ink2
            font: Font.plex(12, Font.SemiBold)
            elide: Text.ElideRight
        }
        Column {
            id: body
            width: parent.width
        }
    }
}
