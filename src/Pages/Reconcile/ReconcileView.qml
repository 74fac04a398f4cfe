import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The reconciliation page: header with the report and approval, the month strip, the notes,
// the import and link panels when open, then the month's cards (or the first-upload card, or a
// spinner). The action list opens in a sheet over the page.
Item {
    id: root

    required property var page
    readonly property var m: page
    readonly property bool sideActions: m.actionCards.length > 0 && column.width >= 1000

    Flickable {
        id: scroller
        objectName: "recScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        QC.ScrollBar.vertical: QC.ScrollBar { }

        NumberAnimation {
            id: scrollTo
            target: scroller
            property: "contentY"
            duration: 200
            easing.type: Easing.OutQuad
        }

        ColumnLayout {
            id: column
            x: 24
            y: 20
            width: scroller.width - 48
            spacing: 14

            // --- header ---
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                ColumnLayout {
                    Layout.alignment: Qt.AlignBottom
                    Layout.fillWidth: true
                    spacing: 0
                    Small { text: "التحصيل ‹ الاقتطاع والمطابقة" }
                    H1 { objectName: "recTitle"; text: "الاقتطاع والمطابقة" }
                    Muted {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        size: 12.5
                        text: "ملف البريد يُرفع كما يصل (TXT). البرنامج يتعرّف على الحساب ويقرأ نتيجة كل أمر، ويطابقها مع الأقساط المستحقة."
                    }
                }
                Item { Layout.minimumWidth: 12 }
                IconButton {
                    id: reportButton
                    objectName: "recReport"
                    Layout.alignment: Qt.AlignBottom
                    visible: root.m.hasData && root.m.status !== "Empty"
                    title: "تقرير الشهر"
                    icon: "download"
                    iconSize: 16
                    onClicked: root.m.report()
                    Tip {
                        shown: reportButton.hovered
                        text: "ملف Excel: أرقام الشهر، الملفات، كل الأسطر حسب النتيجة، وقوائم الإجراءات"
                        wait: 600
                    }
                }
                IconButton {
                    id: approveButton
                    objectName: "recApprove"
                    Layout.alignment: Qt.AlignBottom
                    visible: root.m.hasData
                    enabled: root.m.canApprove
                    // A long month name ends in an ellipsis rather than widen the page; the
                    // word and the icon stay.
                    Layout.fillWidth: true
                    Layout.minimumWidth: Math.min(implicitWidth, approveLeast)
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    readonly property real approveLeast: Col.widest(["اعتماد سبتمبر"], font, leadingPadding + trailingPadding + iconSize + spacing)
                    kind: "primary"
                    title: "اعتماد " + root.m.label
                    icon: "check-check"
                    iconSize: 16
                    onClicked: root.m.approve()
                    Tip {
                        shown: approveButton.hovered && root.m.status === "Approved"
                        text: "الشهر معتمد"
                        wait: 600
                    }
                }
            }

            // --- month strip ---
            RowLayout {
                id: strip
                objectName: "recStrip"
                Layout.fillWidth: true
                // With the month's data, whose last upload takes its room: the chips that fit are
                // known from the first frame.
                visible: root.m.hasMonths && (root.m.hasData || !root.m.isBusy)
                spacing: 6

                // One line: as many of the eight recent months as the width holds are chips, newest
                // first (with room for the chosen one's year), and the months before them go to
                // the menu.
                readonly property font chipFont: Font.plex(12.5, Font.DemiBold)
                readonly property real yearLeast: Col.widest(["2026"], Font.plex(11, Font.DemiBold), 12 + 6)
                // Measured on the column, which the strip fills: never on the strip's own width,
                // which follows its chips until the column lays it out.
                readonly property real room: column.width - Col.widest(["أشهر سابقة", "سبتمبر 2026"], chipFont, 22) - 6
                                             - (nextChip.visible ? nextChip.implicitWidth + 6 : 0)
                                             - lastUploadText.shown - 12 - yearLeast
                readonly property int fit: {
                    const captions = Lists.own(root.m.recentCaptions)
                    let used = 0
                    let n = 0
                    for (; n < captions.length; ++n) {
                        used += Col.widest([captions[n]], chipFont, 22 + 7 + 6) + 6
                        if (used > room)
                            break
                    }
                    return Math.max(1, n)
                }
                // Set at once, in the same layout pass, so the first frame that shows the strip
                // already has its final chips.
                onFitChanged: root.m.stripSize = fit
                Component.onCompleted: root.m.stripSize = fit

                // A window narrower still wraps the chips onto a second line rather than cut them.
                FlowRow {
                    Layout.fillWidth: true
                    spacing: 6
                    lineSpacing: 6
                    MonthMenu { m: root.m; visible: root.m.olderMonths.length > 0 }
                    // At most eight chips: the older months are in the menu.
                    Repeater {
                        model: root.m.chips
                        delegate: MonthChip {
                            required property var modelData
                            // Picking a month gives the chips again: the keyboard stays on it.
                            readonly property string rowKey: modelData.month
                            chip: modelData
                            onClicked: root.m.select(modelData.month)
                        }
                    }
                    NextMonthChip {
                        id: nextChip
                        visible: root.m.nextMonth.length > 0
                        enabled: !root.m.uploading
                        caption: root.m.nextMonthCaption
                        tip: root.m.nextMonthTip
                        onClicked: root.m.chooseFiles()
                    }
                }
                // The upload's time whole, and who uploaded it in at most a third of the strip:
                // a longer name ends in an ellipsis.
                Text {
                    id: lastUploadText
                    objectName: "recLastUpload"
                    readonly property real least: Col.widest(["آخر رفع: 00/00/0000 00:00 · "], font, 2)
                    readonly property real shown: Math.min(Math.ceil(implicitWidth), Math.max(least, column.width / 3))
                    Layout.preferredWidth: shown
                    elide: Text.ElideRight
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 6
                    textFormat: Text.PlainText
                    text: root.m.lastUpload
                    color: C.muted
                    font: Font.plex(12, Font.Regular)
                    maximumLineCount: 1
                }
            }

            Toast { objectName: "recToast"; Layout.fillWidth: true; text: root.m.toast }
            ErrorBanner { objectName: "recError"; Layout.fillWidth: true; inline: true; text: root.m.error }

            ImportPanel {
                objectName: "recImport"
                Layout.fillWidth: true
                visible: root.m.importing
                i: root.m.importer
                onClose: root.m.importing = false
            }

            LinkPanel {
                id: linkPanel
                objectName: "recLink"
                Layout.fillWidth: true
                visible: root.m.linkOpen
                m: root.m
            }

            // --- the month's content ---
            Card {
                objectName: "recEmpty"
                Layout.fillWidth: true
                visible: !root.m.hasMonths && !root.m.isBusy
                implicitHeight: emptyColumn.implicitHeight + 36
                ColumnLayout {
                    id: emptyColumn
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 18 }
                    spacing: 12
                    H3 { text: "لم تُرفع ملفات البريد بعد" }
                    Muted {
                        Layout.fillWidth: true
                        size: 12.5
                        wrapMode: Text.Wrap
                        text: "ارفع ملفات «رزلطة» الشهرية كما تصل من البريد (ملف TXT لكل حساب بريدي للشركة)."
                    }
                    RecDropZone { Layout.fillWidth: true; Layout.preferredHeight: 120; m: root.m }
                    TextLink {
                        objectName: "recEmptyImport"
                        kind: "link"
                        small: true
                        topPadding: 0; bottomPadding: 0; leadingPadding: 0; trailingPadding: 0
                        onClicked: root.m.importing = true
                        text: "ملف بصيغة أخرى (Excel/CSV)؟ الاستيراد بربط الأعمدة"
                    }
                }
            }

            Busy {
                objectName: "recBusy"
                Layout.alignment: Qt.AlignHCenter
                visible: root.m.hasMonths && !root.m.hasData && root.m.isBusy
            }

            // The actions card stands beside the other cards, or below them where the page is
            // too narrow for the lines table to keep every digit beside it.
            Cols {
                objectName: "recCards"
                Layout.fillWidth: true
                visible: root.m.hasData
                spec: root.sideActions ? "*,360" : "*"
                alignment: Qt.AlignTop
                implicitHeight: Math.max(mainCards.implicitHeight, sideCard.visible ? sideCard.implicitHeight : 0)

                ColumnLayout {
                    id: mainCards
                    spacing: 16
                    FilesCard {
                        Layout.fillWidth: true
                        Layout.rightMargin: root.sideActions ? 16 : 0
                        m: root.m
                    }
                    RecLinesCard {
                        Layout.fillWidth: true
                        Layout.rightMargin: root.sideActions ? 16 : 0
                        m: root.m
                    }
                }
                ActionsCard {
                    id: sideCard
                    visible: root.sideActions
                    m: root.m
                }
            }
            ActionsCard {
                objectName: "actionsCardBelow"
                Layout.fillWidth: true
                Layout.preferredWidth: column.width
                Layout.maximumWidth: column.width
                visible: root.m.hasData && root.m.actionCards.length > 0 && !root.sideActions
                m: root.m
            }
        }
    }

    // Opening the link panel brings it to the top of the view; closing it does not scroll.
    Connections {
        target: root.m
        function onChanged() { linkWatch.key = root.m.linkKey }
    }
    QtObject {
        id: linkWatch
        property string key: ""
        onKeyChanged: if (key.length > 0) linkScroll.restart()
    }
    // Once the column has laid the panel out.
    Timer {
        id: linkScroll
        interval: 30
        onTriggered: {
            const y = linkPanel.mapToItem(column, 0, 0).y + column.y
            scrollTo.stop()
            scrollTo.to = Math.max(0, Math.min(y, scroller.contentHeight - scroller.height))
            scrollTo.start()
        }
    }

    ActionSheet {
        list: root.m.actionList
        onDismissed: root.m.closeActionList()
    }

    FileChooser { objectName: "recChooser"; picker: ReconcilePicker { } }
}
