import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The review of one count task: the header with its title and actions, the seven figures with
// the line filter, and the lines table with the barcodes no item matched and the footer's
// closing actions; the approval and cancel confirmations over the page.
Item {
    id: view
    objectName: "countReviewView"

    required property var page
    readonly property var m: page
    // Each column keeps room for its title and its figures, the note for the disagreement chip
    // beside "إعادة عدّ"; below their sum the table scrolls sideways rather than cut one.
    readonly property string spec: "1.7*>180,0.75*>130,1.05*>100,1.25*>170,1.25*>170,0.85*>96,0.85*>76,1.3*>200"
    readonly property real tableMinWidth: 180 + 130 + 100 + 170 + 170 + 96 + 76 + 200

    FileChooser { picker: PagePicker { } }

    ColumnLayout {
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 20; bottomMargin: 20 }
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            spacing: 12

            ColumnLayout {
                Layout.alignment: Qt.AlignBottom
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 0
                Small { text: "الجرد ‹ نتائج للمراجعة" }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    FitText {
                        objectName: "reviewTitle"
                        font: Font.plex(22, Font.Bold)
                        color: C.ink
                        text: view.m.title
                    }
                    StatusBadge {
                        id: status
                        objectName: "reviewStatus"
                        visible: view.m.hasReview && !view.m.isOpen
                        status: view.m.statusKey
                        text: view.m.statusLabel
                        dot: true
                    }
                    Item { Layout.fillWidth: true }
                }
                // Its width comes from the header, never from its text: a wrapped text that set
                // the layout's width would change its own height at every pass.
                Muted {
                    objectName: "reviewSubtitle"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    size: 12.5
                    text: view.m.subtitle
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignBottom
                spacing: 8
                TextButton {
                    objectName: "cancelCount"
                    kind: "link"
                    visible: view.m.hasReview && view.m.isOpen
                    text: "إلغاء الجرد"
                    textColor: C.late
                    onClicked: view.m.confirmCancel = true
                }
                IconButton {
                    objectName: "exportCount"
                    title: "تصدير Excel"
                    icon: "file-spreadsheet"
                    iconSize: 16
                    enabled: view.m.hasReview
                    onClicked: view.m.exportCsv()
                }
            }
        }

        Toast {
            objectName: "reviewToast"
            Layout.fillWidth: true
            Layout.bottomMargin: visible ? 12 : 0
            text: view.m.toast
        }

        ErrorBanner {
            objectName: "reviewError"
            Layout.fillWidth: true
            Layout.bottomMargin: visible ? 12 : 0
            inline: true
            text: view.m.error
        }

        Busy {
            objectName: "reviewBusy"
            Layout.fillWidth: true
            Layout.margins: 40
            visible: !view.m.hasReview && view.m.isBusy
        }

        // The figures wrap onto a second line in a narrow window rather than cut a number.
        RowLayout {
            objectName: "reviewFigures"
            visible: view.m.hasReview
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            spacing: 8

            FlowRow {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 8
                lineSpacing: 8
                // Seven figures, always.
                Repeater {
                    model: view.m.stats
                    ReviewStat {
                        required property var modelData
                        tile: modelData
                    }
                }
            }
            Segmented {
                objectName: "reviewFilter"
                Layout.alignment: Qt.AlignBottom
                items: view.m.filterItems
                selection: view.m.filter
                onEdited: (k) => view.m.filter = k
            }
        }

        Card {
            objectName: "reviewTable"
            visible: view.m.hasReview
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 14

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                SideScroll {
                    id: sideways
                    objectName: "reviewTableScroll"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    least: view.tableMinWidth

                    ColumnLayout {
                        width: parent.width
                        height: parent.height
                        spacing: 0

                        TableHead {
                            Layout.fillWidth: true
                            spec: view.spec
                            titles: ["الصنف", "في النظام وقت العدّ", "حركة بعد العدّ", "العدّ الأول", "العدّ الثاني", "المعتمد", "الفرق", "ملاحظة"]
                        }

                        ListView {
                            id: list
                            objectName: "reviewLines"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            highlightFollowsCurrentItem: false
                            model: view.m.rows
                            QC.ScrollBar.vertical: linesBar

                            delegate: ReviewLine {
                                m: view.m
                                spec: view.spec
                            }
                        }
                    }
                }

                ReviewFooter {
                    objectName: "reviewFooter"
                    Layout.fillWidth: true
                    m: view.m
                }
            }
            // The lines' scroll bar stands at the card's edge, outside the sideways scroll, so
            // that it stays in sight however far the table is scrolled.
            QC.ScrollBar {
                id: linesBar
                objectName: "reviewLinesBar"
                orientation: Qt.Vertical
                policy: QC.ScrollBar.AlwaysOn
                visible: size < 1
                x: view.LayoutMirroring.enabled ? 0 : parent.width - width
                y: sideways.y + list.y
                height: list.height
            }
        }

        Item {
            Layout.fillHeight: true
            visible: !view.m.hasReview
        }
    }

    CountConfirm {
        objectName: "approveConfirm"
        up: view.m.hasReview && view.m.confirmApprove
        title: "اعتماد الجرد وتسوية المخزون؟"
        message: "يُسوّى المخزون بالكميات المعتمدة، وتُسجَّل الوحدات المفقودة. لا يمكن التراجع عن الاعتماد."
        confirmText: "اعتماد"
        confirmKind: "normal"
        busy: view.m.isBusy
        onConfirmed: view.m.approve()
        onDismissed: view.m.confirmApprove = false
    }

    CountConfirm {
        objectName: "cancelConfirm"
        up: view.m.hasReview && view.m.confirmCancel
        title: "إلغاء هذا الجرد؟"
        message: "تُغلق المهمة في هواتف العمال، ولا يُسوّى المخزون."
        confirmText: "إلغاء الجرد"
        confirmKind: "danger"
        busy: view.m.isBusy
        onConfirmed: view.m.cancelTask()
        onDismissed: view.m.confirmCancel = false
    }
}
