import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The footer of a server-paged purchases list: the range, then previous and next.
Item {
    id: root
    required property var m
    implicitHeight: row.implicitHeight + 20
    Layout.fillWidth: true

    Divider1 { anchors { left: parent.left; right: parent.right; top: parent.top } color: C.line }
    RowLayout {
        id: row
        anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 10; bottomMargin: 10 }
        spacing: 8
        Muted { objectName: "rangeText"; size: 12; text: root.m.rangeText }
        Item { Layout.fillWidth: true }
        QButton {
            id: prev
            objectName: "prevPage"
            small: true
            enabled: root.m.canPrev
            onClicked: root.m.prevPage()
            Text { textFormat: Text.PlainText; text: "السابق"; color: prev.fg; font: prev.font }
        }
        QButton {
            id: next
            objectName: "nextPage"
            small: true
            enabled: root.m.canNext
            onClicked: root.m.nextPage()
            Text { textFormat: Text.PlainText; text: "التالي"; color: next.fg; font: next.font }
        }
    }
}
