import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The agreements page: the header with its actions, the success and error lines, then the list
// of agreements over the sale settings, and beside them the editor panel once it is open.
Item {
    id: root

    required property var page
    readonly property var m: page
    // The list's columns, shared by its head and its rows: each figure keeps the room of its
    // title, its figures and its badge; the name and the shops take what is left, and give way
    // first (down to 100 and 80); beside the editor, in a small window, the list scrolls sideways.
    readonly property string spec: "1.45*>100,0.95*>80,110,150,130,110"
    readonly property real least: 100 + 80 + 110 + 150 + 130 + 110

    Flickable {
        id: scroller
        objectName: "agrScroll"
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

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                ColumnLayout {
                    Layout.alignment: Qt.AlignBottom
                    Layout.fillWidth: true
                    spacing: 2
                    Small { text: "التحصيل ‹ الاتفاقيات" }
                    H1 { objectName: "agrTitle"; text: "الاتفاقيات" }
                    Muted {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        size: 12.5
                        text: "اتفاقيات التقسيط مع البلديات والمديريات والمؤسسات: أين تُتاح، ومن يدفع."
                    }
                }
                Item { Layout.minimumWidth: 12 }
                RowLayout {
                    Layout.alignment: Qt.AlignBottom
                    spacing: 10
                    IconButton {
                        objectName: "agrCheque"
                        visible: root.m.canCheque
                        title: "تسجيل شيك اتفاقية"
                        icon: "receipt"
                        iconSize: 16
                        onClicked: root.m.openCheque()
                    }
                    IconButton {
                        objectName: "agrNew"
                        visible: root.m.canEdit
                        kind: "primary"
                        title: "اتفاقية جديدة"
                        icon: "plus"
                        iconSize: 16
                        onClicked: root.m.newAgreement()
                    }
                }
            }

            Toast {
                objectName: "agrToast"
                Layout.fillWidth: true
                visible: shown
                text: root.m.toast
            }
            ErrorBanner {
                objectName: "agrError"
                Layout.fillWidth: true
                visible: shown
                inline: true
                text: root.m.error
            }

            Cols {
                objectName: "agrWork"
                Layout.fillWidth: true
                spec: root.m.showPanel ? "*,400" : "*"
                alignment: Qt.AlignTop

                Item {
                    implicitHeight: first.implicitHeight
                    ColumnLayout {
                        id: first
                        // Mirrored anchors: the right margin is the column's trailing (left) side.
                        anchors { left: parent.left; right: parent.right; rightMargin: root.m.showPanel ? 16 : 0 }
                        spacing: 14

                        Card {
                            objectName: "agrListCard"
                            Layout.fillWidth: true
                            ColumnLayout {
                                width: parent.width
                                spacing: 0
                                SideScroll {
                                    objectName: "agrListScroll"
                                    Layout.fillWidth: true
                                    Layout.preferredHeight: table.implicitHeight + (contentWidth > width ? 12 : 0)
                                    least: root.least
                                    ColumnLayout {
                                        id: table
                                        width: parent.width
                                        spacing: 0
                                        TableHead {
                                            Layout.fillWidth: true
                                            spec: root.spec
                                            titles: ["الاتفاقية", "متاحة في", "عملاء نشطون", "المستحق هذا الشهر", "آخر شيك", "الحالة"]
                                        }
                                        EmptyNote {
                                            objectName: "agrEmpty"
                                            Layout.fillWidth: true
                                            visible: root.m.showEmpty
                                            icon: "handshake"
                                            text: "لا توجد اتفاقيات بعد. أضف أول اتفاقية من «اتفاقية جديدة»."
                                        }
                                        PageList {
                                            objectName: "agrList"
                                            Layout.fillWidth: true
                                            rowHeight: 70
                                            // Rows made as they come into sight, each from
                                            // the model's texts for it (its `row`).
                                            model: root.m.rowList
                                            delegate: AgrRow {
                                                required property int index
                                                objectName: "agrRow" + index
                                                width: ListView.view.width
                                                spec: root.spec
                                                selected: root.m.editing && root.m.hasEditingId && root.m.editingId === row.id
                                                onClicked: root.m.rowClicked(index)
                                            }
                                        }
                                    }
                                }
                                // The rows' backgrounds end at the card's rounded corners.
                                Item { Layout.fillWidth: true; implicitHeight: 8 }
                            }
                        }

                        AgrSettings {
                            Layout.fillWidth: true
                            m: root.m
                        }
                    }
                }

                AgrPanel {
                    visible: root.m.showPanel
                    m: root.m
                }
            }
        }
    }
}
