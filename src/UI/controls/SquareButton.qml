import Teravo.UI
import QtQuick
import QtQuick.Controls as Controls
import Teravo.UI

// A 30 × 30 icon-only button; `help` is its tooltip.
QButton {
    id: root

    property string icon
    property string help

    square: true

    Icon {
        kind: root.icon; size: 14; stroke: 1.8
        color: root.kind === "primary" ? "white" : C.ink
    }

    Tip {
        shown: root.hovered && root.help.length > 0
        text: root.help
        wait: 600
    }
}
