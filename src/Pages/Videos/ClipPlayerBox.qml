import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The video area of the selected clip: the clip's state while it is not ready; otherwise the play
// prompt until a clip is loaded, then the picture, with the wall clock, the camera, the sound and
// the way to the print moment over it.
Item {
    id: root

    required property var m
    required property var p
    required property var clip

    objectName: "playerBox"

    Box {
        anchors.fill: parent
        radius: 14
        fill: "#1E2433"
    }

    // The state of a clip that cannot play.
    ColumnLayout {
        objectName: "stateView"
        visible: !root.clip.ready
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 24 }
        spacing: 10
        readonly property color tone: root.clip.stateColor === "muted" ? Qt.rgba(1, 1, 1, 0.6) : C[root.clip.stateColor]
        Icon { Layout.alignment: Qt.AlignHCenter; kind: root.clip.stateIcon; size: 30; color: parent.tone; stroke: 1.8 }
        // One line each, centred in the box and ending in an ellipsis where the box is narrower.
        Text {
            objectName: "stateTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: root.clip.statusLabel
            color: "white"
            font: Font.plex(15, Font.Bold)
        }
        Text {
            objectName: "stateText"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            // A few lines at most: the box keeps the picture's height whatever the server writes.
            maximumLineCount: 3
            elide: Text.ElideRight
            text: root.clip.stateText
            color: Qt.rgba(1, 1, 1, 0.75)
            font: Font.plex(12.5, Font.Regular)
        }
        Text {
            objectName: "attemptsText"
            visible: root.clip.attempts.length > 0
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: root.clip.attempts
            color: Qt.rgba(1, 1, 1, 0.6)
            font: Font.plex(12, Font.Regular)
        }
        IconButton {
            objectName: "boxRetry"
            visible: root.clip.retry
            enabled: root.clip.retryEnabled
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            title: "إعادة المحاولة"; icon: "refresh-cw"; iconSize: 16
            onClicked: root.m.retryId(root.clip.id)
        }
    }

    // The play prompt: the whole box plays the clip.
    Item {
        objectName: "playPrompt"
        visible: root.clip.ready && !root.p.loaded
        anchors.fill: parent
        activeFocusOnTab: visible
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true
                root.m.play()
            }
        }
        FocusRing { cornerRadius: 14; gap: -3 }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.m.play()
        }
        Column {
            anchors.centerIn: parent
            spacing: 10
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 68; height: 68; radius: 34
                color: Qt.rgba(1, 1, 1, 0.14)
                Icon { anchors.centerIn: parent; kind: "play"; size: 30; color: "white"; stroke: 1.8 }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: "تشغيل المقطع · تُسجَّل المشاهدة"
                color: Qt.rgba(1, 1, 1, 0.85)
                font: Font.plex(13, Font.SemiBold)
            }
        }
    }

    // Made with a ready clip, before it is loaded: the backend draws only into a surface that is
    // there when the clip starts.
    Loader {
        anchors { fill: parent; margins: 2 }
        active: root.clip.ready
        visible: root.p.loaded
        sourceComponent: PlayerSurface { objectName: "playerSurface"; player: root.p.player }
        // A paused clip met again (the tab shown anew) draws its frame into the new surface:
        // the player sends a picture only when it moves.
        onLoaded: frame.restart()
    }
    // The new surface takes a picture once the player has set its drawing up: a moment later.
    Timer {
        id: frame
        interval: 120
        onTriggered: root.p.showFrame()
    }

    // Over the picture: the wall clock and the camera at the top, the sound and the print moment
    // (or the test mark) at the foot.
    Item {
        visible: root.clip.ready
        anchors { fill: parent; margins: 16 }

        Text {
            id: boxClock
            objectName: "boxClock"
            anchors { left: parent.left; top: parent.top }
            textFormat: Text.PlainText
            text: root.p.loaded ? root.p.clockText : root.clip.momentTime
            color: "white"
            font: Font.plex(14, Font.Bold)
        }
        // The camera gives way to the clock: its name shortens first, then goes.
        Rectangle {
            id: cameraBadge
            objectName: "cameraBadge"
            readonly property real room: parent.width - boxClock.implicitWidth - 12
            anchors { right: parent.right; top: parent.top }
            readonly property real whole: 20 + 8 + 6 + camTag.implicitWidth + 6 + camName.implicitWidth
            width: Math.min(whole, Math.max(room, camTag.implicitWidth + 34))
            implicitHeight: camRow.implicitHeight + 10
            radius: height / 2
            color: Qt.rgba(0, 0, 0, 0.45)
            Row {
                id: camRow
                anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
                spacing: 6
                Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 8; height: 8; radius: 4; color: "#E5484D" }
                Text {
                    id: camTag
                    objectName: "cameraTag"
                    textFormat: Text.PlainText
                    text: root.clip.cameraTag
                    color: "white"
                    font: Font.plex(12.5, Font.SemiBold)
                }
                Text {
                    id: camName
                    objectName: "cameraName"
                    width: Math.max(0, Math.min(implicitWidth, cameraBadge.width - 20 - 8 - 6 - camTag.implicitWidth - 6))
                    visible: width >= 16
                    textFormat: Text.PlainText
                    text: root.clip.cameraName
                    color: "white"
                    font: Font.plex(12.5, Font.SemiBold)
                    elide: Text.ElideRight
                }
            }
        }

        Row {
            objectName: "audioChip"
            visible: root.clip.audio
            anchors { left: parent.left; bottom: parent.bottom }
            spacing: 5
            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "volume-2"; size: 14; color: "white"; stroke: 1.8 }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: "بالصوت"
                color: "white"
                font: Font.plex(12.5, Font.Regular)
            }
        }

        Box {
            objectName: "testMark"
            visible: root.clip.isTest
            anchors { right: parent.right; bottom: parent.bottom }
            implicitWidth: testRow.implicitWidth + 24
            implicitHeight: testRow.implicitHeight + 12
            radius: 9
            fill: C.gold
            Row {
                id: testRow
                anchors.centerIn: parent
                spacing: 6
                Icon { anchors.verticalCenter: parent.verticalCenter; kind: "flask-conical"; size: 15; color: C.navy900; stroke: 1.8 }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: "مقطع تجريبي"
                    color: C.navy900
                    font: Font.plex(13, Font.Bold)
                }
            }
        }

        QButton {
            id: moment
            objectName: "momentButton"
            visible: !root.clip.isTest && root.p.loaded
            anchors { right: parent.right; bottom: parent.bottom }
            kind: "gold"
            spacing: 6
            onClicked: root.p.playMoment()
            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "printer"; size: 15; color: C.navy900; stroke: 1.8 }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: "لحظة طباعة العقد"
                color: C.navy900
                font: moment.font
            }
        }
    }
}
