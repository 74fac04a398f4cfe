import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The chart row: the collection of the last months against what was due (two thirds), and the
// overdue amounts by age as a ring with its legend (one third). The legends' colours are those
// the kit's charts draw their series in.
Cols {
    id: root

    required property var m

    spec: "2*,*"
    alignment: Qt.AlignTop

    Margin {
        implicitHeight: root.height
        trailingMargin: 7
        Card {
            objectName: "dashCollectionCard"
            anchors.fill: parent
            radius: 14

            ColumnLayout {
                anchors { fill: parent; leftMargin: 18; rightMargin: 18; topMargin: 15; bottomMargin: 10 }
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    ColumnLayout {
                        Layout.alignment: Qt.AlignTop
                        Layout.fillWidth: true
                        spacing: 0
                        H3 { Layout.fillWidth: true; elide: Text.ElideRight; text: "التحصيل مقابل المستحق" }
                        Small { text: "آخر 6 أشهر · مليون DA" }
                    }
                    Row {
                        objectName: "dashCollectionLegend"
                        Layout.alignment: Qt.AlignTop
                        spacing: 14
                        Repeater {
                            // The chart's three series, fixed.
                            model: [[C.blue200, "المستحق"], [C.primary, "المحصّل"], [C.gold, "نسبة التحصيل"]]
                            Row {
                                required property var modelData
                                spacing: 6
                                Box {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 10
                                    height: 10
                                    radius: 3
                                    fill: parent.modelData[0]
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    text: parent.modelData[1]
                                    font: Font.plex(12, Font.Regular)
                                    color: C.ink
                                }
                            }
                        }
                    }
                }
                CollectionChart {
                    objectName: "dashCollectionChart"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    points: root.m.trendPoints
                }
            }
        }
    }

    Margin {
        implicitHeight: root.height
        leadingMargin: 7
        Card {
            id: overdueCard
            objectName: "dashOverdueCard"
            anchors.fill: parent
            radius: 14

            // The ring gives way to the legend in a narrow card, down to 110 points.
            readonly property real legendNeed: legend.implicitWidth
            readonly property real ringSize: Math.max(110, Math.min(150, width - 36 - 14 - legendNeed))

            ColumnLayout {
                anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 18; rightMargin: 18; topMargin: 15 }
                spacing: 0

                H3 { Layout.fillWidth: true; elide: Text.ElideRight; text: "المتأخرات حسب المدة" }
                Small { objectName: "dashOverdueCaption"; text: root.m.overdueCaption }
                RowLayout {
                    Layout.topMargin: 12
                    Layout.fillWidth: true
                    spacing: 14
                    Item {
                        Layout.alignment: Qt.AlignVCenter
                        implicitWidth: overdueCard.ringSize
                        implicitHeight: overdueCard.ringSize
                        DonutChart {
                            objectName: "dashDonut"
                            anchors.fill: parent
                            slices: root.m.sliceList
                            thickness: 20
                        }
                        Column {
                            anchors.centerIn: parent
                            Text {
                                objectName: "dashDonutFigure"
                                anchors.horizontalCenter: parent.horizontalCenter
                                textFormat: Text.PlainText
                                text: root.m.overdue + "M"
                                color: C.ink
                                font: Font.plex(22, Font.Bold)
                            }
                            Small {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: "DA متأخر"
                            }
                        }
                    }
                    Stack {
                        id: legend
                        objectName: "dashBuckets"
                        Layout.alignment: Qt.AlignVCenter
                        Layout.fillWidth: true
                        spacing: 8
                        Repeater {
                            // The server's age bands: a handful.
                            model: root.m.bucketRows
                            RowLayout {
                                id: bucket
                                required property var modelData
                                required property int index
                                objectName: "dashBucket" + index
                                spacing: 8
                                Dot { size: 9; color: bucket.modelData.color }
                                Text {
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignLeft
                                    wrapMode: Text.Wrap
                                    text: bucket.modelData.label
                                    color: C.ink
                                    font: Font.plex(12.5, Font.Regular)
                                }
                                Text {
                                    objectName: "dashBucketPct"
                                    textFormat: Text.PlainText
                                    text: bucket.modelData.pct
                                    color: C.ink
                                    font: Font.plex(12.5, Font.SemiBold)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
