import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// A step's title and, when given, its hint after a middle dot.
Row {
    id: root

    property string title
    property string hint

    spacing: 6

    Text {
        objectName: "headingTitle"
        textFormat: Text.PlainText
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        color: C.ink
        font: Font.plex(14.5, Font.Bold)
    }
    Text {
        objectName: "headingHint"
        textFormat: Text.PlainText
        anchors.verticalCenter: parent.verticalCenter
        visible: root.hint.length > 0
        text: "· " + root.hint
        color: C.muted
        font: Font.plex(12, Font.Regular)
    }
}
