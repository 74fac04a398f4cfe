import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The selected clip: its title and actions, the player box (with the transport row for a ready
// clip), who printed it and where, its size, who watched it, and the note on test clips.
ColumnLayout {
    id: root

    required property var m
    required property var p
    required property var clip

    spacing: 12

    // The title and meta beside the actions; where the two cannot stand side by side with the
    // meta on one line, the actions go under them.
    GridLayout {
        id: header
        objectName: "detailHeader"
        readonly property real textWidth: Math.max(Math.ceil(titleLine.advanceWidth) + (badge.visible ? badge.width + 8 : 0),
                                                   Math.ceil(metaLine.advanceWidth)) + 1
        Layout.fillWidth: true
        // Its one-line widths decide the columns here; they ask nothing of the panel's row.
        Layout.preferredWidth: 0
        columns: textWidth + columnSpacing + actions.implicitWidth <= root.width ? 2 : 1
        columnSpacing: 12
        rowSpacing: 10
        TextMetrics { id: metaLine; font: meta.font; text: meta.text }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.alignment: Qt.AlignTop
            spacing: 3
            Item {
                Layout.fillWidth: true
                implicitHeight: titleRow.height
            Row {
                id: titleRow
                width: parent.width
                spacing: 8
                Text {
                    id: titleText
                    objectName: "detailTitle"
                    // Its one-line width, measured apart: a wrapping text's own implicit width
                    // follows its width.
                    width: Math.min(Math.ceil(titleLine.advanceWidth) + 1, titleRow.width - (badge.visible ? badge.width + titleRow.spacing : 0))
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    text: root.clip.title
                    color: C.ink
                    font: Font.plex(17, Font.Bold)
                }
                TextMetrics { id: titleLine; font: titleText.font; text: titleText.text }
                TestBadge { id: badge; anchors.verticalCenter: titleText.verticalCenter; visible: root.clip.isTest }
            }
            }
            Muted {
                id: meta
                objectName: "detailMeta"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                font: Font.plex(12.5, Font.Regular)
                text: root.clip.meta
            }
        }
        Row {
            id: actions
            objectName: "detailActions"
            Layout.alignment: Qt.AlignTop | Qt.AlignLeft
            spacing: 8
            IconButton {
                objectName: "openInvoice"
                visible: root.clip.invoiceId.length > 0
                title: "فتح الفاتورة"; icon: "file-text"; iconSize: 16
                onClicked: root.m.openInvoiceOf(root.clip.invoiceId)
            }
            IconButton {
                objectName: "keepButton"
                visible: root.clip.keepShown
                enabled: root.clip.keepEnabled
                title: root.clip.keepTitle; icon: root.clip.keepIcon; iconSize: 16
                onClicked: root.m.toggleKeep()
            }
            IconButton {
                objectName: "downloadButton"
                enabled: root.clip.downloadEnabled
                title: "تحميل"; icon: "download"; iconSize: 16
                onClicked: root.m.download()
            }
            QButton {
                id: deleting
                objectName: "deleteButton"
                visible: root.clip.isTest
                enabled: root.clip.deleteEnabled
                kind: "danger"
                spacing: 7
                onClicked: root.m.deleteTest()
                Icon { anchors.verticalCenter: parent.verticalCenter; kind: "trash-2"; size: 16; color: C.late; stroke: 1.8 }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "حذف المقطع التجريبي"
                    color: C.late
                    font: deleting.font
                }
            }
        }
    }

    ClipPlayerBox {
        Layout.fillWidth: true
        Layout.preferredHeight: width * 9 / 16
        m: root.m
        p: root.p
        clip: root.clip
    }

    ClipControls {
        objectName: "clipControls"
        visible: root.clip.ready
        Layout.fillWidth: true
        m: root.m
        p: root.p
        clip: root.clip
    }

    // The four tiles share the row by what each needs, each value on one line. Where the row
    // cannot hold every value whole they stand two to a line, so that who printed and which
    // camera are read whole; a name gives way only where even a half line is too narrow.
    Column {
        id: tiles
        objectName: "infoTiles"
        Layout.fillWidth: true
        spacing: 10
        readonly property var all: root.clip.tiles ?? []
        // The width that shows a tile's label and value whole.
        readonly property var needs: Lists.own(all).map((t) => Math.ceil(Math.max(valueMetrics.advanceWidth(t.value), labelMetrics.advanceWidth(t.label))) + 29)
        function fits(from, to) {
            let sum = spacing * (to - from - 1)
            for (let i = from; i < to; ++i)
                sum += needs[i]
            return sum <= width
        }
        readonly property int perLine: all.length <= 2 || fits(0, all.length) ? Math.max(1, all.length) : Math.ceil(all.length / 2)
        // One line's widths: each tile its need and an equal part of what is left; short of room,
        // a figure keeps its need and the names share the rest.
        function line(from, to) {
            const n = to - from
            const room = width - spacing * (n - 1)
            let sum = 0
            for (let i = from; i < to; ++i)
                sum += needs[i]
            if (sum <= room)
                return Lists.own(needs).slice(from, to).map((w) => w + (room - sum) / n)
            let taken = 0, names = 0
            const out = Lists.own(all).slice(from, to).map((t, k) => {
                if (!t.figure) {
                    ++names
                    return -1
                }
                const w = Math.min(room, needs[from + k])
                taken += w
                return w
            })
            return out.map((w) => w >= 0 ? w : Math.max(0, (room - taken) / Math.max(1, names)))
        }
        readonly property var widths: line(0, perLine).concat(perLine < all.length ? line(perLine, all.length) : [])
        FontMetrics { id: valueMetrics; font: Font.plex(13.5, Font.Bold) }
        FontMetrics { id: labelMetrics; font: Font.plex(11.5, Font.Regular) }
        component Tile: Box {
            required property var modelData
            required property int index
            objectName: "infoTile"
            implicitHeight: tile.implicitHeight + 20
            radius: 10
            fill: C.surface
            stroke: C.line
            strokeWidth: 1
            ColumnLayout {
                id: tile
                anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 14; rightMargin: 14; topMargin: 10 }
                spacing: 4
                Small { Layout.fillWidth: true; elide: Text.ElideRight; text: modelData.label }
                Text {
                    objectName: "tileValue"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: modelData.value
                    color: C.ink
                    font: Font.plex(13.5, Font.Bold)
                }
            }
        }
        // Four tiles at most, in one line or two.
        Row {
            spacing: tiles.spacing
            Repeater {
                model: Lists.own(tiles.all).slice(0, tiles.perLine)
                delegate: Tile { width: tiles.widths[index] ?? 0 }
            }
        }
        Row {
            visible: tiles.perLine < tiles.all.length
            spacing: tiles.spacing
            Repeater {
                model: Lists.own(tiles.all).slice(tiles.perLine)
                delegate: Tile { width: tiles.widths[tiles.perLine + index] ?? 0 }
            }
        }
    }

    Box {
        objectName: "seenBox"
        Layout.fillWidth: true
        implicitHeight: seenRow.implicitHeight + 20
        radius: 10
        fill: C.surface2
        stroke: C.line
        strokeWidth: 1
        RowLayout {
            id: seenRow
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 14; rightMargin: 14 }
            spacing: 6
            Icon { kind: "eye"; size: 14; color: C.muted; stroke: 1.8 }
            Text {
                textFormat: Text.PlainText
                text: "سجل المشاهدة:"
                color: C.ink2
                font: Font.plex(12.5, Font.SemiBold)
            }
            Text {
                id: seenLog
                objectName: "seenLog"
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                // One line, cut after the last whole view that fits, so that no date is cut.
                text: {
                    const lines = root.clip.seenLines ?? []
                    let best = lines.length > 0 ? lines[0] : ""
                    for (let i = 1; i < lines.length && i < candidates.count; ++i) {
                        if (candidates.itemAt(i).implicitWidth > width)
                            break
                        best = lines[i]
                    }
                    return best
                }
                color: C.ink
                font: Font.plex(12.5, Font.Regular)
                elide: Text.ElideRight
                maximumLineCount: 1
                // Each candidate line measured as it would be drawn. The model bounds them.
                Repeater {
                    id: candidates
                    model: root.clip.seenLines ?? []
                    Text {
                        required property string modelData
                        visible: false
                        textFormat: Text.PlainText
                        text: modelData
                        font: seenLog.font
                    }
                }
            }
            Item { implicitWidth: 8 }
            Small { objectName: "seenNote"; text: "كل مشاهدة أو تحميل يُسجَّل" }
        }
    }

    Box {
        objectName: "testNote"
        visible: root.clip.isTest
        Layout.fillWidth: true
        implicitHeight: testRow.implicitHeight + 18
        radius: 10
        fill: C.gold100
        stroke: "#EBCB78"
        strokeWidth: 1
        RowLayout {
            id: testRow
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 14; rightMargin: 14 }
            spacing: 8
            Icon { kind: "flask-conical"; size: 15; color: C.gold600; stroke: 1.8 }
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                text: "مقاطع التجربة ليست مقاطع بيع، وعند امتلاء التخزين تُحذف قبلها. احذفها من هنا، أو كلها دفعة واحدة من وضع التجربة."
                color: "#6B4F10"
                font: Font.plex(12.5, Font.Regular)
            }
        }
    }
}
