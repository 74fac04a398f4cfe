import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// A row of text tabs with optional count badges. `items`: [{key, label, badge}]; the caller
// owns the selection and writes it back in `onEdited` (also for the tab already chosen).
Row {
    id: root
    property string selection
    property var items: []
    property real size: 14
    signal edited(string key)
    spacing: 6

    Repeater {   // bounded: the few tabs a page has
        model: root.items
        delegate: Item {
            id: tab
            required property var modelData
            readonly property bool current: modelData.key === root.selection
            readonly property bool hasBadge: modelData.badge !== undefined && modelData.badge !== null && String(modelData.badge).length > 0
            objectName: "ptab-" + modelData.key
            implicitWidth: content.implicitWidth + 28
            implicitHeight: content.implicitHeight + 22
            Row {
                id: content
                anchors.centerIn: parent
                spacing: 8
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: tab.modelData.label
                    color: tab.current ? C.primary : C.ink2
                    font: Font.plex(root.size, tab.current ? Font.Bold : Font.Medium)
                }
                Item {
                    visible: tab.hasBadge
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: badgeText.implicitWidth + 14
                    implicitHeight: badgeText.implicitHeight + 2
                    Box { anchors.fill: parent; radius: height / 2; fill: C.surface2; stroke: C.line; strokeWidth: 1 }
                    Text {
                        id: badgeText
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: tab.hasBadge ? String(tab.modelData.badge) : ""
                        color: C.muted
                        font: Font.plex(11, Font.DemiBold)
                    }
                }
            }
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 2.5
                color: tab.current ? C.primary : "transparent"
            }
            KeyTap { anchors.fill: parent; onActivated: root.edited(tab.modelData.key) }
        }
    }
}
