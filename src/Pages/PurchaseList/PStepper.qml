import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The quantity stepper: minus, the value, plus; always 102 × 34. The caller's `inc` and `dec`
// decide the limits; with `editable`, a typed entry reports `typed(text)` and the caller
// applies the entry rule (PurchaseDraft::stepperEntry).
Item {
    id: root
    property int qty: 0
    property bool editable: true
    signal inc()
    signal dec()
    signal typed(string text)

    implicitWidth: 102
    implicitHeight: 34
    width: 102
    height: 34
    Layout.preferredWidth: 102
    Layout.maximumWidth: 102
    Layout.preferredHeight: 34

    Box { anchors.fill: parent; radius: 9; fill: "white" }
    Row {
        anchors.fill: parent
        Item {
            objectName: "stepMinus"
            width: 30; height: 34
            Icon { anchors.centerIn: parent; kind: "minus"; size: 14; color: C.muted; stroke: 1.8 }
            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: root.dec() }
        }
        Item {
            width: 42; height: 34
            Rectangle { width: 1; height: parent.height; color: C.line; anchors.left: parent.left }
            Rectangle { width: 1; height: parent.height; color: C.line; anchors.right: parent.right }
            Text {
                visible: !root.editable
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: String(root.qty)
                color: C.ink
                font: Font.plex(14, Font.Bold)
            }
            TextInput {
                id: input
                objectName: "stepValue"
                visible: root.editable
                anchors { fill: parent; leftMargin: 2; rightMargin: 2 }
                verticalAlignment: TextInput.AlignVCenter
                horizontalAlignment: TextInput.AlignHCenter
                activeFocusOnTab: true
                selectByMouse: true
                clip: true
                color: C.ink
                font: Font.plex(14, Font.Bold)
                text: String(root.qty)
                onTextEdited: root.typed(text)
                // Once the field is left it shows the quantity again, whatever was typed.
                onActiveFocusChanged: if (!activeFocus) text = Qt.binding(() => String(root.qty))
            }
        }
        Item {
            objectName: "stepPlus"
            width: 30; height: 34
            Icon { anchors.centerIn: parent; kind: "plus"; size: 14; color: C.muted; stroke: 1.8 }
            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: root.inc() }
        }
    }
    Box { anchors.fill: parent; radius: 9; stroke: C.line; strokeWidth: 1 }
}
