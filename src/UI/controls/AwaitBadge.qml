import Teravo.UI
import QtQuick
import Teravo.UI

// The pill of a waiting state: an hourglass and a text in the colours of "due".
Rectangle {
    id: root

    property string text: "بانتظار البريد"
    property real size: 11.5

    width: implicitWidth
    height: implicitHeight
    implicitWidth: row.implicitWidth + 18
    implicitHeight: row.implicitHeight + 5
    radius: height / 2
    color: C.dueBg

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            kind: "hourglass"; size: root.size + 1; color: C.due; stroke: 1.8
        }
        Text {
            textFormat: Text.PlainText
            text: root.text
            color: C.due
            font: Font.plex(root.size, Font.SemiBold)
        }
    }
}
