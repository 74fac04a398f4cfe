import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// One white figure tile: the icon box and title, then the tile's own content 12 below,
// pinned to the top leading corner. `need` is the height its content asks for.
Card {
    id: root

    property string icon
    property color fg
    property color bg
    property string title
    default property alias tileContent: slot.data
    readonly property real need: column.implicitHeight + 32

    radius: 14

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 18; rightMargin: 18; topMargin: 16 }
        spacing: 12

        RowLayout {
            spacing: 8
            IconBox { kind: root.icon; fg: root.fg; bg: root.bg; size: 32; icon: 16; radius: 9 }
            Muted {
                Layout.fillWidth: true
                size: 12.5
                elide: Text.ElideRight
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                text: root.title
            }
        }
        ColumnLayout {
            id: slot
            Layout.fillWidth: true
            spacing: 0
        }
    }
}
