import Teravo.UI
import QtQuick
import QtQuick.Controls as QC
import Teravo.UI

// An entry of a Qt Controls `Menu` that shows a caller's text (a month from the server): the
// kit's Text draws it, plain, on one line that ends in an ellipsis, and the entry is no wider
// than `maximumWidth`. Qt's own entry lays its whole text out in a text item of its own, which
// the kit's bound never reaches: a month key of megabytes held the window for seconds before
// its menu could open.
QC.MenuItem {
    id: root

    property real maximumWidth: 360

    implicitWidth: Math.min(maximumWidth, Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                                   implicitContentWidth + leftPadding + rightPadding))

    contentItem: Text {
        text: root.text
        textFormat: Text.PlainText
        font: root.font
        color: root.palette.windowText
        maximumLineCount: 1
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
    }
}
