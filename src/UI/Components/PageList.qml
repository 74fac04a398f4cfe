import Teravo.UI
import QtQuick
import Teravo.UI

// The rows of a list that grows with the server's data, inside a page that scrolls as a whole:
// as tall as all its rows, but only the rows in sight of the page's Flickable (and `margin`
// around them) are made, the others as the page scrolls to them. Rows are as wide as the list
// (`ListView.view.width`); `rowHeight` is the height of a row, or a guess at it for rows of
// different heights, used until rows have been made. There is no highlight and nothing
// animates.
Item {
    id: root

    property alias model: list.model
    property alias delegate: list.delegate
    property alias spacing: list.spacing
    readonly property alias count: list.count
    property real rowHeight: 42
    property real margin: 300

    implicitHeight: list.count === 0 ? 0
                    : list.contentHeight > 0 ? list.contentHeight
                    : list.count * root.rowHeight + (list.count - 1) * list.spacing

    ViewRange {
        id: range
        item: root
        margin: root.margin
        onChanged: list.place()
    }

    ListView {
        id: list

        // The view shows the stretch of the rows that the page shows, scrolled to it.
        function place() {
            const y = range.top + list.originY
            if (list.contentY !== y)
                list.contentY = y
        }

        width: root.width
        y: range.top
        height: range.bottom - range.top
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        highlightFollowsCurrentItem: false
        currentIndex: -1
        cacheBuffer: 0
        onContentYChanged: place()
        onOriginYChanged: place()
        onCountChanged: place()
    }
}
