import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The journal: the months with their lock state, the manual entry editor, the chosen month's
// entries by source, the lock card and the trial balance. Everything comes from the page model.
Item {
    id: view
    objectName: "journalView"

    required property var page
    readonly property var m: page
    // The amount columns hold the widest amount the page shows, so that no digit is cut.
    readonly property real entryMoneyWidth: Math.max(110, Col.widest(m.lineAmounts, Font.plex(12, Font.Regular), 20))
    // No more than that: the account names take the rest.
    readonly property real trialMoneyWidth: Math.max(60, Col.widest(m.trialAmounts, Font.plex(13, Font.Bold), 16))

    // With the entry editor open in a short window the page scrolls as a whole, so that the
    // entries keep room for more than one entry above the pager.
    Flickable {
        id: pageScroll
        objectName: "journalPageScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, pageColumn.implicitHeight + 40)
        interactive: contentHeight > height
        clip: interactive
        boundsBehavior: Flickable.StopAtBounds
        QC.ScrollBar.vertical: QC.ScrollBar { policy: pageScroll.interactive ? QC.ScrollBar.AsNeeded : QC.ScrollBar.AlwaysOff }

    ColumnLayout {
        id: pageColumn
        x: 24
        y: 20
        width: pageScroll.width - 48
        height: pageScroll.contentHeight - 40
        spacing: 0

        // Header
        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            spacing: 0
            ColumnLayout {
                Layout.alignment: Qt.AlignBottom
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 0
                Small { text: "المالية ‹ القيود" }
                H1 { objectName: "journalTitle"; text: "القيود وإقفال الأشهر" }
                Muted {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    size: 12.5
                    text: "السندات والاقتطاع تولّد قيودها آلياً. الشهر المقفل لا يقبل أي تسجيل، وإعادة فتحه تحتاج سبباً يبقى مسجلاً."
                }
            }
            Item { Layout.minimumWidth: 12; implicitWidth: 12 }
            IconButton {
                objectName: "addEntry"
                Layout.alignment: Qt.AlignBottom
                title: "قيد يدوي"
                icon: "plus"
                kind: "primary"
                iconSize: 16
                onClicked: view.m.startAdd()
            }
        }

        Toast {
            objectName: "journalToast"
            Layout.bottomMargin: shown ? 12 : 0
            text: view.m.toast
        }
        ErrorBanner {
            objectName: "journalError"
            Layout.bottomMargin: shown ? 12 : 0
            inline: true
            text: view.m.error
        }

        // The months the server reports; the row divides its width among all of them.
        Row {
            id: months
            objectName: "monthCells"
            Layout.fillWidth: true
            Layout.bottomMargin: view.m.periods.length > 0 ? 14 : 0
            spacing: 8
            readonly property real cell: view.m.periods.length > 0 ? width / view.m.periods.length - 8 : 0

            // One cell per month of the reply: the server lists a year or so.
            Repeater {
                model: view.m.periods
                JournalMonthCell {
                    required property var modelData
                    readonly property string rowKey: modelData.month
                    width: months.cell
                    period: modelData
                    selected: modelData.month === view.m.month
                    onPicked: view.m.month = modelData.month
                }
            }
        }

        JournalEditor {
            objectName: "manualEntry"
            visible: view.m.adding
            Layout.fillWidth: true
            Layout.bottomMargin: visible ? 14 : 0
            m: view.m
        }

        // Body: entries at the leading side, the lock and trial cards beside them (1.7 : 1).
        Item {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The entries card's heading, two entries and the pager.
            Layout.minimumHeight: 60 + 2 * 125 + 52
            readonly property real first: (width - 10) * 1.7 / 2.7

            Card {
                id: entriesCard
                objectName: "entriesCard"
                anchors { top: parent.top; bottom: parent.bottom; right: parent.right }
                width: body.first
                clip: true

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.topMargin: 12
                        Layout.bottomMargin: 12
                        spacing: 0
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            spacing: 0
                            H3 { objectName: "entriesTitle"; text: "قيود " + view.m.monthLabel }
                            Small { objectName: "lockText"; Layout.fillWidth: true; elide: Text.ElideRight; text: view.m.lockText }
                        }
                        Item { Layout.minimumWidth: 8; implicitWidth: 8 }
                        Segmented {
                            objectName: "sourceSwitch"
                            items: [["", "الكل"], ["voucher", "السندات"], ["deduction", "الاقتطاع"], ["manual", "يدوية"]]
                            selection: view.m.source
                            onEdited: (k) => view.m.source = k
                        }
                    }

                    ListView {
                        id: entries
                        objectName: "entryList"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        highlightFollowsCurrentItem: false
                        model: view.m.entries
                        QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }
                        delegate: JournalEntry {
                            required property var modelData
                            required property int index
                            objectName: "entry" + index
                            width: ListView.view.width
                            entry: modelData
                            moneyWidth: view.entryMoneyWidth
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.topMargin: 10
                        Layout.bottomMargin: 10
                        spacing: 8
                        // A positioner: the layout kept the hidden bar's room at times, and the
                        // text stood 108 points in from the card's edge.
                        Row {
                            spacing: 8
                            BusyLine {
                                objectName: "journalBusy"
                                anchors.verticalCenter: parent.verticalCenter
                                width: 100
                                running: view.m.isBusy
                            }
                            Small { objectName: "pageText"; anchors.verticalCenter: parent.verticalCenter; text: view.m.pageText }
                        }
                        Item { Layout.fillWidth: true }
                        SquareButton { objectName: "previousPage"; icon: "chevron-right"; onClicked: view.m.previous() }
                        SquareButton { objectName: "nextPage"; icon: "chevron-left"; onClicked: view.m.next() }
                    }
                }
            }

            Flickable {
                id: side
                objectName: "journalSide"
                anchors { top: parent.top; bottom: parent.bottom; left: parent.left }
                width: body.width - body.first - 10
                contentHeight: sideColumn.height
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Column {
                    id: sideColumn
                    width: side.width
                    spacing: 12

                    JournalLockCard {
                        objectName: "lockCard"
                        visible: view.m.canClose
                        width: parent.width
                        m: view.m
                    }
                    JournalTrialCard {
                        objectName: "trialCard"
                        width: parent.width
                        m: view.m
                        moneyWidth: view.trialMoneyWidth
                    }
                }
            }
        }
    }
    }
}
