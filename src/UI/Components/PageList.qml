import Teravo.UI
import QtQuick
import Teravo.UI

// The rows of a list that grows with the server's data, inside a page that scrolls as a whole:
// only the rows in sight of the page's Flickable (and `margin` around them) are made, the
// others as the page scrolls to them. Rows are as wide as the list (`ListView.view.width`);
// `rowHeight` is the height of a row, or a guess at it for rows of different heights, used
// until rows have been made. There is no highlight and nothing animates.
//
// The inner view follows the page's scrolling and nothing else: it moves by as much as the page
// moved, and is put at its first or last row when the page shows the list's start or end. It
// never follows the view's own estimates (its origin, its content height), which change
// whenever rows are made at one height and laid out at another: following them moved the view
// to other rows, whose making changed them again, and the two never settled. For the same
// reason the list's height only grows while its rows stay the same.
Item {
    id: root

    property alias model: list.model
    property alias delegate: list.delegate
    property alias spacing: list.spacing
    readonly property alias count: list.count
    property real rowHeight: 42
    property real margin: 300

    implicitHeight: list.count === 0 ? 0
                    : list.grown > 0 ? list.grown
                    : list.count * root.rowHeight + (list.count - 1) * list.spacing

    ViewRange {
        id: range
        item: root
        margin: root.margin
        onChanged: list.follow()
    }

    ListView {
        id: list

        // The top of the range the view showed when it was last moved.
        property real shownTop: 0
        property bool placed: false
        // The tallest the rows have been measured since they last changed.
        property real grown: 0

        // Its place and height are set here, before it is moved: as bindings they could still
        // hold the last range when the view is put at its end.
        function follow() {
            const top = range.top
            y = top
            height = range.bottom - top
            if (!placed || top <= 0)
                positionViewAtBeginning()
            else if (range.bottom >= root.height)
                positionViewAtEnd()
            else
                contentY += top - shownTop
            shownTop = top
            placed = true
        }

        width: root.width
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        highlightFollowsCurrentItem: false
        currentIndex: -1
        cacheBuffer: 0
        onContentHeightChanged: if (contentHeight > grown) grown = contentHeight
        onCountChanged: {
            grown = contentHeight
            placed = false
            follow()
        }
    }
}
