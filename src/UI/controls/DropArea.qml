import Teravo.UI
import QtQuick
import QtQuick as Q
import Teravo.UI

// Takes files dragged onto its content. The content draws the highlight itself from
// `hovering`; accepted files (allowed extensions, in the order dropped) arrive once, in
// `onFiles`. Without an `onFiles` handler, or while not `active`, no drop is taken.
//
//   DropArea { id: drop; onFiles: (urls) => model.add(urls)
//       Card { border.color: drop.hovering ? C.primary : C.line } }
Item {
    id: root

    property bool active: true
    property var allowed: FileDrop.allowed
    readonly property bool hovering: active && (target.containsDrag || FileDrop.forceHover)
    default property alias content: holder.data

    signal files(var urls)

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }

    Q.DropArea {
        id: target
        anchors.fill: parent
        enabled: root.active
        onEntered: (drag) => { drag.accepted = drag.hasUrls }
        onDropped: (drop) => {
            if (!root.active || !FileDrop.listens(root, "files") || !FileDrop.hasFile(drop.urls)) {
                drop.accepted = false
                return
            }
            drop.accept(Qt.CopyAction)
            const urls = FileDrop.accept(drop.urls, root.allowed)
            if (urls.length > 0)
                Qt.callLater(() => root.files(urls))
        }
    }
}
