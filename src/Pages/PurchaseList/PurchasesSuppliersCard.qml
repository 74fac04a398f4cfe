import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The suppliers tab: search and filter chips, the table of the current client page, the
// kit's pager (none for one page) and the line of what is owed.
ColumnLayout {
    id: root
    required property var m
    readonly property string spec: "2.4*,1.2*>112,1*>100,1.25*>140,1.25*>140,1.25*>140,40"
    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 14
        Layout.bottomMargin: 14
        spacing: 10
        Field {
            objectName: "suppliersSearch"
            Layout.fillWidth: true
            Layout.maximumWidth: 380
            placeholder: "ابحث باسم المورد أو رمزه أو هاتفه"
            icon: "search"
            minHeight: 40
            size: 13
            fill: C.surface
            text: root.m.supplierQuery
            onEdited: (t) => root.m.supplierQuery = t
        }
        Row {
            spacing: 6
            Repeater {   // bounded: the three filters
                model: [{key: "all", label: "الكل"}, {key: "owed", label: "عليهم رصيد"}, {key: "year", label: "اشترينا منهم هذه السنة"}]
                delegate: Item {
                    id: chip
                    required property var modelData
                    readonly property bool on: root.m.supplierFilterKey === modelData.key
                    objectName: "chip-" + modelData.key
                    implicitWidth: chipText.implicitWidth + 22
                    implicitHeight: chipText.implicitHeight + 10
                    Box {
                        anchors.fill: parent
                        radius: 8
                        fill: chip.on ? C.primary : "white"
                        stroke: chip.on ? C.primary : C.line
                        strokeWidth: 1
                    }
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: chip.modelData.label
                        color: chip.on ? "white" : C.ink2
                        font: Font.plex(12.5, chip.on ? Font.DemiBold : Font.Regular)
                    }
                    KeyTap {
                        anchors.fill: parent
                        onActivated: root.m.supplierFilterKey = chip.modelData.key
                    }
                }
            }
        }
        Item { Layout.fillWidth: true }
    }

    Divider1 { Layout.fillWidth: true; color: C.line }
    TableHead {
        Layout.fillWidth: true
        spec: root.spec
        titles: ["المورد", "الهاتف", "آخر شراء", "مشتريات السنة", "المسدد هذه السنة", "المستحق له", ""]
    }
    Divider1 { Layout.fillWidth: true; color: C.line }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        ListView {
            objectName: "suppliersList"
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            highlightFollowsCurrentItem: false
            model: root.m.supplierList
            QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }

            delegate: TR {
                id: rr
                required property var row
                required property int index
                objectName: "supplierRow" + index
                width: ListView.view.width
                height: 56
                action: () => root.m.openSupplierAt(index)

                Cols {
                    anchors.fill: parent
                    spec: root.spec
                    Item {
                        implicitHeight: 56
                        Column {
                            anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                            spacing: 1
                            MarkedText {
                                objectName: "supplierName"
                                width: parent.width
                                text: rr.row.name
                                markFrom: rr.row.markFrom
                                markLength: rr.row.markLength
                                markColor: "#FFF1BF"
                                color: C.ink
                                font: Font.plex(13.5, Font.Bold)
                            }
                            Text {
                                width: parent.width
                                textFormat: Text.PlainText
                                text: rr.row.code
                                color: C.muted
                                font: Font.plex(11.5, Font.Regular)
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                    }
                    TD { text: rr.row.phone; size: 13 }
                    TD { text: rr.row.lastPurchase; size: 13; color: rr.row.lastKnown ? C.ink : C.muted }
                    TD { text: rr.row.purchased; size: 13.5 }
                    TD { text: rr.row.paid; size: 13.5 }
                    TD { objectName: "supplierBalance"; text: rr.row.balance; size: 13.5; weight: Font.Bold; color: rr.row.owes ? C.late : C.ink }
                    Item {
                        implicitHeight: 56
                        Icon { anchors.centerIn: parent; kind: "chevron-left"; size: 15; color: C.muted; stroke: 1.8 }
                    }
                }
            }
        }

        Muted {
            objectName: "suppliersEmpty"
            anchors { top: parent.top; topMargin: 40; horizontalCenter: parent.horizontalCenter }
            size: 12.5
            visible: root.m.showSuppliersEmpty
            text: "لا موردين بهذا البحث."
        }
    }

    Pager {
        objectName: "suppliersPager"
        Layout.fillWidth: true
        page: root.m.supplierPage
        size: 20
        total: root.m.supplierCount
        onGo: (p) => root.m.supplierPage = p
    }

    Rectangle {
        objectName: "suppliersFooter"
        Layout.fillWidth: true
        implicitHeight: footer.implicitHeight + 20
        color: C.surface2
        Divider1 { anchors { left: parent.left; right: parent.right; top: parent.top } color: C.line }
        Row {
            id: footer
            anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
            Text {
                textFormat: Text.PlainText
                text: root.m.footerLabel
                color: C.muted
                font: Font.plex(12, Font.Regular)
            }
            Text {
                objectName: "footerAmount"
                textFormat: Text.PlainText
                text: root.m.footerAmount
                color: C.late
                font: Font.plex(12, Font.Bold)
            }
        }
    }
}
