import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The lines card: the item search at its head, the table of lines (only the rows in sight are
// made), the empty state, and the results panel dropping over its top.
Card {
    id: root
    required property var m
    required property var d
    objectName: "linesCard"

    function focusSearch() { search.focusField() }
    // The table's columns; at the smallest windows the fixed ones give some room to the names.
    readonly property string spec: width >= 760 ? "40,*,128,160,150,44" : "32,*,112,128,128,36"

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ItemSearchBox {
            id: search
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 12; Layout.bottomMargin: 12
            m: root.m
        }
        Divider1 { Layout.fillWidth: true }
        TableHead {
            Layout.fillWidth: true
            spec: root.spec
            titles: ["#", "الصنف", "الكمية", "سعر الشراء للقطعة", "المجموع", ""]
        }
        Divider1 { Layout.fillWidth: true }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            Column {
                objectName: "linesEmpty"
                visible: root.d.lineCount === 0
                anchors.centerIn: parent
                spacing: 8
                Icon { anchors.horizontalCenter: parent.horizontalCenter; kind: "package"; size: 34; color: C.blue200; stroke: 1.8 }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    textFormat: Text.PlainText
                    text: "لا أصناف بعد"
                    color: C.ink
                    font: Font.plex(14, Font.Bold)
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    textFormat: Text.PlainText
                    text: "ابحث عن صنف بالأعلى أو امسح باركوده، ثم Enter لإضافته."
                    color: C.muted
                    font: Font.plex(12.5, Font.Regular)
                }
            }
            ListView {
                id: list
                objectName: "linesList"
                anchors.fill: parent
                model: root.d.lineList
                highlightFollowsCurrentItem: false
                boundsBehavior: Flickable.StopAtBounds
                reuseItems: false
                QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }
                delegate: LineRow {
                    width: ListView.view.width
                    d: root.d
                    spec: root.spec
                }
            }
        }
    }

    // Inset 16 from each side of the card, over its header and first rows: in a narrow card
    // its figure columns give the name some of their room.
    ItemResults {
        id: itemResults
        visible: root.m.resultsOpen
        // Drawn over what follows the lines: the page scrolls until the panel is whole.
        onVisibleChanged: if (visible) InView.show(itemResults)
        onImplicitHeightChanged: if (visible) InView.show(itemResults)
        z: 5
        width: root.width - 32
        x: root.LayoutMirroring.enabled ? root.width - 16 - width : 16
        y: 66
        m: root.m
    }
}
