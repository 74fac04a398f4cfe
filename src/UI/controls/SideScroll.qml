import Teravo.UI
import QtQuick
import QtQuick.Controls as QC
import Teravo.UI

// A table's place when the page may be narrower than the table: below `least` the table keeps
// that width or a little more and scrolls sideways, from its leading edge, with a scroll bar
// along its foot, so that no column is cut to fit. Its content fills the table's width and the
// place's height.
//
// At rest a column edge falls exactly on the view's trailing edge: the table is widened past
// `least` until one does, its star columns before that edge taking the slack. So at rest no
// column is cut and nothing stands blank; a table up to twice its view's width shows each
// column whole at rest or scrolled to its far end. The columns are those of `columns`, by
// default the first table row (`Cols`) of the content, its header. A table with no star
// column before the cut keeps `least`, and shows that column cut until it is scrolled.
Flickable {
    id: root

    // The narrowest width at which every column of the table shows its figures whole.
    property real least: 0
    // The table row whose column edges count; the content's first when null.
    property Item columns: null
    default property alias content: holder.data

    // The width the table takes below the view's own: `least` or a little more.
    property real fitted: least
    // The row whose edges were read last: its next layout reads them again.
    property Item measured: null
    // The room handed to the last column of every row, past the view at rest (Cols reads it).
    property real tail: 0

    clip: true
    contentWidth: width + 0.5 >= least ? width : Math.max(least, fitted)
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
    }
    function fit() {
        const row = root.columns !== null ? root.columns : Col.firstIn(holder)
        measured = row
        if (row === null || width <= 0 || width + 0.5 >= least) {
            tail = 0
            fitted = least
            return
        }
        // The row's insets in the table (a header's margins) stay as they are.
        const left = row.mapToItem(holder, 0, 0).x
        const right = holder.width - left - row.width
        const lead = root.LayoutMirroring.enabled ? right : left
        const trail = root.LayoutMirroring.enabled ? left : right
        const inner = row.widthWithEdgeAt(least - lead - trail, width - lead)
        // At the far end the view's leading edge lies `far` into the row: the last column grows
        // until an edge lies there, the ones in view at rest staying as they are.
        const ends = row.endsAt(inner)
        const far = inner + lead + trail - width - lead
        let rest = -1
        for (let i = 0; i < ends.length; ++i) {
            if (Math.abs(ends[i] - (width - lead)) <= 0.5)
                rest = i
        }
        let more = 0
        if (rest >= 0 && far > 0.5) {
            for (let j = 0; j <= rest; ++j) {
                if (ends[j] >= far - 0.5) {
                    more = Math.max(0, ends[j] - far)
                    break
                }
            }
        }
        if (more < 0.5)
            more = 0
        tail = more
        const next = inner + lead + trail + more
        if (Math.abs(next - fitted) > 0.25)
            fitted = next
    }
    onContentWidthChanged: toLeading()
    onWidthChanged: { fit(); toLeading() }
    onLeastChanged: fit()
    Component.onCompleted: fit()

    Connections {
        target: root.measured
        function onLaidOut() { root.fit() }
    }

    Item {
        id: holder
        width: root.contentWidth
        height: root.rowsHeight
    }
}
