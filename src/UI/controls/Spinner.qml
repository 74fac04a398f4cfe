import Teravo.UI
import QtQuick
import Teravo.UI

// The indeterminate spinner itself, small and tinted, for buttons and Busy.
Item {
    id: root

    property real size: 18
    property color color: C.primary

    implicitWidth: size
    implicitHeight: size

    Item {
        id: wheel
        anchors.fill: parent
        Repeater {
            model: 8
            Rectangle {
                required property int index
                x: root.size / 2 - width / 2
                y: 0
                width: Math.max(2, root.size / 9)
                height: root.size * 0.28
                radius: width / 2
                color: root.color
                opacity: 0.25 + 0.75 * index / 7
                transform: Rotation {
                    origin.x: width / 2
                    origin.y: root.size / 2
                    angle: index * 45
                }
            }
        }
        RotationAnimator on rotation {
            from: 0; to: 360
            duration: 900
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
