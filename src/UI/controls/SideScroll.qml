import Teravo.UI
import QtQuick
import QtQuick.Controls as QC
import Teravo.UI

// A table's place when the page may be narrower than the table: below `least` the table keeps
// that width and scrolls sideways, from its leading edge, with a scroll bar along its foot,
// so that no column is cut to fit. Its content fills the table's width and the place's height.
//
// At rest it shows whole columns only: a column that the view's edge would cut (half a sum, a
// date without its day) is left out until the table is scrolled to it, the space beside the
// last whole column left empty. The columns are those of `columns`, by default the first table
// row (`Cols`) of the content, its header.
Flickable {
    id: root

    // The narrowest width at which every column of the table shows its figures whole.
    property real least: 0
    // The table row whose column edges count; the content's first when null.
    property Item columns: null
    default property alias content: holder.data

    // The stretch of the view, in its own coordinates, that shows whole columns.
    property real keepFrom: 0
    property real keepTo: width
    // The row whose edges were read last: its next layout reads them again.
    property Item measured: null

    clip: true
    contentWidth: Math.max(width, least)
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentWidth > width
    QC.ScrollBar.horizontal: QC.ScrollBar {
        id: bar
        objectName: root.objectName.length > 0 ? root.objectName + "Bar" : ""
        policy: QC.ScrollBar.AlwaysOn
        visible: size < 1
    }
    // The rows end above the bar along the foot, never under it.
    readonly property real rowsHeight: height - (bar.visible ? bar.height : 0)

    // The first column is the leading one: start scrolled to it.
    function toLeading() {
        contentX = root.LayoutMirroring.enabled ? Math.max(0, contentWidth - width) : 0
        trim()
    }
    function trim() {
        const row = root.columns !== null ? root.columns : Col.firstIn(holder)
        measured = row
        if (contentWidth <= width + 0.5 || row === null || moving) {
            keepFrom = 0
            keepTo = width
            return
        }
        const span = Col.wholeSpan(row.edgesIn(root), 0, width)
        keepFrom = span[0]
        keepTo = span[1]
    }
    onContentWidthChanged: toLeading()
    onWidthChanged: toLeading()
    onContentXChanged: trim()
    onMovingChanged: trim()
    Component.onCompleted: trim()

    Connections {
        target: root.measured
        function onLaidOut() { root.trim() }
    }

    // Stands still in the view while the table moves under it: its clip is the whole columns.
    Item {
        id: frame
        x: root.contentX + root.keepFrom
        width: root.keepTo - root.keepFrom
        height: root.rowsHeight
        clip: root.keepFrom > 0.5 || root.keepTo < root.width - 0.5

        Item {
            id: holder
            x: -frame.x
            width: root.contentWidth
            height: root.rowsHeight
        }
    }
}
