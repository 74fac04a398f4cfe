import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The selected invoice's instalments: title and prints, the strip of instalment boxes, the
// awaiting-post callout, the table and, when an instalment waits for the post, the legend.
ColumnLayout {
    id: root

    required property var m
    // Eight columns in a card of about 540 points at the smallest window: the cells keep 4
    // points on each side, the amounts leave their unit to the titles, and the awaiting note
    // takes two lines. Each column is as wide as its widest value and its title (in the title's
    // font), so no figure is cut and no title broken; past those leasts the table scrolls
    // sideways.
    readonly property var rows: m.scheduleRows
    readonly property real inset: 4
    readonly property var titles: ["#", "الاستحقاق", "القسط DA", "المسدد DA", "المتبقي DA", "الحالة", "تاريخ الاقتطاع", "المصدر"]
    readonly property var least: [
        34,
        widest("due", 1, Font.Regular),
        widest("amount", 2, Font.SemiBold),
        widest("paid", 3, Font.SemiBold),
        widest("remaining", 4, Font.SemiBold),
        statusWidth(),
        Math.max(widest("dateCell", 6, Font.Regular, false), noteWidth()),
        titleWidth(7)
    ]
    readonly property real leastWidth: least.reduce((a, b) => a + b, 0)
    readonly property string spec: "34,1.15*>" + least[1] + ",1.25*>" + least[2] + ",1.25*>" + least[3]
                                    + ",1.25*>" + least[4] + ",1.25*>" + least[5] + ",1.55*>" + least[6]
                                    + ",0.75*>" + least[7]
    readonly property real pad: 2 * inset + 1
    function titleWidth(column) {
        return Col.widest([titles[column]], Font.plex(11.5, Font.SemiBold), pad)
    }
    // The widest value of the column in the cells' font, and its title.
    function widest(key, column, weight, all) {
        const own = all === false ? (rows ?? []).filter(r => !r.waiting) : rows
        return Math.max(titleWidth(column), Col.widestOf(own, key, "", Font.plex(13, weight), pad))
    }
    // The badges as drawn: a dot or an hourglass beside the label, inside the pill's padding. A
    // status the program does not know shows the server's code, which gives way past 150.
    function statusWidth() {
        const labels = (rows ?? []).filter(r => !r.waiting).map(r => StatusBadgeMap.look(r.status).label)
        const waiting = (rows ?? []).some(r => r.waiting)
        return Math.max(titleWidth(5),
                        Math.min(150, Col.widest(labels, Font.plex(11.5, Font.SemiBold), 29 + pad)),
                        waiting ? Col.widest(["بانتظار البريد"], Font.plex(11.5, Font.SemiBold), 34.5 + pad) : 0)
    }
    // The awaiting note breaks between its two parts ("قُدِّم 25/03 ·", "النتيجة ~02/04").
    function noteWidth() {
        const parts = []
        for (const r of (rows ?? []).filter(r => r.waiting)) {
            const cell = String(r.dateCell)
            const at = cell.indexOf("·")
            parts.push(cell.slice(0, at + 1), cell.slice(at + 1).trim())
        }
        return Col.widest(parts, Font.plex(12, Font.Regular), pad)
    }

    spacing: 0

    RowLayout {
        objectName: "scheduleTitleRow"
        Layout.fillWidth: true
        Layout.leftMargin: 18; Layout.rightMargin: 18; Layout.topMargin: 16
        spacing: 6
        // A positioner, not a layout: the description starts empty and a layout kept it at no
        // width. It takes what the print buttons leave, and the description gives way in it.
        Row {
            id: titleLine
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            spacing: 6
            Text {
                id: titleText
                textFormat: Text.PlainText
                objectName: "scheduleTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, titleLine.width)
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.m.scheduleTitle
                color: C.ink
                font: Font.plex(13, Font.Bold)
            }
            Text {
                id: invoiceText
                textFormat: Text.PlainText
                objectName: "invoiceHeader"
                anchors.verticalCenter: parent.verticalCenter
                // Nothing rather than an ellipsis alone when the number takes the whole row.
                visible: width >= 24
                width: Math.max(0, Math.min(implicitWidth, 460, titleLine.width - titleText.width - titleLine.spacing))
                text: root.m.invoiceHeader
                color: C.muted
                font: Font.plex(12.5, Font.Regular)
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
        IconButton {
            objectName: "printInvoice"
            visible: root.m.canPrint
            small: true; icon: "printer"; iconSize: 13; title: "الفاتورة"
            onClicked: root.m.printDoc("invoice", root.m.selectedId)
        }
        IconButton {
            objectName: "printSchedule"
            visible: root.m.canPrint
            small: true; icon: "printer"; iconSize: 13; title: "جدول الأقساط"
            onClicked: root.m.printDoc("schedule", root.m.selectedId)
        }
    }

    // Equal boxes across the whole width, however many instalments there are: every box is in
    // view at once, so there is nothing to build lazily.
    Row {
        id: strip
        objectName: "strip"
        Layout.fillWidth: true
        Layout.preferredWidth: 0
        Layout.leftMargin: 18; Layout.rightMargin: 18; Layout.topMargin: 14
        spacing: 6
        // Months are labelled one cell in `labelStep`: where a label is wider than its cell (a
        // long plan), every other one shows, so none runs into its neighbour.
        readonly property real cellWidth: stripCells.count > 0 ? (width - spacing * (stripCells.count - 1)) / stripCells.count : width
        readonly property real monthWidth: (root.rows ?? []).reduce((w, r) => Math.max(w, monthMetrics.advanceWidth(r.month ?? "")), 0)
        readonly property int labelStep: Math.max(1, Math.ceil((monthWidth + 4) / (cellWidth + spacing)))
        FontMetrics { id: monthMetrics; font: Font.plex(10.5, Font.Regular) }
        Repeater {
            id: stripCells
            model: root.m.scheduleRows
            // A column of two parts as wide as the cell: a layout would hold the cell at least as
            // wide as its month label, and the boxes of a long plan would run into each other.
            Column {
                id: cell
                required property var modelData
                required property int index
                objectName: "stripCell" + index
                width: strip.cellWidth
                spacing: 5
                Item {
                    id: box
                    width: cell.width
                    height: 30
                    Box {
                        anchors.fill: parent
                        radius: 8
                        fill: C[cell.modelData.bg]
                        // Due: a solid ring; waiting for the post: a dashed one.
                        stroke: cell.modelData.solid || cell.modelData.waiting ? C[cell.modelData.fg] : "transparent"
                        strokeWidth: cell.modelData.waiting ? 1.4 : 2
                        dash: cell.modelData.waiting ? [4, 3] : []
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: cell.modelData.seq
                        color: C[cell.modelData.fg]
                        font: Font.plex(12, Font.Bold)
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "stripMonth"
                    width: cell.width
                    horizontalAlignment: Text.AlignHCenter
                    // Hidden labels keep their line, so the boxes stay level.
                    opacity: cell.index % strip.labelStep === 0 ? 1 : 0
                    text: cell.modelData.month
                    color: C.muted
                    font: Font.plex(10.5, Font.Regular)
                }
            }
        }
    }

    AwaitingCallout {
        visible: root.m.awaitingTitle.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 18; Layout.rightMargin: 18; Layout.topMargin: 14
        m: root.m
    }

    SideScroll {
        id: tableScroll
        objectName: "scheduleScroll"
        Layout.fillWidth: true
        Layout.topMargin: 14
        implicitHeight: table.implicitHeight + (contentWidth > width ? 12 : 0)
        least: root.leastWidth

        Column {
            id: table
            width: parent.width
            TableHead {
                width: parent.width
                spec: root.spec
                titles: root.titles
                inset: root.inset
            }
            PageList {
                id: scheduleRows
                width: parent.width
                visible: count > 0
                rowHeight: 42
                model: root.m.scheduleRows
                delegate: TR {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "scheduleRow" + index
                    width: ListView.view.width
                    implicitHeight: 42
                    color: modelData.waiting ? Qt.rgba(C.dueBg.r, C.dueBg.g, C.dueBg.b, 0.35) : "transparent"
                    Cols {
                        anchors.fill: parent
                        spec: root.spec
                        // Two digits fit the narrow first column only without the trailing inset.
                        Item {
                            implicitHeight: 42
                            Text {
                                textFormat: Text.PlainText
                                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                                text: row.modelData.seq
                                color: C.ink
                                font: Font.plex(13, Font.SemiBold)
                            }
                        }
                        TD { text: row.modelData.due; trailing: true; figure: true; inset: root.inset }
                        TN { text: row.modelData.amount; weight: Font.SemiBold; figure: true; inset: root.inset }
                        TN { text: row.modelData.paid; weight: Font.SemiBold; figure: true; inset: root.inset }
                        TN { text: row.modelData.remaining; weight: Font.SemiBold; figure: true; inset: root.inset }
                        Item {
                            implicitHeight: 42
                            AwaitBadge {
                                visible: row.modelData.waiting
                                anchors { left: parent.left; leftMargin: root.inset; verticalCenter: parent.verticalCenter }
                                text: "بانتظار البريد"; size: 11.5
                            }
                            StatusBadge {
                                visible: !row.modelData.waiting
                                anchors { left: parent.left; leftMargin: root.inset; verticalCenter: parent.verticalCenter }
                                status: row.modelData.status
                                dot: true
                            }
                        }
                        Item {
                            implicitHeight: 42
                            clip: true
                            Text {
                                textFormat: Text.PlainText
                                objectName: "dateCell"
                                anchors { fill: parent; leftMargin: root.inset; rightMargin: root.inset }
                                visible: row.modelData.waiting
                                text: row.modelData.dateCell
                                color: C.due
                                font: Font.plex(12, Font.Regular)
                                lineHeight: 0.9
                                wrapMode: Text.WordWrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                verticalAlignment: Text.AlignVCenter
                                horizontalAlignment: Text.AlignRight
                            }
                            TD {
                                anchors.fill: parent
                                visible: !row.modelData.waiting
                                text: row.modelData.dateCell
                                color: C.ink2
                                trailing: true
                                figure: true
                                inset: root.inset
                            }
                        }
                        TD { text: row.modelData.source; color: C.ink2; inset: root.inset }
                    }
                }
            }
        }
    }

    RowLayout {
        objectName: "legend"
        visible: root.m.showLegend
        Layout.fillWidth: true
        Layout.leftMargin: 18; Layout.rightMargin: 18; Layout.topMargin: 12
        spacing: 14
        StatusBadge { status: "Paid"; dot: true }
        RowLayout {
            spacing: 6
            AwaitBadge { text: "بانتظار البريد"; size: 11.5 }
            Small { text: "قُدِّم للبريد والنتيجة لم تصل بعد" }
        }
        RowLayout {
            spacing: 6
            StatusBadge { status: "Late"; dot: true }
            Small { text: "وصلت النتيجة ولم يُسدَّد" }
        }
        Item { Layout.fillWidth: true }
    }

    Item { implicitHeight: 14 }
}
