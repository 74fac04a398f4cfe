import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// A length in a box between its minus and plus buttons.
Item {
    id: root

    property string text
    signal minus()
    signal plus()

    implicitHeight: 38

    Box { anchors.fill: parent; radius: 10; fill: C.surface; stroke: C.line; strokeWidth: 1 }
    Item {
        id: minusButton
        objectName: "stepMinus"
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        width: 34; height: 36
        Icon { anchors.centerIn: parent; kind: "minus"; size: 14; color: C.ink2; stroke: 1.8 }
        KeyTap { anchors.fill: parent; onActivated: root.minus() }
    }
    Text {
        objectName: "stepValue"
        anchors { left: minusButton.right; right: plusButton.left; verticalCenter: parent.verticalCenter }
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        text: root.text
        color: C.ink
        font: Font.plex(13, Font.Bold)
    }
    Item {
        id: plusButton
        objectName: "stepPlus"
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        width: 34; height: 36
        Icon { anchors.centerIn: parent; kind: "plus"; size: 14; color: C.ink2; stroke: 1.8 }
        KeyTap { anchors.fill: parent; onActivated: root.plus() }
    }
}
