import Teravo.UI
import QtQuick
import Teravo.UI

// One line of plain text with the run [markFrom, markFrom + markLength) on a highlight. The
// text is drawn whole as one run and the highlight is a plain box behind it, so Arabic letters
// stay joined across the mark's edges, which a change of format in the middle of a word would
// break. A line too long for its width ends in an ellipsis like any other text; the mark keeps
// to the letters still shown. It takes no clicks, keys or focus: whatever lies under it (a
// row's mouse area) gets them.
Text {
    id: root

    property int markFrom: -1
    property int markLength: 0
    property color markColor: C.gold100
    // A name, though it holds digits ("ثلاجة 400 لتر"): it may give way, as a figure may not.
    property bool figure: false

    readonly property bool marked: markFrom >= 0 && markLength > 0 && markFrom < text.length

    textFormat: Text.PlainText
    maximumLineCount: 1
    elide: Text.ElideRight
    horizontalAlignment: Text.AlignLeft

    // The whole line laid out once more, unseen, only to read where the marked letters fall.
    TextInput {
        id: measure
        visible: false
        LayoutMirroring.enabled: false
        horizontalAlignment: TextInput.AlignLeft
        text: root.text
        font: root.font
    }

    Rectangle {
        id: mark
        objectName: "mark"
        z: -1
        visible: root.marked && width > 0.5
        color: root.markColor
        y: (root.height - height) / 2
        height: Math.min(root.height, measure.cursorRectangle.height > 0 ? measure.cursorRectangle.height : root.contentHeight)

        // Both ends of the run on the whole line, then placed on the line as drawn: a line
        // that reads whole stands where its alignment puts it, a cut one keeps the letters of
        // its start where they were, and its ellipsis covers the rest.
        readonly property real whole: measure.contentWidth
        readonly property bool rtl: whole > 0 && measure.positionToRectangle(0).x > measure.positionToRectangle(root.text.length).x
        readonly property real drawn: Math.min(root.contentWidth, root.width)
        // A cut line fills the width from its left; a whole one stands where its alignment puts it.
        readonly property real lineLeft: root.truncated ? 0
                                       : root.effectiveHorizontalAlignment === Text.AlignRight ? root.width - drawn
                                       : root.effectiveHorizontalAlignment === Text.AlignHCenter ? (root.width - drawn) / 2 : 0
        // Where the line starts on the unseen copy: its right-hand end for a right-to-left line.
        readonly property real start: whole > 0 ? measure.positionToRectangle(0).x : 0
        readonly property real shift: rtl ? lineLeft + drawn - start : lineLeft - start
        readonly property real ellipsis: root.truncated ? dots.advanceWidth : 0
        readonly property real keptFrom: rtl ? lineLeft + ellipsis : lineLeft
        readonly property real keptTo: rtl ? lineLeft + drawn : lineLeft + drawn - ellipsis
        readonly property real a: root.marked && whole > 0 ? measure.positionToRectangle(root.markFrom).x + shift : 0
        readonly property real b: root.marked && whole > 0 ? measure.positionToRectangle(Math.min(root.text.length, root.markFrom + root.markLength)).x + shift : 0
        readonly property real from: Math.max(keptFrom, Math.min(a, b))
        readonly property real to: Math.min(keptTo, Math.max(a, b))
        x: from
        width: Math.max(0, to - from)
    }

    TextMetrics { id: dots; font: root.font; text: "…" }
}
