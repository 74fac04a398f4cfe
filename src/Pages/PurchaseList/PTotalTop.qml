import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The dark band at the head of a summary: the label, and the amount before "DA" read left to
// right, shrinking to 60 % before it is cut.
Item {
    id: root
    property string label
    property string amount
    // The corner radius of the card it heads: its top corners follow the card's.
    property real radius: 0
    implicitHeight: Math.max(labelText.implicitHeight, amountText.implicitHeight) + 32
    implicitWidth: 300
    Layout.fillWidth: true

    Item {
        anchors.fill: parent
        clip: true
        GradientRect {
            width: parent.width
            height: parent.height + root.radius
            radius: root.radius
            gradient: C.totalGradient
        }
    }
    Text {
        id: labelText
        anchors { left: parent.left; leftMargin: 18; verticalCenter: parent.verticalCenter }
        textFormat: Text.PlainText
        text: root.label
        color: "#B9C6DE"
        font: Font.plex(12.5, Font.Regular)
    }
    Row {
        objectName: "totalAmount"
        // Left to right wherever it stands: the amount reads before "DA", at the trailing edge.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        x: 18
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Text {
            id: amountText
            readonly property real room: root.width - 36 - labelText.implicitWidth - 10 - da.implicitWidth - 6
            textFormat: Text.PlainText
            text: root.amount
            color: "white"
            font: Font.plex(29, Font.Bold)
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 17
            width: Math.min(implicitWidth, Math.max(0, room))
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            id: da
            anchors.baseline: amountText.baseline
            textFormat: Text.PlainText
            text: "DA"
            color: Qt.rgba(1, 1, 1, 0.8)
            font: Font.plex(14, Font.Bold)
        }
    }
}
