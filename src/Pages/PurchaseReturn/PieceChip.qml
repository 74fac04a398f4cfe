import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// One serial-numbered piece: a check box, its serial, and the state of a piece no longer in
// stock. A piece that cannot be ticked is faded and struck through.
Item {
    id: root
    property var piece: ({})
    signal toggle()

    readonly property bool checked: piece.checked === true
    readonly property bool selectable: piece.selectable === true

    implicitWidth: content.implicitWidth + 14
    implicitHeight: 26
    opacity: selectable ? 1 : 0.7
    activeFocusOnTab: selectable
    Keys.onSpacePressed: root.toggle()
    Keys.onReturnPressed: root.toggle()

    Box {
        anchors.fill: parent
        radius: 7
        fill: root.checked ? C.blue50 : "white"
        stroke: root.checked || root.activeFocus ? C.primary : C.line
        strokeWidth: root.activeFocus ? 2 : 1
    }
    Row {
        id: content
        x: 7
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Item {
            objectName: "chipBox"
            width: 15; height: 15
            anchors.verticalCenter: parent.verticalCenter
            Box {
                anchors.fill: parent
                radius: 3.5
                fill: root.checked ? C.primary : "white"
                stroke: root.checked ? C.primary : C.line
                strokeWidth: 1.2
            }
            Icon { visible: root.checked; anchors.centerIn: parent; kind: "check"; size: 10; color: "white"; stroke: 2.4 }
        }
        Text {
            objectName: "chipSerial"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.piece.serial || ""
            color: !root.selectable ? C.muted : root.checked ? C.primary : C.ink
            font: Font.plex(11.5, Font.Medium)
            Rectangle { visible: !root.selectable; width: parent.width; height: 1; anchors.verticalCenter: parent.verticalCenter; color: C.muted }
        }
        Text {
            objectName: "chipState"
            visible: text.length > 0
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.piece.label || ""
            color: C.muted
            font: Font.plex(11, Font.Regular)
            Rectangle { width: parent.width; height: 1; anchors.verticalCenter: parent.verticalCenter; color: C.muted }
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: root.selectable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.toggle()
    }
}
