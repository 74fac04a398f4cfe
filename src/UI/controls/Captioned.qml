import Teravo.UI
import QtQuick
import Teravo.UI

// A caption above its control, or above a column of controls 4 apart. `gap` keeps space clear
// on the trailing side; `fixed` gives the item a width of its own, for wrapping rows.
Item {
    id: root
    property string caption
    // The field label's stronger caption and a red mark: the field must be filled.
    property bool required: false
    // Between the caption and the control.
    property real spacing: 4
    property real gap: 0
    property real fixed: 0
    default property alias content: body.data

    implicitWidth: fixed > 0 ? fixed : Math.max(head.implicitWidth, body.implicitWidth) + gap
    implicitHeight: column.implicitHeight

    Column {
        id: column
        // Mirrored anchors: the right margin is the trailing one in the right-to-left page.
        anchors { left: parent.left; right: parent.right; rightMargin: root.gap }
        spacing: root.spacing
        Row {
            id: head
            width: parent.width
            spacing: 3
            Small {
                visible: !root.required
                width: Math.min(implicitWidth, head.width)
                text: root.caption
                elide: Text.ElideRight
            }
            FieldLabel { visible: root.required; text: root.caption }
            Text { visible: root.required; text: "*"; color: C.late; font: Font.plex(12.5, Font.Bold) }
        }
        Column {
            id: body
            width: parent.width
            spacing: 4
        }
    }
}
