import Teravo.UI
import QtQuick
import Teravo.UI

Text {
    font: Font.plex(18, Font.Bold)
    color: C.ink
}
