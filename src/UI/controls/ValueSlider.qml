import Teravo.UI
import QtQuick
import QtQuick.Controls as Controls
import Teravo.UI

// A slider in the primary colour from `from` to `to`. The caller owns `value`: a move reports
// `edited(value)` and the caller writes its own value back (rounded as it likes), which the
// slider then shows. `stepSize` 0 slides freely. One Tab stop; the arrows move it (by
// `keyStep`), mirrored with the window as Qt's slider is.
FocusScope {
    id: root

    property real from: 0
    property real to: 100
    property real value: 0
    property real stepSize: 0
    property real keyStep: (to - from) / 40

    signal edited(real value)

    implicitWidth: 200
    implicitHeight: 24
    activeFocusOnTab: true

    Controls.Slider {
        id: slider
        anchors.fill: parent
        focus: true
        from: root.from
        to: root.to
        value: root.value
        stepSize: root.stepSize
        focusPolicy: Qt.TabFocus
        onMoved: {
            const v = slider.value
            root.edited(v)
            // The caller's value stands, not the slider's own.
            slider.value = Qt.binding(() => root.value)
        }
        Keys.onLeftPressed: (event) => root.edited(Math.max(root.from, Math.min(root.to, root.value + (slider.mirrored ? root.keyStep : -root.keyStep))))
        Keys.onRightPressed: (event) => root.edited(Math.max(root.from, Math.min(root.to, root.value + (slider.mirrored ? -root.keyStep : root.keyStep))))
        Keys.onUpPressed: (event) => root.edited(Math.min(root.to, root.value + root.keyStep))
        Keys.onDownPressed: (event) => root.edited(Math.max(root.from, root.value - root.keyStep))

        background: Item {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: slider.availableWidth
            height: 4
            Rectangle { anchors.fill: parent; radius: 2; color: C.line }
            Rectangle {
                // The filled part runs from the slider's start, which the mirroring moves.
                x: slider.mirrored ? slider.visualPosition * parent.width : 0
                width: slider.mirrored ? parent.width - x : slider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: C.primary
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: 18; height: 18; radius: 9
            color: "white"
            border.color: C.primary
            border.width: slider.activeFocus ? 3 : 2
        }
    }
}
