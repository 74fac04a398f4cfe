import Teravo.UI
import QtQuick
import Teravo.UI

// The clips' wall clock, each digit in a cell of the widest digit's width so that the time does
// not shift while it plays.
Row {
    id: root

    property string text

    readonly property font face: Font.plex(15, Font.Bold)

    TextMetrics { id: digit; font: root.face; text: "0" }

    // At most the eight characters of "HH:mm:ss".
    Repeater {
        model: root.text.length
        delegate: Text {
            required property int index
            readonly property string ch: root.text.charAt(index)
            width: ch >= "0" && ch <= "9" ? Math.ceil(digit.advanceWidth) : implicitWidth
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: ch
            color: C.ink
            font: root.face
        }
    }
}
