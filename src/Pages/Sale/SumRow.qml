import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// A figure of the summary: label, space, value, over a rule.
Item {
    id: root

    property string label
    property string value
    property alias valueObjectName: valueText.objectName

    Layout.fillWidth: true
    implicitHeight: row.implicitHeight + 22

    RowLayout {
        id: row
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                  leftMargin: 20; rightMargin: 20 }
        Text { textFormat: Text.PlainText; text: root.label; color: C.ink2; font: Font.plex(13.5, Font.Regular) }
        Item { Layout.fillWidth: true }
        Text { id: valueText; textFormat: Text.PlainText; text: root.value; color: C.ink; font: Font.plex(14, Font.Bold) }
    }
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: C.line2 }
}
