import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// One line of Combo's open list.
Box {
    id: root

    property string label
    property bool selected: false
    property var dot: undefined
    // The row the arrow keys are on.
    property bool current: false
    readonly property bool hover: mouse.containsMouse

    signal clicked()

    readonly property bool hasDot: dot !== undefined && dot !== null

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 14
    radius: 7
    fill: hover || current ? C.blue50 : "transparent"

    RowLayout {
        id: row
        anchors { fill: parent; leftMargin: 10; rightMargin: 10 }
        spacing: 8
        Dot {
            visible: root.hasDot
            size: 8
            color: root.hasDot ? root.dot : "transparent"
        }
        Text {
            textFormat: Text.PlainText   // option labels come from the server: never markup
            text: root.label
            color: C.ink
            font: Font.plex(13, root.selected ? Font.SemiBold : Font.Regular)
        }
        Item { Layout.fillWidth: true; Layout.minimumWidth: 12 }
        Icon {
            visible: root.selected
            kind: "check"; size: 14; color: C.primary; stroke: 1.8
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }
}
