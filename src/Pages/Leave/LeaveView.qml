import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The leave and staff requests page: the heading with the status switch, the decision's note and
// the error strip, three figures, the request cards beside the leave balances.
Item {
    id: root

    required property var page
    readonly property var m: page

    objectName: "leaveView"

    ColumnLayout {
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 20; bottomMargin: 20 }
        spacing: 0

        // --- header ---
        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            spacing: 0
            ColumnLayout {
                Layout.alignment: Qt.AlignBottom
                Layout.fillWidth: true
                spacing: 0
                Small { text: "الموظفون ‹ الطلبات" }
                H1 { objectName: "leaveHeading"; text: "الإجازات والطلبات" }
                Muted {
                    Layout.fillWidth: true
                    size: 12.5
                    wrapMode: Text.Wrap
                    text: "يرسلها الموظف من تطبيق الهاتف. اعتماد الإجازة يخصم أيامها من رصيده، واعتماد التحضير اليدوي يسجّل حضوره."
                }
            }
            Item { Layout.minimumWidth: 12 }
            Segmented {
                objectName: "leaveFilter"
                Layout.alignment: Qt.AlignBottom
                items: [["Pending", "بانتظار القرار"], ["Approved", "المعتمدة"], ["Rejected", "المرفوضة"], ["All", "الكل"]]
                selection: root.m.filter
                onEdited: (k) => root.m.filter = k
            }
        }

        Toast {
            objectName: "leaveToast"
            Layout.fillWidth: true
            Layout.bottomMargin: shown ? 12 : 0
            text: root.m.toast
        }
        ErrorBanner {
            objectName: "leaveError"
            Layout.fillWidth: true
            Layout.bottomMargin: shown ? 12 : 0
            inline: true
            text: root.m.error
        }

        // --- figures ---
        Row {
            id: tiles
            objectName: "leaveTiles"
            Layout.fillWidth: true
            Layout.preferredHeight: 84
            Layout.bottomMargin: 12
            spacing: 12
            readonly property real share: (width - spacing * 2) / 3

            GradientRect {
                width: tiles.share; height: tiles.height
                gradient: C.heroGradient
                radius: 14
                Column {
                    anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 18; rightMargin: 18; topMargin: 12 }
                    Text { textFormat: Text.PlainText; text: "بانتظار القرار"; color: Color.hex("#A7B5D0"); font: Font.plex(12, Font.Regular) }
                    Text { objectName: "leavePending"; textFormat: Text.PlainText; text: root.m.pending; color: "white"; font: Font.plex(26, Font.Bold) }
                }
            }
            Repeater {
                // The two figure cards.
                model: [["في إجازة اليوم", C.violet, "onLeaveToday"], ["اعتُمد هذا الشهر", C.ok, "approvedMonth"]]
                delegate: Card {
                    required property var modelData
                    width: tiles.share; height: tiles.height
                    Column {
                        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16; topMargin: 12 }
                        Row {
                            spacing: 7
                            Dot { anchors.verticalCenter: parent.verticalCenter; size: 9; color: modelData[1] }
                            Muted { anchors.verticalCenter: parent.verticalCenter; size: 12.5; text: modelData[0] }
                        }
                        Text {
                            objectName: "leave_" + modelData[2]
                            textFormat: Text.PlainText
                            text: root.m[modelData[2]]
                            color: modelData[1]
                            font: Font.plex(22, Font.Bold)
                        }
                    }
                }
            }
        }

        // --- requests and balances ---
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 12

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Card {
                    objectName: "leaveEmpty"
                    visible: root.m.isEmpty
                    anchors { left: parent.left; right: parent.right; top: parent.top }
                    implicitHeight: emptyColumn.implicitHeight + 80
                    Column {
                        id: emptyColumn
                        anchors.centerIn: parent
                        spacing: 10
                        Icon { anchors.horizontalCenter: parent.horizontalCenter; kind: "inbox"; size: 34; color: C.muted; stroke: 1.8 }
                        H3 { anchors.horizontalCenter: parent.horizontalCenter; text: "لا توجد طلبات هنا" }
                    }
                }
                ListView {
                    id: list
                    objectName: "leaveList"
                    anchors.fill: parent
                    clip: true
                    spacing: 8
                    boundsBehavior: Flickable.StopAtBounds
                    highlightFollowsCurrentItem: false
                    footer: Item { width: 1; height: 4 }
                    model: root.m.rows
                    QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }
                    delegate: LeaveRequestCard {
                        required property var modelData
                        required property int index
                        objectName: "leaveRow" + index
                        width: ListView.view.width
                        row: modelData
                        working: root.m.isBusy
                        onDecided: (approve) => root.m.decideAt(index, approve)
                    }
                }
            }

            Card {
                objectName: "leaveBalances"
                Layout.preferredWidth: 330
                Layout.fillHeight: true
                clip: true
                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0
                    Column {
                        Layout.fillWidth: true
                        Layout.topMargin: 14
                        Layout.bottomMargin: 8
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        H3 { text: "أرصدة الإجازات" }
                        Small { text: "الأقل رصيداً أولاً · المأخوذ هذه السنة" }
                    }
                    ListView {
                        objectName: "leaveBalanceList"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        highlightFollowsCurrentItem: false
                        model: root.m.balanceRows
                        QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }
                        delegate: Item {
                            id: balance
                            required property var modelData
                            required property int index
                            objectName: "leaveBalance" + index
                            width: ListView.view.width
                            implicitHeight: balanceRow.implicitHeight + 14
                            Rectangle { anchors { left: parent.left; right: parent.right; top: parent.top } height: 1; color: C.line2 }
                            RowLayout {
                                id: balanceRow
                                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 16; rightMargin: 16 }
                                spacing: 8
                                Column {
                                    Layout.fillWidth: true
                                    Text { width: parent.width; textFormat: Text.PlainText; text: balance.modelData.fullName; color: C.ink; font: Font.plex(13, Font.DemiBold); elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft }
                                    Small { width: parent.width; text: balance.modelData.sub; elide: Text.ElideRight }
                                }
                                Row {
                                    Text { objectName: "leaveBalanceDays"; anchors.baseline: dayWord.baseline; textFormat: Text.PlainText; text: balance.modelData.balance; color: C.ink; font: Font.plex(15, Font.Bold) }
                                    Text { id: dayWord; textFormat: Text.PlainText; text: " يوم"; color: C.muted; font: Font.plex(13, Font.Regular) }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
