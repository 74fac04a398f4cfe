import Teravo.UI
import QtQuick
import Teravo.UI

Text {
    font: Font.plex(27, Font.Bold)
    color: C.ink
}
