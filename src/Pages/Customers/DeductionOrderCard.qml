import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// One deduction order the post holds for the customer.
Item {
    id: root

    property var order: ({})
    readonly property bool active: order.active === true

    implicitHeight: row.implicitHeight + 20

    Box { anchors.fill: parent; radius: 12; fill: root.active ? C.surface : C.surface2; stroke: C.line; strokeWidth: 1 }
    RowLayout {
        id: row
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 13; rightMargin: 13 }
        spacing: 12
        IconBox {
            kind: root.active ? "file-check" : "file-x"
            fg: root.active ? C.primary : "#687387"
            bg: root.active ? C.blue50 : C.idleBg
            size: 36; icon: 18; radius: 10
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Text { Layout.fillWidth: true; textFormat: Text.PlainText; text: root.order.title || ""; color: C.ink; font: Font.plex(13, Font.Bold); elide: Text.ElideRight }
            Text { Layout.fillWidth: true; textFormat: Text.PlainText; text: root.order.state || ""; color: C.muted; font: Font.plex(11.5, Font.Regular); elide: Text.ElideRight }
        }
        ColumnLayout {
            Layout.leftMargin: 6
            spacing: 0
            Text {
                Layout.alignment: Qt.AlignRight
                textFormat: Text.PlainText
                text: root.order.amount || ""
                color: root.active ? C.ink : C.muted
                font: Font.plex(15, Font.Bold)
            }
            Text {
                Layout.alignment: Qt.AlignRight
                objectName: "orderPerMonth"
                textFormat: Text.PlainText
                text: root.order.perMonth || ""
                color: C.muted
                font: Font.plex(11.5, Font.Regular)
            }
        }
    }
}
