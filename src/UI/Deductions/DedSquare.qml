import Teravo.UI
import QtQuick
import Teravo.UI

// A small rounded square in the colour of a deduction result; "none" is white with a dashed
// grey outline. Without a `width` of its own it takes the width it is given.
Box {
    id: root

    property string status

    implicitHeight: 8
    radius: 3
    fill: DedColors.fillOf(status)
    stroke: status === "none" ? C.idle : "transparent"
    strokeWidth: 1.3
    dash: status === "none" ? [2.5, 2] : []
}
