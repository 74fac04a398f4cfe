import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The account's status changes as a timeline, in the server's order.
Margin {
    id: root

    required property var m

    topMargin: 18; bottomMargin: 18; leadingMargin: 18; trailingMargin: 18

    PageList {
        id: entries
        width: parent.width
        spacing: 12
        rowHeight: 40
        model: root.m.historyRows
        delegate: TimelineEntry {
            id: entry
            required property var modelData
            required property int index
            objectName: "historyRow" + index
            width: ListView.view.width
            color: C.blue500
            // The server's texts give way to the card: the status on one line, the date and
            // reason on two at most.
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: entry.modelData.title
                color: C.ink
                font: Font.plex(13, Font.Bold)
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
            // Right to left whatever the first word: the date stays first, at the right.
            Small {
                objectName: "historyLine"
                Layout.fillWidth: true
                text: entry.modelData.line
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
