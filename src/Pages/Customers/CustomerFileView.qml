import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// One customer's file: breadcrumb, toast and error, then (once loaded) the header, the review
// banner, the payment form, and the tab card beside the rail of score and invoices.
Item {
    id: root

    required property var page
    readonly property var m: page
    readonly property bool loaded: m ? m.file !== undefined && m.file !== null : false

    Flickable {
        id: scroller
        objectName: "fileScroll"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 36
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Shown whenever the file is taller than the page, not only while it scrolls.
        QC.ScrollBar.vertical: QC.ScrollBar { objectName: "fileScrollBar"; policy: QC.ScrollBar.AlwaysOn; visible: size < 1 }

        ColumnLayout {
            id: column
            x: 24
            y: 16
            width: scroller.width - 48
            spacing: 14

            RowLayout {
                spacing: 6
                QButton {
                    objectName: "backButton"
                    visible: root.m.shell ? root.m.shell.canGoBack : false
                    kind: "link"
                    topPadding: 0; bottomPadding: 0; leadingPadding: 0; trailingPadding: 0
                    spacing: 4
                    onClicked: root.m.shell.back()
                    Icon { anchors.verticalCenter: parent.verticalCenter; kind: "chevron-right"; size: 13; color: C.muted; stroke: 1.8 }
                    Text { anchors.verticalCenter: parent.verticalCenter; text: "رجوع"; color: C.muted; font: Font.plex(12, Font.Regular) }
                }
                Small { text: "العملاء ‹ ملف العميل" }
            }

            Toast { objectName: "fileToast"; Layout.fillWidth: true; text: root.m.toast }
            ErrorBanner { objectName: "fileError"; inline: true; text: root.m.error }

            Busy { objectName: "fileBusy"; Layout.fillWidth: true; visible: !root.loaded && root.m.isBusy }

            FileHeader { objectName: "fileHeader"; visible: root.loaded; Layout.fillWidth: true; m: root.m }
            ReviewBanner {
                objectName: "reviewBanner"
                visible: root.loaded && root.m.review !== "Approved"
                Layout.fillWidth: true
                m: root.m
            }
            PaymentForm {
                objectName: "paymentForm"
                visible: root.loaded && root.m.paying
                Layout.fillWidth: true
                m: root.m
            }

            // The tab card, and beside it the rail; the videos tab takes the whole width.
            Cols {
                objectName: "fileBody"
                visible: root.loaded
                Layout.fillWidth: true
                spec: root.m.tab === "videos" ? "*" : "*,330"
                alignment: Qt.AlignTop

                Item {
                    implicitHeight: details.implicitHeight
                    FileDetails {
                        id: details
                        objectName: "fileDetails"
                        anchors { left: parent.left; right: parent.right; rightMargin: root.m.tab === "videos" ? 0 : 14 }
                        m: root.m
                    }
                }
                ColumnLayout {
                    objectName: "fileRail"
                    visible: root.m.tab !== "videos"
                    spacing: 14
                    ScoreCard { objectName: "scoreCard"; Layout.fillWidth: true; m: root.m }
                    // The deduction tips and note, on the deductions tab only.
                    Loader {
                        objectName: "deductionRailExtras"
                        Layout.fillWidth: true
                        active: root.m.tab === "deductions"
                        visible: active && item !== null && item.hasContent
                        sourceComponent: DeductionRailExtras { m: root.m.deductionsModel }
                    }
                    InvoicesCard { objectName: "invoicesCard"; Layout.fillWidth: true; m: root.m }
                }
            }
        }
    }
}
