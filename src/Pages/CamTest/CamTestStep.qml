import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// A numbered step of the form: the number on a blue disc at the leading edge, the step's
// content beside it. Every step looks the same, filled in or not.
Item {
    id: root

    property int number: 1
    default property alias content: body.data

    implicitHeight: Math.max(24, body.implicitHeight) + 28

    Box {
        id: badge
        objectName: "stepBadge"
        anchors { left: parent.left; top: parent.top; topMargin: 14 }
        width: 24; height: 24; radius: 12
        fill: C.primary
        Text {
            objectName: "stepNumber"
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: String(root.number)
            color: "white"
            font: Font.plex(12, Font.Bold)
        }
    }

    Column {
        id: body
        anchors { left: badge.right; leftMargin: 12; right: parent.right; top: parent.top; topMargin: 14 }
    }
}
