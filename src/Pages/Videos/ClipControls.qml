import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The transport row of a ready clip: play or pause, ten seconds back and forward, the timeline,
// the time played of the length, and the speed. It works before a clip is loaded: play then
// loads the selected clip.
RowLayout {
    id: root

    required property var m
    required property var p
    required property var clip

    spacing: 10

    function playPause() {
        if (root.p.playing)
            root.p.pause()
        else if (!root.p.loaded)
            root.m.play()
        else
            root.p.resume()
    }

    Item {
        objectName: "playPause"
        implicitWidth: 44
        implicitHeight: 44
        activeFocusOnTab: true
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true
                root.playPause()
            }
        }
        Rectangle { anchors.fill: parent; radius: 22; color: C.primary }
        Icon { objectName: "playPauseIcon"; anchors.centerIn: parent; kind: root.p.playing ? "pause" : "play"; size: 18; color: "white"; stroke: 1.8 }
        FocusRing { cornerRadius: 22 }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.playPause()
        }
    }

    QButton {
        id: back
        objectName: "backButton"
        square: true
        onClicked: root.p.seek(root.p.time - 10)
        Icon { kind: "rewind"; size: 16; color: C.ink2; stroke: 1.8 }
        Tip { shown: back.hovered; text: "رجوع 10 ثوانٍ" }
    }
    QButton {
        id: forward
        objectName: "forwardButton"
        square: true
        onClicked: root.p.seek(root.p.time + 10)
        Icon { kind: "fast-forward"; size: 16; color: C.ink2; stroke: 1.8 }
        Tip { shown: forward.hovered; text: "تقديم 10 ثوانٍ" }
    }

    ClipTimeline {
        Layout.fillWidth: true
        p: root.p
        clip: root.clip
    }

    Text {
        objectName: "elapsedText"
        textFormat: Text.PlainText
        text: root.p.elapsedText
        color: C.ink
        font: Font.plex(13, Font.Bold)
    }

    QButton {
        id: speed
        objectName: "speedButton"
        square: true
        onClicked: root.p.cycleRate()
        Text {
            textFormat: Text.PlainText
            text: root.p.rateText
            color: C.ink2
            font: Font.plex(12, Font.Bold)
        }
        Tip { shown: speed.hovered; text: "سرعة التشغيل" }
    }
}
