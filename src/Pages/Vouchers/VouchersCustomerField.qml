import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The customer of an instalment receipt or an excess-withdrawal refund: the search field, or
// the chosen customer's chip with its clear button; the results stand under it.
Captioned {
    id: root
    property var form
    caption: "العميل"

    Field {
        objectName: "customerSearch"
        width: parent.width
        visible: !root.form.customer
        placeholder: "ابحث بالاسم أو رقم الحساب"
        text: root.form.customerQuery
        minHeight: 38
        size: 13
        onEdited: (t) => root.form.customerQuery = t
    }
    Item {
        objectName: "customerChip"
        visible: !!root.form.customer
        width: parent.width
        height: 38
        Box { anchors.fill: parent; radius: 10; fill: C.surface; stroke: C.line; strokeWidth: 1 }
        RowLayout {
            anchors { fill: parent; leftMargin: 10; rightMargin: 10; topMargin: 6; bottomMargin: 6 }
            spacing: 4
            Row {
                Layout.fillWidth: true
                clip: true
                Text {
                    objectName: "chipName"
                    textFormat: Text.PlainText
                    text: root.form.customerChip.name || ""
                    color: C.ink
                    font: Font.plex(13, Font.Bold)
                }
                Text {
                    textFormat: Text.PlainText
                    text: "  ·  متأخر "
                    color: C.ink
                    font: Font.plex(13, Font.Regular)
                }
                Text {
                    objectName: "chipOverdue"
                    textFormat: Text.PlainText
                    text: root.form.customerChip.overdue || ""
                    color: C.late
                    font: Font.plex(13, Font.Regular)
                }
            }
            QButton {
                objectName: "clearCustomer"
                kind: "link"
                topPadding: 0; bottomPadding: 0; leadingPadding: 0; trailingPadding: 0
                onClicked: root.form.clearCustomer()
                Icon { kind: "x"; size: 14; color: C.muted; stroke: 1.8 }
            }
        }
    }
    // At most five customers come back from a search.
    Repeater {
        model: root.form.customerResults.length > 0 ? root.form.resultRows : []
        QButton {
            required property var modelData
            required property int index
            objectName: "customerResult" + index
            width: parent.width
            kind: "normal"
            topPadding: 5; bottomPadding: 5; leadingPadding: 10; trailingPadding: 10
            onClicked: root.form.pickAt(index)
            Row {
                width: root.width - 20
                clip: true
                Text {
                    textFormat: Text.PlainText
                    text: modelData.name
                    color: C.ink
                    font: Font.plex(13, Font.DemiBold)
                }
                Text {
                    textFormat: Text.PlainText
                    text: modelData.rest
                    color: C.ink
                    font: Font.plex(13, Font.Regular)
                }
            }
        }
    }
}
