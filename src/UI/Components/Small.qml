import Teravo.UI
import QtQuick
import Teravo.UI

Text {
    font: Font.plex(11.5, Font.Regular)
    color: C.muted
}
