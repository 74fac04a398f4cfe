import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The team ranking: the head with the shop and period choices, the error line, four team
// tiles, the ranking card and the attention card. Every text and colour name comes from the
// model; while a new period or shop loads the last figures stay.
Item {
    id: root

    required property var page
    readonly property var m: page

    objectName: "teamPerfView"

    // The ranking's columns. The name, shop and score columns keep room to be read (the score
    // its figure and a short bar), the tasks column room for "15/16" whole, and below the sum of
    // the widths the table scrolls sideways, so that no figure is cut.
    readonly property string rankSpec: "34,2*>120,1.1*>70,62,56,76,76,70,58,64,1.2*>90"
    readonly property real rankLeast: 34 + 120 + 70 + 62 + 56 + 76 + 76 + 70 + 58 + 64 + 90
    // The attention card stands beside the ranking while the ranking keeps all its columns in
    // sight there, and under it otherwise: the score the list is sorted by is never scrolled away.
    readonly property bool sideBySide: body.width - 340 - 14 >= rankLeast

    Flickable {
        id: scroller
        objectName: "perfScroll"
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
                objectName: "perfHeader"
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.alignment: Qt.AlignBottom
                    Layout.fillWidth: true
                    spacing: 2
                    Small { Layout.fillWidth: true; text: "الموظفون ‹ النشاط والأداء" }
                    H1 { objectName: "perfTitle"; Layout.fillWidth: true; text: "النشاط والأداء · الفريق" }
                    Muted {
                        Layout.fillWidth: true
                        size: 12.5
                        wrapMode: Text.Wrap
                        text: "ترتيب الموظفين بمؤشرات محسوبة من الحضور والمهام والجرد والاطلاع على الأسعار"
                    }
                }
                Row {
                    Layout.alignment: Qt.AlignBottom
                    spacing: 10
                    Combo {
                        objectName: "perfShop"
                        anchors.verticalCenter: parent.verticalCenter
                        minWidth: 150
                        options: root.m.shopOptions
                        selection: root.m.shopId
                        onEdited: (v) => root.m.shopId = v
                    }
                    Segmented {
                        objectName: "perfPeriod"
                        anchors.verticalCenter: parent.verticalCenter
                        items: root.m.periodItems
                        selection: root.m.period
                        onEdited: (key) => root.m.period = key
                    }
                }
            }

            ErrorBanner {
                objectName: "perfError"
                inline: true
                text: root.m.error
            }

            Busy {
                objectName: "perfBusy"
                Layout.fillWidth: true
                visible: !root.m.hasData && root.m.isBusy
            }

            // --- four tiles of equal width, as tall as the tallest needs ---
            Item {
                id: tiles
                objectName: "perfTiles"
                visible: root.m.hasData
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
                            objectName: "perfTile" + index
                            width: tiles.tileWidth
                            height: tiles.height
                            icon: modelData.icon
                            label: modelData.label
                            value: modelData.value
                            note: modelData.note
                            onImplicitHeightChanged: tileRow.measure()
                            Component.onCompleted: tileRow.measure()
                        }
                    }
                }
            }

            Cols {
                id: columns
                objectName: "perfBody"
                visible: root.m.hasData
                Layout.fillWidth: true
                Layout.preferredHeight: root.sideBySide ? Math.max(rankCard.implicitHeight, attention.implicitHeight) : rankCard.implicitHeight
                spec: root.sideBySide ? "*,340" : "*"
                alignment: Qt.AlignTop

                Margin {
                    implicitHeight: rankCard.implicitHeight
                    trailingMargin: root.sideBySide ? 14 : 0
                    Card {
                        id: rankCard
                        objectName: "perfRanking"
                        anchors { left: parent.left; right: parent.right; top: parent.top }
                        radius: 14

                        ColumnLayout {
                            anchors { left: parent.left; right: parent.right; top: parent.top }
                            spacing: 0

                            RowLayout {
                                Layout.fillWidth: true
                                Layout.leftMargin: 18
                                Layout.rightMargin: 18
                                Layout.topMargin: 14
                                Layout.bottomMargin: 14
                                spacing: 6
                                H3 { text: "ترتيب الموظفين" }
                                Muted { objectName: "perfRowCount"; size: 12.5; text: root.m.rowCount }
                                Item { Layout.fillWidth: true }
                                Small { text: "مرتّب حسب النتيجة · اضغط على موظف لفتح سجله" }
                            }

                            SideScroll {
                                id: table
                                objectName: "perfTable"
                                Layout.fillWidth: true
                                Layout.preferredHeight: head.implicitHeight + (ranked.count === 0 ? empty.implicitHeight : ranked.count * 58)
                                    + (contentWidth > width ? 12 : 0)
                                least: root.rankLeast
                                // Its bar along the card's foot stays clear of the rounded corners.
                                QC.ScrollBar.horizontal: QC.ScrollBar {
                                    policy: QC.ScrollBar.AlwaysOn
                                    visible: size < 1
                                    leftPadding: 14
                                    rightPadding: 14
                                }

                                Column {
                                    anchors { left: parent.left; right: parent.right; top: parent.top }
                                    TableHead {
                                        id: head
                                        width: parent.width
                                        spec: root.rankSpec
                                        titles: ["", "الموظف", "المحل", "الحضور", "التأخر", "المهام", "الأصناف المجرودة", "دقة الجرد",
                                                 "الطلبات", "اطلاع/بيع", "النتيجة"]
                                    }
                                    EmptyNote {
                                        id: empty
                                        objectName: "perfNoRows"
                                        width: parent.width
                                        visible: ranked.count === 0
                                        text: "لا موظفين في هذا النطاق"
                                        icon: "users"
                                    }
                                    // One row per employee of the company or shop.
                                    Repeater {
                                        id: ranked
                                        model: root.m.rankRows
                                        delegate: PerfRankRow {
                                            required property var modelData
                                            required property int index
                                            objectName: "perfRow" + index
                                            readonly property string rowKey: modelData.employeeId
                                            width: table.contentWidth
                                            row: modelData
                                            spec: root.rankSpec
                                            last: index === ranked.count - 1 && table.contentWidth <= table.width
                                            action: () => root.m.openEmployee(modelData.employeeId)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                Item {
                    id: besideSlot
                    visible: root.sideBySide
                    implicitHeight: attention.implicitHeight
                }
            }

            Item {
                id: belowSlot
                visible: root.m.hasData && !root.sideBySide
                Layout.fillWidth: true
                implicitHeight: attention.implicitHeight
            }
        }
    }

    // Declared outside the layouts: it moves between its two places.
    PerfAttention {
        id: attention
        parent: root.sideBySide ? besideSlot : belowSlot
        width: parent ? parent.width : 0
        m: root.m
    }
}
