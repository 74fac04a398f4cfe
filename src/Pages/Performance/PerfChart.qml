import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The period's events per day: one stacked bar per day (price look-ups at the bottom, counts,
// then tasks and requests), the largest day 120 high, its label under it, and the legend.
Card {
    id: root

    required property var m

    radius: 14
    padding: 16

    ColumnLayout {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            H3 { text: "النشاط في الفترة" }
            Item { Layout.fillWidth: true }
            Small { text: "عدد الأحداث" }
        }

        EmptyNote {
            objectName: "empNoDays"
            Layout.fillWidth: true
            visible: root.m.chartDays.length === 0
            text: "لا أيام في الفترة"
        }

        Item {
            id: bars
            visible: root.m.chartDays.length > 0
            Layout.fillWidth: true
            implicitHeight: 120 + 4 + labelHeight.implicitHeight
            Text { id: labelHeight; visible: false; text: "0"; font: Font.plex(10.5, Font.Regular) }
            readonly property int count: root.m.chartDays.length
            readonly property real dayWidth: count > 0 ? (width - 8 * (count - 1)) / count : 0

            Row {
                anchors.fill: parent
                spacing: 8
                // One column per day of the period: at most a month's days.
                Repeater {
                    model: root.m.chartDays
                    delegate: Column {
                        id: dayCol
                        required property var modelData
                        required property int index
                        objectName: "empBar" + index
                        width: bars.dayWidth
                        spacing: 4
                        Item {
                            width: parent.width
                            height: 120
                            // The three parts, together one bar with rounded corners: each part shows
                            // its own slice of a rounded box as tall as the whole bar.
                            Column {
                                id: stack
                                objectName: "empBarStack"
                                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                                Repeater {
                                    // Three parts, top to bottom.
                                    model: [["empBarRequests", dayCol.modelData.requests, C.gold, 0],
                                            ["empBarCounts", dayCol.modelData.counts, C.violet, dayCol.modelData.requests],
                                            ["empBarPrices", dayCol.modelData.prices, C.blue500,
                                             dayCol.modelData.requests + dayCol.modelData.counts]]
                                    delegate: Item {
                                        required property var modelData
                                        objectName: modelData[0]
                                        width: stack.width
                                        height: modelData[1]
                                        clip: true
                                        Box {
                                            y: -parent.modelData[3]
                                            width: parent.width
                                            height: dayCol.modelData.requests + dayCol.modelData.counts + dayCol.modelData.prices
                                            radius: 4
                                            fill: parent.modelData[2]
                                        }
                                    }
                                }
                            }
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            text: dayCol.modelData.label
                            color: C.muted
                            font: Font.plex(10.5, Font.Regular)
                        }
                    }
                }
            }
        }

        Row {
            spacing: 12
            Repeater {
                // The three parts of a bar.
                model: [[C.blue500, "الأسعار"], [C.violet, "الجرد"], [C.gold, "المهام والطلبات"]]
                delegate: Row {
                    required property var modelData
                    spacing: 5
                    Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 8; height: 8; radius: 4; color: parent.modelData[0] }
                    Small { text: parent.modelData[1] }
                }
            }
        }
    }
}
