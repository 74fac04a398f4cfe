import Teravo.UI
import QtQuick
import Teravo.UI

// A round marker on a TileMap: a `color` disc with a white ring centred on the coordinate, and,
// when `label` is given, the label on a white chip above it. Takes no clicks.
MapPlace {
    id: marker
    property color color: C.primary
    property string label: ""
    property real size: 16

    width: size
    height: size
    enabled: false

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: marker.color
        border.color: "white"
        border.width: 3
    }

    Rectangle {
        objectName: "markerLabel"
        visible: marker.label !== ""
        x: (parent.width - width) / 2
        y: -height - 4
        width: caption.implicitWidth + 12
        height: caption.implicitHeight + 4
        radius: 6
        color: "white"
        border.color: C.line
        Text {
            id: caption
            anchors.centerIn: parent
            text: marker.label
            textFormat: Text.PlainText
            font: Font.plex(11.5, Font.Bold)
            color: C.ink
        }
    }
}
