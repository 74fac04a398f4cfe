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
                trailing: Lists.own(root.trailing).indexOf(index) >= 0
            }
        }
    }
}
