import Teravo.UI
import QtQuick
import QtQuick.Controls as QC
import Teravo.UI

// The months older than the strip's eight, in a menu; its label names the month shown when it
// is one of them.
Item {
    id: root

    required property var m
    readonly property bool selected: m.olderSelected

    objectName: "olderMonths"
    implicitWidth: label.implicitWidth + 22
    implicitHeight: label.implicitHeight + 12

    Box {
        anchors.fill: parent
        radius: 9
        fill: root.selected ? C.blue100 : C.surface
        stroke: root.selected ? C.primary : C.line
        strokeWidth: 1
    }
    Text {
        id: label
        anchors.centerIn: parent
        // A long month name ends in an ellipsis inside the line it is given.
        width: Math.min(implicitWidth, Math.max(0, root.width - 22))
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: root.m.olderLabel
        color: root.selected ? C.primary : C.ink2
        font: Font.plex(12.5, Font.DemiBold)
    }
    KeyTap {
        anchors.fill: parent
        onActivated: menu.open()
    }
    QC.Menu {
        id: menu
        objectName: "olderMonthsMenu"
        // A pop-up is placed in its parent's own coordinates, which mirroring leaves alone: in a
        // right-to-left window it hangs from the button's right-hand edge, opening toward the page
        // rather than over the sidebar beside the strip.
        x: root.LayoutMirroring.enabled ? root.width - width : 0
        y: root.height + 4
        Repeater {
            model: root.m.olderMonths
            delegate: MenuEntry {
                required property var modelData
                text: modelData.caption
                font: Font.plex(12.5, Font.Regular)
                onTriggered: root.m.select(modelData.month)
            }
        }
    }
}
