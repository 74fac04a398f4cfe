import Teravo.UI
import QtQuick
import QtQuick.Shapes
import Teravo.UI

// A rounded rectangle as a shape, for what a Box cannot draw: a diagonal gradient fill. The
// outline lies inside the edge. Shapes are never mirrored.
Shape {
    id: root

    property real radius: 8
    property real lineWidth: 0
    property color lineColor: "transparent"
    property alias fillColor: path.fillColor
    property alias fillGradient: path.fillGradient

    readonly property real inset: lineWidth / 2
    readonly property real r: Math.max(0, Math.min(radius - inset, width / 2 - inset, height / 2 - inset))

    ShapePath {
        id: path
        strokeColor: root.lineWidth > 0 ? root.lineColor : "transparent"
        strokeWidth: root.lineWidth
        fillColor: "transparent"
        startX: root.inset + root.r
        startY: root.inset
        PathLine { x: root.width - root.inset - root.r; y: root.inset }
        PathArc { x: root.width - root.inset; y: root.inset + root.r; radiusX: root.r; radiusY: root.r }
        PathLine { x: root.width - root.inset; y: root.height - root.inset - root.r }
        PathArc { x: root.width - root.inset - root.r; y: root.height - root.inset; radiusX: root.r; radiusY: root.r }
        PathLine { x: root.inset + root.r; y: root.height - root.inset }
        PathArc { x: root.inset; y: root.height - root.inset - root.r; radiusX: root.r; radiusY: root.r }
        PathLine { x: root.inset; y: root.inset + root.r }
        PathArc { x: root.inset + root.r; y: root.inset; radiusX: root.r; radiusY: root.r }
    }
}
