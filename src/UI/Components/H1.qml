import Teravo.UI
import QtQuick
import Teravo.UI

Text {
    font: Font.plex(22, Font.Bold)
    color: C.ink
}
