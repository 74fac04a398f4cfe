import Teravo.UI
import QtQuick
import Teravo.UI

// A one-line cell of the distribution, shrinking to 80% of its size before it is cut.
Item {
    id: root
    property string text
    property int weight: Font.Regular
    property color color: C.ink2

    implicitHeight: label.implicitHeight
    Text {
        id: label
        anchors { left: parent.left; right: parent.right; leftMargin: 10; rightMargin: 10; verticalCenter: parent.verticalCenter }
        textFormat: Text.PlainText
        text: root.text
        color: root.color
        font: Font.plex(12.5, root.weight)
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 10
        maximumLineCount: 1
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
    }
}
