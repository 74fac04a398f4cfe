import Teravo.UI
import QtQuick
import QtQuick.Controls as QC
import Teravo.UI

// The tooltip of the item it is declared in, shown once `shown` has held for `wait` ms. The tip
// that every `ToolTip.text` shares outlives the item that asked for it: when that item leaves the
// window during the delay (a row rebuilt, a panel closed), the delay ends with no window to open
// in. This one goes with its item and opens only while the item is in a window. It keeps its own
// delay: the popup learns of its item's window later than the item's own `Window` does, so a tip
// told to open at once by an item just put in a window would find none. Its text is shown as
// written: names and notes come from the server.
QC.ToolTip {
    id: tip

    property bool shown: false
    property int wait: 600

    readonly property bool wanted: shown && parent !== null && parent.Window.window !== null
    property bool due: false

    delay: 0
    visible: wanted && due
    onWantedChanged: {
        due = false
        if (wanted)
            rest.restart()
        else
            rest.stop()
    }

    Timer {
        id: rest
        interval: tip.wait
        onTriggered: tip.due = tip.wanted
    }

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: tip.palette.toolTipText
    }
}
