import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import QtQuick.Templates as T
import Teravo.UI

// The customers of one action list in a sheet over the page: a paged table (a row opens the
// customer's file), the export to CSV and the close button. Open while `list` holds a list.
Item {
    id: root

    property var list: null
    // The amount column is wider than the others' share would make it: no amount loses a digit.
    readonly property string spec: "1.6*,0.9*,1*,0.8*,1.1*,1.4*"
    signal dismissed()

    onListChanged: {
        if (list)
            sheet.open()
        else
            sheet.close()
    }

    T.Popup {
        id: sheet
        objectName: "actionSheet"
        Sheet.marked: true
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(880, parent ? parent.width - 40 : 880)
        height: Math.min(620, parent ? parent.height - 40 : 620)
        modal: true
        focus: true
        padding: 0
        closePolicy: T.Popup.CloseOnEscape
        onClosed: if (root.list) root.dismissed()

        T.Overlay.modal: Rectangle { color: "#66050F26" }
        background: Box { radius: 14; fill: C.bg }

        contentItem: Item {
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true

            ColumnLayout {
                anchors { fill: parent; margins: 22 }
                spacing: 12
                visible: root.list !== null

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    IconBox {
                        kind: root.list ? root.list.look.icon : ""
                        fg: root.list ? C[root.list.look.fg] : C.primary
                        bg: root.list ? C[root.list.look.bg] : C.blue50
                        size: 38; icon: 18; radius: 9
                    }
                    ColumnLayout {
                        spacing: 1
                        H2 { objectName: "sheetTitle"; text: root.list ? root.list.title : "" }
                        Small { objectName: "sheetSubtitle"; text: root.list ? root.list.subtitle : "" }
                    }
                    Item { Layout.fillWidth: true }
                    IconButton {
                        objectName: "sheetExport"
                        title: "تصدير CSV"
                        icon: "download"
                        iconSize: 16
                        enabled: root.list ? root.list.canExport : false
                        onClicked: root.list.exportCsv()
                    }
                    SquareButton {
                        objectName: "sheetClose"
                        icon: "x"
                        help: "إغلاق"
                        onClicked: sheet.close()
                    }
                }
                Text {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: root.list ? root.list.detail : ""
                    wrapMode: Text.Wrap
                    color: C.ink2
                    font: Font.plex(12.5, Font.Regular)
                }
                Toast { objectName: "sheetToast"; Layout.fillWidth: true; text: root.list ? root.list.toast : "" }
                ErrorBanner { objectName: "sheetError"; Layout.fillWidth: true; inline: true; text: root.list ? root.list.error : "" }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Box { anchors.fill: parent; radius: 12; fill: C.surface }
                    ColumnLayout {
                        anchors { fill: parent; margins: 1 }
                        spacing: 0
                        TableHead {
                            Layout.fillWidth: true
                            spec: root.spec
                            titles: ["العميل", "رقم الحساب", "الحساب البريدي", "المرجع", "المبلغ", "ملاحظة"]
                        }
                        ListView {
                            id: rows
                            objectName: "sheetRows"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            highlightFollowsCurrentItem: false
                            model: root.list ? root.list.rows : []
                            QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }
                            delegate: TR {
                                id: row
                                required property var modelData
                                width: ListView.view.width
                                implicitHeight: 40
                                action: () => root.list.open(row.modelData.index)
                                Cols {
                                    anchors.fill: parent
                                    spec: root.spec
                                    alignment: Qt.AlignVCenter
                                    TD { text: row.modelData.fullName; weight: Font.DemiBold; size: 12.5 }
                                    TD { text: row.modelData.accountNo; size: 12.5 }
                                    TD { text: row.modelData.deductionAccountNumber; size: 12.5 }
                                    TD { text: row.modelData.reference; size: 12.5 }
                                    TD { text: row.modelData.amount; weight: Font.DemiBold; size: 12.5 }
                                    TD { text: row.modelData.note; color: C.ink2; size: 12 }
                                }
                            }
                            EmptyNote {
                                anchors.centerIn: parent
                                visible: rows.count === 0 && root.list !== null && !root.list.isBusy
                                text: "لا أحد في هذه القائمة."
                            }
                        }
                    }
                    Box { anchors.fill: parent; radius: 12; stroke: C.line; strokeWidth: 1 }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Spinner { visible: root.list !== null && root.list.isBusy; size: 14 }
                    Small { text: "الضغط على سطر يفتح ملف العميل" }
                    Item { Layout.fillWidth: true }
                    Small { objectName: "sheetPageText"; text: root.list ? root.list.pageText : "" }
                    SquareButton { objectName: "sheetPrev"; icon: "chevron-right"; help: "السابق"; onClicked: root.list.prev() }
                    SquareButton { objectName: "sheetNext"; icon: "chevron-left"; help: "التالي"; onClicked: root.list.next() }
                }
            }
        }
    }
}
