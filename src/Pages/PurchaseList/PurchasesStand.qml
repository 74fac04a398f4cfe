import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The purchases page until it is built: its title and, on a card, the way to a new purchase
// invoice.
Item {
    id: root
    required property var page

    ColumnLayout {
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 24; rightMargin: 24; topMargin: 20 }
        spacing: 18
        H1 { Layout.fillWidth: true; textFormat: Text.PlainText; text: root.page.title }
        Card {
            Layout.fillWidth: true
            padding: 40
            Item {
                width: parent.width
                implicitHeight: newButton.implicitHeight
                IconButton {
                    objectName: "newReturn"
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.right: newButton.left
                    anchors.rightMargin: 8
                    title: "مردود مشتريات"
                    icon: "rotate-ccw"
                    iconSize: 16
                    onClicked: root.page.newReturn()
                }
                QButton {
                    id: newButton
                    objectName: "newPurchase"
                    anchors.centerIn: parent
                    kind: "primary"
                    onClicked: root.page.newInvoice()
                    Icon { kind: "plus"; size: 15; color: "white"; stroke: 1.8 }
                    Text { textFormat: Text.PlainText; text: "فاتورة شراء"; color: newButton.fg; font: newButton.font }
                }
            }
        }
    }
}
