import Teravo.UI
import QtQuick
import Teravo.UI

// One tab of the lines card: its caption, its count (amber while lines wait for a review) and
// the bar under the selected one.
Item {
    id: root

    property var tab: ({})
    readonly property bool on: tab.on === true
    signal clicked()

    objectName: "linesTab_" + (tab.key || "")
    implicitWidth: row.implicitWidth + 22
    implicitHeight: row.implicitHeight + 24

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.tab.label || ""
            color: root.on ? C.primary : C.muted
            font: Font.plex(13, root.on ? Font.Bold : Font.Medium)
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: count.implicitWidth + 12
            implicitHeight: count.implicitHeight + 2
            Box {
                anchors.fill: parent
                radius: height / 2
                fill: root.tab.warn ? C.partBg : C.line2
            }
            Text {
                id: count
                objectName: "tabCount"
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: root.tab.count || "0"
                color: root.tab.warn ? C.part : C.ink2
                font: Font.plex(10.5, Font.DemiBold)
            }
        }
    }
    Box {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 8; rightMargin: 8 }
        height: 2.5
        radius: 2
        fill: root.on ? C.primary : "transparent"
    }
    KeyTap {
        anchors.fill: parent
        onActivated: root.clicked()
    }
}
