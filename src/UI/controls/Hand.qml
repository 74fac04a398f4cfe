import Teravo.UI
import QtQuick
import Teravo.UI

// The pointing hand over a clickable view: put one inside it.
HoverHandler {
    cursorShape: Qt.PointingHandCursor
}
