import Teravo.UI
import QtQuick
import QtQuick.Shapes
import Teravo.UI

// A rounded rectangle as a shape, for what a Box cannot draw: a diagonal gradient fill.
// Shapes are never mirrored.
Shape {
    id: root

    property real radius: 8
    property alias fillColor: path.fillColor
    property alias fillGradient: path.fillGradient

    readonly property real r: Math.max(0, Math.min(radius, width / 2, height / 2))

    ShapePath {
        id: path
        strokeColor: "transparent"
        fillColor: "transparent"
        startX: root.r
        startY: 0
        PathLine { x: root.width - root.r; y: 0 }
        PathArc { x: root.width; y: root.r; radiusX: root.r; radiusY: root.r }
        PathLine { x: root.width; y: root.height - root.r }
        PathArc { x: root.width - root.r; y: root.height; radiusX: root.r; radiusY: root.r }
        PathLine { x: root.r; y: root.height }
        PathArc { x: 0; y: root.height - root.r; radiusX: root.r; radiusY: root.r }
        PathLine { x: 0; y: root.r }
        PathArc { x: root.r; y: 0; radiusX: root.r; radiusY: root.r }
    }
}
