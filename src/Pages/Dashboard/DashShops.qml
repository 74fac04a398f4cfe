import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The month's sales of the first six shops. Each bar is measured against the best shop's
// 150 points; a column narrower than that scales every bar alike, so the best keeps the
// longest and the proportions hold.
Card {
    id: root

    required property var m
    readonly property real need: column.implicitHeight + 30

    objectName: "dashShops"
    radius: 14

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 18; rightMargin: 18; topMargin: 15 }
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            H3 { Layout.fillWidth: true; elide: Text.ElideRight; text: "مبيعات المحلات" }
            Small { objectName: "dashShopsMonth"; text: root.m.monthTitle }
        }
        Stack {
            id: rows
            Layout.fillWidth: true
            spacing: 12
            Repeater {
                // At most six shops.
                model: root.m.shopRows
                Cols {
                    id: shop
                    required property var modelData
                    required property int index
                    objectName: "dashShop" + index
                    spec: "100,*,80"
                    Text {
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        text: shop.modelData.name
                        color: C.ink
                        font: Font.plex(12.5, Font.Regular)
                    }
                    Item {
                        id: track
                        implicitHeight: 8
                        readonly property real room: width - 16
                        Rectangle {
                            anchors { left: parent.left; right: parent.right; leftMargin: 8; rightMargin: 8; verticalCenter: parent.verticalCenter }
                            height: 8
                            radius: 4
                            color: C.line2
                        }
                        // From the leading edge: blue at the leading end, deep blue at the other.
                        Rectangle {
                            objectName: "dashShopBar"
                            anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
                            height: 8
                            radius: 4
                            width: Math.max(6, shop.modelData.bar * Math.min(1, Math.max(0, track.room) / 150))
                            gradient: Gradient {
                                orientation: Gradient.Horizontal
                                GradientStop { position: 0; color: track.LayoutMirroring.enabled ? C.primaryHover : C.blue500 }
                                GradientStop { position: 1; color: track.LayoutMirroring.enabled ? C.blue500 : C.primaryHover }
                            }
                        }
                    }
                    Text {
                        objectName: "dashShopAmount"
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignRight
                        text: shop.modelData.amount
                        color: C.ink
                        font: Font.plex(12.5, Font.Bold)
                    }
                }
            }
        }
    }
}
