import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The stock page: header with the warehouse choice and the search, the four figures, the
// category and low-stock filters, the paged item table and, once an item is picked, the panel
// of its serial-numbered units. Everything comes from the page model.
Item {
    id: view
    objectName: "stockView"

    required property var page
    readonly property var m: page
    // Prices and the level take a fixed width that holds the longest amount or badge, so that no
    // digit is cut; the table scrolls sideways when the page is narrower than its least width.
    // The shops' chips take the width of the widest row of them (at least what the column gets
    // at the table's least width), and the table scrolls sideways before it cuts one.
    // The four counts keep the width of their titles ("في الطريق", "بيع الشهر") whole.
    readonly property var countTitles: ["متوفر", "في الطريق", "أمانة", "بيع الشهر"]
    readonly property real countWidth: Math.ceil(Col.widest(countTitles, Font.plex(11.5, Font.SemiBold), 24))
    readonly property string spec: "2.4*>150,118,118," + ("0.7*>" + countWidth + ",").repeat(4) + "120,1.8*>" + Math.ceil(chipsWidth)
    readonly property real tableMinWidth: Math.max(880, 150 + 118 + 118 + 4 * countWidth + 120 + chipsWidth)
    readonly property real chipsWidth: {
        let widest = 0
        for (const r of Lists.own(view.m.rows)) {
            let w = 24 - 4   // the cell's margins, less the spacing before the first chip
            for (const c of Lists.own(r.chips))
                w += 4 + Math.min(Math.ceil(chipName.advanceWidth(c.warehouse + " ")), chipNameMost) + Math.ceil(chipQty.advanceWidth(c.qty)) + 12
            widest = Math.max(widest, w)
        }
        return Math.ceil(widest)
    }
    // A warehouse's name from the server elides on its chip past this, so that the column (and
    // the table's least width) stays what names of a few words need.
    readonly property real chipNameMost: 140
    FontMetrics { id: chipName; font: Font.plex(11, Font.Regular) }
    FontMetrics { id: chipQty; font: Font.plex(11, Font.Bold) }

    ColumnLayout {
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 20; bottomMargin: 20 }
        spacing: 0

        // Header
        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            spacing: 12

            // Takes what the controls leave; the note wraps rather than pushing them out.
            ColumnLayout {
                Layout.alignment: Qt.AlignBottom
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 0
                Small { text: "المخزون ‹ الأصناف" }
                H1 { objectName: "stockTitle"; text: "الأصناف والمخزون" }
                Muted { Layout.fillWidth: true; wrapMode: Text.Wrap; size: 12.5; text: "كل قطعة مسجلة برقمها التسلسلي. البيع يُخرجها من مخزن المحل آلياً عند اعتماد الفاتورة." }
            }
            Combo {
                objectName: "warehouseCombo"
                Layout.alignment: Qt.AlignBottom
                Layout.preferredWidth: 200
                minWidth: 200
                options: view.m.warehouseOptions
                selection: view.m.warehouse
                onEdited: (v) => view.m.warehouse = v
            }
            SearchField {
                objectName: "stockSearch"
                Layout.alignment: Qt.AlignBottom
                Layout.fillWidth: false
                Layout.preferredWidth: 260
                placeholder: "اسم الصنف، الرمز، العلامة"
                text: view.m.query
                onEdited: (t) => view.m.query = t
            }
        }

        ErrorBanner {
            objectName: "stockError"
            Layout.fillWidth: true
            Layout.bottomMargin: visible ? 12 : 0
            inline: true
            text: view.m.error
        }

        // Figures: four tiles of equal width.
        Row {
            id: figures
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            Layout.preferredHeight: 92
            spacing: 12
            readonly property real tile: (width - 3 * spacing) / 4

            GradientRect {
                objectName: "valueTile"
                width: figures.tile
                height: 92
                gradient: C.heroGradient
                radius: 14
                Column {
                    anchors { fill: parent; leftMargin: 18; rightMargin: 18; topMargin: 12; bottomMargin: 12 }
                    spacing: 0
                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: "قطع في المخازن"
                        color: Color.hex("#A7B5D0")
                        font: Font.plex(12, Font.Regular)
                        horizontalAlignment: Text.AlignLeft
                    }
                    Text {
                        objectName: "totalUnits"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: view.m.totalUnits
                        color: "white"
                        font: Font.plex(26, Font.Bold)
                        horizontalAlignment: Text.AlignLeft
                    }
                    Text {
                        objectName: "totalValue"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: "بقيمة " + view.m.totalValue + " مليون DA بسعر الشراء"
                        color: C.goldLight
                        font: Font.plex(12, Font.Regular)
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }
            StockKpi { objectName: "lowTile"; width: figures.tile; title: "أصناف ناقصة في محل"; value: view.m.lowCount; tint: C.part }
            StockKpi { objectName: "transitTile"; width: figures.tile; title: "في الطريق بين المحلات"; value: view.m.inTransit; tint: C.due }
            StockKpi { objectName: "reservedTile"; width: figures.tile; title: "أمانات محفوظة لعملاء"; value: view.m.reserved; tint: C.violet }
        }

        // Filters
        Row {
            Layout.bottomMargin: 12
            spacing: 8
            Segmented {
                objectName: "categorySwitch"
                anchors.verticalCenter: parent.verticalCenter
                maximumWidth: view.width - 48 - lowOnly.width - 8
                items: view.m.categoryItems
                selection: view.m.category
                onEdited: (k) => view.m.category = k
            }
            Check {
                id: lowOnly
                objectName: "lowOnly"
                anchors.verticalCenter: parent.verticalCenter
                title: "الناقص فقط"
                on: view.m.lowOnly
                onEdited: (v) => view.m.lowOnly = v
            }
        }

        // Body: the table, and the units panel of the picked item.
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 12

            Card {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignTop

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0

                    SideScroll {
                        id: sideways
                        objectName: "stockTableScroll"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        least: view.tableMinWidth

                        ColumnLayout {
                            width: parent.width
                            height: parent.height
                            spacing: 0

                            TableHead {
                                Layout.fillWidth: true
                                spec: view.spec
                                titles: ["الصنف", "نقداً", "12 شهراً", "متوفر", "في الطريق", "أمانة", "بيع الشهر", "الحالة", "الأكثر في"]
                            }

                            Item {
                                Layout.fillWidth: true
                                Layout.fillHeight: true

                                ListView {
                                    id: list
                                    objectName: "stockList"
                                    anchors.fill: parent
                                    clip: true
                                    boundsBehavior: Flickable.StopAtBounds
                                    highlightFollowsCurrentItem: false
                                    model: view.m.rows
                                    QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AlwaysOn; visible: size < 1 }

                                    delegate: TR {
                                        id: row
                                        required property var modelData
                                        required property int index
                                        objectName: "stockRow" + index
                                        // Picking a row gives the rows again: the keyboard stays on the item.
                                        readonly property string rowKey: modelData.itemId
                                        width: ListView.view.width
                                        height: 48
                                        selected: modelData.selected
                                        action: () => view.m.pickRow(index)

                                        Cols {
                                            anchors.fill: parent
                                            spec: view.spec

                                            Item {
                                                implicitHeight: 48
                                                Column {
                                                    anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                                                    Text {
                                                        objectName: "itemName"
                                                        // A name, digits and all ("تلفاز 55 بوصة"): it gives way.
                                                        readonly property bool figure: false
                                                        width: parent.width
                                                        textFormat: Text.PlainText
                                                        text: row.modelData.name
                                                        color: C.ink
                                                        font: Font.plex(13, Font.SemiBold)
                                                        maximumLineCount: 1
                                                        elide: Text.ElideRight
                                                        horizontalAlignment: Text.AlignLeft
                                                    }
                                                    Text {
                                                        width: parent.width
                                                        textFormat: Text.PlainText
                                                        text: row.modelData.subShown
                                                        color: C.muted
                                                        font: Font.plex(11.5, Font.Regular)
                                                        maximumLineCount: 1
                                                        elide: Text.ElideRight
                                                        horizontalAlignment: Text.AlignLeft
                                                    }
                                                }
                                            }
                                            TN { text: row.modelData.cash; weight: Font.Regular }
                                            TN { text: row.modelData.price12; weight: Font.Regular }
                                            TD { objectName: "inStockCell"; text: row.modelData.inStock; weight: Font.Bold; size: 14; trailing: true }
                                            TN { text: row.modelData.inTransit; color: C.due }
                                            TN { text: row.modelData.reserved; color: C.violet }
                                            TN { text: row.modelData.soldMonth }
                                            Item {
                                                implicitHeight: 48
                                                // Inside its column: a level from the server of any
                                                // length elides before the shops' chips.
                                                StatusBadge {
                                                    objectName: "levelBadge"
                                                    anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                                                    status: row.modelData.level
                                                    dot: true
                                                }
                                            }
                                            Item {
                                                implicitHeight: 48
                                                clip: true
                                                Row {
                                                    anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                                                    spacing: 4
                                                    // One chip per warehouse: as many as the company has.
                                                    Repeater {
                                                        model: row.modelData.chips
                                                        Rectangle {
                                                            id: chipBox
                                                            required property var modelData
                                                            required property int index
                                                            objectName: "shopChip" + index
                                                            width: chip.implicitWidth + 12
                                                            height: chip.implicitHeight + 2
                                                            radius: 6
                                                            color: C.blue50
                                                            Row {
                                                                id: chip
                                                                anchors.centerIn: parent
                                                                Text {
                                                                    width: Math.min(implicitWidth, view.chipNameMost)
                                                                    elide: Text.ElideRight
                                                                    maximumLineCount: 1
                                                                    textFormat: Text.PlainText
                                                                    text: chipBox.modelData.warehouse + " "
                                                                    color: C.primary
                                                                    font: Font.plex(11, Font.Regular)
                                                                }
                                                                Text {
                                                                    textFormat: Text.PlainText
                                                                    text: chipBox.modelData.qty
                                                                    color: C.primary
                                                                    font: Font.plex(11, Font.Bold)
                                                                }
                                                            }
                                                        }
                                                    }
                                                }
                                            }
                                        }
                                    }
                                }

                                Muted {
                                    objectName: "stockEmpty"
                                    anchors { top: parent.top; topMargin: 40; horizontalCenter: parent.horizontalCenter }
                                    size: 12.5
                                    visible: view.m.showEmptyNote
                                    text: "لا أصناف بهذا البحث."
                                }
                            }
                        }
                    }

                    BusyLine {
                        objectName: "stockBusy"
                        Layout.fillWidth: true
                        running: view.m.isBusy
                    }

                    Pager {
                        objectName: "stockPager"
                        Layout.fillWidth: true
                        page: view.m.page
                        size: 20
                        total: view.m.totalItems
                        onGo: (p) => { view.m.page = p; view.m.load() }
                    }
                }
            }

            Card {
                objectName: "unitsPanel"
                visible: view.m.hasSelection
                Layout.preferredWidth: 360
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignTop

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 14
                        Layout.bottomMargin: 10
                        Layout.leftMargin: view.LayoutMirroring.enabled ? 12 : 16
                        Layout.rightMargin: view.LayoutMirroring.enabled ? 16 : 12
                        spacing: 8
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            spacing: 0
                            // Wraps, but at most over three lines: a name of thousands of
                            // letters would push the count and the units out of the panel.
                            H3 {
                                objectName: "unitsItemName"
                                Layout.fillWidth: true
                                text: view.m.selectedName
                                wrapMode: Text.Wrap
                                maximumLineCount: 3
                                elide: Text.ElideRight
                            }
                            Small { objectName: "unitsCount"; text: view.m.unitsCount }
                        }
                        SquareButton {
                            objectName: "closeUnits"
                            Layout.alignment: Qt.AlignTop
                            icon: "x"
                            help: ""
                            onClicked: view.m.closeUnits()
                        }
                    }

                    ListView {
                        objectName: "unitsList"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        highlightFollowsCurrentItem: false
                        model: view.m.units
                        QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AlwaysOn; visible: size < 1 }

                        delegate: Item {
                            id: line
                            required property var row
                            required property int index
                            objectName: "unit" + index
                            width: ListView.view.width
                            implicitHeight: texts.implicitHeight + 16
                            height: implicitHeight

                            Rectangle {
                                anchors { left: parent.left; right: parent.right; top: parent.top }
                                height: 1
                                color: C.line2
                            }
                            Column {
                                id: texts
                                anchors { left: parent.left; right: badge.left; leftMargin: 16; rightMargin: 8; verticalCenter: parent.verticalCenter }
                                Text {
                                    objectName: "unitSerial"
                                    width: parent.width
                                    textFormat: Text.PlainText
                                    text: line.row.serial
                                    color: C.ink
                                    font: Font.plex(13, Font.SemiBold)
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    horizontalAlignment: Text.AlignLeft
                                }
                                Text {
                                    width: parent.width
                                    textFormat: Text.PlainText
                                    text: line.row.place
                                    color: C.muted
                                    font: Font.plex(11.5, Font.Regular)
                                    elide: Text.ElideRight
                                    horizontalAlignment: Text.AlignLeft
                                }
                                Text {
                                    objectName: "unitReserved"
                                    width: parent.width
                                    visible: line.row.reservedFor.length > 0
                                    textFormat: Text.PlainText
                                    text: line.row.reservedFor
                                    color: C.violet
                                    font: Font.plex(11.5, Font.Regular)
                                    elide: Text.ElideRight
                                    horizontalAlignment: Text.AlignLeft
                                }
                            }
                            StatusBadge {
                                id: badge
                                anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                                maximumWidth: line.width / 3
                                status: line.row.status
                                dot: true
                            }
                        }
                    }
                }
            }
        }
    }
}
