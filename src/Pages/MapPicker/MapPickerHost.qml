import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// The map picker over its owner's page while the owner holds one:
//   MapPickerHost { anchors.fill: parent; picker: page.picker }
// The save and cancel buttons close the picker on the first click of a double click; for a
// double click's length after it has closed, a clear layer takes the clicks and wheel turns, so
// that the second one never lands on the page beneath.
Item {
    id: root

    property var picker: null

    Loader {
        objectName: "mapPickerLoader"
        anchors.fill: parent
        active: !!root.picker
        sourceComponent: MapPickerSheet { m: root.picker }
        onActiveChanged: {
            root.closing = !active && root.shown
            root.shown = active
            if (root.closing)
                closingTime.restart()
        }
    }

    property bool shown: false
    property bool closing: false

    MouseArea {
        objectName: "mapPickerClosing"
        anchors.fill: parent
        visible: root.closing
        z: 100
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: (wheel) => wheel.accepted = true
    }

    Timer {
        id: closingTime
        interval: Qt.styleHints.mouseDoubleClickInterval
        onTriggered: root.closing = false
    }
}
