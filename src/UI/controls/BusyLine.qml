import Teravo.UI
import QtQuick
import Teravo.UI

// A thin line under a list that shows work under way: a segment runs across it while
// `running`; nothing shows otherwise.
Item {
    id: line

    property bool running: false

    implicitHeight: 3
    clip: true
    visible: running

    Rectangle {
        anchors.fill: parent
        color: C.blue100
    }
    Rectangle {
        id: runner
        width: line.width / 3
        height: parent.height
        color: C.primary
        NumberAnimation on x {
            running: line.running && line.visible
            loops: Animation.Infinite
            from: -runner.width
            to: line.width
            duration: 1100
        }
    }
}
