import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The stock counts page: the header with the new-order button, the three tabs, the success
// and error lines, the weekly schedule card on the first tab and the table of count tasks; a
// row opens its task. The order and schedule sheets lie over the page while their forms are
// open.
Item {
    id: view
    objectName: "countsView"

    required property var page
    readonly property var m: page
    readonly property string spec: "1.5*,1.4*,1.3*,1.5*,1*,1*,0.9*"

    ColumnLayout {
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 20; bottomMargin: 20 }
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 10
            spacing: 12

            ColumnLayout {
                Layout.alignment: Qt.AlignBottom
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 0
                Small { text: "المخزون ‹ الجرد" }
                H1 { objectName: "countsTitle"; text: "الجرد" }
                Muted {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    size: 12.5
                    text: "مهام الجرد تصل إلى هواتف العمال، ويعدّون دون رؤية الكمية المسجّلة. الاعتماد يسوّي المخزون."
                }
            }
            IconButton {
                objectName: "newOrder"
                Layout.alignment: Qt.AlignBottom
                kind: "primary"
                icon: "plus"
                iconSize: 16
                title: "أمر جرد جديد"
                onClicked: view.m.newOrder()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            implicitHeight: tabs.implicitHeight
            Divider1 { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } }
            TabStrip {
                id: tabs
                objectName: "countsTabs"
                anchors { left: parent.left; bottom: parent.bottom }
                items: view.m.tabItems
                selection: view.m.tab
                onEdited: (k) => view.m.tab = k
            }
        }

        Toast {
            objectName: "countsToast"
            Layout.fillWidth: true
            Layout.bottomMargin: visible ? 12 : 0
            text: view.m.toast
        }

        ErrorBanner {
            objectName: "countsError"
            Layout.fillWidth: true
            Layout.bottomMargin: visible ? 12 : 0
            inline: true
            text: view.m.error
        }

        // Drawn once the schedule is known, in its final shape: never "متوقف" for a schedule
        // on its way.
        CountScheduleCard {
            objectName: "scheduleCard"
            visible: view.m.tab === "tasks" && view.m.scheduleKnown
            Layout.fillWidth: true
            Layout.bottomMargin: visible ? 14 : 0
            m: view.m
        }

        Card {
            objectName: "countsTable"
            // On the first tab it waits for the schedule card above it, so it never moves down.
            visible: view.m.tab !== "tasks" || view.m.opened
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            radius: 14

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 18
                    Layout.rightMargin: 18
                    Layout.topMargin: 12
                    Layout.bottomMargin: 12
                    Layout.minimumHeight: 34
                    H3 { objectName: "tableTitle"; text: view.m.tableTitle }
                    Item { Layout.fillWidth: true }
                    Segmented {
                        objectName: "countsFilter"
                        visible: view.m.tab === "tasks"
                        items: view.m.filterItems
                        selection: view.m.filter
                        onEdited: (k) => view.m.filter = k
                    }
                }

                TableHead {
                    Layout.fillWidth: true
                    spec: view.spec
                    titles: ["الفرع", "النوع", "الأصناف", "التقدم", "العمال", "الموعد", "الحالة"]
                }

                EmptyNote {
                    objectName: "countsEmpty"
                    visible: view.m.isEmpty
                    Layout.fillWidth: true
                    Layout.margins: 30
                    icon: "clipboard-list"
                    text: view.m.emptyText
                }

                ListView {
                    id: list
                    objectName: "countRows"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    highlightFollowsCurrentItem: false
                    model: view.m.rows
                    QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AlwaysOn; visible: size < 1 }

                    delegate: CountTaskRow {
                        width: ListView.view.width
                        spec: view.spec
                        onOpen: (i) => view.m.openRow(i)
                    }
                }
            }
        }
    }

    // The sheets keep the form they were opened with while they go: the model's field clears
    // before its loader has ended the sheet.
    readonly property var orderNow: m.order
    property var orderHeld: null
    onOrderNowChanged: if (orderNow) orderHeld = orderNow
    readonly property var scheduleNow: m.scheduleForm
    property var scheduleHeld: null
    onScheduleNowChanged: if (scheduleNow) scheduleHeld = scheduleNow

    Loader {
        objectName: "orderLayer"
        anchors.fill: parent
        active: view.orderNow !== null && view.orderHeld === view.orderNow
        sourceComponent: CountOrderSheet { m: view.m; f: view.orderHeld }
    }
    Loader {
        objectName: "scheduleLayer"
        anchors.fill: parent
        active: view.scheduleNow !== null && view.scheduleHeld === view.scheduleNow
        sourceComponent: CountScheduleSheet { m: view.m; f: view.scheduleHeld }
    }
}
