import Teravo.UI
import QtQuick
import Teravo.UI

// Shows its text as written: names from the server are never read as markup.
Text {
    textFormat: Text.PlainText
    font: Font.plex(22, Font.Bold)
    color: C.ink
}
