import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The invoice picker: received invoices to return from, searched as the user types; at most 12
// rows, made only as they come into sight.
Card {
    id: root
    objectName: "returnPicker"
    required property var m
    implicitHeight: box.implicitHeight + 32

    ColumnLayout {
        id: box
        anchors { fill: parent; leftMargin: 18; rightMargin: 18; topMargin: 16; bottomMargin: 16 }
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                spacing: 3
                H3 { textFormat: Text.PlainText; text: "من أي فاتورة يُرَدّ؟" }
                Small {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: "المردود يكون دائماً من فاتورة مستلمة: تخرج كل قطعة بالتكلفة التي دخلت بها."
                }
            }
            Item { Layout.fillWidth: true }
            QButton {
                id: closeButton
                objectName: "closePicker"
                visible: root.m.hasSource
                Layout.alignment: Qt.AlignTop
                small: true
                onClicked: root.m.closePicker()
                Text { textFormat: Text.PlainText; text: "إغلاق"; color: closeButton.fg; font: closeButton.font }
            }
        }
        Field {
            objectName: "pickSearch"
            Layout.fillWidth: true
            placeholder: "ابحث برقم الفاتورة أو رقم فاتورة المورد أو اسم المورد أو الصنف"
            text: root.m.pickQuery
            icon: "search"
            minHeight: 40
            size: 13
            onEdited: (t) => root.m.pickQuery = t
        }
        ListView {
            id: list
            objectName: "pickList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: contentHeight
            clip: true
            model: root.m.pickRows
            highlightFollowsCurrentItem: false
            boundsBehavior: Flickable.StopAtBounds
            QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }
            delegate: TR {
                id: row
                required property var modelData
                required property int index
                objectName: "pickRow" + index
                width: ListView.view.width
                height: 50
                action: () => root.m.pickAt(index)
                Divider1 { anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top; color: C.line2 }
                Cols {
                    anchors.fill: parent
                    spec: "1.1*,2*,1*,1.3*,1.2*"
                    alignment: Qt.AlignVCenter
                    Column {
                        leftPadding: 12; rightPadding: 12
                        spacing: 1
                        Text {
                            width: parent.width - 24
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            text: row.modelData.first
                            // At the leading edge whatever the first letter: a number is Latin.
                            horizontalAlignment: Text.AlignLeft
                            color: C.ink
                            font: Font.plex(13.5, Font.Bold)
                        }
                        Text {
                            width: parent.width - 24
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            text: row.modelData.ref
                            horizontalAlignment: Text.AlignLeft
                            color: C.muted
                            font: Font.plex(11.5, Font.Regular)
                        }
                    }
                    TD { text: row.modelData.supplier; weight: Font.DemiBold; size: 13.5 }
                    TD { text: row.modelData.date; size: 13.5 }
                    TD { text: row.modelData.warehouse; size: 13.5 }
                    TD { text: row.modelData.total; weight: Font.Bold; size: 13.5 }
                }
            }
        }
    }
}
