import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// One camera as a small dark screen: its channel, the main mark, its name or that it is off.
// A click makes an enabled camera the main one.
Item {
    id: root

    property var cam: ({})
    readonly property bool on: cam.enabled ?? false
    readonly property bool main: cam.main ?? false
    signal picked()

    objectName: "cameraTile"
    implicitHeight: 96
    height: 96

    GradientRect {
        anchors.fill: parent
        radius: 12
        gradient: C.screenGradient
    }
    Icon {
        anchors.centerIn: parent
        kind: root.on ? "cctv" : "camera-off"
        size: 26
        color: Qt.rgba(1, 1, 1, 0.25)
        stroke: 1.8
    }
    Item {
        anchors { fill: parent; margins: 9 }
        Item {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: Math.max(channel.height, mainBadge.height)
            Item {
                id: channel
                anchors.left: parent.left
                width: channelText.implicitWidth + 12; height: channelText.implicitHeight + 4
                Box { anchors.fill: parent; radius: 5; fill: Qt.rgba(0, 0, 0, 0.45) }
                Text {
                    id: channelText
                    objectName: "tileChannel"
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: root.cam.badge ?? ""
                    color: "white"
                    font: Font.plex(10.5, Font.Bold)
                }
            }
            Item {
                id: mainBadge
                objectName: "mainBadge"
                visible: root.main
                anchors.right: parent.right
                width: mainText.implicitWidth + 14; height: mainText.implicitHeight + 4
                Box { anchors.fill: parent; radius: 5; fill: C.gold }
                Text {
                    id: mainText
                    anchors.centerIn: parent
                    text: "أساسية"
                    color: C.navy900
                    font: Font.plex(10.5, Font.Bold)
                }
            }
        }
        Row {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            spacing: 5
            Icon {
                visible: !root.on
                anchors.verticalCenter: parent.verticalCenter
                kind: "camera-off"; size: 12; color: Qt.rgba(1, 1, 1, 0.8); stroke: 1.8
            }
            Text {
                objectName: "tileName"
                width: parent.width - (root.on ? 0 : 17)
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                text: root.cam.label ?? ""
                color: root.on ? "white" : Qt.rgba(1, 1, 1, 0.7)
                font: Font.plex(12.5, Font.Bold)
                elide: Text.ElideRight
            }
        }
    }
    Box {
        anchors.fill: parent
        radius: 12
        fill: "transparent"
        stroke: root.main ? C.gold : "transparent"
        strokeWidth: 3
    }
    KeyTap {
        id: tap
        anchors.fill: parent
        ringRadius: 12
        hoverEnabled: true
        onActivated: root.picked()
    }
    Tip { shown: root.on && tap.containsMouse; text: "اجعلها الكاميرا الأساسية لمقاطع البيع" }
}
