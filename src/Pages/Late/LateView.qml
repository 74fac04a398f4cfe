import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The late-instalments page: header, messages, the post-file warning, the figures, the awaiting
// bar, the filters, then the list beside the follow-up case panel. While the listing carries
// postal-result reasons the header, figures, filters and rows are those of the reason mode.
Item {
    id: root

    required property var page
    readonly property var m: page
    readonly property bool reasons: m.reasonMode
    readonly property bool panelOpen: m.hasCurrent
    readonly property bool awaiting: m.awaitingCount > 0
    // The figures (money, dates, counts, account numbers) never narrow below their widest
    // text: the other columns give way.
    readonly property string spec: !reasons ? "2*>" + least("accountNo", "العميل", 11.5, Font.Regular) + ",1.1*>"
                                              + Math.ceil(Col.widest(["التحصيل والمحل"], Font.plex(11.5, Font.SemiBold), 26)) + ",0.7*>"
                                              + least("lateInstallments", "أقساط", 13, Font.DemiBold) + ",1*>"
                                              + least("overdue", "المتأخر", 13, Font.Bold) + ",0.9*>"
                                              + least("months", "دون دفع", 13, Font.Bold) + ",1*>"
                                              + least("lastPayment", "آخر دفعة", 13, Font.Regular) + ",1.2*>"
                                              + stageLeast("الملف", false)
                                   : panelOpen ? "1.4*>" + nameLeast() + ",1.9*>" + reasonLeast + ",104,1.1*>"
                                                 + least("overdue", "المتأخر", 13, Font.Bold) + ",1*>"
                                                 + least("lastDeduction", "آخر اقتطاع", 13, Font.Regular) + ",1*>"
                                                 + stageLeast("المتابعة", true) + ",72"
                                   : "1.5*>" + nameLeast() + ",2.3*>" + reasonLeast + ",116,0.8*>"
                                     + least("overdue", "المتأخر", 13, Font.Bold) + ",0.95*>"
                                     + least("lastDeduction", "آخر اقتطاع ناجح", 13, Font.Regular) + ",0.8*>"
                                     + Math.min(least("shop", "المحل", 12.5, Font.Regular), shopMost) + ",0.95*>"
                                     + stageLeast("المتابعة", true) + ",82"
    readonly property var titles: !reasons ? ["العميل", "التحصيل والمحل", "أقساط", "المتأخر", "دون دفع", "آخر دفعة", "الملف"]
                                  : panelOpen ? ["العميل", "السبب", "آخر 6 أشهر", "المتأخر", "آخر اقتطاع", "المتابعة", ""]
                                  : ["العميل", "السبب", "آخر 6 أشهر", "المتأخر", "آخر اقتطاع ناجح", "المحل", "المتابعة", ""]
    // The table's least width: its fixed columns and the least widths of its figures, with room
    // for a few letters in every other column.
    readonly property real tableLeast: {
        let sum = 0
        for (const c of Col.parse(spec))
            sum += c.kind === "fixed" ? c.value : Math.max(c.least, 64)
        return sum
    }
    // The reason table beside the case panel scrolls sideways anyway: its name and reason
    // columns keep room for a name and a reason's first words rather than a letter or two.
    readonly property real reasonLeast: 130
    function nameLeast() {
        return Math.max(120, least("accountNo", "العميل", 11.5, Font.Regular))
    }
    // The stage badge reads whole: its widest stage (or "دون ملف") with the badge's padding, its
    // dot and the cell's inset, up to the badge's own bound, past which its text gives way.
    function stageLeast(title, dot) {
        const rows = Lists.own(m.rows).map((r) => ({ stage: (r.stage || "").length > 0 ? r.stage : "دون ملف" }))
        return Math.min(Col.widestOf(rows, "stage", title, Font.plex(11.5, Font.SemiBold), 18 + (dot ? 11 : 0) + 24), 220 + 24)
    }
    // A shop is a name, not a figure: its column keeps room for a usual one and a longer gives way.
    readonly property real shopMost: 180
    function least(key, title, size, weight) {
        return Col.widestOf(m.rows, key, title, Font.plex(size, weight), 26)
    }

    // What a row shows before its loader hands it the row.
    readonly property var blank: ({ id: "", fullName: "", accountNo: "", sub: "", employerName: "", collectionMethod: "", shopName: "",
                                    shop: "", lateInstallments: "", overdue: "", months: "", lastPayment: "", stage: "",
                                    hasCase: false, hasReason: false, reasonKey: "", reasonLabel: "", reasonTitle: "",
                                    reasonTip: "", recent: [], hasDeduction: false, lastDeduction: "" })

    objectName: "lateView"

    // The list keeps room for a few rows, and the open case panel for its header, figures, form
    // and the first notes: a window too short for that scrolls the page as a whole.
    readonly property real listLeast: 40 + 6 * 50 + 50
    readonly property real contentLeast: panelOpen ? Math.max(listLeast, panel.leastHeight) : listLeast

    Flickable {
        id: pageScroll
        objectName: "latePageScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, pageColumn.implicitHeight + 40)
        interactive: contentHeight > height
        clip: interactive
        boundsBehavior: Flickable.StopAtBounds
        QC.ScrollBar.vertical: QC.ScrollBar { policy: pageScroll.interactive ? QC.ScrollBar.AsNeeded : QC.ScrollBar.AlwaysOff }

    ColumnLayout {
        id: pageColumn
        x: 24
        y: 20
        width: pageScroll.width - 48
        height: pageScroll.contentHeight - 40
        spacing: 0

        // --- header ---
        RowLayout {
            objectName: root.reasons ? "lateReasonHeader" : "lateHeader"
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            spacing: 0
            ColumnLayout {
                Layout.alignment: Qt.AlignBottom
                Layout.fillWidth: true
                spacing: 0
                Small { text: "التحصيل ‹ المتأخرات" }
                H1 { objectName: "lateTitle"; text: "المتأخرات والمتابعة" }
                Muted {
                    objectName: "lateRule"
                    Layout.fillWidth: true
                    size: 12.5
                    elide: Text.ElideRight
                    text: root.reasons ? "لكل عميل متأخر سبب، من نتائج البريد الشهرية: ماذا حدث، ومن عليه أن يتصرّف." : root.m.rule
                }
            }
            Item { Layout.minimumWidth: 12 }
            ColumnLayout {
                Layout.alignment: Qt.AlignBottom
                spacing: 8
                Row {
                    Layout.alignment: Qt.AlignLeft   // the trailing edge
                    spacing: 8
                    IconButton {
                        objectName: "lateExport"
                        icon: "download"; iconSize: 16
                        title: "تصدير Excel"
                        enabled: !root.m.isBusy
                        onClicked: root.m.exportExcel()
                    }
                    IconButton {
                        objectName: "latePrint"
                        icon: "printer"; iconSize: 16
                        title: "طباعة قائمة الاتصال"
                        onClicked: root.m.printCalls()
                    }
                }
                SearchField {
                    objectName: "lateSearch"
                    visible: !root.reasons
                    Layout.fillWidth: false
                    Layout.preferredWidth: 320
                    Layout.alignment: Qt.AlignLeft
                    placeholder: "الاسم، رقم الحساب، الهاتف"
                    text: root.m.query
                    onEdited: (t) => root.m.query = t
                }
                Row {
                    objectName: "lateFilters"
                    visible: root.reasons
                    Layout.alignment: Qt.AlignLeft
                    spacing: 8
                    Combo {
                        objectName: "latePostal"
                        visible: root.m.postalOptions.length > 0
                        options: root.m.postalOptions
                        selection: root.m.postalId
                        onEdited: (v) => root.m.postalId = v
                    }
                    Combo {
                        objectName: "lateShop"
                        options: root.m.shopOptions
                        selection: root.m.shopId
                        onEdited: (v) => root.m.shopId = v
                    }
                    Combo {
                        objectName: "lateBucket"
                        options: root.m.bucketOptions
                        selection: root.m.bucket
                        onEdited: (v) => root.m.bucket = v
                    }
                    Combo {
                        objectName: "lateStage"
                        options: root.m.stageOptions
                        selection: root.m.stage
                        onEdited: (v) => root.m.stage = v
                    }
                }
            }
        }

        Toast {
            objectName: "lateToast"
            Layout.fillWidth: true
            Layout.bottomMargin: shown ? 12 : 0
            text: root.m.toast
        }
        ErrorBanner {
            objectName: "lateError"
            Layout.fillWidth: true
            Layout.bottomMargin: shown ? 12 : 0
            inline: true
            text: root.m.error
        }

        // --- the post's result file is overdue ---
        Item {
            objectName: "latePostFile"
            visible: root.m.postFileLate
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            implicitHeight: warning.implicitHeight + 20
            Box {
                anchors.fill: parent
                radius: 12
                fill: C.partBg
                stroke: Qt.rgba(C.part.r, C.part.g, C.part.b, 0.35)
                strokeWidth: 1
            }
            RowLayout {
                id: warning
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 14; rightMargin: 14 }
                spacing: 10
                Icon { kind: "triangle-alert"; size: 17; color: C.part; stroke: 1.8 }
                Text {
                    textFormat: Text.PlainText
                    text: "ملف البريد لم يُرفع بعد"
                    color: C.part
                    font: Font.plex(13, Font.Bold)
                }
                Text {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: "موعد ملف نتيجة الاقتطاع فات. ارفعه في «الاقتطاع والمطابقة» ليُعرف من اقتُطع منه ومن تأخر."
                    color: C.ink2
                    font: Font.plex(12.5, Font.Regular)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }

        // --- figures, normal mode ---
        Cols {
            objectName: "lateTotals"
            visible: !root.reasons
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            implicitHeight: 104
            spec: "1.25*,3*,1.2*"
            alignment: Qt.AlignTop

            Margin {
                implicitHeight: 104
                trailingMargin: 6
                GradientRect {
                    anchors.fill: parent
                    gradient: C.heroGradient
                    radius: 14
                    Column {
                        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 18; rightMargin: 18; topMargin: 14 }
                        Text { textFormat: Text.PlainText; text: "عملاء متأخرون"; color: Color.hex("#A7B5D0"); font: Font.plex(12, Font.Regular) }
                        Item { width: 1; height: 2 }
                        Text { objectName: "lateCount"; textFormat: Text.PlainText; text: root.m.count; color: "white"; font: Font.plex(28, Font.Bold) }
                        Text {
                            objectName: "lateOverdue"
                            width: parent.width
                            textFormat: Text.PlainText
                            text: root.m.overdue + " متأخرة"
                            color: C.goldLight
                            font: Font.plex(13, Font.DemiBold)
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }
            }
            Item {
                id: bucketCell
                implicitHeight: 104
                Row {
                    id: bucketRow
                    objectName: "lateBuckets"
                    anchors { fill: parent; leftMargin: 6; rightMargin: 6 }
                    readonly property int n: Math.max(1, root.m.buckets.length)
                    // The server's age buckets: a handful.
                    Repeater {
                        model: root.m.buckets
                        delegate: Margin {
                            id: bucket
                            required property var modelData
                            objectName: "lateBucket_" + modelData.key
                            width: bucketRow.width / bucketRow.n
                            height: bucketRow.height
                            trailingMargin: 8
                            LateChipCard {
                                anchors.fill: parent
                                selected: root.m.bucket === bucket.modelData.key
                                Column {
                                    anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 14; rightMargin: 14; topMargin: 12 }
                                    Muted { size: 12.5; width: parent.width; elide: Text.ElideRight; text: bucket.modelData.label }
                                    Item { width: 1; height: 4 }
                                    Text { textFormat: Text.PlainText; text: bucket.modelData.count; color: C.ink; font: Font.plex(22, Font.Bold) }
                                    Small { text: bucket.modelData.amount }
                                }
                                KeyTap {
                                    anchors.fill: parent
                                    onActivated: root.m.setBucket(bucket.modelData.key)
                                }
                            }
                        }
                    }
                }
            }
            Margin {
                implicitHeight: 104
                leadingMargin: 6
                Card {
                    anchors.fill: parent
                    Column {
                        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 14; rightMargin: 14; topMargin: 12 }
                        Muted { size: 12.5; width: parent.width; elide: Text.ElideRight; text: "ملفات متابعة مفتوحة" }
                        Item { width: 1; height: 4 }
                        Text { objectName: "lateOpenCases"; textFormat: Text.PlainText; text: root.m.openCases; color: C.ink; font: Font.plex(22, Font.Bold) }
                        Text {
                            width: parent.width
                            textFormat: Text.PlainText
                            text: root.m.dueActions
                            color: C.part
                            font: Font.plex(11.5, Font.Regular)
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }
            }
            // Beyond the column spec: its own 200 points, or what its line of words needs.
            Margin {
                visible: root.awaiting
                implicitWidth: Math.max(200, totalsAwaiting.lineWidth + 10)
                implicitHeight: 104
                leadingMargin: 10
                LateAwaitingCard { id: totalsAwaiting; anchors.fill: parent; m: root.m }
            }
        }

        // --- figures, reason mode ---
        Cols {
            objectName: "lateReasonCards"
            visible: root.reasons
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            implicitHeight: 132
            spec: "1.25*," + Lists.own(root.m.reasonGroups).map(() => "1*").join(",") + (root.awaiting ? ",1.05*>" + (reasonAwaiting.lineWidth + 5) : "")
            alignment: Qt.AlignTop

            Margin {
                implicitHeight: 132
                trailingMargin: 5
                GradientRect {
                    anchors.fill: parent
                    gradient: C.heroGradient
                    radius: 14
                    Column {
                        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16; topMargin: 12 }
                        Row {
                            spacing: 6
                            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "users"; size: 15; color: Color.hex("#B9C6DE"); stroke: 1.8 }
                            Text { anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: root.m.summaryTitle; color: Color.hex("#B9C6DE"); font: Font.plex(12, Font.Regular) }
                        }
                        Item { width: 1; height: 3 }
                        Text { textFormat: Text.PlainText; text: root.m.count; color: "white"; font: Font.plex(26, Font.Bold) }
                        Text { width: parent.width; textFormat: Text.PlainText; text: root.m.overdue; color: C.goldLight; font: Font.plex(13, Font.Bold); elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft }
                        Item { width: 1; height: 6; visible: root.m.summaryNote.length > 0 }
                        Text {
                            visible: text.length > 0
                            width: parent.width
                            textFormat: Text.PlainText
                            text: root.m.summaryNote
                            color: Color.hex("#B9C6DE")
                            font: Font.plex(11, Font.Regular)
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    MouseArea {
                        id: summaryMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: root.m.reason = ""
                    }
                    Tip {
                        shown: summaryMouse.containsMouse && root.m.rule.length > 0 && root.reasons
                        wait: 500
                        text: root.m.rule
                    }
                }
            }
            // One card per reason group the server sends: a handful of fixed keys.
            Repeater {
                model: root.m.reasonGroups
                delegate: Margin {
                    id: reasonCell
                    required property var modelData
                    required property int index
                    implicitHeight: 132
                    leadingMargin: 5
                    trailingMargin: index === root.m.reasonGroups.length - 1 && !root.awaiting ? 0 : 5
                    LateReasonCard {
                        anchors.fill: parent
                        group: reasonCell.modelData
                        selected: root.m.reason === reasonCell.modelData.key
                        onClicked: root.m.setReason(reasonCell.modelData.key)
                    }
                }
            }
            Margin {
                visible: root.awaiting
                implicitHeight: 132
                leadingMargin: 5
                LateAwaitingCard { id: reasonAwaiting; objectName: "lateReasonAwaiting"; anchors.fill: parent; m: root.m }
            }
        }

        // --- the customers awaiting the post's result ---
        Item {
            objectName: "lateAwaitingBar"
            visible: root.awaiting
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            implicitHeight: Math.max(32, awaitingText.implicitHeight) + 20
            Box {
                anchors.fill: parent
                radius: 12
                fill: Qt.rgba(C.dueBg.r, C.dueBg.g, C.dueBg.b, 0.70)
                stroke: Qt.rgba(C.due.r, C.due.g, C.due.b, 0.30)
                strokeWidth: 1
            }
            RowLayout {
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 14; rightMargin: 14 }
                spacing: 12
                Item {
                    implicitWidth: 32; implicitHeight: 32
                    IconBox { anchors.fill: parent; kind: "hourglass"; fg: C.due; bg: "white"; size: 32; icon: 16; radius: 9 }
                    Box { anchors.fill: parent; radius: 9; stroke: Qt.rgba(C.due.r, C.due.g, C.due.b, 0.30); strokeWidth: 1 }
                }
                Text {
                    id: awaitingText
                    objectName: "lateAwaitingText"
                    Layout.fillWidth: true
                    textFormat: Text.StyledText
                    text: root.m.awaitingLine(root.m.awaitingTitle, root.m.awaitingText, C.navy800)
                    color: C.ink2
                    font: Font.plex(13, Font.Regular)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }

        // --- stage chips, normal mode ---
        RowLayout {
            objectName: "lateStageRow"
            visible: !root.reasons
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            spacing: 8
            Muted { size: 12.5; text: "المرحلة:" }
            FlowRow {
                Layout.fillWidth: true
                spacing: 6
                lineSpacing: 6
                // "دون ملف" and the server's stages: a handful.
                Repeater {
                    model: root.m.stages
                    delegate: LateChipButton {
                        id: chip
                        required property var modelData
                        objectName: "lateStage_" + modelData.key
                        selected: root.m.stage === modelData.key
                        onClicked: root.m.setStage(modelData.key)
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: chip.modelData.label
                            color: C.ink
                            font: Font.plex(12, Font.DemiBold)
                        }
                        Item {
                            anchors.verticalCenter: parent.verticalCenter
                            implicitWidth: stageCount.implicitWidth + 12
                            implicitHeight: stageCount.implicitHeight
                            Box { anchors.fill: parent; radius: 8; fill: C.blue100 }
                            Text {
                                id: stageCount
                                anchors.centerIn: parent
                                textFormat: Text.PlainText
                                text: chip.modelData.count
                                color: C.primary
                                font: Font.plex(11, Font.Regular)
                            }
                        }
                    }
                }
            }
        }

        // --- reason chips and the search, reason mode ---
        RowLayout {
            objectName: "lateReasonBar"
            visible: root.reasons
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            spacing: 8
            Text { textFormat: Text.PlainText; text: "السبب:"; color: C.muted; font: Font.plex(12.5, Font.Regular) }
            FlowRow {
                Layout.fillWidth: true
                spacing: 8
                lineSpacing: 6
                LateReasonChip {
                    objectName: "lateReasonChip_all"
                    title: "الكل"
                    count: root.m.count
                    on: root.m.reason === ""
                    onClicked: root.m.reason = ""
                }
                // One chip per reason group: a handful of fixed keys.
                Repeater {
                    model: root.m.reasonGroups
                    delegate: LateReasonChip {
                        required property var modelData
                        objectName: "lateReasonChip_" + modelData.key
                        title: modelData.chip
                        count: modelData.count
                        on: root.m.reason === modelData.key
                        onClicked: root.m.setReason(modelData.key)
                    }
                }
            }
            Item { Layout.minimumWidth: 12 }
            SearchField {
                objectName: "lateReasonSearch"
                Layout.fillWidth: false
                Layout.preferredWidth: 280
                placeholder: "الاسم، رقم الحساب، الهاتف"
                text: root.m.query
                onEdited: (t) => root.m.query = t
            }
        }

        // --- the list and the case panel ---
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: root.contentLeast
            spacing: 12

            Card {
                objectName: "lateTable"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0

                    // Narrower than its columns' least widths (the reason table beside the case
                    // panel in a small window), the table scrolls sideways rather than cut a figure,
                    // and ends on a column's edge at rest and at its far end.
                    SideScroll {
                        id: sideways
                        objectName: "lateTableScroll"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        least: root.tableLeast

                        ColumnLayout {
                            width: parent.width
                            height: parent.height
                            spacing: 0

                            TableHead {
                                objectName: "lateHead"
                                Layout.fillWidth: true
                                spec: root.spec
                                titles: root.titles
                            }
                            ListView {
                                id: list
                                objectName: "lateList"
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                clip: true
                                boundsBehavior: Flickable.StopAtBounds
                                highlightFollowsCurrentItem: false
                                model: root.m.rows
                                QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }
                                delegate: Loader {
                                    id: rowLoader
                                    required property var modelData
                                    required property int index
                                    width: ListView.view.width
                                    sourceComponent: root.reasons ? reasonRow : normalRow
                                }
                            }
                        }
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: C.line2 }
                    // The footer: the legend and the busy mark at the leading edge, the page and
                    // its buttons at the trailing one (anchors follow the window's direction).
                    Item {
                        id: footer
                        Layout.fillWidth: true
                        implicitHeight: Math.max(pager.implicitHeight, lead.implicitHeight) + 20
                        Row {
                            id: lead
                            anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                            spacing: 8
                            Row {
                                objectName: "lateLegend"
                                // Only where it leaves the page and its buttons room.
                                visible: root.reasons && footer.width > implicitWidth + pager.implicitWidth + 72
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 12
                                LegendEntry { status: "ok"; label: "في الموعد" }
                                LegendEntry { status: "retry"; label: "بعد محاولات" }
                                LegendEntry { status: "partial"; label: "جزئي" }
                                LegendEntry { status: "rejected"; label: "رفض: لا رصيد" }
                                LegendEntry { status: "other"; label: "رمز آخر" }
                                LegendEntry { status: "none"; label: "لا أمر" }
                            }
                            Spinner { objectName: "lateBusy"; anchors.verticalCenter: parent.verticalCenter; visible: root.m.isBusy; size: 14; color: C.primary }
                        }
                        Row {
                            id: pager
                            anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                            spacing: 8
                            Small { objectName: "latePageText"; anchors.verticalCenter: parent.verticalCenter; text: root.m.pageText }
                            SquareButton { objectName: "latePrev"; icon: "chevron-right"; onClicked: root.m.prev() }
                            SquareButton { objectName: "lateNext"; icon: "chevron-left"; onClicked: root.m.next() }
                        }
                    }
                }
            }

            LatePanel {
                id: panel
                visible: root.panelOpen
                Layout.preferredWidth: 400
                Layout.maximumWidth: 400
                Layout.fillHeight: true
                m: root.m
            }
        }
    }
    }

    // The reason cells' tooltip: one of the page's own, so a row that goes with a reload
    // never leaves it without a window.
    // It opens under its row where the row stands when the delay ends, and closes when the
    // table scrolls: the pointer stays put while the rows move under it.
    QC.ToolTip {
        id: rowTip
        objectName: "lateRowTip"
        property var owner: null
        parent: root
        delay: 500
        contentItem: Text { textFormat: Text.PlainText; text: rowTip.text; font: rowTip.font; wrapMode: Text.Wrap; color: rowTip.palette.toolTipText }
        onAboutToShow: root.placeTip()
    }
    Connections {
        target: list
        enabled: rowTip.owner !== null
        function onContentYChanged() { root.hideTip(rowTip.owner) }
    }
    Connections {
        target: sideways
        enabled: rowTip.owner !== null
        function onContentXChanged() { root.hideTip(rowTip.owner) }
    }
    function placeTip() {
        if (!rowTip.owner)
            return
        const p = rowTip.owner.mapToItem(root, 0, rowTip.owner.height)
        rowTip.x = p.x
        rowTip.y = p.y
    }
    function showTip(item, text) {
        rowTip.owner = item
        placeTip()
        rowTip.text = text
        rowTip.visible = true
    }
    function hideTip(item) {
        if (rowTip.owner === item) {
            rowTip.owner = null
            rowTip.visible = false
        }
    }

    component LegendEntry: Row {
        property string status
        property string label
        spacing: 5
        DedSquare { anchors.verticalCenter: parent.verticalCenter; width: 11; height: 11; radius: 3; status: parent.status }
        Text { anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: parent.label; color: C.muted; font: Font.plex(11.5, Font.Regular) }
    }

    Component {
        id: normalRow
        TR {
            id: tr
            readonly property var r: parent && parent.modelData ? parent.modelData : root.blank
            readonly property int i: parent ? parent.index : -1
            objectName: "lateRow" + i
            height: 50
            selected: root.panelOpen && root.m.currentId === r.id
            action: () => root.m.pickAt(i)
            Cols {
                anchors.fill: parent
                spec: root.spec
                alignment: Qt.AlignVCenter
                Column {
                    leftPadding: 12; rightPadding: 12
                    Text { width: parent.width - 24; textFormat: Text.PlainText; text: tr.r.fullName; color: C.ink; font: Font.plex(13, Font.DemiBold); elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft }
                    // The account number whole; the employer gives way.
                    Row {
                        width: parent.width - 24
                        Small { id: accountText; text: tr.r.accountNo }
                        Small {
                            width: Math.max(0, parent.width - accountText.implicitWidth)
                            text: "  ·  " + tr.r.employerName
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }
                Column {
                    leftPadding: 12; rightPadding: 12
                    Text { width: parent.width - 24; textFormat: Text.PlainText; text: tr.r.collectionMethod; color: C.ink; font: Font.plex(12, Font.Regular); elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft }
                    Small { width: parent.width - 24; text: tr.r.shopName; elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft }
                }
                TN { text: tr.r.lateInstallments; color: C.ink; weight: Font.DemiBold }
                TD { text: tr.r.overdue; weight: Font.Bold; color: C.late; trailing: true }
                TD { text: tr.r.months; weight: Font.Bold; color: C.ink }
                TD { text: tr.r.lastPayment; color: C.ink2; trailing: true }
                Item {
                    implicitHeight: 50
                    StatusBadge {
                        visible: tr.r.stage.length > 0
                        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                        status: "blue"
                        text: tr.r.stage
                    }
                    Small {
                        visible: tr.r.stage.length === 0
                        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                        text: "دون ملف"
                    }
                }
            }
        }
    }

    Component {
        id: reasonRow
        TR {
            id: rr
            readonly property var r: parent && parent.modelData ? parent.modelData : root.blank
            readonly property int i: parent ? parent.index : -1
            objectName: "lateRow" + i
            height: 54
            selected: root.panelOpen && root.m.currentId === r.id
            action: () => root.m.pickAt(i)
            Cols {
                anchors.fill: parent
                spec: root.spec
                alignment: Qt.AlignVCenter
                Column {
                    leftPadding: 12; rightPadding: 12
                    Text { width: parent.width - 24; textFormat: Text.PlainText; text: rr.r.fullName; color: C.ink; font: Font.plex(13, Font.DemiBold); elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft }
                    Small { width: parent.width - 24; text: rr.r.accountNo; elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft }
                }
                Item {
                    objectName: "lateReasonCell"
                    implicitHeight: 54
                    Column {
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 12; rightMargin: 12 }
                        spacing: 1
                        Text {
                            width: parent.width
                            textFormat: Text.PlainText
                            text: rr.r.hasReason ? rr.r.reasonLabel : "—"
                            color: rr.r.hasReason ? LateLook.reasonColor(rr.r.reasonKey) : C.muted
                            font: Font.plex(12.5, rr.r.hasReason ? Font.Bold : Font.Regular)
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                        Text {
                            visible: rr.r.hasReason
                            width: parent.width
                            textFormat: Text.PlainText
                            text: rr.r.reasonTitle
                            color: C.muted
                            font: Font.plex(11, Font.Regular)
                            // A narrow column takes a second line rather than cut a code short.
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    HoverHandler {
                        id: reasonHover
                        enabled: rr.r.hasReason
                        onHoveredChanged: hovered ? root.showTip(parent, rr.r.reasonTip) : root.hideTip(parent)
                    }
                    Component.onDestruction: root.hideTip(this)
                }
                Item {
                    implicitHeight: 54
                    Row {
                        objectName: "lateRecent"
                        visible: rr.r.recent.length > 0
                        anchors { left: parent.left; leftMargin: root.panelOpen ? 8 : 12; verticalCenter: parent.verticalCenter }
                        spacing: 3
                        // The last six months at most.
                        Repeater {
                            model: rr.r.recent
                            delegate: DedSquare {
                                required property string modelData
                                status: modelData
                                width: root.panelOpen ? 12 : 14
                                height: width
                                radius: 4
                            }
                        }
                    }
                    Text {
                        visible: rr.r.recent.length === 0
                        anchors { left: parent.left; leftMargin: root.panelOpen ? 8 : 12; verticalCenter: parent.verticalCenter }
                        textFormat: Text.PlainText
                        text: "—"
                        color: C.muted
                        font: Font.plex(13, Font.Regular)
                    }
                }
                TD { text: rr.r.overdue; weight: Font.Bold; color: C.late; trailing: true }
                TD {
                    text: rr.r.lastDeduction
                    color: rr.r.hasDeduction ? C.ink : C.muted
                    size: rr.r.hasDeduction ? 13 : 12.5
                    trailing: rr.r.hasDeduction
                }
                TD { visible: !root.panelOpen; text: rr.r.shop; color: C.ink2; size: 12.5 }
                Item {
                    implicitHeight: 54
                    StatusBadge {
                        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                        dot: true
                        status: rr.r.stage.length > 0 ? "blue" : "grey"
                        text: rr.r.stage.length > 0 ? rr.r.stage : "دون ملف"
                    }
                }
                Item {
                    implicitHeight: 54
                    IconButton {
                        objectName: rr.r.hasCase ? "lateRowCase" : "lateRowCall"
                        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                        kind: "link"
                        small: true
                        iconSize: 14
                        icon: rr.r.hasCase ? "folder-open" : "phone"
                        title: rr.r.hasCase ? "الملف" : "اتصال"
                        onClicked: rr.r.hasCase ? root.m.pickAt(rr.i) : root.m.callAt(rr.i)
                    }
                }
            }
        }
    }

    // The export's save panel.
    FileChooser { objectName: "lateChooser"; picker: ReconcilePicker { } }
}
