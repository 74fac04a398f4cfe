import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// One shop of the sale rules page: its badge, name, code and rule, and the switch that shows the
// server's rule (it takes no click while the shop's save runs).
Item {
    id: root

    property var row: ({})
    signal edited(bool value)

    objectName: "ruleRow"
    implicitHeight: Math.max(texts.implicitHeight, 38) + 28

    Box {
        id: badge
        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
        width: 38; height: 38
        radius: 10
        fill: C.blue100
        Icon { anchors.centerIn: parent; kind: "store"; size: 18; color: C.primary; stroke: 1.8 }
    }
    Column {
        id: texts
        anchors { left: badge.right; leftMargin: 12; right: switches.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
        spacing: 2
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            textFormat: Text.PlainText
            text: root.row.name ?? ""
            color: C.ink
            font: Font.plex(13.5, Font.Bold)
            wrapMode: Text.Wrap
        }
        Small { width: parent.width; textFormat: Text.PlainText; text: root.row.meta ?? ""; wrapMode: Text.Wrap }
        Text {
            objectName: "ruleLine"
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            textFormat: Text.PlainText
            text: root.row.rule ?? ""
            color: C.ink2
            font: Font.plex(12, Font.Regular)
            wrapMode: Text.Wrap
        }
    }
    Row {
        id: switches
        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        spacing: 10
        Small { anchors.verticalCenter: parent.verticalCenter; text: "السماح دون كشف" }
        Toggle {
            objectName: "ruleSwitch"
            anchors.verticalCenter: parent.verticalCenter
            on: root.row.allow ?? false
            enabled: !(root.row.saving ?? false)
            opacity: enabled ? 1 : 0.5
            onEdited: (v) => root.edited(v)
        }
    }
    Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 1; color: C.line2 }
}
