import Teravo.UI
import QtQuick
import Teravo.UI

// A short text (initials, see Fmt::initials) on a coloured circle. Initials a server sends are
// shown as their first two characters, each whole (a joined emoji or a flag is one): any more
// would run out of the circle. Pages hand them over uncut: the avatar reads no more than it
// shows, and a cut in code units halves a joined emoji or a flag.
Rectangle {
    id: root

    property string text
    property real size: 34
    property color fg: "white"
    property color bg: C.primary
    property real font: 13

    implicitWidth: size
    implicitHeight: size
    radius: size / 2
    color: bg

    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: Graphemes.head(root.text, 2)
        color: root.fg
        font: Font.plex(root.font, Font.Bold)
    }
}
