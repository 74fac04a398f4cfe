import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The selected look-up: its place among the visible ones, heading, sale badge and clip line,
// previous and next; then the cameras (players, clip tiles, the empty box, or for a look-up
// outside the shop its map), the timeline while clips play, and the marking row.
Card {
    id: root

    property var m

    readonly property var v: m.viewer
    readonly property bool chosen: v.title !== undefined

    radius: 14
    implicitHeight: (chosen ? column.implicitHeight : empty.implicitHeight) + 32

    EmptyNote {
        id: empty
        objectName: "viewerEmpty"
        visible: !root.chosen
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        text: "لا اطلاعات في هذه المدة"
        icon: "eye"
    }

    ColumnLayout {
        id: column
        visible: root.chosen
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Rectangle {
                objectName: "viewerPlace"
                Layout.alignment: Qt.AlignTop
                implicitWidth: place.implicitWidth + 18
                implicitHeight: 26
                radius: 13
                color: C.primary
                Text {
                    id: place
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: root.v.position || ""
                    color: "white"
                    font: Font.plex(12, Font.Bold)
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 5
                Text {
                    objectName: "viewerTitle"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    text: root.v.title || ""
                    color: C.ink
                    font: Font.plex(14, Font.Bold)
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    StatusBadge { objectName: "viewerSale"; dot: true; status: root.v.saleStatus || "grey"; text: root.v.saleText || "" }
                    Small {
                        objectName: "viewerClipLine"
                        visible: text.length > 0
                        height: 22
                        verticalAlignment: Text.AlignVCenter
                        text: root.v.clipLine || ""
                    }
                }
            }
            IconButton {
                objectName: "viewerPrev"
                Layout.alignment: Qt.AlignTop
                small: true
                icon: "chevron-right"
                title: "السابق"
                onClicked: root.m.step(-1)
            }
            IconButton {
                objectName: "viewerNext"
                Layout.alignment: Qt.AlignTop
                small: true
                icon: "chevron-left"
                iconAfter: true
                title: "التالي"
                onClicked: root.m.step(1)
            }
        }

        WatchCameras {
            Layout.fillWidth: true
            m: root.m
            v: root.v
        }

        WatchTimeline {
            objectName: "viewerTimeline"
            visible: root.m.playerTiles.length > 0
            Layout.fillWidth: true
            m: root.m
        }

        WatchMarks {
            Layout.fillWidth: true
            m: root.m
            v: root.v
        }
    }
}
