import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// Section 3: the shop whose prices apply, the cart with its totals, and the item search.
ColumnLayout {
    id: root

    required property var m
    required property Item owner
    // The item's column takes what the figures leave, and keeps room for a name (elided), its
    // code and the serial field; the price and the amount are as wide as their widest figure
    // (the total's included) or title. Where the card cannot hold them all, the cart scrolls
    // sideways from the item's side, so the amount and the delete button stay reachable.
    readonly property real itemLeast: Math.max(150, Col.widest(["المجموع · " + m.cart.piecesText], Font.plex(13.5, Font.Bold), 24))
    readonly property real priceWidth: Math.max(
        Col.widest([m.cart.priceHeader], Font.plex(11.5, Font.SemiBold), 24),
        Col.widest(m.cart.priceTexts, Font.plex(13.5, Font.Regular), 24))
    readonly property real amountWidth: Math.max(
        Col.widest(["المجموع"], Font.plex(11.5, Font.SemiBold), 24),
        Col.widest(m.cart.amountTexts, Font.plex(14, Font.Bold), 24),
        Col.widest([m.cart.cartTotal], Font.plex(15, Font.Bold), 24))
    readonly property string spec: "*>" + itemLeast + "," + priceWidth + ",124," + amountWidth + ",34"
    readonly property real least: itemLeast + priceWidth + 124 + amountWidth + 34

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        SecHeader { number: 3; title: "الأصناف" }
        Item { Layout.fillWidth: true }
        Combo {
            objectName: "shopCombo"
            visible: !root.m.cart.shopLocked && root.m.submission.orderId.length === 0
            minWidth: 180
            // A shop's name from the server elides in the box rather than push it out of the card.
            Layout.maximumWidth: 280
            selection: root.m.cart.shop
            options: Lists.own(root.m.cart.shops).map((s) => [s.key, "محل " + (typeof s.name === "string" ? s.name : "")])
            onEdited: (v) => root.m.cart.shop = v
        }
        Item {
            objectName: "shopChip"
            visible: root.m.cart.shopLocked || root.m.submission.orderId.length > 0
            implicitWidth: Math.min(chipRow.implicitWidth + 24, 280)
            implicitHeight: chipRow.implicitHeight + 16
            Box { anchors.fill: parent; fill: C.surface; radius: 10; stroke: C.line; strokeWidth: 1 }
            Row {
                id: chipRow
                anchors.centerIn: parent
                spacing: 6
                Icon { anchors.verticalCenter: parent.verticalCenter; kind: "store"; size: 15; color: C.muted; stroke: 1.8 }
                Text {
                    textFormat: Text.PlainText
                    objectName: "shopChipText"
                    width: Math.min(implicitWidth, 280 - 24 - 21)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: "محل " + root.m.cart.shopName
                    color: C.ink2
                    font: Font.plex(13, Font.DemiBold)
                }
            }
        }
    }

    // The cart.
    Item {
        objectName: "cartTable"
        Layout.fillWidth: true
        Layout.topMargin: 12
        visible: root.m.cart.lines.length > 0
        implicitHeight: table.implicitHeight + (cartScroll.contentWidth > cartScroll.width ? 12 : 0)
        clip: true

        Rectangle { anchors.fill: parent; radius: 12; color: C.surface }
        SideScroll {
            id: cartScroll
            objectName: "cartScroll"
            anchors.fill: parent
            least: root.least
            ColumnLayout {
                id: table
                width: parent.width
                spacing: 0
                TableHead {
                    Layout.fillWidth: true
                    spec: root.spec
                    titles: ["الصنف", root.m.cart.priceHeader, "الكمية", "المجموع", ""]
                }
                // Keyed by the lines' identities, so that a row (and a serial being typed in it)
                // stays while only its values change. A cart holds the few goods of one sale.
                Stack {
                    id: cartRows
                    Layout.fillWidth: true
                    visible: cartRowsRep.count > 0
                    Repeater {
                        id: cartRowsRep
                        model: Lists.own(root.m.cart.lines).map((l) => l.id)
                        CartRow {
                            required property int index
                            objectName: "cartRow_" + index
                            m: root.m
                            line: root.m.cart.lines[index] || ({ id: "", item: {}, quantity: 1, serial: "" })
                            spec: root.spec
                        }
                    }
                }
                // Totals.
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: totals.implicitHeight + 24
                    color: C.surface2
                    Rectangle { width: parent.width; height: 1; color: C.line2 }
                    // The price note spans the price and quantity columns, so that the shop's name
                    // fits; the total stays under the table's total column.
                    Cols {
                        id: totals
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                        spec: "*>" + root.itemLeast + "," + (root.priceWidth + 124) + "," + root.amountWidth + ",34"
                        TD { objectName: "cartPieces"; text: "المجموع · " + root.m.cart.piecesText; size: 13.5; weight: Font.Bold; figure: true }
                        TD { objectName: "cartPriceNote"; text: root.m.cart.priceNote; size: 12; color: C.muted }
                        TD { objectName: "cartTotal"; text: root.m.cart.cartTotal; size: 15; weight: Font.Bold }
                        Item { implicitHeight: 1 }
                    }
                }
            }
        }
        Box { anchors.fill: parent; radius: 12; stroke: C.line; strokeWidth: 1 }
    }

    ItemSearch {
        Layout.fillWidth: true
        Layout.topMargin: 10
        m: root.m
        owner: root.owner
    }
}
