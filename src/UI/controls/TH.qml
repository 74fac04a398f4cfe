import Teravo.UI
import QtQuick
import Teravo.UI

// A header cell. A title wider than its column takes a second line rather than be cut; only
// past two lines does it end in an ellipsis.
Item {
    id: root

    property string text
    property bool trailing: false
    // The room beside the text on each side; a dense table (many columns in a narrow card)
    // takes less, the same in its header and its rows.
    property real inset: 12

    implicitWidth: label.implicitWidth + 2 * inset
    implicitHeight: label.implicitHeight + 18

    Text {
        id: label
        textFormat: Text.PlainText
        anchors { fill: parent; leftMargin: root.inset; rightMargin: root.inset }
        text: root.text
        color: C.muted
        font: Font.plex(11.5, Font.SemiBold)
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: root.trailing ? Text.AlignRight : Text.AlignLeft
    }
}
