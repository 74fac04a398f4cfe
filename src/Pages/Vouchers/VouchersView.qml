import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The vouchers page: the header with the three kind buttons, the success note and the error
// line, the new-voucher card while one is written, and the list card with its filters, rows
// and pager.
Item {
    id: view
    objectName: "vouchersView"

    required property var page
    readonly property var m: page

    function start(kind) {
        view.m.form.kind = kind
        view.m.creating = true
    }

    ColumnLayout {
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 20; bottomMargin: 20 }
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            spacing: 12
            ColumnLayout {
                Layout.alignment: Qt.AlignBottom
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 0
                Small { text: "التحصيل ‹ السندات" }
                H1 { objectName: "vouchersTitle"; text: "سندات القبض والصرف" }
                Muted {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    size: 12.5
                    text: "القبض يُسجَّل فوراً، والصرف والتحويل ينتظران اعتماد المدير المالي. كل سند معتمد يولّد قيده آلياً."
                }
            }
            Row {
                Layout.alignment: Qt.AlignBottom
                spacing: 8
                IconButton {
                    objectName: "newTransfer"
                    title: "تحويل"; icon: "arrow-left-right"; iconSize: 16
                    onClicked: view.start("Transfer")
                }
                IconButton {
                    objectName: "newPayment"
                    title: "سند صرف"; icon: "trending-up"; iconSize: 16
                    onClicked: view.start("Payment")
                }
                IconButton {
                    objectName: "newReceipt"
                    kind: "primary"
                    title: "سند قبض"; icon: "plus"; iconSize: 16
                    onClicked: view.start("Receipt")
                }
            }
        }

        Toast {
            objectName: "vouchersToast"
            Layout.fillWidth: true
            Layout.bottomMargin: visible ? 12 : 0
            text: view.m.toast
        }
        VouchersErrorText {
            objectName: "vouchersError"
            Layout.fillWidth: true
            Layout.bottomMargin: visible ? 12 : 0
            text: view.m.error
        }
        VouchersFormCard {
            id: formCard
            Layout.fillWidth: true
            Layout.bottomMargin: visible ? 14 : 0
            visible: view.m.creating
            m: view.m
        }

        Card {
            objectName: "vouchersList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 160
            radius: 14

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                Cols {
                    Layout.fillWidth: true
                    Layout.leftMargin: 14; Layout.rightMargin: 14
                    Layout.topMargin: 12; Layout.bottomMargin: 12
                    spec: "Auto,*,280"
                    alignment: Qt.AlignVCenter
                    Segmented {
                        objectName: "filterSwitch"
                        selection: view.m.filter
                        items: [["All", "الكل"], ["Pending", view.m.pendingText], ["Receipt", "قبض"],
                                ["Payment", "صرف"], ["Transfer", "تحويل"]]
                        onEdited: (key) => view.m.filter = key
                    }
                    Item { implicitHeight: 1 }
                    Field {
                        objectName: "vouchersSearch"
                        placeholder: "رقم السند، العميل، الجهة، البيان"
                        icon: "search"
                        minHeight: 34
                        size: 13
                        text: view.m.query
                        onEdited: (t) => view.m.query = t
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    Column {
                        objectName: "vouchersEmpty"
                        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 40 }
                        visible: view.m.isEmpty
                        spacing: 8
                        Icon { anchors.horizontalCenter: parent.horizontalCenter; kind: "inbox"; size: 34; color: C.muted; stroke: 1.8 }
                        Text {
                            textFormat: Text.PlainText
                            text: "لا توجد سندات هنا"
                            color: C.ink
                            font: Font.plex(14.5, Font.Bold)
                        }
                    }
                    ListView {
                        id: rows
                        objectName: "vouchersRows"
                        anchors.fill: parent
                        clip: true
                        highlightFollowsCurrentItem: false
                        boundsBehavior: Flickable.StopAtBounds
                        model: view.m.rows
                        QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }
                        delegate: VouchersRow {
                            required property var modelData
                            required property int index
                            objectName: "voucherRow" + index
                            width: ListView.view.width
                            m: view.m
                            r: modelData
                            at: index
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16; Layout.rightMargin: 16
                    Layout.topMargin: 10; Layout.bottomMargin: 10
                    spacing: 8
                    // The kit's line, whose runner stops with the work: an indeterminate
                    // progress bar's own animation could outlive it and keep the window drawing.
                    BusyLine {
                        objectName: "vouchersBusy"
                        Layout.preferredWidth: 100
                        running: view.m.isBusy
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "vouchersPageText"
                        textFormat: Text.PlainText
                        text: view.m.pageText
                        color: C.muted
                        font: Font.plex(11.5, Font.Regular)
                    }
                    SquareButton {
                        objectName: "previousPage"
                        icon: "chevron-right"
                        onClicked: view.m.previous()
                    }
                    SquareButton {
                        objectName: "nextPage"
                        icon: "chevron-left"
                        onClicked: view.m.next()
                    }
                }
            }
        }
    }
}
