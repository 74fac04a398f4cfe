import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The purchases page until it is built: its title and the way to a new purchase invoice.
Item {
    id: root
    required property var page

    ColumnLayout {
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 24; rightMargin: 24; topMargin: 20 }
        spacing: 18
        RowLayout {
            Layout.fillWidth: true
            H1 { textFormat: Text.PlainText; text: root.page.title }
            Item { Layout.fillWidth: true }
            QButton {
                id: pbtn11
                objectName: "newPurchase"
                kind: "primary"
                onClicked: root.page.newInvoice()
                Icon { kind: "plus"; size: 15; color: "white"; stroke: 1.8 }
                Text { textFormat: Text.PlainText; text: "فاتورة شراء"; color: pbtn11.fg; font: pbtn11.font }
            }
        }
    }
}
