import Teravo.UI
import QtQuick
import Teravo.UI

// The kit's modal layer: laid over the area it fills (normally a whole page), a dimmed backdrop
// that swallows every click and wheel turn, and its content centred over it. Escape while the
// focus is inside reports `dismissed`; a click on the backdrop does nothing. The layer never
// removes itself: the caller shows it while the form is open and hides it in `onDismissed`.
FocusScope {
    id: root

    default property alias content: holder.data
    property color backdrop: "#6B08183A"   // #08183A at 42 %
    signal dismissed()

    anchors.fill: parent
    focus: true
    z: 100

    Rectangle {
        objectName: "modalBackdrop"
        anchors.fill: parent
        color: root.backdrop
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    Keys.onEscapePressed: (event) => {
        event.accepted = true
        root.dismissed()
    }
}
