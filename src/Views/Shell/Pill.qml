import Teravo.UI
import QtQuick
import Teravo.UI

// A chip of the top bar: its content in a row on the surface colour, framed by a thin line.
Item {
    id: root

    default property alias content: row.data

    implicitWidth: row.implicitWidth + 22
    implicitHeight: row.implicitHeight + 14

    Box {
        anchors.fill: parent
        radius: 10
        fill: C.surface
        stroke: C.line
        strokeWidth: 1
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
    }
}
