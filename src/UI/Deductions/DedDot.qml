import Teravo.UI
import QtQuick
import Teravo.UI

// A 10-point dot of a deduction result: a pale disc with a coloured ring for "retry",
// "partial" and "waiting", a dashed grey ring for "none", a plain disc otherwise.
Box {
    id: root

    property string status
    readonly property color ringColor: DedColors.ringOf(status)

    implicitWidth: 10
    implicitHeight: 10
    radius: 5
    fill: DedColors.discOf(status)
    stroke: status === "none" ? C.idle : (ringColor.valid ? ringColor : "transparent")
    strokeWidth: status === "none" ? 1.3 : 1.5
    dash: status === "none" ? [2, 1.6] : []
}
