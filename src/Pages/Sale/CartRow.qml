import Teravo.UI
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// One cart line: the item (and its serial number when it tracks one), the unit price for the
// plan, the quantity stepper, the amount and the delete button.
Item {
    id: root

    required property var m
    required property var line
    required property string spec
    readonly property var item: line.item
    readonly property var price: m.cart.unitPrice(item)
    readonly property bool hasPrice: price !== undefined && price !== null

    implicitHeight: cells.implicitHeight + 22

    Rectangle { width: parent.width; height: 1; color: C.line2 }

    Cols {
        id: cells
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
        spec: root.spec

        Item {
            objectName: "itemCell"
            // Entering the serial field shows the whole item column, the name and its header.
            readonly property bool focusShowsWhole: true
            implicitWidth: itemColumn.implicitWidth + 24
            implicitHeight: itemColumn.implicitHeight
            ColumnLayout {
                id: itemColumn
                anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12 }
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: typeof root.item.name === "string" ? root.item.name : ""
                    color: C.ink
                    font: Font.plex(14, Font.Bold)
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: typeof root.item.code === "string" ? root.item.code : ""
                    color: C.muted
                    font: Font.plex(11.5, Font.Regular)
                    horizontalAlignment: Text.AlignLeft
                }
                Field {
                    objectName: "serialField"
                    visible: SaleScreen.tracksSerial(root.item)
                    Layout.topMargin: 4
                    Layout.fillWidth: true
                    Layout.maximumWidth: 220
                    placeholder: "الرقم التسلسلي"
                    minHeight: 30
                    size: 12
                    fill: C.surface
                    ltr: true
                    text: root.line.serial
                    onEdited: (t) => root.m.cart.setSerial(root.line.id, t)
                }
            }
        }
        TD {
            objectName: "unitPrice"
            text: SaleScreen.unitPriceText(root.price)
            size: 13.5
            color: root.hasPrice ? C.ink2 : C.late
        }
        Item {
            implicitWidth: stepper.implicitWidth + 24
            implicitHeight: stepper.implicitHeight
            Item {
                id: stepper
                objectName: "stepper"
                anchors { left: parent.left; leftMargin: 12 }
                implicitWidth: steps.implicitWidth + 2
                implicitHeight: steps.implicitHeight + 2
                width: implicitWidth
                height: implicitHeight
                Box { anchors.fill: parent; radius: 9; stroke: C.line; strokeWidth: 1 }
                Row {
                    id: steps
                    // Minus, count, plus: left to right whatever the page direction.
                    LayoutMirroring.enabled: false
                    LayoutMirroring.childrenInherit: true
                    x: 1
                    y: 1
                    StepButton {
                        objectName: "minus"
                        label: "\u2212"
                        onClicked: root.m.cart.changeQuantity(root.line.id, -1)
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "quantity"
                        width: 28
                        height: 28
                        text: String(root.line.quantity)
                        color: C.ink
                        font: Font.plex(13.5, Font.Bold)
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    StepButton {
                        objectName: "plus"
                        label: "+"
                        onClicked: root.m.cart.changeQuantity(root.line.id, 1)
                    }
                }
            }
        }
        TD {
            objectName: "lineAmount"
            text: SaleScreen.lineAmount(root.price, root.line.quantity)
            size: 14
            weight: Font.Bold
        }
        Item {
            implicitWidth: 34
            implicitHeight: removeButton.implicitHeight
            QButton {
                id: removeButton
                objectName: "removeLine"
                anchors.centerIn: parent
                kind: "link"
                topPadding: 4; bottomPadding: 4; leadingPadding: 4; trailingPadding: 4
                onClicked: root.m.cart.remove(root.line.id)
                Icon { kind: "x"; size: 16; color: C.muted; stroke: 1.8 }
                Tip {
                    shown: removeButton.hovered
                    text: "حذف الصنف"
                }
            }
        }
    }
}
