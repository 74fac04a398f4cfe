import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// One row of the review's list: a review line (its eight cells, and its serial block under
// them), or the heading or one row of the barcodes no item matched, which close the list.
Item {
    id: root

    required property var row
    required property int index
    required property var m
    required property string spec

    objectName: "reviewRow" + index
    width: ListView.view ? ListView.view.width : implicitWidth
    height: loader.item ? loader.item.implicitHeight : 0

    Loader {
        id: loader
        anchors { left: parent.left; right: parent.right; top: parent.top }
        sourceComponent: root.row.kind === "line" ? lineRow : root.row.kind === "barcodeHead" ? barcodeHead : barcodeRow
    }

    Component {
        id: lineRow
        Item {
            implicitHeight: cells.height + (serials.visible ? serials.implicitHeight : 0) + 1

            Rectangle {
                anchors.fill: parent
                visible: root.row.hot
                color: Color.hex("#FEF8EC")
            }
            // The trailing edge, the left-hand side of the page.
            Rectangle {
                objectName: "hotBar"
                anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
                width: 3
                visible: root.row.hot
                color: Color.hex("#E9B44C")
            }

            Cols {
                id: cells
                anchors { left: parent.left; right: parent.right; top: parent.top }
                height: Math.max(60, implicitHeight)
                spec: root.spec

                Item {
                    implicitWidth: item.implicitWidth + 24
                    Column {
                        id: item
                        anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                        spacing: 1
                        Text {
                            objectName: "lineName"
                            width: parent.width
                            textFormat: Text.PlainText
                            text: root.row.name
                            color: C.ink
                            font: Font.plex(13.5, Font.Bold)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            horizontalAlignment: Text.AlignLeft
                        }
                        Small {
                            objectName: "lineCode"
                            width: parent.width
                            text: root.row.code
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }
                TD {
                    objectName: "lineExpected"
                    text: root.row.expected
                    weight: Font.Bold
                    size: 14
                    color: C.ink
                }
                // The movement since the count.
                Item {
                    id: movedCell
                    // The chip's padding, its icon and the gap after it.
                    readonly property real frame: 18 + 13 + 5
                    implicitWidth: root.row.movedIcon.length > 0 ? Math.ceil(movedText.implicitWidth) + frame + 24 : 40
                    Rectangle {
                        id: moved
                        objectName: "lineMoved"
                        visible: root.row.movedIcon.length > 0
                        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                        width: Math.max(0, Math.min(Math.ceil(movedText.implicitWidth) + movedCell.frame, parent.width - 12))
                        height: movedRow.implicitHeight + 6
                        radius: height / 2
                        color: Color.hex("#E7EEFD")
                        Row {
                            id: movedRow
                            anchors { left: parent.left; leftMargin: 9; verticalCenter: parent.verticalCenter }
                            spacing: 5
                            Icon {
                                anchors.verticalCenter: parent.verticalCenter
                                kind: root.row.movedIcon
                                size: 13
                                stroke: 1.8
                                color: C.due
                            }
                            Text {
                                id: movedText
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.max(0, moved.width - movedCell.frame)
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                text: root.row.movedNote
                                color: C.due
                                font: Font.plex(11.5, Font.SemiBold)
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                    Text {
                        visible: root.row.movedIcon.length === 0
                        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                        textFormat: Text.PlainText
                        text: "—"
                        color: C.muted
                        font: Font.plex(13, Font.Regular)
                    }
                }
                ReviewCount {
                    objectName: "firstCount"
                    cell: root.row.c0
                    open: root.row.open
                    onPicked: root.m.decideAt(root.index, root.row.c0.quantity)
                }
                ReviewCount {
                    objectName: "secondCount"
                    cell: root.row.c1
                    open: root.row.open
                    onPicked: root.m.decideAt(root.index, root.row.c1.quantity)
                }
                ReviewApproved {
                    objectName: "approvedCell"
                    row: root.row
                    onTyped: (text) => root.m.typeAt(root.index, text)
                    onCommitted: root.m.commitAt(root.index)
                    onChosen: (quantity) => root.m.decideAt(root.index, quantity)
                }
                Item {
                    implicitWidth: badge.implicitWidth + 24
                    StatusBadge {
                        id: badge
                        objectName: "lineState"
                        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                        status: root.row.stateStatus
                        text: root.row.stateLabel
                        dot: true
                    }
                }
                ReviewNote {
                    objectName: "lineNote"
                    row: root.row
                    onRecount: root.m.recountAt(root.index)
                }
            }

            ReviewSerials {
                id: serials
                objectName: "lineSerials"
                anchors { left: parent.left; right: parent.right; top: cells.bottom }
                visible: root.row.serials
                row: root.row
            }

            Divider1 {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                color: C.line2
            }
        }
    }

    Component {
        id: barcodeHead
        Rectangle {
            implicitHeight: head.implicitHeight + 16 + 8
            color: C.surface2
            Row {
                id: head
                anchors { left: parent.left; right: parent.right; leftMargin: 16; rightMargin: 16; top: parent.top; topMargin: 16 }
                spacing: 6
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "barcode"
                    size: 15
                    stroke: 1.8
                    color: C.late
                }
                Text {
                    objectName: "barcodesTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, Math.min(Math.ceil(implicitWidth), head.width - 15 - head.spacing))
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: root.row.text
                    color: C.ink
                    font: Font.plex(13, Font.Bold)
                }
            }
        }
    }

    Component {
        id: barcodeRow
        ReviewBarcode {
            row: root.row
            onPhoto: root.m.openPhotoAt(root.index)
        }
    }
}
