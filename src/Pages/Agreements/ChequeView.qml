import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The cheque page: the header, the error line, then the form beside the figures and the
// proposed distribution; once saved, the saved cheque alone. The way back is «رجوع»: Escape,
// pressed to close a list, never leaves the page and what was typed on it.
Item {
    id: root

    required property var page
    readonly property var m: page
    readonly property bool narrow: column.width < 1000

    Flickable {
        id: scroller
        objectName: "chqScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }

        ColumnLayout {
            id: column
            x: 24
            y: 20
            width: scroller.width - 48
            spacing: 14

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                RowLayout {
                    spacing: 6
                    QButton {
                        id: backButton
                        objectName: "chqBack"
                        visible: root.m.canGoBack
                        kind: "link"
                        topPadding: 0; bottomPadding: 0; leadingPadding: 0; trailingPadding: 0
                        spacing: 4
                        onClicked: root.m.back()
                        Icon { kind: "chevron-right"; size: 13; color: C.muted; stroke: 1.8; anchors.verticalCenter: parent.verticalCenter }
                        Text { text: "رجوع"; textFormat: Text.PlainText; color: C.muted; font: Font.plex(12, Font.Regular) }
                    }
                    Small { text: "التحصيل ‹ الاتفاقيات ‹ تسجيل شيك" }
                }
                Text {
                    objectName: "chqTitle"
                    textFormat: Text.PlainText
                    text: "تسجيل شيك اتفاقية"
                    color: C.ink
                    font: Font.plex(22, Font.Bold)
                }
                Muted {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    size: 12.5
                    text: "الجهة تدفع أقساط كل عملائها بشيك واحد. يوزّعه النظام على الأقساط تلقائياً، وتراجعه قبل الحفظ."
                }
            }

            ErrorBanner {
                objectName: "chqError"
                Layout.fillWidth: true
                visible: shown
                inline: true
                text: root.m.error
            }

            ChequeSaved {
                visible: root.m.hasSaved
                Layout.fillWidth: true
                m: root.m
            }

            Cols {
                objectName: "chqWork"
                visible: !root.m.hasSaved
                Layout.fillWidth: true
                spec: "360,*"
                alignment: Qt.AlignTop

                Item {
                    implicitHeight: form.implicitHeight
                    ChequeForm {
                        id: form
                        // Mirrored anchors: the right margin is the card's trailing (left) side.
                        anchors { left: parent.left; right: parent.right; rightMargin: 16 }
                        m: root.m
                    }
                }
                ColumnLayout {
                    spacing: 14
                    ChequeKpis { Layout.fillWidth: true; m: root.m }
                    Item {
                        id: wideSlot
                        Layout.fillWidth: true
                        visible: !root.narrow
                        implicitHeight: root.narrow ? 0 : distribution.implicitHeight
                    }
                }
            }
            // A narrow window has no room for the distribution's figures beside the form: it
            // goes under both, across the page.
            Item {
                id: narrowSlot
                Layout.fillWidth: true
                visible: root.narrow && !root.m.hasSaved
                implicitHeight: root.narrow ? distribution.implicitHeight : 0
            }
        }
    }

    ChequeDistribution {
        id: distribution
        parent: root.narrow ? narrowSlot : wideSlot
        width: parent ? parent.width : 0
        m: root.m
    }

    FileChooser {
        objectName: "chqChooser"
        picker: StatementPicker { }
    }
}
