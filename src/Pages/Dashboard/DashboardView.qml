import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The home page: the greeting with the period and refresh, the error line, the four figure
// tiles, the collection and overdue charts, then the shop sales, the pending approvals and the
// latest reconciliation. Every text comes from the model; while a load runs the last figures stay.
Item {
    id: root

    required property var page
    readonly property var m: page

    objectName: "dashboardView"

    Flickable {
        id: scroller
        objectName: "dashScroll"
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

            // --- header ---
            RowLayout {
                objectName: "dashHeader"
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.alignment: Qt.AlignBottom
                    Layout.fillWidth: true
                    spacing: 2
                    H1 {
                        objectName: "dashGreeting"
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        text: root.m.greeting
                    }
                    Muted {
                        objectName: "dashSubtitle"
                        Layout.fillWidth: true
                        size: 12.5
                        wrapMode: Text.Wrap
                        text: root.m.subtitle
                    }
                }
                Row {
                    Layout.alignment: Qt.AlignBottom
                    spacing: 10
                    Segmented {
                        objectName: "dashPeriod"
                        anchors.verticalCenter: parent.verticalCenter
                        items: [["month", "الشهر"]]
                        selection: root.m.period
                        onEdited: (key) => root.m.period = key
                    }
                    IconButton {
                        objectName: "dashRefresh"
                        anchors.verticalCenter: parent.verticalCenter
                        title: "تحديث"
                        icon: "refresh-cw"
                        iconSize: 16
                        onClicked: root.m.load()
                    }
                }
            }

            ErrorBanner {
                objectName: "dashError"
                inline: true
                text: root.m.error
            }

            // --- the figure tiles, 140 high: their titles and one-line notes elide, the figures
            // stay whole. The overdue tile's box of instalments awaiting the post's result does not
            // fit under its figure and note in 140; while it shows, the row is as tall as it needs. ---
            Item {
                id: tiles
                objectName: "dashTiles"
                Layout.fillWidth: true
                Layout.preferredHeight: root.m.hasAwaiting ? Math.max(140, overdueTile.need) : 140
                readonly property real tileWidth: (width - 3 * 14) / 4

                Row {
                    anchors.fill: parent
                    spacing: 14

                    DashSalesTile {
                        id: salesTile
                        width: tiles.tileWidth
                        height: tiles.height
                        m: root.m
                    }

                    DashKpi {
                        id: rateTile
                        objectName: "dashRateTile"
                        width: tiles.tileWidth
                        height: tiles.height
                        icon: "hand-coins"
                        fg: C.primary
                        bg: C.blue100
                        title: "التحصيل مقابل المستحق"

                        Row {
                            Layout.fillWidth: true
                            spacing: 2
                            Big {
                                id: rateFigure
                                objectName: "dashRate"
                                text: root.m.rate
                            }
                            Text {
                                anchors.baseline: rateFigure.baseline
                                text: "%"
                                color: C.muted
                                font: Font.plex(12.5, Font.SemiBold)
                            }
                        }
                        Bar {
                            objectName: "dashRateBar"
                            Layout.topMargin: 10
                            implicitHeight: 7
                            value: root.m.rateValue
                            fg: C.blue500
                            bg: C.line2
                        }
                        Small {
                            objectName: "dashRateNote"
                            Layout.topMargin: 7
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: root.m.rateNote
                        }
                    }

                    DashKpi {
                        id: overdueTile
                        objectName: "dashOverdueTile"
                        width: tiles.tileWidth
                        height: tiles.height
                        icon: "triangle-alert"
                        fg: C.late
                        bg: C.lateBg
                        title: "المتأخرات"

                        Row {
                            Layout.fillWidth: true
                            spacing: 6
                            Big {
                                id: overdueFigure
                                objectName: "dashOverdue"
                                text: root.m.overdue
                            }
                            Text {
                                anchors.baseline: overdueFigure.baseline
                                text: "مليون DA"
                                color: C.muted
                                font: Font.plex(12.5, Font.SemiBold)
                            }
                        }
                        Small {
                            objectName: "dashOverdueNote"
                            Layout.topMargin: 9
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: root.m.overdueNote
                        }
                        Box {
                            id: awaiting
                            objectName: "dashAwaiting"
                            visible: root.m.hasAwaiting
                            Layout.topMargin: 7
                            Layout.fillWidth: true
                            implicitHeight: awaitingLines.implicitHeight + 10
                            radius: 9
                            fill: Qt.rgba(C.dueBg.r, C.dueBg.g, C.dueBg.b, 0.7)

                            ColumnLayout {
                                id: awaitingLines
                                anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 9; rightMargin: 9; topMargin: 5 }
                                spacing: 1
                                RowLayout {
                                    spacing: 5
                                    Icon { kind: "hourglass"; size: 12; color: C.due; stroke: 1.8 }
                                    Text {
                                        objectName: "dashAwaitingNote"
                                        Layout.fillWidth: true
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        horizontalAlignment: Text.AlignLeft
                                        text: root.m.awaitingNote
                                        color: C.due
                                        font: Font.plex(11.5, Font.Regular)
                                    }
                                }
                                Text {
                                    objectName: "dashAwaitingAmount"
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignLeft
                                    text: root.m.awaitingAmount
                                    color: C.due
                                    font: Font.plex(13, Font.Bold)
                                }
                            }
                            HoverHandler { id: awaitingHover }
                            Tip {
                                objectName: "dashAwaitingTip"
                                shown: awaitingHover.hovered && awaiting.visible
                                text: "أقساط CCP قُدِّمت للبريد ولم تصل نتيجتها بعد: ليست متأخرة"
                            }
                        }
                    }

                    DashKpi {
                        id: newTile
                        objectName: "dashNewTile"
                        width: tiles.tileWidth
                        height: tiles.height
                        icon: "user-plus"
                        fg: C.gold600
                        bg: C.gold100
                        title: "عملاء جدد"

                        Big {
                            objectName: "dashNewCustomers"
                            text: root.m.newCustomers
                        }
                        Small {
                            objectName: "dashNewNote"
                            // A little smaller rather than cut, while it fits.
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 10
                            Layout.topMargin: 9
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            text: root.m.newCustomersNote
                        }
                    }
                }
            }

            DashCharts {
                objectName: "dashCharts"
                Layout.fillWidth: true
                Layout.preferredHeight: 290
                m: root.m
            }

            // --- shop sales, pending approvals, latest reconciliation: as tall as the tallest
            // card needs, never below 250 ---
            Cols {
                id: bottom
                objectName: "dashBottom"
                readonly property real rowHeight: Math.max(250, shops.need, approvals.need, rec.need)
                Layout.fillWidth: true
                Layout.preferredHeight: rowHeight
                spec: "*,1.15*,*"
                alignment: Qt.AlignTop

                Margin {
                    implicitHeight: bottom.rowHeight
                    trailingMargin: 7
                    DashShops { id: shops; anchors.fill: parent; m: root.m }
                }
                Margin {
                    implicitHeight: bottom.rowHeight
                    leadingMargin: 7
                    trailingMargin: 7
                    DashApprovals { id: approvals; anchors.fill: parent; m: root.m }
                }
                Margin {
                    implicitHeight: bottom.rowHeight
                    leadingMargin: 7
                    DashRec { id: rec; anchors.fill: parent; m: root.m }
                }
            }
        }
    }
}
