import Teravo.UI
import QtQuick
import Teravo.UI

// A mark of the look-up: an icon and a title in the mark's colour on its soft background,
// edged firmly when it is the current mark and faintly when it is not.
QButton {
    id: root

    property string title
    property string icon
    property color tone: C.ink
    property color soft: C.surface
    property bool on: false

    kind: "ghost"
    small: true
    tint: soft
    edge: Qt.rgba(tone.r, tone.g, tone.b, on ? 1 : 0.3)
    edgeWidth: on ? 2 : 1

    Icon { anchors.verticalCenter: parent.verticalCenter; kind: root.icon; size: 14; color: root.tone; stroke: 1.8 }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        text: root.title
        color: root.tone
        font: root.font
    }
}
