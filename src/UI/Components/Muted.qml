import Teravo.UI
import QtQuick
import Teravo.UI

// Shows its text as written: names from the server are never read as markup.
Text {
    textFormat: Text.PlainText
    property real size: 12.5
    font: Font.plex(size, Font.Regular)
    color: C.muted
}
