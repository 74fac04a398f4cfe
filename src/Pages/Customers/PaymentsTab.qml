import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The customer's recent payments, one row each, in the server's order.
Column {
    id: root

    required property var m

    topPadding: 6
    bottomPadding: 6

    PageList {
        width: root.width
        rowHeight: 42
        model: root.m.paymentRows
        delegate: TR {
            id: row
            required property var modelData
            required property int index
            objectName: "paymentRow" + index
            width: ListView.view.width
            implicitHeight: 42
            Cols {
                anchors.fill: parent
                spec: "*,*,*,2*"
                TD { text: row.modelData.date; trailing: true }
                TN { text: row.modelData.amount; weight: Font.SemiBold }
                TD { text: row.modelData.source }
                TD { text: row.modelData.reference; color: C.muted; size: 11.5 }
            }
        }
    }
}
