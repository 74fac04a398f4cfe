import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// A server status code as a coloured pill with its Arabic label (StatusBadgeMap); `text`,
// when given, replaces the label and keeps the code's colours. `maximumWidth` bounds a pill
// whose text comes from outside: past it, the text elides. A label is a word or two, so the
// pill is bounded even when no place sets it (a code or label from the server can be of any
// length); a table cell narrower than that gives its own room.
Rectangle {
    id: root

    property string status
    property var text: undefined
    property bool dot: false
    property real maximumWidth: 220

    readonly property var look: StatusBadgeMap.look(status)
    readonly property string shown: text === undefined || text === null ? look.label : text

    // Held at its ideal size: a badge never wraps or stretches, and shrinks only to its bound,
    // which its implicit width keeps too, so a layout around it does not widen past it.
    width: Math.min(implicitWidth, maximumWidth)
    height: implicitHeight
    implicitWidth: Math.min((dot ? 11 : 0) + label.implicitWidth + 18, maximumWidth)
    Layout.maximumWidth: maximumWidth
    implicitHeight: row.implicitHeight + 5
    radius: height / 2
    color: look.bg

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        Rectangle {
            visible: root.dot
            anchors.verticalCenter: parent.verticalCenter
            width: 6; height: 6; radius: 3
            color: root.look.fg
        }
        Text {
            id: label
            width: Math.min(implicitWidth, root.width - 18 - (root.dot ? 11 : 0))
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText   // labels come from the server: never markup
            text: root.shown
            color: root.look.fg
            font: Font.plex(11.5, Font.SemiBold)
        }
    }
}
