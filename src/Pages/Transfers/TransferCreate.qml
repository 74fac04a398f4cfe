import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.UI

// The creation of a transfer: the two warehouses, the serial search and the note, the
// in-stock units of the sender to tick, and the footer with the count and the send button.
Card {
    id: panel

    required property var m

    radius: 14

    ColumnLayout {
        anchors { fill: parent; leftMargin: 18; rightMargin: 18; topMargin: 16; bottomMargin: 16 }
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10

            H3 { text: "تحويل جديد" }

            RowLayout {
                Layout.fillWidth: true
                spacing: 0
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    Small { text: "من مخزن" }
                    Combo {
                        objectName: "fromCombo"
                        Layout.fillWidth: true
                        stretch: true
                        options: panel.m.fromOptions
                        selection: panel.m.from
                        onEdited: (v) => panel.m.from = v
                    }
                }
                Icon {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 18
                    Layout.leftMargin: 14
                    Layout.rightMargin: 14
                    kind: "arrow-left"; size: 20; color: C.gold600; stroke: 1.8
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    Small { text: "إلى مخزن" }
                    Combo {
                        objectName: "toCombo"
                        Layout.fillWidth: true
                        stretch: true
                        options: panel.m.toOptions
                        selection: panel.m.to
                        onEdited: (v) => panel.m.to = v
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Field {
                    objectName: "unitSearch"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    placeholder: "ابحث برقم تسلسلي أو امسحه"
                    icon: "scan-line"
                    minHeight: 38
                    size: 13
                    fill: C.surface
                    text: panel.m.unitQuery
                    onEdited: (t) => panel.m.unitQuery = t
                }
                Field {
                    objectName: "noteField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    placeholder: "ملاحظة (اختيارية)"
                    minHeight: 38
                    size: 13
                    fill: C.surface
                    text: panel.m.note
                    onEdited: (t) => panel.m.note = t
                }
            }
        }

        ListView {
            objectName: "availableUnits"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 10
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            highlightFollowsCurrentItem: false
            model: panel.m.available
            QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AlwaysOn; visible: size < 1 }

            delegate: Item {
                id: unitRow
                required property var row
                required property int index
                objectName: "availableUnit" + index
                width: ListView.view.width
                height: Math.max(tick.implicitHeight, name.implicitHeight) + 12

                // The whole row answers one click; the tick box above it takes its own.
                KeyTap {
                    objectName: "unitRowArea"
                    anchors.fill: parent
                    onActivated: panel.m.toggle(unitRow.row.id)
                }
                Check {
                    id: tick
                    objectName: "unitTick"
                    anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
                    title: ""
                    on: unitRow.row.picked
                    onEdited: panel.m.toggle(unitRow.row.id)
                }
                Text {
                    id: name
                    objectName: "unitName"
                    anchors { left: tick.right; right: serial.left; leftMargin: 6; rightMargin: 6; verticalCenter: parent.verticalCenter }
                    textFormat: Text.PlainText
                    text: unitRow.row.itemName
                    color: C.ink
                    font: Font.plex(13, Font.Regular)
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                Small {
                    id: serial
                    // Clear of the scroll bar on that side.
                    anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                    text: unitRow.row.serial
                }
                Rectangle {
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                    height: 1
                    color: C.line2
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 12
            spacing: 8
            Text {
                objectName: "pickedCount"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: panel.m.pickedText
                color: C.ink
                font: Font.plex(13, Font.Bold)
                horizontalAlignment: Text.AlignLeft
            }
            QButton {
                id: closeButton
                objectName: "closeCreate"
                onClicked: panel.m.creating = false
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: "إلغاء"
                    color: closeButton.fg
                    font: closeButton.font
                }
            }
            IconButton {
                objectName: "sendTransfer"
                kind: "primary"
                icon: "arrow-left-right"
                iconSize: 15
                title: "إرسال التحويل"
                enabled: panel.m.pickedCount > 0 && !panel.m.sending
                onClicked: panel.m.send()
            }
        }
    }
}
