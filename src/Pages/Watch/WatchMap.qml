import Teravo.UI
import QtQuick
import Teravo.UI

// The look-up map: the shop's attendance circle (dashed) with its gold marker and, when a
// look-up is given, its blue marker, framed together with 40 points clear on every side and
// clear of what the page draws over the map's edges. It is framed anew whenever the shop, the
// circle or the look-up changes; between changes the user may pan and zoom. A map, so laid out left to right whatever the page's direction.
Item {
    id: root

    property real shopLat: 0
    property real shopLng: 0
    property real radius: 10
    property bool hasPoint: false
    property real lat: 0
    property real lng: 0
    // The points to frame ({lat, lon}): the circle's edges and the look-up.
    property var frame: []
    // What the page draws over the map's top and bottom edges, kept clear of the markers.
    property real topInset: 0
    property real bottomInset: 0

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    // The record as last framed: a new selection or shop frames again, a reload of the same
    // one leaves the user's view.
    property string framed: ""

    function reframe() {
        const next = JSON.stringify(root.frame)
        if (root.frame.length === 0 || next === root.framed)
            return
        // Framed first: before the map's first size the framing waits for it.
        map.fitPoints(root.frame, 40, root.topInset, root.bottomInset)
        root.framed = next
    }
    // The map has no size until its first framing, which then waits for one: its first tiles
    // are those of the framed view, never of a centre still at 0, 0.
    readonly property bool framedOnce: root.framed.length > 0
    onFrameChanged: Qt.callLater(root.reframe)
    Component.onCompleted: Qt.callLater(root.reframe)

    TileMap {
        id: map
        objectName: "watchTileMap"
        width: root.framedOnce ? root.width : 0
        height: root.framedOnce ? root.height : 0
        maxZoom: 19
        zoom: 16
    }
    MapCircle {
        objectName: "watchCircle"
        map: map
        lat: root.shopLat
        lon: root.shopLng
        metres: root.radius
        fill: Qt.rgba(0.08, 0.25, 0.49, 0.12)
        stroke: Qt.rgba(0.08, 0.25, 0.49, 0.8)
        strokeWidth: 1.5
        dash: [5, 4]
    }
    MapMarker {
        objectName: "watchShopMarker"
        map: map
        lat: root.shopLat
        lon: root.shopLng
        color: Qt.rgba(0.89, 0.69, 0.24, 1)
        label: "المحل"
    }
    MapMarker {
        objectName: "watchPointMarker"
        visible: root.hasPoint
        map: map
        lat: root.lat
        lon: root.lng
        color: Qt.rgba(0.16, 0.37, 0.66, 1)
        label: "الموظف"
    }
}
