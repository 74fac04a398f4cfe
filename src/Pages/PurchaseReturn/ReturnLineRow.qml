import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// One returnable line: the item (with its pieces when it tracks serial numbers), bought and
// returned before, what can still go back, the piece's cost, the stepper and the value.
Item {
    id: row
    required property var m
    required property string spec
    required property int index
    required property string lineId
    required property string name
    required property string codeText
    required property string boughtText
    required property bool available
    required property string availableText
    required property string costText
    required property string costSplit
    required property int qty
    required property string valueText
    required property var pieces
    required property bool showChips
    required property string noneLeft

    objectName: "returnLine" + index
    // The cells' band, and under it the pieces across the whole line: in the item's column a
    // piece with its state ran over the figures beside it.
    readonly property real band: Math.max(56, cols.implicitHeight + 20)
    implicitHeight: band + (row.showChips ? chips.implicitHeight + 12 : 0)

    Cols {
        id: cols
        opacity: row.available ? 1 : 0.55
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: (row.band - cols.implicitHeight) / 2 }
        spec: row.spec
        alignment: Qt.AlignVCenter

        Column {
            leftPadding: 12; rightPadding: 12
            spacing: 3
            Text {
                objectName: "lineName"
                width: parent.width - 24
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                text: row.name
                color: C.ink
                font: Font.plex(14, Font.DemiBold)
            }
            Text {
                width: parent.width - 24
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.WordWrap
                text: row.codeText
                color: C.muted
                font: Font.plex(11.5, Font.Regular)
            }
        }
        TD { objectName: "boughtText"; text: row.boughtText; weight: Font.DemiBold; size: 13.5 }
        TD {
            objectName: "availableText"
            text: row.availableText
            weight: Font.Bold
            size: 13.5
            color: row.available ? C.ink : C.late
        }
        Column {
            leftPadding: 12; rightPadding: 12
            spacing: 1
            Text {
                width: parent.width - 24
                textFormat: Text.PlainText
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                text: row.costText
                color: C.ink
                font: Font.plex(13.5, Font.Bold)
            }
            Text {
                width: parent.width - 24
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                text: row.costSplit
                color: C.muted
                font: Font.plex(11.5, Font.Regular)
            }
        }
        Item {
            implicitHeight: 34
            PStepper {
                objectName: "stepper"
                visible: row.available
                x: row.LayoutMirroring.enabled ? parent.width - width - 6 : 6
                anchors.verticalCenter: parent.verticalCenter
                qty: row.qty
                editable: false
                onInc: row.m.inc(row.lineId)
                onDec: row.m.dec(row.lineId)
            }
            Text {
                objectName: "noneLeft"
                visible: !row.available
                anchors { left: parent.left; right: parent.right; leftMargin: 6; rightMargin: 6; verticalCenter: parent.verticalCenter }
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                text: row.noneLeft
                color: C.muted
                font: Font.plex(11.5, Font.Regular)
            }
        }
        Text {
            objectName: "lineValue"
            leftPadding: 12; rightPadding: 12
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
            elide: Text.ElideRight
            text: row.valueText
            color: C.ink
            font: Font.plex(14, Font.Bold)
        }
    }
    FlowRow {
        id: chips
        objectName: "chips"
        visible: row.showChips
        opacity: cols.opacity
        anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; top: parent.top; topMargin: row.band - 6 }
        spacing: 6
        lineSpacing: 6
        Repeater {   // the pieces of one invoice line
            model: row.showChips ? row.pieces : []
            delegate: PieceChip {
                required property var modelData
                required property int index
                objectName: "chip" + index
                piece: modelData
                onToggle: {
                    if (modelData.selectable && !row.m.isReadOnly && row.m.hasSource)
                        row.m.toggle(row.lineId, modelData.id)
                }
            }
        }
    }
    Divider1 { anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom; color: C.line2 }
}
