import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// A field under its label and required mark; `gap` keeps space on the trailing side.
Item {
    id: root

    property string label
    property real gap: 0
    default property alias field: column.data

    implicitWidth: column.implicitWidth + gap
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; rightMargin: root.gap }
        spacing: 6
        RowLayout {
            spacing: 3
            FieldLabel { text: root.label }
            Text { text: "*"; color: C.late; font: Font.plex(12.5, Font.Bold) }
        }
    }
}
