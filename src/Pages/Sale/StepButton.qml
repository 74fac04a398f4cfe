import Teravo.UI
import QtQuick
import Teravo.UI

// A face of the quantity stepper: its sign in a 28-point square.
Item {
    id: root

    property string label

    signal clicked()

    width: 28
    height: 28

    Box { anchors.fill: parent; radius: 8; fill: C.surface2 }
    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: root.label
        color: C.ink
        font: Font.plex(13, Font.DemiBold)
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
