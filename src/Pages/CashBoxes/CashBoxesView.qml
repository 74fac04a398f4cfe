import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The cash boxes page: the header with the way to the vouchers, the error line, the four
// figures, and below them the box cards beside the picked box's movements.
Item {
    id: view
    objectName: "cashBoxesView"

    required property var page
    readonly property var m: page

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
                Small { text: "المالية ‹ الصناديق" }
                H1 { objectName: "cashTitle"; text: "الصناديق والحسابات" }
                Muted {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    size: 12.5
                    text: "رصيد كل صندوق بعملته، من السندات المعتمدة فقط. الصناديق الأجنبية تُعرض أيضاً بما يعادلها بالدينار."
                }
            }
            IconButton {
                objectName: "openVouchers"
                Layout.alignment: Qt.AlignBottom
                kind: "primary"
                icon: "receipt"
                iconSize: 16
                title: "السندات"
                onClicked: view.m.openVouchers()
            }
        }

        VouchersErrorText {
            objectName: "cashError"
            Layout.fillWidth: true
            Layout.bottomMargin: visible ? 12 : 0
            text: view.m.error
        }

        Cols {
            objectName: "kpis"
            Layout.fillWidth: true
            Layout.preferredHeight: 104
            Layout.bottomMargin: 14
            spec: "1.4*,*,*,*"
            alignment: Qt.AlignTop

            Margin {
                implicitHeight: 104
                trailingMargin: 6
                GradientRect {
                    anchors.fill: parent
                    gradient: C.heroGradient
                    radius: 14
                    ColumnLayout {
                        anchors { fill: parent; leftMargin: 18; rightMargin: 18; topMargin: 14; bottomMargin: 14 }
                        spacing: 0
                        Text {
                            textFormat: Text.PlainText
                            text: "مجموع السيولة بالدينار"
                            color: "#A7B5D0"
                            font: Font.plex(12, Font.Regular)
                        }
                        Text {
                            objectName: "cashTotal"
                            Layout.topMargin: 4
                            textFormat: Text.PlainText
                            text: view.m.total
                            color: "white"
                            font: Font.plex(28, Font.Bold)
                        }
                        Text {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: "كل الصناديق والحسابات البريدية والبنكية"
                            color: "#D6DEEC"
                            elide: Text.ElideRight
                            font: Font.plex(11.5, Font.Regular)
                        }
                        Item { Layout.fillHeight: true }
                    }
                }
            }
            Repeater {
                // Three tiles, fixed.
                model: [
                    { name: "cashReceipts", label: "المقبوض هذا الشهر", value: view.m.receipts, dot: C.ok, note: "" },
                    { name: "cashPayments", label: "المصروف هذا الشهر", value: view.m.payments, dot: C.primary, note: "" },
                    { name: "cashPending", label: "بانتظار الاعتماد", value: view.m.pendingCount, dot: C.part, note: view.m.pending }
                ]
                Margin {
                    required property var modelData
                    required property int index
                    implicitHeight: 104
                    leadingMargin: 6
                    trailingMargin: index < 2 ? 6 : 0
                    Card {
                        anchors.fill: parent
                        ColumnLayout {
                            anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 14; bottomMargin: 14 }
                            spacing: 0
                            RowLayout {
                                spacing: 7
                                Dot { size: 9; color: modelData.dot }
                                Muted { size: 12.5; text: modelData.label }
                            }
                            Text {
                                objectName: modelData.name
                                Layout.topMargin: 6
                                textFormat: Text.PlainText
                                text: modelData.value
                                color: C.ink
                                font: Font.plex(22, Font.Bold)
                            }
                            Small {
                                objectName: modelData.name + "Note"
                                visible: modelData.note.length > 0
                                text: modelData.note
                            }
                            Item { Layout.fillHeight: true }
                        }
                    }
                }
            }
        }

        Cols {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spec: "1.15*,*"
            alignment: Qt.AlignTop

            Margin {
                trailingMargin: 10
                // No height of its own: the cell takes the row's whole height.
                implicitHeight: 0
                Flickable {
                    anchors.fill: parent
                    id: boxesScroll
                    objectName: "boxesScroll"
                    clip: true
                    contentHeight: flow.height
                    boundsBehavior: Flickable.StopAtBounds
                    QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }
                    CashBoxesFlow {
                        id: flow
                        objectName: "boxesFlow"
                        width: boxesScroll.width
                        height: implicitHeight
                        // One card per box of the company: a short list.
                        Repeater {
                            model: view.m.cards
                            CashBoxesCard {
                                required property var modelData
                                required property int index
                                objectName: "boxCard" + index
                                c: modelData
                                selected: modelData.id === view.m.selectedId
                                onClicked: view.m.pickAt(index)
                            }
                        }
                    }
                }
            }

            Item {
                implicitHeight: 0
                Card {
                    objectName: "movementsCard"
                    anchors.fill: parent
                    visible: view.m.hasSelected
                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 0
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.leftMargin: 16; Layout.rightMargin: 16
                            Layout.topMargin: 14; Layout.bottomMargin: 10
                            spacing: 0
                            H3 { objectName: "movementsTitle"; Layout.fillWidth: true; elide: Text.ElideRight; text: view.m.selectedTitle }
                            Small { objectName: "movementsSub"; Layout.fillWidth: true; elide: Text.ElideRight; text: view.m.selectedSub }
                        }
                        ListView {
                            objectName: "movementsList"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            clip: true
                            highlightFollowsCurrentItem: false
                            boundsBehavior: Flickable.StopAtBounds
                            model: view.m.movementRows
                            QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }
                            delegate: CashBoxesMovement {
                                required property var modelData
                                required property int index
                                objectName: "movement" + index
                                width: ListView.view.width
                                r: modelData
                            }
                        }
                    }
                }
            }
        }
    }
}
