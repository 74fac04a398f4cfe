import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The look-ups over the hours of the day: a line per employee, a cell per hour from 8 to 21
// coloured by its share of the busiest hour, and the legend.
Card {
    id: root

    property var lines: []
    property var legend: []

    radius: 14
    implicitHeight: column.implicitHeight + 28

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14; leftMargin: 16; rightMargin: 16 }
        spacing: 8

        Row {
            spacing: 6
            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "clock"; size: 15; color: C.muted; stroke: 1.8 }
            H3 { text: "توزيع الاطلاعات على الساعات" }
        }
        Row {
            objectName: "hourLabels"
            width: parent.width
            Item { width: 46; height: 1 }
            // The hours 8 to 21, always fourteen.
            Repeater {
                model: 14
                delegate: Text {
                    required property int index
                    width: (column.width - 46) / 14
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    text: String(index + 8)
                    color: C.muted
                    font: Font.plex(10.5, Font.Regular)
                }
            }
        }
        EmptyNote {
            objectName: "hoursEmpty"
            width: parent.width
            visible: root.lines.length === 0
            text: "لا اطلاعات بعد"
        }
        // One line per employee the server lists for the grid.
        Repeater {
            model: root.lines
            delegate: Row {
                required property var modelData
                required property int index
                objectName: "hourLine" + index
                width: column.width
                height: 18
                Text {
                    width: 46
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    text: modelData.name
                    color: C.ink2
                    font: Font.plex(11.5, Font.Regular)
                }
                Repeater {
                    model: modelData.cells
                    delegate: Item {
                        required property var modelData
                        width: (column.width - 46) / 14
                        height: 18
                        Box { anchors { fill: parent; margins: 1.5 } radius: 3; fill: modelData }
                    }
                }
            }
        }
        Row {
            objectName: "heatLegend"
            spacing: 4
            Small { anchors.verticalCenter: parent.verticalCenter; text: "أقل" }
            Repeater {
                model: root.legend
                delegate: Box {
                    required property var modelData
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14; height: 10; radius: 3
                    fill: modelData
                }
            }
            Small { anchors.verticalCenter: parent.verticalCenter; text: "غير معتاد" }
        }
    }
}
