import Teravo.UI
import QtQuick
import Teravo.UI

// The pointing hand only while `on`: for items that are clickable in some states only.
HoverHandler {
    property bool on: false
    enabled: on
    cursorShape: Qt.PointingHandCursor
}
