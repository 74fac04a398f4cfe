import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// A server's text on one line of a row layout: as wide as it reads where the row has room, and
// giving way down to nothing, with an ellipsis, where it has not. A plain Text in a RowLayout
// keeps its whole width as its least, so a long name pushes what follows it (a badge, the row's
// buttons) out of the card.
Text {
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignLeft
    elide: Text.ElideRight
    Layout.fillWidth: true
    Layout.minimumWidth: 0
    // Whole points: the layout sets whole widths, and a width a fraction short of the text's
    // own would cut its last letters for an ellipsis.
    Layout.preferredWidth: Math.ceil(implicitWidth)
    Layout.maximumWidth: Math.ceil(implicitWidth)
}
