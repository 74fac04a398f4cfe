import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// One draft: its column (the header fields above the lines) beside the summary card.
RowLayout {
    id: root
    required property var m
    required property var d
    // The layout mirrors margins with the window, so the gap between the column and the summary
    // is its spacing; the column's leading edge meets the page's.
    spacing: 16
    // As tall as the summary needs to show all it holds: a shorter window scrolls the body.
    readonly property real leastHeight: summary.naturalHeight

    function focusItemSearch() { lines.focusSearch() }
    function focusSupplier() { supplier.focusSearch() }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true
        // Above the summary: the item results and the supplier list may reach over it.
        z: 1

        ColumnLayout {
            id: column
            anchors.fill: parent
            spacing: 12

            Card {
                objectName: "fieldsCard"
                z: 2
                Layout.fillWidth: true
                topPadding: 12; bottomPadding: 12; leadingPadding: 16; trailingPadding: 16
                ColumnLayout {
                    width: parent.width
                    spacing: 10
                    Cols {
                        Layout.fillWidth: true
                        spec: "1.7*,*,*"
                        alignment: Qt.AlignTop
                        Margin {
                            trailingMargin: 12
                            ColumnLayout {
                                width: parent.width
                                spacing: 0
                                PLabel { text: "المورد"; Layout.fillWidth: true }
                                SupplierField { id: supplier; Layout.fillWidth: true; m: root.m; d: root.d }
                            }
                        }
                        Margin {
                            trailingMargin: 12
                            ColumnLayout {
                                width: parent.width
                                spacing: 0
                                PLabel { text: "رقم فاتورة المورد"; Layout.fillWidth: true }
                                Field {
                                    objectName: "supplierRef"
                                    Layout.fillWidth: true
                                    minHeight: 40
                                    placeholder: "FA-…"
                                    text: root.d.supplierRef
                                    onEdited: (t) => root.d.supplierRef = t
                                }
                            }
                        }
                        ColumnLayout {
                            spacing: 0
                            PLabel { text: "التاريخ"; Layout.fillWidth: true }
                            PDateField {
                                objectName: "draftDate"
                                Layout.fillWidth: true
                                date: root.d.date
                                text: root.d.dateText
                                onPicked: (y, mo, day) => root.d.setDay(y, mo, day)
                            }
                        }
                    }
                    Cols {
                        Layout.fillWidth: true
                        spec: "1.7*,*,*"
                        alignment: Qt.AlignTop
                        Margin {
                            trailingMargin: 12
                            ColumnLayout {
                                width: parent.width
                                spacing: 0
                                PLabel { text: "المخزن الذي يستلم"; Layout.fillWidth: true }
                                PChoice {
                                    objectName: "warehouseChoice"
                                    Layout.fillWidth: true
                                    selection: root.d.warehouse
                                    options: root.m.warehouseOptions
                                    onEdited: (key) => root.d.warehouse = key
                                }
                            }
                        }
                        Margin {
                            trailingMargin: 12
                            ColumnLayout {
                                width: parent.width
                                spacing: 0
                                PLabel { text: "مصاريف النقل"; Layout.fillWidth: true }
                                PMoneyField {
                                    objectName: "transport"
                                    Layout.fillWidth: true
                                    text: root.d.transport
                                    onEdited: (t) => root.d.transport = t
                                }
                            }
                        }
                        ColumnLayout {
                            spacing: 0
                            PLabel { text: "ملاحظة (اختياري)"; Layout.fillWidth: true }
                            Field {
                                objectName: "note"
                                Layout.fillWidth: true
                                minHeight: 40
                                placeholder: "مثلاً: وصلت مع شاحنة الجمعة"
                                text: root.d.note
                                onEdited: (t) => root.d.note = t
                            }
                        }
                    }
                }
            }

            LinesCard {
                id: lines
                Layout.fillWidth: true
                Layout.fillHeight: true
                m: root.m
                d: root.d
            }
        }

        SupplierDrop {
            id: supplierDrop
            visible: root.m.supplierOpen
            onVisibleChanged: if (visible) InView.show(supplierDrop)
            onImplicitHeightChanged: if (visible) InView.show(supplierDrop)
            z: 10
            x: root.LayoutMirroring.enabled ? parent.width - width - 16 : 16
            y: 74
            m: root.m
        }
    }

    SummaryCard {
        id: summary
        objectName: "summaryCard"
        Layout.preferredWidth: 330
        Layout.maximumWidth: 330
        Layout.fillHeight: true
        m: root.m
        d: root.d
    }
}
