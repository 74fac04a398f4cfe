import Teravo.UI
import QtQuick
import Teravo.UI

Text {
    property real size: 12.5
    font: Font.plex(size, Font.Regular)
    color: C.muted
}
