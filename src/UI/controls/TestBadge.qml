import Teravo.UI
import QtQuick
import Teravo.UI

// The gold "تجريبي" label of a test clip; `small` is the form inside clip cards and lists.
Item {
    id: root

    property bool small: false

    implicitWidth: label.implicitWidth + 2 * (small ? 6 : 8)
    implicitHeight: label.implicitHeight + 2

    Box {
        anchors.fill: parent
        radius: 6
        fill: C.gold100
        stroke: "#EBCB78"
        strokeWidth: 1
    }
    Text {
        id: label
        objectName: "testBadgeText"
        anchors.centerIn: parent
        text: "تجريبي"
        color: "#6B4F10"
        font: Font.plex(root.small ? 10.5 : 11.5, Font.Bold)
    }
}
