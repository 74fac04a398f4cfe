import Teravo.UI
import QtQuick
import Teravo.UI

// One field of the new-voucher card: its caption, 4 above the control. `fixed` gives the item
// a width of its own (the wrapping detail row); `gap` keeps space on its trailing side.
Item {
    id: root
    property string caption
    property real fixed: 0
    property real gap: 0
    default property alias content: body.data

    implicitWidth: fixed > 0 ? fixed : 160
    implicitHeight: col.implicitHeight

    Column {
        id: col
        // Mirrored anchors: the right margin is the trailing one in the right-to-left page.
        anchors { left: parent.left; right: parent.right; rightMargin: root.gap }
        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: root.caption
            color: C.muted
            font: Font.plex(11.5, Font.Regular)
            bottomPadding: 4
            elide: Text.ElideRight
        }
        Column {
            id: body
            width: parent.width
            spacing: 4
        }
    }
}
