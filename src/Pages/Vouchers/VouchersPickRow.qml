import Teravo.UI
import QtQuick
import Teravo.UI

// One line of a voucher picker's list: the label (its muted part after it, a figure kept whole
// while the label gives way with an ellipsis), and a check mark on the current choice.
Item {
    id: root
    property string text
    property string muted
    property bool selected: false
    readonly property bool hover: mouse.containsMouse
    signal clicked()

    implicitWidth: main.implicitWidth + rest.implicitWidth + 12 + 14 + 8 + 20
    implicitHeight: Math.max(main.implicitHeight, 14) + 14

    Box { anchors.fill: parent; radius: 7; fill: root.hover ? C.blue50 : "transparent" }
    Row {
        id: line
        anchors { left: parent.left; right: check.left; leftMargin: 10; rightMargin: 12; verticalCenter: parent.verticalCenter }
        Text {
            id: main
            width: Math.max(0, Math.min(implicitWidth, line.width - rest.width))
            maximumLineCount: 1
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: root.text
            color: C.ink
            font: Font.plex(13, root.selected ? Font.DemiBold : Font.Regular)
        }
        Text {
            id: rest
            width: Math.min(implicitWidth, line.width)
            textFormat: Text.PlainText
            text: root.muted
            color: C.muted
            font: Font.plex(13, root.selected ? Font.DemiBold : Font.Regular)
        }
    }
    Icon {
        id: check
        objectName: "pickCheck"
        anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
        visible: root.selected
        kind: "check"; size: 14; color: C.primary; stroke: 1.8
    }
    MouseArea { id: mouse; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onClicked: root.clicked() }
}
