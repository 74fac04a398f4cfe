import Teravo.UI
import QtQuick
import Teravo.UI

Text {
    textFormat: Text.PlainText
    font: Font.plex(27, Font.Bold)
    color: C.ink
}
