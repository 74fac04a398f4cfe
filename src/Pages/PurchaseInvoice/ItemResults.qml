import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The item results over the lines: up to five rows in sight (the list makes only those), the
// highlighted one kept in view, and the row that creates a new item.
Item {
    id: root
    required property var m
    objectName: "itemResults"
    implicitHeight: column.implicitHeight
    // The columns; in a narrow lines card the figures give the name some of their room.
    readonly property string spec: width >= 480 + 220 ? "60,*,110,170,140" : "44,*,80,124,120"

    SoftShadow {
        anchors { fill: panel; margins: -spread }
        color: "#380E1A2E"
        radius: 12
        blur: 20
        dy: 12
    }
    Box { id: panel; anchors.fill: parent; radius: 12; fill: "white" }

    Column {
        id: column
        width: parent.width
        TableHead {
            width: parent.width
            spec: root.spec
            titles: ["", "الصنف", "في المخزن", "آخر سعر شراء", ""]
        }
        Divider1 { width: parent.width }
        Text {
            objectName: "noItems"
            visible: root.m.itemRows.length === 0
            width: parent.width
            leftPadding: 16; rightPadding: 16; topPadding: 12; bottomPadding: 12
            textFormat: Text.PlainText
            text: "لا صنف بهذا الاسم أو الرمز."
            color: C.muted
            font: Font.plex(12.5, Font.Regular)
        }
        ListView {
            id: hits
            objectName: "itemHits"
            visible: count > 0
            width: parent.width
            height: 62 * Math.min(count, 5)
            clip: true
            model: root.m.itemRows
            highlightFollowsCurrentItem: false
            boundsBehavior: Flickable.StopAtBounds
            QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }
            readonly property int selectedRow: root.m.selected
            onSelectedRowChanged: if (selectedRow >= 0) positionViewAtIndex(selectedRow, ListView.Contain)
            onCountChanged: if (selectedRow >= 0) positionViewAtIndex(selectedRow, ListView.Contain)
            delegate: Item {
                id: hit
                required property var modelData
                required property int index
                readonly property bool on: hit.index === root.m.selected
                objectName: "itemHit" + index
                width: ListView.view.width
                height: 62
                Rectangle { anchors.fill: parent; color: hit.on ? C.blue50 : "white" }
                Rectangle {
                    visible: hit.on
                    width: 4; height: parent.height
                    x: root.LayoutMirroring.enabled ? parent.width - 4 : 0
                    color: C.primary
                }
                Cols {
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                    spec: root.spec
                    alignment: Qt.AlignVCenter
                    Item {
                        implicitHeight: 40
                        Box {
                            anchors.centerIn: parent
                            width: 40; height: 40; radius: 10; fill: C.blue50
                            Icon { anchors.centerIn: parent; kind: "package"; size: 20; color: C.primary; stroke: 1.8 }
                        }
                    }
                    Margin {
                        leadingMargin: 12; trailingMargin: 12
                        Column {
                            width: parent.width
                            spacing: 2
                            // The name as written, the typed text marked; a long name is cut at the edge.
                            MarkedText {
                                objectName: "hitName"
                                width: parent.width
                                text: hit.modelData.name
                                markFrom: hit.modelData.mark.from
                                markLength: hit.modelData.mark.length
                                markColor: "#FFF1BF"
                                color: C.ink
                                font: Font.plex(15, Font.DemiBold)
                            }
                            Text {
                                width: parent.width
                                textFormat: Text.PlainText
                                text: hit.modelData.sub
                                color: C.muted
                                font: Font.plex(12, Font.Regular)
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                    Margin {
                        leadingMargin: 12; trailingMargin: 12
                        Text {
                            width: parent.width
                            textFormat: Text.PlainText
                            text: hit.modelData.stock
                            color: hit.modelData.out ? C.late : C.ink
                            font: Font.plex(14, Font.Bold)
                        }
                    }
                    Margin {
                        leadingMargin: 12; trailingMargin: 12
                        Column {
                            width: parent.width
                            spacing: 1
                            Text {
                                textFormat: Text.PlainText
                                text: hit.modelData.lastCost
                                color: C.ink
                                font: Font.plex(14.5, Font.Bold)
                                maximumLineCount: 1
                            }
                            Text {
                                visible: hit.modelData.lastLine.length > 0
                                width: parent.width
                                textFormat: Text.PlainText
                                text: hit.modelData.lastLine
                                color: C.muted
                                font: Font.plex(11.5, Font.Regular)
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                    Margin {
                        leadingMargin: 12; trailingMargin: 12
                        Item {
                            width: parent.width
                            implicitHeight: enterRow.implicitHeight
                            Row {
                                id: enterRow
                                visible: hit.on
                                anchors.right: parent.right
                                spacing: 5
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    textFormat: Text.PlainText
                                    text: "Enter للإضافة"
                                    color: C.primary
                                    font: Font.plex(12, Font.Bold)
                                }
                                Icon { anchors.verticalCenter: parent.verticalCenter; kind: "corner-down-left"; size: 14; color: C.primary; stroke: 1.8 }
                            }
                        }
                    }
                }
                Rectangle { height: 1; color: C.line2; anchors { left: parent.left; right: parent.right; bottom: parent.bottom } }
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: root.m.addHitAt(hit.index) }
            }
        }
        Item {
            objectName: "newItemRow"
            width: parent.width
            height: 56
            // The last row follows the panel's rounded bottom corners.
            Box { anchors.fill: parent; radius: 12; fill: C.surface2 }
            Rectangle { width: parent.width; height: parent.height / 2; color: C.surface2 }
            RowLayout {
                anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
                spacing: 12
                Box {
                    implicitWidth: 40; implicitHeight: 40; radius: 10; fill: C.gold100
                    Icon { anchors.centerIn: parent; kind: "plus"; size: 20; color: C.gold600; stroke: 1.8 }
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 1
                    Text {
                        objectName: "newItemText"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: root.m.newItemText
                        color: C.ink
                        font: Font.plex(14, Font.DemiBold)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: "لم تجد الصنف؟ أنشئه هنا وأضفه للفاتورة دون الخروج"
                        color: C.muted
                        font: Font.plex(11.5, Font.Regular)
                    }
                }
                PKey { text: "Ctrl N" }
            }
            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: root.m.newItem() }
        }
    }
    Box { anchors.fill: parent; radius: 12; stroke: C.line; strokeWidth: 1 }
}
