import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// Under the players, always laid out left to right: play and pause, the track with the played
// part and the look-up's moment, the times before and after it, and the clips' wall clock. A
// press on the track seeks when it is released, not while it drags.
Item {
    id: root

    property var m

    readonly property var t: m.timeline

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    implicitHeight: row.implicitHeight

    RowLayout {
        id: row
        anchors { left: parent.left; right: parent.right }
        spacing: 12

        QButton {
            id: playButton
            objectName: "timelinePlay"
            kind: "primary"
            square: true
            radius: 22
            implicitWidth: 44
            implicitHeight: 44
            onClicked: root.m.togglePlay()
            Icon { kind: root.m.playing ? "pause" : "play"; size: 18; color: "white"; stroke: 2 }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Item {
                id: strip
                objectName: "timelineStrip"
                Layout.fillWidth: true
                Layout.topMargin: 16
                implicitHeight: 28
                readonly property real moment: root.t.moment || 0
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width; height: 6; radius: 3
                    color: C.line2
                }
                Rectangle {
                    objectName: "timelinePlayed"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width * (root.t.played || 0); height: 6; radius: 3
                    color: C.primary
                }
                Rectangle {
                    objectName: "timelineMoment"
                    x: parent.width * strip.moment - 1
                    anchors.verticalCenter: parent.verticalCenter
                    width: 2; height: 18
                    color: C.gold600
                }
                Text {
                    x: parent.width * strip.moment - 28
                    y: parent.height / 2 - 18 - height / 2
                    textFormat: Text.PlainText
                    wrapMode: Text.NoWrap
                    text: "لحظة الاطلاع"
                    color: C.gold600
                    font: Font.plex(11, Font.DemiBold)
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onReleased: (mouse) => {
                        const x = Math.max(0, Math.min(1, mouse.x / strip.width))
                        root.m.seek(x * (root.t.length || 1))
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Small { objectName: "timelineBefore"; text: root.t.before || "" }
                Item { Layout.fillWidth: true }
                Small { text: "0:00" }
                Item { Layout.fillWidth: true }
                Small { objectName: "timelineAfter"; text: root.t.after || "" }
            }
        }

        WatchClock {
            objectName: "timelineClock"
            text: root.t.clock || ""
        }
    }
}
