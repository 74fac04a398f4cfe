import Teravo.UI
import QtQuick
import Teravo.UI

// A filter chip of the distribution: a capsule, blue or gold while on.
Item {
    id: root
    property string title
    property bool on: false
    property bool gold: false
    signal clicked()

    implicitWidth: label.implicitWidth + 24
    implicitHeight: label.implicitHeight + 10

    Box {
        anchors.fill: parent
        radius: height / 2
        fill: !root.on ? C.surface : (root.gold ? C.gold100 : C.blue50)
        stroke: !root.on ? C.line : (root.gold ? C.gold : C.blue200)
        strokeWidth: 1
    }
    Text {
        id: label
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: root.title
        color: !root.on ? C.ink2 : (root.gold ? C.gold600 : C.primary)
        font: Font.plex(12.5, Font.DemiBold)
    }
    // Takes the click, a Tab stop, Space and Return.
    KeyTap {
        anchors.fill: parent
        ringRadius: root.height / 2
        onActivated: root.clicked()
    }
}
