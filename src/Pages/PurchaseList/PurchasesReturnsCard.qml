import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The returns tab: the table of purchase returns and the pager.
ColumnLayout {
    id: root
    required property var m
    // The source names an invoice number: its column keeps room for it whole; the supplier, the
    // reason and the pieces keep room to be read, and below that width the table scrolls sideways.
    readonly property string spec: "1.1*>130,1.8*>150,1.4*>176,0.95*>100,1.6*>120,0.8*>100,1.2*>140,1*>96,40"
    spacing: 0

    SideScroll {
        objectName: "returnsScroll"
        Layout.fillWidth: true
        Layout.fillHeight: true
        least: 130 + 150 + 176 + 100 + 120 + 100 + 140 + 96 + 40

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            TableHead {
                Layout.fillWidth: true
                spec: root.spec
                titles: ["المردود", "المورد", "من", "التاريخ", "السبب", "القطع", "القيمة", "الحالة", ""]
            }
            Divider1 { Layout.fillWidth: true; color: C.line }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                ListView {
                    objectName: "returnsList"
                    anchors.fill: parent
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    highlightFollowsCurrentItem: false
                    model: root.m.returnList
                    QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }

                    delegate: TR {
                        id: rr
                        required property var row
                        required property int index
                        objectName: "returnRow" + index
                        width: ListView.view.width
                        height: 50
                        action: () => root.m.openReturnAt(index)

                        Cols {
                            anchors.fill: parent
                            spec: root.spec
                            TD { text: rr.row.no; size: 13.5; weight: Font.Bold; figure: true }
                            TD { text: rr.row.supplier; size: 13.5; weight: Font.DemiBold }
                            TD { text: rr.row.from; size: 12; color: C.muted }
                            TD { text: rr.row.date; size: 13.5; figure: true }
                            TD {
                                id: reason
                                objectName: "returnReason"
                                text: rr.row.reason
                                size: 13
                                Tip {
                                    shown: tip.hovered && reason.text.length > 0
                                    text: reason.text
                                }
                                HoverHandler { id: tip }
                            }
                            TD { text: rr.row.pieces; size: 13; figure: true }
                            TD { text: rr.row.total; size: 13.5; weight: Font.Bold; figure: true }
                            Item {
                                implicitHeight: 50
                                StatusBadge {
                                    anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                                    status: rr.row.badgeCode
                                    text: rr.row.badgeLabel
                                    dot: rr.row.dot
                                }
                            }
                            Item {
                                implicitHeight: 50
                                Icon { anchors.centerIn: parent; kind: "chevron-left"; size: 15; color: C.muted; stroke: 1.8 }
                            }
                        }
                    }
                }

                Muted {
                    objectName: "returnsEmpty"
                    anchors { top: parent.top; topMargin: 40; horizontalCenter: parent.horizontalCenter }
                    size: 12.5
                    visible: root.m.showReturnsEmpty
                    text: "لا مردودات بعد."
                }
            }
        }
    }

    PurchasesPager { m: root.m }
}
