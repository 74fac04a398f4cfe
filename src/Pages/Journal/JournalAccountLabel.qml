import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// An account as the journal writes it: the code in bold, a separator, the name; one line.
// Two runs, so that the name is cut at its end and never the code (a code runs to a few
// digits; one past half the line, which no chart of accounts holds, gives way too).
RowLayout {
    id: root
    property string code
    property string name
    property string separator: "  ·  "
    property real size: 13
    // Lines the name may take before it ends in an ellipsis.
    property int lines: 1
    spacing: 0

    Text {
        textFormat: Text.PlainText
        text: root.code
        color: C.ink
        font: Font.plex(root.size, Font.Bold)
        maximumLineCount: 1
        Layout.maximumWidth: root.width / 2
        elide: Text.ElideRight
    }
    Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: root.separator + root.name
        color: C.ink
        font: Font.plex(root.size, Font.Regular)
        elide: Text.ElideRight
        wrapMode: root.lines > 1 ? Text.Wrap : Text.NoWrap
        maximumLineCount: root.lines
        horizontalAlignment: Text.AlignLeft
    }
}
