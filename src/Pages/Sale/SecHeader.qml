import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The numbered title of a section: the number in a circle, the title, a required mark.
RowLayout {
    property int number
    property string title
    property bool required: false

    spacing: 10

    Rectangle {
        implicitWidth: 22
        implicitHeight: 22
        radius: 11
        color: C.blue100
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: String(number)
            color: C.primary
            font: Font.plex(12, Font.Bold)
        }
    }
    Text {
        textFormat: Text.PlainText
        text: title
        color: C.ink
        font: Font.plex(15.5, Font.Bold)
    }
    Text {
        visible: required
        text: "*"
        color: C.late
        font: Font.plex(15, Font.Bold)
        Layout.leftMargin: -6
    }
}
