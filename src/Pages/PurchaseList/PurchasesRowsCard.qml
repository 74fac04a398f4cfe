import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The invoices and drafts tab: filters, the table of purchase rows, the pager.
ColumnLayout {
    id: root
    required property var m
    // The number, supplier (its line under the name holds a count and a date), date, amount and
    // status columns keep the room of their longest text, so that no digit is cut at the
    // smallest window; the warehouse's name gives way.
    readonly property string spec: "1.15*>136,1.9*>196,0.95*>100,1.4*,0.6*>64,1.2*>140,1*>108,40"
    spacing: 0

    // Filters
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 14
        Layout.bottomMargin: 14
        spacing: 10
        Field {
            objectName: "rowsSearch"
            Layout.fillWidth: true
            placeholder: "ابحث برقم الفاتورة أو المورد أو الصنف…"
            icon: "search"
            minHeight: 40
            size: 13
            fill: C.surface
            text: root.m.query
            onEdited: (t) => root.m.query = t
        }
        PChoice {
            objectName: "supplierFilter"
            fixedWidth: 150
            icon: "truck"
            options: root.m.supplierOptions
            selection: root.m.supplierFilter
            onEdited: (k) => root.m.supplierFilter = k
        }
        PChoice {
            objectName: "periodFilter"
            fixedWidth: 150
            icon: "calendar"
            options: root.m.periodOptions
            selection: root.m.period
            onEdited: (k) => root.m.period = k
        }
        PChoice {
            objectName: "warehouseFilter"
            fixedWidth: 140
            icon: "warehouse"
            options: root.m.warehouseOptions
            selection: root.m.warehouseFilter
            onEdited: (k) => root.m.warehouseFilter = k
        }
        Row {
            objectName: "countLine"
            Layout.leftMargin: 6
            Text {
                textFormat: Text.PlainText
                text: root.m.countText
                color: C.muted
                font: Font.plex(12.5, Font.Regular)
            }
            Text {
                objectName: "sumText"
                textFormat: Text.PlainText
                text: root.m.sumText
                color: C.ink2
                font: Font.plex(12.5, Font.Bold)
            }
        }
    }

    Divider1 { Layout.fillWidth: true; color: C.line }
    TableHead {
        Layout.fillWidth: true
        spec: root.spec
        titles: ["الفاتورة", "المورد", "التاريخ", "المخزن", "القطع", "المبلغ", "الحالة", ""]
    }
    Divider1 { Layout.fillWidth: true; color: C.line }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        ListView {
            id: list
            objectName: "rowsList"
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            highlightFollowsCurrentItem: false
            model: root.m.rowList
            QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }

            delegate: TR {
                id: rr
                required property var row
                required property int index
                objectName: "purchaseRow" + index
                width: ListView.view.width
                height: 58
                color: hover ? C.surface2 : (rr.row.draft ? Color.hex("#FFFBF2") : "transparent")
                action: () => root.m.openRowAt(index)

                Cols {
                    anchors.fill: parent
                    spec: root.spec
                    PurchasesTwoLines { upper: rr.row.first; lower: rr.row.ref }
                    PurchasesTwoLines { upper: rr.row.supplier; lower: rr.row.sub }
                    TD { text: rr.row.date; size: 13.5 }
                    TD { text: rr.row.warehouse; size: 13.5 }
                    TD { text: rr.row.units; size: 13.5 }
                    TD { objectName: "rowTotal"; text: rr.row.total; size: 13.5; weight: Font.Bold }
                    Item {
                        id: badgeCell
                        implicitHeight: 58
                        Column {
                            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                            spacing: 3
                            // A status the page does not know shows as the server names it:
                            // it elides inside the cell.
                            StatusBadge {
                                objectName: "rowBadge"
                                maximumWidth: badgeCell.width - 12
                                status: rr.row.badgeCode
                                text: rr.row.badgeLabel
                                dot: rr.row.dot
                            }
                            StatusBadge {
                                objectName: "returnedBadge"
                                visible: rr.row.returned
                                status: "Rescheduled"
                                text: "مردود جزئي"
                            }
                        }
                    }
                    Item {
                        implicitHeight: 58
                        Icon { anchors.centerIn: parent; kind: "chevron-left"; size: 15; color: C.muted; stroke: 1.8 }
                    }
                }
            }
        }

        Muted {
            objectName: "rowsEmpty"
            anchors { top: parent.top; topMargin: 40; horizontalCenter: parent.horizontalCenter }
            size: 12.5
            visible: root.m.showRowsEmpty
            text: "لا فواتير بهذا البحث."
        }
    }

    PurchasesPager { m: root.m }
}
