import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// One line: number, item (with its serial chips and entry), quantity stepper, unit cost,
// line total and the remove control.
Item {
    id: row
    required property var d
    required property string lineId
    // The line stays the keyboard's when the lines come again.
    readonly property string rowKey: lineId
    required property string name
    required property string code
    required property bool tracksSerial
    required property int qty
    required property string cost
    required property var serials
    required property int number
    required property string total
    required property string entry
    required property bool showEntry
    required property string entryHint
    required property bool plainNote
    required property bool serialBlock
    property string spec: "40,*,128,160,150,44"

    objectName: "lineRow" + number
    implicitHeight: Math.max(56, cols.implicitHeight + 20)

    Cols {
        id: cols
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
        spec: row.spec
        alignment: Qt.AlignVCenter

        Text {
            textFormat: Text.PlainText
            text: String(row.number)
            horizontalAlignment: Text.AlignHCenter
            color: C.muted
            font: Font.plex(12.5, Font.Bold)
        }
        Margin {
            leadingMargin: 12; trailingMargin: 12
            Column {
                width: parent.width
                spacing: 3
                // Each line spans the cell and keeps to its leading edge, whatever its first
                // letter (a code such as "RF-420" would otherwise go to the far side).
                Text {
                    objectName: "lineName"
                    width: parent.width
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    text: row.name
                    color: C.ink
                    font: Font.plex(14, Font.DemiBold)
                }
                Text {
                    objectName: "lineCode"
                    visible: row.code.length > 0
                    width: parent.width
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    text: row.code
                    color: C.muted
                    font: Font.plex(11.5, Font.Regular)
                }
                Text {
                    objectName: "lineNoSerial"
                    visible: row.plainNote
                    width: parent.width
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    text: "· بلا رقم تسلسلي"
                    color: C.muted
                    font: Font.plex(11.5, Font.Regular)
                }
                Item {
                    visible: row.serialBlock
                    width: parent.width
                    implicitHeight: chips.implicitHeight + 3
                    FlowRow {
                        id: chips
                        objectName: "serialChips"
                        y: 3
                        width: parent.width
                        spacing: 5
                        lineSpacing: 5
                        LayoutMirroring.enabled: false
                        LayoutMirroring.childrenInherit: true
                        Repeater {   // bounded by the line's quantity, typed by hand or scanned
                            model: row.serials
                            delegate: Item {
                                id: chip
                                required property string modelData
                                objectName: "serialChip"
                                implicitWidth: chipRow.implicitWidth + 10
                                implicitHeight: chipRow.implicitHeight + 4
                                Box { anchors.fill: parent; radius: 6; fill: C.blue50; stroke: C.blue100; strokeWidth: 1 }
                                Row {
                                    id: chipRow
                                    x: 7; y: 2
                                    spacing: 3
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        textFormat: Text.PlainText
                                        text: chip.modelData
                                        color: C.primary
                                        font: Font.plex(11.5, Font.Medium)
                                    }
                                    Item {
                                        width: 14; height: 14
                                        anchors.verticalCenter: parent.verticalCenter
                                        Tip {
                                            shown: chipMouse.containsMouse
                                            text: "حذف الرقم"
                                        }
                                        Icon { anchors.centerIn: parent; kind: "x"; size: 9; color: C.muted; stroke: 1.8 }
                                        MouseArea {
                                            id: chipMouse
                                            anchors.fill: parent
                                            hoverEnabled: true
                                            cursorShape: Qt.PointingHandCursor
                                            onClicked: row.d.removeSerial(row.lineId, chip.modelData)
                                        }
                                    }
                                }
                            }
                        }
                        Item {
                            objectName: "serialEntry"
                            visible: row.showEntry
                            // Never wider than the item's column: a narrow one takes it whole.
                            implicitWidth: Math.min(140, chips.width)
                            implicitHeight: 22
                            Tip {
                                shown: entryHover.hovered
                                text: "امسح الرقم التسلسلي بالقارئ أو اكتبه ثم Enter"
                            }
                            HoverHandler { id: entryHover }
                            Box { anchors.fill: parent; radius: 6; stroke: C.part; strokeWidth: 1; dash: [3, 2] }
                            Text {
                                anchors { left: parent.left; right: parent.right; leftMargin: 7; rightMargin: 7; verticalCenter: parent.verticalCenter }
                                visible: serialInput.text.length === 0
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                textFormat: Text.PlainText
                                text: row.entryHint
                                color: C.part
                                font: Font.plex(11.5, Font.DemiBold)
                            }
                            TextInput {
                                id: serialInput
                                objectName: "serialInput"
                                anchors { left: parent.left; right: parent.right; leftMargin: 7; rightMargin: 7; verticalCenter: parent.verticalCenter }
                                activeFocusOnTab: true
                                clip: true
                                color: C.ink
                                font: Font.plex(11.5, Font.DemiBold)
                                text: row.entry
                                onTextEdited: row.d.setSerialEntry(row.lineId, text)
                                onAccepted: row.d.addSerial(row.lineId)
                            }
                        }
                    }
                }
            }
        }
        Margin {
            leadingMargin: 12; trailingMargin: 12
            PStepper {
                objectName: "lineQty"
                qty: row.qty
                editable: true
                onInc: row.d.increment(row.lineId)
                onDec: row.d.decrement(row.lineId)
                onTyped: (t) => row.d.typeQty(row.lineId, t)
            }
        }
        Margin {
            leadingMargin: 12; trailingMargin: 12
            CostField {
                width: parent.width
                objectName: "lineCost"
                text: row.cost
                onEdited: (t) => row.d.setCost(row.lineId, t)
            }
        }
        Margin {
            leadingMargin: 12; trailingMargin: 12
            Text {
                width: parent.width
                objectName: "lineTotal"
                textFormat: Text.PlainText
                text: row.total
                horizontalAlignment: Text.AlignRight
                color: C.ink
                font: Font.plex(14, Font.Bold)
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                maximumLineCount: 1
            }
        }
        Item {
            implicitWidth: 44
            implicitHeight: 30
            Tip {
                shown: removeMouse.containsMouse
                text: "حذف السطر"
            }
            Icon { anchors.centerIn: parent; kind: "trash-2"; size: 17; color: C.muted; stroke: 1.8 }
            MouseArea {
                id: removeMouse
                objectName: "lineRemove"
                anchors.centerIn: parent
                width: 30; height: 30
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: row.d.removeLine(row.lineId)
            }
        }
    }
    Rectangle { height: 1; color: C.line2; anchors { left: parent.left; right: parent.right; bottom: parent.bottom } }
}
