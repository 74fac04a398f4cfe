import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// One account in the picker's list: its code in bold, its name, and a check on the current one.
Item {
    id: root
    property string code
    property string name
    property bool selected: false
    // The row the arrow keys are on.
    property bool current: false
    readonly property bool hover: mouse.containsMouse
    signal clicked()

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 14

    Box { anchors.fill: parent; radius: 7; fill: root.hover || root.current ? C.blue50 : "transparent" }
    RowLayout {
        id: row
        anchors { fill: parent; leftMargin: 10; rightMargin: 10 }
        spacing: 8
        JournalAccountLabel {
            Layout.fillWidth: true
            code: root.code
            name: root.name
        }
        Item { Layout.minimumWidth: 12; implicitWidth: 12 }
        Icon { visible: root.selected; kind: "check"; size: 14; color: C.primary; stroke: 1.8 }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
