import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The seek band, read left to right whatever the page's direction: the track, the part played,
// the print moment's marker and label (sale clips only) and the knob; the start and end times
// under it. A press anywhere on the band seeks there, and a drag scrubs. By keyboard, the arrows
// seek five seconds.
ColumnLayout {
    id: root

    required property var p
    required property var clip

    spacing: 3
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Item {
        id: band
        objectName: "timelineBand"
        Layout.fillWidth: true
        implicitHeight: 30
        activeFocusOnTab: true

        readonly property real xt: Math.min(root.p.playedFraction, 1) * width
        readonly property real xm: root.p.markFraction * width

        function seekAt(x) {
            if (band.width > 0)
                root.p.seek(x / band.width * Math.max(root.p.length, 1))
        }

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
                event.accepted = true
                root.p.seek(root.p.time + (event.key === Qt.Key_Left ? -5 : 5))
            }
        }

        Text {
            objectName: "momentLabel"
            visible: !root.clip.isTest
            x: Math.min(band.width - 70, Math.max(70, band.xm)) - width / 2
            y: 4 - height / 2
            textFormat: Text.PlainText
            text: root.clip.momentLabel
            color: "#B8862A"
            font: Font.plex(11, Font.Bold)
        }
        Rectangle {
            objectName: "track"
            x: 0; y: 19
            width: band.width; height: 6; radius: 3
            color: C.blue100
        }
        Rectangle {
            objectName: "played"
            x: 0; y: 19
            width: Math.max(band.xt, 0); height: 6; radius: 3
            color: C.primary
        }
        Rectangle {
            objectName: "momentMarker"
            visible: !root.clip.isTest
            x: band.xm - 1.5; y: 13
            width: 3; height: 18
            color: "#E2B13C"
        }
        Rectangle {
            objectName: "knob"
            x: band.xt - 8; y: 14
            width: 16; height: 16; radius: 8
            color: "white"
            border { width: 3; color: C.primary }
        }
        FocusRing { cornerRadius: 6 }
        MouseArea {
            anchors.fill: parent
            preventStealing: true
            cursorShape: Qt.PointingHandCursor
            onPressed: (mouse) => band.seekAt(mouse.x)
            onPositionChanged: (mouse) => { if (pressed) band.seekAt(mouse.x) }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Small { objectName: "startTime"; text: root.clip.startText !== undefined ? root.clip.startText : "" }
        Item { Layout.fillWidth: true }
        Small { objectName: "endTime"; text: root.clip.endText !== undefined ? root.clip.endText : "" }
    }
}
