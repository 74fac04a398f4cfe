import Teravo.UI
import QtQuick
import Teravo.UI

// The caption above a field.
Text {
    textFormat: Text.PlainText
    color: C.ink2
    font: Font.plex(12.5, Font.SemiBold)
}
