import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The cameras of the selected look-up: the players in a grid (two across up to four, three
// from five), else a tile per clip still on its way or failed, else the empty box; a look-up
// outside the shop shows its map instead.
Item {
    id: root

    property var m
    property var v

    readonly property string mode: v.mode || "placeholder"
    readonly property int playerCount: m.playerTiles.length
    readonly property int across: playerCount >= 5 ? 3 : 2

    implicitHeight: mode === "players" ? players.implicitHeight
                  : mode === "tiles" ? tiles.implicitHeight
                  : mode === "map" ? 360 : 300

    Grid {
        id: players
        objectName: "cameraGrid"
        visible: root.mode === "players"
        width: parent.width
        columns: root.across
        spacing: 10
        // One tile per ready clip of the look-up: one per camera of the shop.
        Repeater {
            model: root.m.playerTiles
            delegate: Rectangle {
                required property var modelData
                required property int index
                objectName: "playerTile" + index
                width: (players.width - (root.across - 1) * 10) / root.across
                height: root.playerCount >= 5 ? 150 : 210
                radius: 12
                color: Color.hex("#111827")
                clip: true
                WatchPlayerView { anchors.fill: parent; player: modelData.player }
                Rectangle {
                    anchors { top: parent.top; left: parent.left; margins: 8 }
                    implicitWidth: chip.implicitWidth + 16
                    implicitHeight: 22
                    radius: 11
                    color: Qt.rgba(0, 0, 0, 0.45)
                    Row {
                        id: chip
                        anchors.centerIn: parent
                        spacing: 5
                        Icon { anchors.verticalCenter: parent.verticalCenter; kind: "cctv"; size: 12; color: "white"; stroke: 1.8 }
                        Text {
                            objectName: "playerCamera"
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: modelData.camera
                            color: "white"
                            font: Font.plex(11, Font.DemiBold)
                        }
                    }
                }
            }
        }
    }

    Grid {
        id: tiles
        objectName: "clipTiles"
        visible: root.mode === "tiles"
        width: parent.width
        columns: 3
        spacing: 10
        // One tile per clip of the look-up: one per camera of the shop.
        Repeater {
            model: root.mode === "tiles" ? root.v.tiles : []
            delegate: Rectangle {
                required property var modelData
                required property int index
                objectName: "clipTile" + index
                width: (tiles.width - 20) / 3
                height: 130
                radius: 12
                color: Color.hex("#111827")
                Column {
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 10 }
                    spacing: 6
                    Icon {
                        objectName: "clipTileIcon"
                        anchors.horizontalCenter: parent.horizontalCenter
                        kind: modelData.icon; size: 22; color: Color.hex("#9CA3AF"); stroke: 1.8
                    }
                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: modelData.camera
                        color: "white"
                        font: Font.plex(12.5, Font.DemiBold)
                    }
                    Text {
                        objectName: "clipTileStatus"
                        width: parent.width
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        text: modelData.status
                        color: Color.hex("#9CA3AF")
                        font: Font.plex(11.5, Font.Regular)
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "cameraPlaceholder"
        visible: root.mode === "placeholder"
        width: parent.width
        height: 300
        radius: 12
        color: Color.hex("#111827")
        Column {
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 20 }
            spacing: 8
            Icon { anchors.horizontalCenter: parent.horizontalCenter; kind: "cctv"; size: 34; color: Color.hex("#9CA3AF"); stroke: 1.6 }
            Text {
                objectName: "placeholderTitle"
                width: parent.width
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.v.placeholderTitle || ""
                color: "white"
                font: Font.plex(14, Font.Bold)
            }
            Text {
                width: parent.width
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.v.placeholderSub || ""
                color: Color.hex("#9CA3AF")
                font: Font.plex(12.5, Font.Regular)
            }
        }
    }

    Item {
        objectName: "outsideMap"
        visible: root.mode === "map"
        width: parent.width
        height: 360
        readonly property var info: root.m.mapInfo
        Rectangle {
            anchors.fill: parent
            radius: 12
            clip: true
            color: C.blue50
            WatchMap {
                anchors.fill: parent
                shopLat: root.m.mapInfo.shopLat || 0
                shopLng: root.m.mapInfo.shopLng || 0
                radius: root.m.mapInfo.radius || 0
                hasPoint: root.m.mapInfo.hasPoint === true
                lat: root.m.mapInfo.lat || 0
                lng: root.m.mapInfo.lng || 0
                frame: root.m.mapInfo.frame || []
                topInset: outsideChip.y + outsideChip.height
            }
        }
        Rectangle {
            id: outsideChip
            anchors { top: parent.top; horizontalCenter: parent.horizontalCenter; topMargin: 10 }
            implicitWidth: outChip.implicitWidth + 24
            implicitHeight: 28
            radius: 14
            color: "white"
            Row {
                id: outChip
                anchors.centerIn: parent
                spacing: 6
                Icon { anchors.verticalCenter: parent.verticalCenter; kind: "map-pin-off"; size: 14; color: C.late; stroke: 1.8 }
                Text {
                    objectName: "outsideChip"
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: root.v.outsideChip || ""
                    color: C.late
                    font: Font.plex(12, Font.Bold)
                }
            }
        }
    }
}
