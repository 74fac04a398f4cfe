import Teravo.UI
import QtQuick
import Teravo.UI

// A section's heading in the count sheets, with an optional hint at the far end; 14 points
// above and 8 below keep the sections apart.
Item {
    id: root

    property string text
    property string hint

    implicitWidth: heading.implicitWidth + (hint !== "" ? hintText.implicitWidth + 8 : 0)
    implicitHeight: Math.max(heading.implicitHeight, hintText.implicitHeight) + 22

    Text {
        id: heading
        anchors { left: parent.left; top: parent.top; topMargin: 14 }
        textFormat: Text.PlainText
        text: root.text
        color: C.ink2
        font: Font.plex(12.5, Font.Bold)
    }
    Text {
        id: hintText
        objectName: "sectionHint"
        visible: root.hint !== ""
        anchors { right: parent.right; verticalCenter: heading.verticalCenter }
        textFormat: Text.PlainText
        text: root.hint
        color: C.muted
        font: Font.plex(11.5, Font.Regular)
    }
}
