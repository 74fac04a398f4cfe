import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The price watch: the head with the period and shop choices, the error line, the first alert
// not dismissed, four figure tiles, the employee table beside the hours grid and the alert
// rules. Every text and colour comes from the model; a row or the alert opens the case file.
Item {
    id: root

    required property var page
    readonly property var m: page

    objectName: "priceWatchView"

    // The table's columns; below the sum of the least widths it scrolls sideways, so that no
    // figure is cut.
    readonly property string tableSpec: "2*>170,1.5*>110,70,92,72,72,150"
    readonly property real tableLeast: 170 + 110 + 70 + 92 + 72 + 72 + 150

    Flickable {
        id: scroller
        objectName: "watchScroll"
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
                objectName: "watchHeader"
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.alignment: Qt.AlignBottom
                    Layout.fillWidth: true
                    spacing: 2
                    Small { Layout.fillWidth: true; text: "الموظفون ‹ مراقبة الأسعار" }
                    H1 { objectName: "watchTitle"; Layout.fillWidth: true; text: "مراقبة الاطلاع على الأسعار" }
                    Muted { Layout.fillWidth: true; size: 12.5; wrapMode: Text.Wrap; text: "من اطّلع على الأسعار، كم مرة، ومتى، ومن أين" }
                }
                Row {
                    Layout.alignment: Qt.AlignBottom
                    spacing: 10
                    Segmented {
                        objectName: "watchPeriod"
                        anchors.verticalCenter: parent.verticalCenter
                        items: root.m.periodItems
                        selection: root.m.period
                        onEdited: (key) => root.m.period = key
                    }
                    Combo {
                        objectName: "watchShop"
                        anchors.verticalCenter: parent.verticalCenter
                        minWidth: 150
                        options: root.m.shopOptions
                        selection: root.m.shopId
                        onEdited: (v) => root.m.shopId = v
                    }
                }
            }

            ErrorBanner { objectName: "watchError"; inline: true; text: root.m.error }

            WatchAlert {
                objectName: "watchAlert"
                Layout.fillWidth: true
                visible: root.m.alertBanner.employeeId !== undefined
                alert: root.m.alertBanner
                onDismiss: (id) => root.m.dismiss(id)
                onOpen: (id) => root.m.open(id)
            }

            Busy {
                objectName: "watchBusy"
                Layout.fillWidth: true
                visible: !root.m.hasPage && root.m.isBusy
            }

            // --- four tiles of equal width, as tall as the tallest needs ---
            Item {
                id: tiles
                objectName: "watchTiles"
                visible: root.m.hasPage
                Layout.fillWidth: true
                Layout.preferredHeight: tileRow.tallest
                readonly property real tileWidth: (width - 3 * 12) / 4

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
                    // Four tiles, always.
                    Repeater {
                        model: root.m.tiles
                        delegate: WatchKpi {
                            required property var modelData
                            required property int index
                            objectName: "watchTile" + index
                            width: tiles.tileWidth
                            height: tiles.height
                            icon: modelData.icon
                            label: modelData.label
                            value: modelData.value
                            valueColor: modelData.valueColor
                            note: modelData.note
                            lead: modelData.lead
                            leadColor: modelData.leadColor
                            onImplicitHeightChanged: tileRow.measure()
                            Component.onCompleted: tileRow.measure()
                        }
                    }
                }
            }

            Cols {
                objectName: "watchBody"
                visible: root.m.hasPage
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(tableCard.implicitHeight, side.implicitHeight)
                spec: "*,350"
                alignment: Qt.AlignTop

                Margin {
                    implicitHeight: tableCard.implicitHeight
                    trailingMargin: 14
                    Card {
                        id: tableCard
                        objectName: "watchTable"
                        anchors { left: parent.left; right: parent.right; top: parent.top }
                        implicitHeight: tableColumn.implicitHeight
                        radius: 14

                        ColumnLayout {
                            id: tableColumn
                            anchors { left: parent.left; right: parent.right; top: parent.top }
                            spacing: 0

                            RowLayout {
                                Layout.fillWidth: true
                                Layout.margins: 14
                                Layout.leftMargin: 18
                                Layout.rightMargin: 18
                                spacing: 6
                                H3 { text: "حسب الموظف" }
                                Item { Layout.fillWidth: true }
                                Rectangle { implicitWidth: 2; implicitHeight: 12; color: C.ink }
                                Small { text: "متوسط زملائه" }
                                Small { Layout.leftMargin: 8; text: "الاطلاع الكثير مع بيع قليل هو العلامة" }
                            }

                            SideScroll {
                                id: table
                                objectName: "watchRows"
                                Layout.fillWidth: true
                                Layout.preferredHeight: head.implicitHeight + (rows.count === 0 ? empty.implicitHeight : rows.count * 62)
                                    + (contentWidth > width ? 12 : 0)
                                least: root.tableLeast

                                Column {
                                    anchors { left: parent.left; right: parent.right; top: parent.top }
                                    TableHead {
                                        id: head
                                        width: parent.width
                                        spec: root.tableSpec
                                        titles: ["الموظف", "عدد الاطلاعات", "المبيعات", "اطلاع لكل بيع", "خارج المحل", "خارج الوقت", "الحالة"]
                                    }
                                    EmptyNote {
                                        id: empty
                                        objectName: "watchNoRows"
                                        width: parent.width
                                        visible: rows.count === 0
                                        text: "لا اطلاعات في هذه الفترة"
                                        icon: "eye"
                                    }
                                    // One row per employee of the period and shop.
                                    Repeater {
                                        id: rows
                                        model: root.m.tableRows
                                        delegate: WatchRow {
                                            required property var modelData
                                            required property int index
                                            objectName: "watchRow" + index
                                            width: table.contentWidth
                                            row: modelData
                                            spec: root.tableSpec
                                            action: () => root.m.open(modelData.employeeId)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                Column {
                    id: side
                    spacing: 14
                    WatchHours {
                        id: hoursCard
                        width: parent.width
                        lines: root.m.hourLines
                        legend: root.m.heatLegend
                    }
                    WatchRules {
                        id: rulesCard
                        width: parent.width
                        ratio: root.m.ratioText
                    }
                }
            }
        }
    }
}
