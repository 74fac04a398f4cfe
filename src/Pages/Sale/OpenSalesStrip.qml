import Teravo.UI
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The seller's open sales as tabs, the new-sale button and the autosave note.
RowLayout {
    id: root

    required property var m

    spacing: 8

    Text {
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        text: "بيعات مفتوحة"
        color: C.muted
        font: Font.plex(12, Font.Regular)
    }

    Flickable {
        id: tabs
        objectName: "openTabs"
        Layout.fillWidth: true
        Layout.preferredHeight: tabRow.implicitHeight
        contentWidth: tabRow.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // The first tab stands at the leading edge: in a right-to-left page, the right end.
        onContentWidthChanged: contentX = LayoutMirroring.enabled ? Math.max(0, contentWidth - width) : 0
        onWidthChanged: contentX = LayoutMirroring.enabled ? Math.max(0, contentWidth - width) : 0

        Row {
            id: tabRow
            // As wide as the area at least, so that the first tab stands at the leading edge.
            width: Math.max(implicitWidth, tabs.width)
            spacing: 6
            // One tab per sale this seller has open at once: a few.
            Repeater {
                model: root.m.submission.tabs
                OpenTab {
                    required property var modelData
                    objectName: "openTab_" + modelData.key
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    initials: modelData.initials
                    name: modelData.name
                    meta: modelData.meta
                    on: modelData.on
                    closable: modelData.closable
                    onOpen: if (modelData.row) root.m.submission.openSale(modelData.row)
                    onClose: root.m.submission.confirmClose = modelData.row
                }
            }
        }
    }

    Item {
        objectName: "stripNewSale"
        implicitWidth: newRow.implicitWidth + 28
        implicitHeight: newRow.implicitHeight + 16
        Box {
            anchors.fill: parent
            radius: 10
            stroke: C.blue200
            strokeWidth: 1.5
            dash: [5, 4]
        }
        Row {
            id: newRow
            anchors.centerIn: parent
            spacing: 6
            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "plus"; size: 15; color: C.primary; stroke: 1.8 }
            Text { text: "بيع جديد"; color: C.primary; font: Font.plex(13, Font.Bold) }
        }
        KeyTap {
            anchors.fill: parent
            onActivated: root.m.submission.switchTo("")
        }
    }

    Text {
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        Layout.minimumWidth: implicitWidth
        text: "كل بيعة تُحفظ تلقائياً"
        color: C.muted
        font: Font.plex(11.5, Font.Regular)
    }
}
