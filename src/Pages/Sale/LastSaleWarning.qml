import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The customer bought before: the date, invoice and plan of the last sale. It informs and
// blocks nothing.
Item {
    id: root

    required property var m

    implicitHeight: row.implicitHeight + 20

    Box { anchors.fill: parent; fill: C.partBg; radius: 11; stroke: "#F2DDB4"; strokeWidth: 1 }

    RowLayout {
        id: row
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                  leftMargin: 14; rightMargin: 14 }
        spacing: 10
        Icon { kind: "history"; size: 17; color: "#7A4C05"; stroke: 1.8 }
        Text {
            objectName: "lastSaleText"
            Layout.fillWidth: true
            textFormat: Text.StyledText
            text: SaleScreen.boldThen(root.m.lastSaleTitle, root.m.lastSaleMeta)
            color: "#7A4C05"
            font: Font.plex(13, Font.Regular)
            wrapMode: Text.Wrap
            maximumLineCount: 2
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            Layout.leftMargin: 8
            Layout.minimumWidth: implicitWidth
            text: "تنبيه فقط، لا يمنع البيع"
            color: Qt.rgba(0x7A / 255, 0x4C / 255, 0x05 / 255, 0.8)
            font: Font.plex(11.5, Font.Regular)
        }
    }
}
