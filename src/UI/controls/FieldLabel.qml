import Teravo.UI
import QtQuick
import Teravo.UI

// The caption above a field.
Text {
    textFormat: Text.PlainText
    // The page's leading edge whatever the first character.
    horizontalAlignment: Text.AlignLeft
    color: C.ink2
    font: Font.plex(12.5, Font.SemiBold)
}
