import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.UI

// The open transfer: its heading, the scan box while it can be received, and its lines.
Card {
    id: panel

    required property var m
    readonly property string spec: "2*,1.5*,1*"

    radius: 14

    ColumnLayout {
        anchors { fill: parent; leftMargin: 18; rightMargin: 18; topMargin: 16; bottomMargin: 16 }
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 0
                    Text {
                        objectName: "detailTitle"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: panel.m.detailTitle
                        color: C.ink
                        font: Font.plex(18, Font.Bold)
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    Small {
                        objectName: "detailSub"
                        Layout.fillWidth: true
                        text: panel.m.detailSub
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                StatusBadge {
                    Layout.alignment: Qt.AlignTop
                    status: panel.m.detailStatus
                    dot: true
                }
            }

            Item {
                objectName: "scanBox"
                visible: panel.m.canReceive
                // A transfer opened to receive puts the keyboard in its scan field, so that a
                // scanner's first scan lands there.
                readonly property string shownTransfer: visible ? panel.m.detailTitle : ""
                onShownTransferChanged: if (shownTransfer.length > 0) scanField.forceActiveFocus()
                Component.onCompleted: if (shownTransfer.length > 0) scanField.forceActiveFocus()
                Layout.fillWidth: true
                implicitHeight: scanColumn.implicitHeight + 20

                Box {
                    anchors.fill: parent
                    fill: C.blue50
                    radius: 10
                    stroke: C.blue200
                    strokeWidth: 1
                }
                Column {
                    id: scanColumn
                    anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                    spacing: 8
                    Text {
                        objectName: "scanText"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: panel.m.scanText
                        color: C.primary
                        font: Font.plex(13, Font.DemiBold)
                        horizontalAlignment: Text.AlignLeft
                    }
                    RowLayout {
                        width: parent.width
                        spacing: 8
                        Field {
                            id: scanField
                            objectName: "scanField"
                            Layout.fillWidth: true
                            placeholder: "الرقم التسلسلي"
                            minHeight: 38
                            size: 13
                            ltr: true
                            fill: C.surface
                            text: panel.m.scan
                            onEdited: (t) => panel.m.scan = t
                            onSubmit: panel.m.addScan()
                        }
                        QButton {
                            id: addButton
                            objectName: "addScan"
                            onClicked: panel.m.addScan()
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                textFormat: Text.PlainText
                                text: "إضافة"
                                color: addButton.fg
                                font: addButton.font
                            }
                        }
                        IconButton {
                            objectName: "receiveButton"
                            kind: "primary"
                            icon: "check-check"
                            iconSize: 15
                            title: "استلام"
                            enabled: !panel.m.receiving
                            onClicked: panel.m.receive()
                        }
                        QButton {
                            id: cancelButton
                            objectName: "cancelTransfer"
                            visible: panel.m.canCancel
                            enabled: !panel.m.cancelling
                            kind: "danger"
                            onClicked: panel.m.cancelTransfer()
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                textFormat: Text.PlainText
                                text: "إلغاء التحويل"
                                color: cancelButton.fg
                                font: cancelButton.font
                            }
                        }
                    }
                }
            }
        }

        TableHead {
            Layout.fillWidth: true
            Layout.topMargin: 12
            spec: panel.spec
            titles: ["الصنف", "الرقم التسلسلي", "الحالة"]
        }

        ListView {
            objectName: "detailLines"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            highlightFollowsCurrentItem: false
            model: panel.m.lines
            QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AlwaysOn; visible: size < 1 }

            delegate: TR {
                id: lineRow
                required property var row
                required property int index
                objectName: "line" + index
                width: ListView.view.width
                height: 40
                Cols {
                    anchors.fill: parent
                    spec: panel.spec
                    TD { text: lineRow.row.itemName }
                    TD { objectName: "lineSerial"; text: lineRow.row.serial; trailing: true }
                    Item {
                        implicitHeight: 40
                        StatusBadge {
                            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                            status: lineRow.row.status
                            dot: true
                        }
                    }
                }
            }
        }
    }
}
