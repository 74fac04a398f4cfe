import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The transfers page: the header with the new-transfer button, the success and error lines,
// the list card filtered by status, and beside it the creation panel, the open transfer with
// its scan box, or nothing.
Item {
    id: view
    objectName: "transfersView"

    required property var page
    readonly property var m: page

    ColumnLayout {
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 20; bottomMargin: 20 }
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            spacing: 12

            // Takes what the controls leave; the note wraps rather than pushing them out.
            ColumnLayout {
                Layout.alignment: Qt.AlignBottom
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 0
                Small { text: "المخزون ‹ التحويلات" }
                H1 { objectName: "transfersTitle"; text: "التحويلات بين المحلات" }
                Muted { Layout.fillWidth: true; wrapMode: Text.Wrap; size: 12.5; text: "القطع المرسلة تبقى «في الطريق» حتى يمسح المحل المستلم أرقامها. لا تضيع قطعة بين محلين." }
            }
            IconButton {
                objectName: "newTransfer"
                Layout.alignment: Qt.AlignBottom
                kind: "primary"
                icon: "plus"
                iconSize: 16
                title: "تحويل جديد"
                onClicked: view.m.startCreate()
            }
        }

        Toast {
            objectName: "transfersToast"
            Layout.fillWidth: true
            Layout.bottomMargin: visible ? 12 : 0
            text: view.m.toast
        }

        ErrorBanner {
            objectName: "transfersError"
            Layout.fillWidth: true
            Layout.bottomMargin: visible ? 12 : 0
            inline: true
            text: view.m.error
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 12

            Card {
                objectName: "transfersList"
                Layout.preferredWidth: 380
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignTop

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0

                    Segmented {
                        objectName: "statusSwitch"
                        Layout.margins: 12
                        items: view.m.filterItems
                        selection: view.m.filter
                        onEdited: (k) => view.m.filter = k
                    }

                    Item {
                        Layout.fillWidth: true
                        Layout.fillHeight: true

                        Muted {
                            objectName: "transfersEmpty"
                            anchors { top: parent.top; topMargin: 30; horizontalCenter: parent.horizontalCenter }
                            size: 12.5
                            visible: view.m.isEmpty
                            text: "لا توجد تحويلات هنا"
                        }

                        ListView {
                            objectName: "transferRows"
                            anchors.fill: parent
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            highlightFollowsCurrentItem: false
                            model: view.m.rows
                            QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AlwaysOn; visible: size < 1 }

                            delegate: Rectangle {
                                id: item
                                required property var row
                                required property int index
                                objectName: "transferRow" + index
                                width: ListView.view.width
                                height: lines.implicitHeight + 20
                                color: row.open ? C.blue50 : "transparent"

                                Rectangle {
                                    anchors { left: parent.left; right: parent.right; top: parent.top }
                                    height: 1
                                    color: C.line2
                                }
                                KeyTap {
                                    anchors.fill: parent
                                    onActivated: view.m.selectRow(item.index)
                                }
                                Column {
                                    id: lines
                                    anchors { left: parent.left; right: parent.right; leftMargin: 14; rightMargin: 14; verticalCenter: parent.verticalCenter }
                                    spacing: 3
                                    Item {
                                        width: parent.width
                                        height: Math.max(title.implicitHeight, badge.implicitHeight)
                                        Text {
                                            id: title
                                            objectName: "transferTitle"
                                            anchors { left: parent.left; right: badge.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                                            textFormat: Text.PlainText
                                            text: item.row.title
                                            color: C.ink
                                            font: Font.plex(13, Font.Bold)
                                            elide: Text.ElideRight
                                            horizontalAlignment: Text.AlignLeft
                                        }
                                        StatusBadge {
                                            id: badge
                                            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                            status: item.row.status
                                            dot: true
                                        }
                                    }
                                    Text {
                                        width: parent.width
                                        textFormat: Text.PlainText
                                        text: item.row.summary
                                        color: C.ink2
                                        font: Font.plex(12, Font.Regular)
                                        maximumLineCount: 1
                                        elide: Text.ElideRight
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                    Small {
                                        objectName: "transferMeta"
                                        width: parent.width
                                        text: item.row.metaShown
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // Opened, the panel takes the keyboard; Escape closes it, as "إلغاء" does.
            FormScope {
                objectName: "createPanel"
                visible: view.m.creating
                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitWidth: createPanel.implicitWidth
                implicitHeight: createPanel.implicitHeight
                onCancel: view.m.creating = false
                TransferCreate {
                    id: createPanel
                    anchors.fill: parent
                    m: view.m
                }
            }
            TransferDetail {
                objectName: "detailPanel"
                visible: !view.m.creating && view.m.hasDetail
                m: view.m
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
            Item {
                visible: !view.m.creating && !view.m.hasDetail
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
        }
    }
}
