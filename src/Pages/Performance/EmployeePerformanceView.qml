import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// One employee's page: the trail and the way back to the ranking, the error and confirmation
// lines, the head card with the employee and period choices, five tiles, then the activity
// timeline beside the phone-application settings and the day chart.
Item {
    id: root

    required property var page
    readonly property var m: page

    objectName: "employeePerfView"

    Flickable {
        id: scroller
        objectName: "empScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AlwaysOn; visible: size < 1 }

        ColumnLayout {
            id: body
            x: 24
            y: 20
            width: scroller.width - 48
            spacing: 14

            RowLayout {
                Layout.fillWidth: true
                Small { objectName: "empTrail"; Layout.fillWidth: true; elide: Text.ElideRight; text: root.m.head.trail }
                QButton {
                    objectName: "empBack"
                    kind: "link"
                    topPadding: 0
                    bottomPadding: 0
                    leadingPadding: 0
                    trailingPadding: 0
                    spacing: 6
                    onClicked: root.m.back()
                    Icon { kind: "list-ordered"; size: 14; color: C.primary; stroke: 1.8 }
                    Text { textFormat: Text.PlainText; text: "ترتيب الفريق"; color: C.primary; font: Font.plex(13, Font.SemiBold) }
                    Icon { kind: "arrow-left"; size: 14; color: C.primary; stroke: 1.8 }
                }
            }

            ErrorBanner { objectName: "empError"; inline: true; text: root.m.error }
            Toast { objectName: "empToast"; Layout.fillWidth: true; text: root.m.toast }

            Busy {
                objectName: "empBusy"
                Layout.fillWidth: true
                visible: !root.m.hasPerf && root.m.isBusy
            }

            // --- head card ---
            Card {
                objectName: "empHead"
                visible: root.m.hasPerf
                Layout.fillWidth: true
                radius: 14
                padding: 16
                RowLayout {
                    anchors { left: parent.left; right: parent.right; top: parent.top }
                    spacing: 14
                    Item {
                        implicitWidth: 54
                        implicitHeight: 54
                        Box { anchors.fill: parent; fill: C.gold100; radius: 14 }
                        Text {
                            objectName: "empInitials"
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, parent.width - 8)
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: root.m.head.initials
                            color: C.gold600
                            font: Font.plex(18, Font.Bold)
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 3
                        Text {
                            objectName: "empName"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            text: root.m.head.name
                            color: C.ink
                            font: Font.plex(20, Font.Bold)
                        }
                        Muted {
                            objectName: "empDetail"
                            Layout.fillWidth: true
                            size: 12.5
                            wrapMode: Text.Wrap
                            text: root.m.head.detail
                        }
                    }
                    Combo {
                        objectName: "empPick"
                        visible: root.m.teamOptions.length > 0
                        minWidth: 170
                        // A long name ends in an ellipsis inside the chooser, clear of the period.
                        Layout.maximumWidth: 260
                        options: root.m.teamOptions
                        selection: root.m.employeeId
                        onEdited: (v) => root.m.employeeId = v
                    }
                    Segmented {
                        objectName: "empPeriod"
                        items: root.m.periodItems
                        selection: root.m.period
                        onEdited: (key) => root.m.period = key
                    }
                }
            }

            // --- five tiles of equal width, as tall as the tallest needs ---
            Item {
                id: tiles
                objectName: "empTiles"
                visible: root.m.hasPerf
                Layout.fillWidth: true
                Layout.preferredHeight: tileRow.tallest
                readonly property real tileWidth: (width - 4 * 12) / 5

                Row {
                    id: tileRow
                    anchors.fill: parent
                    spacing: 12
                    property real tallest: 0
                    function measure() {
                        let h = 0
                        for (let i = 0; i < children.length; ++i)
                            h = Math.max(h, children[i].implicitHeight || 0)
                        tallest = h
                    }
                    // Five tiles, always.
                    Repeater {
                        model: root.m.kpis
                        delegate: WatchKpi {
                            required property var modelData
                            required property int index
                            objectName: "empTile" + index
                            width: tiles.tileWidth
                            height: tiles.height
                            icon: modelData.icon
                            label: modelData.label
                            value: modelData.value
                            valueColor: C[modelData.valueTone]
                            note: modelData.note
                            lead: modelData.lead
                            leadColor: C[modelData.leadTone]
                            onImplicitHeightChanged: tileRow.measure()
                            Component.onCompleted: tileRow.measure()
                        }
                    }
                }
            }

            Cols {
                objectName: "empBody"
                visible: root.m.hasPerf
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(timeline.implicitHeight, side.implicitHeight)
                spec: "*,400"
                alignment: Qt.AlignTop

                Margin {
                    implicitHeight: timeline.implicitHeight
                    trailingMargin: 14
                    PerfTimeline {
                        id: timeline
                        anchors { left: parent.left; right: parent.right; top: parent.top }
                        m: root.m
                    }
                }

                Column {
                    id: side
                    spacing: 14
                    PerfPermissions {
                        objectName: "empPermissions"
                        width: parent.width
                        visible: root.m.hasEmployee
                        enabled: !root.m.isBusy
                        m: root.m
                    }
                    PerfChart {
                        objectName: "empChart"
                        width: parent.width
                        m: root.m
                    }
                }
            }
        }
    }
}
