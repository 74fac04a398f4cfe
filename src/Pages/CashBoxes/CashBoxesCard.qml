import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// One box: its icon, name and shop, the currency badge, the balance (with its dinar value for
// a foreign box) and today's movement. A fixed 262 × 128 card; the whole card takes the click.
// Its outer size, 272 × 138, holds the 10-point margin on its trailing side and below it.
Item {
    id: root
    property var c: ({})
    property bool selected: false
    signal clicked()

    implicitWidth: 272
    implicitHeight: 138

    Item {
        id: face
        objectName: "boxFace"
        width: 262
        height: 128
        // Mirrored anchors: the left anchor is the leading edge in the right-to-left page.
        anchors { left: parent.left; top: parent.top }

        CardShadow { radius: 14 }
        Box {
            anchors.fill: parent
            radius: 14
            fill: C.surface
            stroke: root.selected ? C.primary : "transparent"
            strokeWidth: root.selected ? 2 : 0
        }

        ColumnLayout {
            anchors { fill: parent; leftMargin: 14; rightMargin: 14; topMargin: 12; bottomMargin: 12 }
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Item {
                    objectName: "boxIcon"
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 32; implicitHeight: 32
                    Box { anchors.fill: parent; radius: 9; fill: C.blue50 }
                    Icon { anchors.centerIn: parent; kind: root.c.icon || ""; size: 16; color: C.primary; stroke: 1.8 }
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    spacing: 0
                    Text {
                        objectName: "boxName"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: root.c.name || ""
                        color: C.ink
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Font.plex(12.5, Font.Bold)
                    }
                    Text {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: root.c.sub || ""
                        color: C.muted
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Font.plex(11, Font.Regular)
                    }
                }
                // A currency code is a few letters; one from the server of any length elides
                // here, so the name keeps the rest of the row.
                StatusBadge {
                    objectName: "boxBadge"
                    Layout.alignment: Qt.AlignTop
                    maximumWidth: 72
                    status: "gold"
                    text: root.c.badge || ""
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Column {
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                    // The amount comes first and stays whole; a long currency label gives way.
                    Text {
                        objectName: "boxBalance"
                        width: parent.width
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignLeft
                        textFormat: Text.PlainText
                        text: root.c.balance || ""
                        color: C.ink
                        font: Font.plex(21, Font.Bold)
                    }
                    Small {
                        objectName: "boxDzd"
                        width: parent.width
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        visible: text.length > 0
                        text: root.c.dzd || ""
                    }
                }
            }
            Text {
                objectName: "boxToday"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.c.today || ""
                color: C.muted
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Font.plex(11, Font.Regular)
            }
        }

        KeyTap {
            anchors.fill: parent
            onActivated: root.clicked()
        }
    }
}
