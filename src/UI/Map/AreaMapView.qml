import Teravo.UI
import QtQuick
import Teravo.UI

// A shop's or warehouse's attendance zone on the map: the circle of `radius` metres around the
// centre (`lat`, `lon`) with a pin on it. A click on the map or a pin drag moves the centre, and
// on the set-up page's look (`osm` false) the handle on the circle's east edge sets the radius,
// its label showing it in metres while it moves; the map's own zoom buttons sit at its bottom
// right. The picker's look (`osm` true) has a solid circle, the navy pin, no handle and no
// buttons: its screen zooms and re-centres through `commands`. The view reports what the user
// did (`centerEdited` when a click lands or a pin drag ends, `radiusEdited` when a handle drag
// ends) and the screen writes it back; a new `focusKey` frames the zone.
Item {
    id: view

    property real lat: 0
    property real lon: 0
    property real radius: 80
    property string focusKey: ""
    property bool osm: false
    property var commands: null

    signal centerEdited(real lat, real lon)
    signal radiusEdited(real radius)

    // What the screen lays over the map's edges (its rounded frame): drawn over the tiles and
    // the circle, under the pin and the handle.
    default property alias frame: frameHolder.data

    // Map points are never mirrored.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    AreaMap {
        id: area
        objectName: "areaMap"
        map: tiles
        lat: view.lat
        lon: view.lon
        radius: view.radius
        focusKey: view.focusKey
        osm: view.osm
        commands: view.commands || null
        onCenterEdited: (lat, lon) => view.centerEdited(lat, lon)
        onRadiusEdited: (r) => view.radiusEdited(r)
    }

    // The tiles and the circle stay inside the map's frame; the pin and the handle, drawn up to
    // 30 points outside it, are not cut there.
    Item {
        anchors.fill: parent
        clip: true

        TileMap {
            id: tiles
            objectName: "areaTiles"
            anchors.fill: parent
            onClicked: (point) => area.click(point)
        }

        MapCircle {
            objectName: "areaCircle"
            map: tiles
            visible: area.hasCircle
            lat: area.circleLat
            lon: area.circleLon
            metres: area.circleRadius
            fill: Qt.rgba(0.08, 0.25, 0.49, 0.14)
            stroke: Qt.rgba(0.08, 0.25, 0.49, 0.9)
            strokeWidth: 2
            dash: view.osm ? [] : [6, 5]
        }
    }

    Item {
        id: frameHolder
        anchors.fill: parent
    }

    // The radius while it changes, 24 points above the handle.
    Item {
        objectName: "areaRadiusLabel"
        visible: !view.osm && area.marks.hasEdge
        enabled: false
        width: radiusText.implicitWidth + 14
        height: radiusText.implicitHeight + 4
        x: area.marks.edge.x - width / 2
        y: area.marks.edge.y - 24 - height / 2
        SoftShadow { anchors { fill: parent; margins: -spread } color: Qt.rgba(0, 0, 0, 0.15); radius: 6; blur: 2 }
        Box { anchors.fill: parent; fill: "white"; radius: 6 }
        Text {
            id: radiusText
            anchors.centerIn: parent
            text: area.marks.radiusText
            textFormat: Text.PlainText
            font: Font.plex(11.5, Font.Bold)
            color: C.ink
        }
    }

    Item {
        id: handle
        objectName: "areaHandle"
        visible: !view.osm && area.marks.hasEdge
        width: 30
        height: 30
        x: area.marks.edge.x - width / 2
        y: area.marks.edge.y - height / 2
        Rectangle {
            anchors.centerIn: parent
            width: 22; height: 22; radius: 11
            y: 1
            color: Qt.rgba(0, 0, 0, 0.12)
        }
        Rectangle {
            anchors.centerIn: parent
            width: 18; height: 18; radius: 9
            color: "white"
            border.color: C.primary
            border.width: 3
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.OpenHandCursor
            preventStealing: true
            property bool moved: false
            property point pressAt
            onPressed: (mouse) => { moved = false; pressAt = mapToItem(view, mouse.x, mouse.y) }
            onPositionChanged: (mouse) => {
                const at = mapToItem(view, mouse.x, mouse.y)
                if (!moved && Math.abs(at.x - pressAt.x) < 1 && Math.abs(at.y - pressAt.y) < 1)
                    return
                moved = true
                area.marks.edgeDrag(at, false)
            }
            onReleased: (mouse) => {
                if (moved)
                    area.marks.edgeDrag(mapToItem(view, mouse.x, mouse.y), true)
                moved = false
            }
        }
    }

    // The pin: its frame's bottom middle, where the drawing puts the tip, on the centre.
    Item {
        id: pin
        objectName: "areaPin"
        visible: area.marks.hasPin
        width: 34
        height: 44
        x: area.marks.pin.x - width / 2
        y: area.marks.pin.y - height
        PinShape { anchors.fill: parent; visible: !view.osm }
        NavyPin { anchors.fill: parent; visible: view.osm }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.OpenHandCursor
            preventStealing: true
            property bool moved: false
            property point pressAt
            property point start
            onPressed: (mouse) => {
                moved = false
                pressAt = mapToItem(view, mouse.x, mouse.y)
                start = area.marks.pin
            }
            onPositionChanged: (mouse) => {
                const at = mapToItem(view, mouse.x, mouse.y)
                if (!moved && Math.abs(at.x - pressAt.x) < 1 && Math.abs(at.y - pressAt.y) < 1)
                    return
                moved = true
                area.marks.pinDrag(Qt.point(start.x + at.x - pressAt.x, start.y + at.y - pressAt.y), false)
            }
            onReleased: (mouse) => {
                if (!moved)
                    return
                moved = false
                const at = mapToItem(view, mouse.x, mouse.y)
                area.marks.pinDrag(Qt.point(start.x + at.x - pressAt.x, start.y + at.y - pressAt.y), true)
            }
        }
    }

    // The map's own zoom buttons, on the set-up page's look only.
    Column {
        visible: !view.osm
        anchors { right: parent.right; bottom: parent.bottom; margins: 10 }
        spacing: 6
        SquareButton {
            objectName: "areaZoomIn"
            icon: "plus"
            help: "تكبير"
            onClicked: tiles.zoomAround(Qt.point(tiles.width / 2, tiles.height / 2), 1)
        }
        SquareButton {
            objectName: "areaZoomOut"
            icon: "minus"
            help: "تصغير"
            onClicked: tiles.zoomAround(Qt.point(tiles.width / 2, tiles.height / 2), -1)
        }
    }
}
