import Teravo.UI
import QtQuick
import Teravo.UI

// A header cell. A title wider than its column takes a second line rather than be cut; only
// past two lines does it end in an ellipsis.
Item {
    id: root

    property string text
    property bool trailing: false

    implicitWidth: label.implicitWidth + 24
    implicitHeight: label.implicitHeight + 18

    Text {
        id: label
        textFormat: Text.PlainText
        anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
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
