import Teravo.UI
import QtQuick
import Teravo.UI

// Shows its text as written: names from the server are never read as markup.
Text {
    textFormat: Text.PlainText
    // The page's leading edge whatever the first character: a line opening with a Latin code or
    // a figure would otherwise stand at the left.
    horizontalAlignment: Text.AlignLeft
    font: Font.plex(11.5, Font.Regular)
    color: C.muted
}
