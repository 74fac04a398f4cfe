import Teravo.UI
import QtQuick
import Teravo.UI

// A text cell: one line, cut with an ellipsis when wider than its column. A figure (money,
// count, date, number, reference) must never be: its column keeps the figure's width (a least
// width in the table's spec, the table in a SideScroll), and `figure` lets tst_fit fail on a
// figure elided even when it is written in words.
Item {
    id: root

    property string text
    property int weight: Font.Regular
    property color color: C.ink
    property real size: 13
    property bool trailing: false
    // The room beside the text on each side; a dense table (many columns in a narrow card)
    // takes less, the same in its header and its rows.
    property real inset: 12
    property bool figure: false

    implicitWidth: label.implicitWidth + 2 * inset
    implicitHeight: label.implicitHeight

    Text {
        id: label
        textFormat: Text.PlainText   // cell values come from the server: never markup
        anchors { fill: parent; leftMargin: root.inset; rightMargin: root.inset }
        text: root.text
        color: root.color
        font: Font.plex(root.size, root.weight)
        maximumLineCount: 1
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: root.trailing ? Text.AlignRight : Text.AlignLeft
    }
}
