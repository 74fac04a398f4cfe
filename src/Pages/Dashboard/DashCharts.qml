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

            // The ring keeps its 150 points; the legend stands beside it where the card is wide
            // enough for its widest row, else on the lines below, its rows side by side.
            readonly property bool legendBelow: width - 36 - 150 - 14 < legend.widest

            ColumnLayout {
                anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 18; rightMargin: 18; topMargin: 15 }
                spacing: 0

                H3 { Layout.fillWidth: true; elide: Text.ElideRight; text: "المتأخرات حسب المدة" }
                Small { objectName: "dashOverdueCaption"; text: root.m.overdueCaption }
                Item {
                    Layout.topMargin: 12
                    Layout.fillWidth: true
                    implicitHeight: overdueCard.legendBelow ? 150 + 6 + legend.implicitHeight : Math.max(150, legend.implicitHeight)
                    Item {
                        id: ring
                        objectName: "dashRing"
                        anchors.left: parent.left
                        y: overdueCard.legendBelow ? 0 : (parent.height - height) / 2
                        width: 150
                        height: 150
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
                    // One legend: beside the ring a row per age band, its share at the row's end;
                    // below it the bands side by side, as many on a line as it holds.
                    FlowRow {
                        id: legend
                        objectName: "dashBuckets"
                        // The widest row at its own width.
                        readonly property real widest: {
                            let w = 0
                            for (let i = 0; i < children.length; ++i)
                                w = Math.max(w, children[i].natural || 0)
                            return w
                        }
                        // Below the ring, the 290-point row leaves room for three lines. Bands
                        // at their own width flow as many on a line as it holds; when that takes
                        // more lines (names from the server run long), they share each line
                        // equally and their names elide in their share.
                        readonly property int perLine: Math.ceil(bucketRepeater.count / 3)
                        readonly property real share: {
                            let lines = 1, x = 0
                            for (let i = 0; i < children.length; ++i) {
                                const w = Math.min(children[i].natural || 0, width)
                                if (!(w > 0))
                                    continue
                                if (x > 0 && x + w > width) {
                                    ++lines
                                    x = 0
                                }
                                x += w + spacing
                            }
                            return lines <= 3 ? width : (width - (perLine - 1) * spacing) / Math.max(1, perLine)
                        }
                        anchors.left: overdueCard.legendBelow ? parent.left : ring.right
                        anchors.leftMargin: overdueCard.legendBelow ? 0 : 14
                        anchors.right: parent.right
                        anchors.top: overdueCard.legendBelow ? ring.bottom : undefined
                        anchors.topMargin: 6
                        anchors.verticalCenter: overdueCard.legendBelow ? undefined : ring.verticalCenter
                        spacing: 14
                        lineSpacing: overdueCard.legendBelow ? 4 : 8
                        Repeater {
                            id: bucketRepeater
                            // The server's age bands: a handful.
                            model: root.m.bucketRows
                            RowLayout {
                                id: bucket
                                required property var modelData
                                required property int index
                                readonly property real natural: 9 + label.implicitWidth + pct.implicitWidth + 2 * spacing
                                objectName: "dashBucket" + index
                                // A band's name gives way (elides) before a row passes the card.
                                implicitWidth: overdueCard.legendBelow ? Math.min(natural, legend.share) : legend.width
                                spacing: 8
                                Dot { size: 9; color: bucket.modelData.color }
                                Text {
                                    id: label
                                    // A band's name, digits and all ("1–30 يوماً"): it may give way.
                                    readonly property bool figure: false
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignLeft
                                    elide: Text.ElideRight
                                    text: bucket.modelData.label
                                    color: C.ink
                                    font: Font.plex(12.5, Font.Regular)
                                }
                                Text {
                                    id: pct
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
