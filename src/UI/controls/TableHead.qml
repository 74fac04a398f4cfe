import Teravo.UI
import QtQuick
import Teravo.UI

// The header row of a table: one title per column of `spec`; the columns listed in
// `trailing` (zero-based) set their title at the trailing edge.
Rectangle {
    id: root

    property string spec
    property var titles: []
    property var trailing: []
    // The titles' side room, as the table's cells have it (TD.inset).
    property real inset: 12

    implicitWidth: cols.implicitWidth
    implicitHeight: cols.implicitHeight
    color: C.surface2

    Cols {
        id: cols
        anchors.fill: parent
        spec: root.spec
        Repeater {
            model: root.titles
            TH {
                required property var modelData
                required property int index
                text: modelData
                inset: root.inset
                trailing: Lists.own(root.trailing).indexOf(index) >= 0
            }
        }
    }
}
