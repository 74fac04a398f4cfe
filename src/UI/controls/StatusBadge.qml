import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// A server status code as a coloured pill with its Arabic label (StatusBadgeMap); `text`,
// when given, replaces the label and keeps the code's colours. `maximumWidth` bounds a pill
// whose text comes from outside: past it, the text elides. A label is a word or two, so the
// pill is bounded even when no place sets it (a code or label from the server can be of any
// length). Narrower than that, the pill gives way to what holds it by itself: a column layout's
// width, or the width of the item it stands in (a table cell) less its margin, kept clear on
// both sides as a cell's inset; a row layout keeps it whole.
Rectangle {
    id: root

    property string status
    property var text: undefined
    property bool dot: false
    property real maximumWidth: 220

    readonly property var look: StatusBadgeMap.look(status)
    readonly property string shown: text === undefined || text === null ? look.label : text
    readonly property int placing: StatusBadgeMap.placing(parent)
    readonly property real room: placing === StatusBadgeMap.Cell
                                 ? Math.max(0, parent.width - 2 * Math.max(anchors.leftMargin, anchors.rightMargin))
                                 : Infinity

    // Held at its ideal size: a badge never wraps or stretches, and shrinks only to its bound,
    // which its implicit width keeps too, so a layout around it does not widen past it.
    width: Math.min(implicitWidth, room)
    height: implicitHeight
    implicitWidth: Math.min((dot ? 11 : 0) + label.implicitWidth + 18, maximumWidth)
    // In a column, as wide as the column up to its own width (whole points: the layout sets
    // whole widths, and one a fraction short would cut the label's last letter).
    Layout.fillWidth: placing === StatusBadgeMap.Column
    Layout.maximumWidth: Math.ceil(implicitWidth)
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
