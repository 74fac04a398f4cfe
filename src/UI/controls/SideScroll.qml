import Teravo.UI
import QtQuick
import QtQuick.Controls as QC
import Teravo.UI

// A table's place when the page may be narrower than the table: below `least` the table keeps
// that width and scrolls sideways, from its leading edge, with a scroll bar along its foot,
// so that no column is cut to fit. Its content fills the table's width and the place's height.
Flickable {
    id: root

    // The narrowest width at which every column of the table shows its figures whole.
    property real least: 0
    default property alias content: holder.data

    clip: true
    contentWidth: Math.max(width, least)
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentWidth > width
    QC.ScrollBar.horizontal: QC.ScrollBar { policy: QC.ScrollBar.AlwaysOn; visible: size < 1 }

    // The first column is the leading one: start scrolled to it.
    function toLeading() { contentX = root.LayoutMirroring.enabled ? Math.max(0, contentWidth - width) : 0 }
    onContentWidthChanged: toLeading()
    onWidthChanged: toLeading()

    Item {
        id: holder
        width: root.contentWidth
        height: root.height
    }
}
