import Teravo.UI
import QtQuick
import Teravo.UI

// A key's name drawn as a key cap.
Item {
    property string label

    implicitWidth: capText.implicitWidth + 12
    implicitHeight: capText.implicitHeight + 2

    Box { anchors.fill: parent; radius: 5; fill: C.surface; stroke: C.line; strokeWidth: 1 }
    Text {
        textFormat: Text.PlainText
        id: capText
        anchors.centerIn: parent
        text: parent.label
        color: C.ink2
        font: Font.plex(11, Font.DemiBold)
    }
}
