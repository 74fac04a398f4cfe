import Teravo.UI
import QtQuick
import Teravo.UI

// One step of the new-customer form's step line: white on blue when it is the current one.
Rectangle {
    id: root

    property string title
    property bool on: false

    implicitWidth: label.implicitWidth + 24
    implicitHeight: label.implicitHeight + 10
    radius: height / 2
    color: on ? C.primary : C.idleBg

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: root.title
        color: root.on ? "white" : C.muted
        font: Font.plex(13, Font.SemiBold)
    }
}
