import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// One row of PChoice's list: the label, and a check mark on the current choice.
Item {
    id: root
    property string label
    property bool on: false
    property bool current: false   // the row the arrows are on
    readonly property bool hover: mouse.containsMouse
    signal clicked()
    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 14

    Box { anchors.fill: parent; radius: 7; fill: root.hover || root.current ? C.blue50 : "transparent" }
    RowLayout {
        id: row
        anchors { fill: parent; leftMargin: 10; rightMargin: 10 }
        spacing: 8
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.label
            color: C.ink
            elide: Text.ElideRight
            maximumLineCount: 1
            font: Font.plex(13, root.on ? Font.DemiBold : Font.Regular)
        }
        Item { Layout.minimumWidth: 12; implicitWidth: 12 }
        Icon { visible: root.on; kind: "check"; size: 14; color: C.primary; stroke: 1.8 }
    }
    MouseArea { id: mouse; anchors.fill: parent; hoverEnabled: true; onClicked: root.clicked() }
}
