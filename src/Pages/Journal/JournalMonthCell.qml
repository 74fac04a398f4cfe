import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// One month of the journal: its name, its number of entries and its lock state; the shown
// month has a blue border. The whole cell takes the click.
Item {
    id: root
    property var period: ({})
    property bool selected: false
    signal picked()

    implicitHeight: row.implicitHeight + 20

    CardShadow { radius: 14 }
    Box {
        anchors.fill: parent
        radius: 14
        fill: C.surface
        stroke: root.selected ? C.primary : "transparent"
        strokeWidth: root.selected ? 2 : 0
    }
    RowLayout {
        id: row
        anchors { fill: parent; leftMargin: 12; rightMargin: 12; topMargin: 10; bottomMargin: 10 }
        spacing: 0
        Column {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Text {
                objectName: "monthLabel"
                width: parent.width
                textFormat: Text.PlainText
                text: root.period.label
                color: C.ink
                font: Font.plex(13, Font.Bold)
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
            Small {
                objectName: "monthCount"
                width: parent.width
                text: root.period.count
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Item { Layout.minimumWidth: 4; implicitWidth: 4 }
        Icon {
            objectName: "monthIcon"
            kind: root.period.locked ? "lock" : "pencil"
            size: 16
            color: C.gold600
            stroke: 1.8
        }
    }
    KeyTap {
        anchors.fill: parent
        onActivated: root.picked()
    }
}
