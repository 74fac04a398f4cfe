import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// One purchase invoice, read-only: header with print and return, the lines with their landed
// cost and serial numbers, and beside them the totals, the returns taken from it and a note.
Item {
    id: view
    objectName: "purchaseDetailView"

    required property var page
    readonly property var m: page
    // The serials keep room for their widest chip (a number is never cut), up to a bound past
    // which a server's overlong one gives way.
    readonly property string spec: "2.2*,0.6*>64,1.1*>136,1.1*>136,2.2*>" + Math.min(220, Col.widest(m.serials, Font.plex(11, Font.Regular), 12 + 24 + 2))

    ColumnLayout {
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 18; bottomMargin: 20 }
        spacing: 0

        // Header
        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            spacing: 12

            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 4
                PBack { objectName: "detailBack"; text: "رجوع"; onClicked: view.m.goBack() }
                // The title gives way to the badge; both elide within the header.
                Row {
                    id: titleRow
                    Layout.fillWidth: true
                    spacing: 12
                    H1 {
                        objectName: "detailTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, titleRow.width - (detailBadge.visible ? detailBadge.width + titleRow.spacing : 0))
                        text: view.m.title
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    StatusBadge {
                        id: detailBadge
                        objectName: "detailBadge"
                        maximumWidth: 200
                        anchors.verticalCenter: parent.verticalCenter
                        visible: view.m.loaded
                        status: view.m.badgeCode
                        text: view.m.badgeLabel
                        dot: true
                    }
                }
                // Two lines at most each, so the invoice itself stays in sight under them.
                Muted {
                    objectName: "detailInfo"
                    Layout.fillWidth: true
                    size: 12.5
                    text: view.m.infoShown
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "detailWho"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: view.m.whoShown
                    color: C.muted
                    font: Font.plex(11.5, Font.Regular)
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Row {
                Layout.alignment: Qt.AlignTop
                spacing: 8
                IconButton {
                    objectName: "printPurchase"
                    title: "طباعة"; icon: "printer"; iconSize: 16
                    onClicked: view.m.printIt()
                }
                IconButton {
                    objectName: "returnFromPurchase"
                    visible: view.m.canReturn
                    title: "مردود من هذه الفاتورة"; icon: "rotate-ccw"; iconSize: 16
                    onClicked: view.m.newReturn()
                }
            }
        }

        PBanners {
            Layout.fillWidth: true
            error: view.m.error
        }

        // Body: the lines, and the side panel 320 wide.
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 16

            Card {
                objectName: "linesCard"
                Layout.fillWidth: true
                Layout.fillHeight: true
                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0
                    TableHead {
                        Layout.fillWidth: true
                        spec: view.spec
                        titles: ["الصنف", "الكمية", "سعر الشراء", "بعد النقل", "الأرقام التسلسلية"]
                    }
                    Divider1 { Layout.fillWidth: true; color: C.line }
                    ListView {
                        objectName: "detailLines"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        highlightFollowsCurrentItem: false
                        model: view.m.lineList
                        QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }

                        delegate: Item {
                            id: line
                            required property var row
                            required property int index
                            objectName: "detailLine" + index
                            width: ListView.view.width
                            height: Math.max(46, cells.implicitHeight)
                            Cols {
                                id: cells
                                anchors.fill: parent
                                spec: view.spec
                                Item {
                                    implicitHeight: itemName.implicitHeight + 12
                                    Text {
                                        id: itemName
                                        anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                                        textFormat: Text.PlainText
                                        text: line.row.item
                                        color: C.ink
                                        font: Font.plex(13.5, Font.DemiBold)
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                }
                                TD { text: line.row.quantity; size: 13.5; weight: Font.DemiBold }
                                TD { text: line.row.unitCost; size: 13.5 }
                                TD { objectName: "landedCost"; text: line.row.landedCost; size: 13.5; color: C.primary }
                                Item {
                                    implicitHeight: serials.implicitHeight + 12
                                    FlowRow {
                                        id: serials
                                        objectName: "serials"
                                        anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                                        spacing: 4
                                        lineSpacing: 3
                                        // One chip per serial number received on this line: bounded by its quantity.
                                        Repeater {
                                            model: line.row.serials
                                            delegate: Item {
                                                required property var modelData
                                                implicitWidth: serial.implicitWidth + 12
                                                implicitHeight: serial.implicitHeight + 2
                                                Box { anchors.fill: parent; radius: 5; fill: C.blue50 }
                                                // A chip as wide as the cell at most: a longer number ends in an ellipsis.
                                                Text {
                                                    id: serial
                                                    anchors.centerIn: parent
                                                    width: parent.width < parent.implicitWidth - 0.5 ? Math.max(0, parent.width - 12) : implicitWidth
                                                    elide: Text.ElideRight
                                                    textFormat: Text.PlainText
                                                    text: modelData
                                                    color: C.ink2
                                                    font: Font.plex(11, Font.Regular)
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                            Divider1 { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } color: C.line2 }
                        }
                    }
                }
            }

            // Side panel. A positioner, which places its cards afresh whenever one changes size or
            // shows: a layout left the returns card over the totals after a return to the page.
            Column {
                objectName: "detailSide"
                Layout.preferredWidth: 320
                Layout.maximumWidth: 320
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignTop
                spacing: 12

                Card {
                    objectName: "totalsCard"
                    width: parent.width
                    Column {
                        width: parent.width
                        PTotalTop { width: parent.width; radius: 14; label: "إجمالي الفاتورة"; amount: view.m.totalAmount }
                        Repeater {   // bounded: the four lines of the totals
                            model: view.m.totals
                            delegate: PSumRow {
                                required property var modelData
                                width: parent.width
                                label: modelData.label
                                value: modelData.value
                            }
                        }
                    }
                }

                Card {
                    objectName: "detailReturns"
                    visible: view.m.returnRows.length > 0
                    width: parent.width
                    leadingPadding: 16
                    trailingPadding: 16
                    topPadding: 12
                    bottomPadding: 12
                    Column {
                        width: parent.width
                        spacing: 8
                        H3 { text: "مردودات من هذه الفاتورة" }
                        // An invoice's returns: each gives back pieces of this invoice, so they are few.
                        Repeater {
                            model: view.m.returnRows
                            delegate: Item {
                                id: ret
                                required property var modelData
                                required property int index
                                objectName: "detailReturn" + index
                                width: parent.width
                                implicitHeight: Math.max(retLeft.implicitHeight, retRight.implicitHeight) + 12
                                Divider1 { anchors { left: parent.left; right: parent.right; top: parent.top } color: C.line2 }
                                Column {
                                    id: retLeft
                                    anchors { left: parent.left; top: parent.top; topMargin: 6 }
                                    width: parent.width - retRight.width - 12
                                    spacing: 2
                                    Text {
                                        width: parent.width; elide: Text.ElideRight; maximumLineCount: 1; horizontalAlignment: Text.AlignLeft
                                        textFormat: Text.PlainText; text: ret.modelData.no; color: C.ink; font: Font.plex(13, Font.Bold)
                                    }
                                    Text {
                                        width: parent.width; elide: Text.ElideRight; maximumLineCount: 1; horizontalAlignment: Text.AlignLeft
                                        textFormat: Text.PlainText; text: ret.modelData.sub; color: C.muted; font: Font.plex(11.5, Font.Regular)
                                    }
                                }
                                Column {
                                    id: retRight
                                    anchors { right: parent.right; top: parent.top; topMargin: 6 }
                                    spacing: 3
                                    Text {
                                        anchors.right: parent.right
                                        textFormat: Text.PlainText
                                        text: ret.modelData.total
                                        color: C.ink
                                        font: Font.plex(13, Font.Bold)
                                    }
                                    StatusBadge {
                                        anchors.right: parent.right
                                        maximumWidth: 140
                                        status: ret.modelData.badgeCode
                                        text: ret.modelData.badgeLabel
                                        dot: true
                                    }
                                }
                                KeyTap {
                                    anchors.fill: parent
                                    onActivated: view.m.openReturnAt(ret.index)
                                }
                            }
                        }
                    }
                }

                Text {
                    objectName: "costNote"
                    width: parent.width
                    textFormat: Text.PlainText
                    text: "التكلفة بعد النقل هي سعر القطعة في المخزن، وعليها يُحسب الربح، وبها تخرج إن رُدَّت للمورد."
                    color: C.muted
                    font: Font.plex(11.5, Font.Regular)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }
}
