import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// One barcode a worker scanned that matches no item: the barcode, the quantity, who and when,
// the worker's note, and the photo when one was taken.
Rectangle {
    id: root

    property var row: ({})

    signal photo()

    implicitHeight: line.implicitHeight + 8 + (row.last ? 16 : 0)
    color: C.surface2

    RowLayout {
        id: line
        anchors { left: parent.left; right: parent.right; leftMargin: 16; rightMargin: 16; top: parent.top; topMargin: 4 }
        spacing: 10

        FitText {
            objectName: "barcode"
            text: root.row.barcode
            color: C.ink
            font: Font.plex(12.5, Font.Bold)
            LayoutMirroring.enabled: false
        }
        Text {
            textFormat: Text.PlainText
            text: root.row.qty
            color: C.ink2
            font: Font.plex(12.5, Font.Regular)
        }
        FitText {
            objectName: "barcodeMeta"
            text: root.row.meta
            color: C.muted
            font: Font.plex(11.5, Font.Regular)
        }
        Text {
            visible: text.length > 0
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            textFormat: Text.PlainText
            text: root.row.note
            color: C.ink2
            font: Font.plex(12, Font.Regular)
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        Item { Layout.fillWidth: true; visible: String(root.row.note).length === 0 }
        QButton {
            id: photoButton
            objectName: "barcodePhoto"
            visible: root.row.hasPhoto === true
            kind: "link"
            leadingPadding: 0
            trailingPadding: 0
            topPadding: 0
            bottomPadding: 0
            spacing: 4
            onClicked: root.photo()
            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "image"; size: 13; stroke: 1.8; color: C.primary }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: "الصورة"
                color: photoButton.fg
                font: Font.plex(12, Font.Regular)
            }
        }
    }
}
