import Teravo.UI
import QtQuick
import Teravo.UI

Text {
    font: Font.plex(14.5, Font.Bold)
    color: C.ink
}
