import QtQuick
import QtQuick.Controls as QC

// The tooltip of the item it is declared in, shown while `shown` holds. The tip that every
// `ToolTip.text` shares outlives the item that asked for it: when that item leaves the window
// during the delay (a row rebuilt, a panel closed), the delay ends with no window to open in.
// This one goes with its item and opens only while the item is in a window. Its text is shown
// as written: names and notes come from the server.
QC.ToolTip {
    id: tip

    property bool shown: false

    visible: shown && parent !== null && parent.Window.window !== null
    delay: 600
    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: tip.palette.toolTipText
    }
}
