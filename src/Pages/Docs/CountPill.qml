import Teravo.UI
import QtQuick
import Teravo.UI

// A count of findings on a capsule in its weight's colours: the reading card's summary and the
// review queue's rows.
Rectangle {
    id: root
    property alias text: pillText.text
    property color fg
    property color bg
    implicitWidth: pillText.implicitWidth + 18
    implicitHeight: pillText.implicitHeight + 6
    radius: height / 2
    color: bg
    Text {
        id: pillText
        textFormat: Text.PlainText
        anchors.centerIn: parent
        color: root.fg
        font: Font.plex(11.5, Font.Bold)
    }
}
