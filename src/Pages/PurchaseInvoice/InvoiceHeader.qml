import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The editor's header: the way back, the title with the draft's badge and number, the
// all-drafts button and print.
RowLayout {
    id: root
    required property var m
    required property var d
    spacing: 12

    ColumnLayout {
        Layout.alignment: Qt.AlignTop
        spacing: 4
        PBack {
            objectName: "purchaseBack"
            text: "المشتريات والموردون"
            onClicked: root.m.goBack()
        }
        RowLayout {
            spacing: 12
            H1 { textFormat: Text.PlainText; text: "فاتورة شراء" }
            StatusBadge {
                objectName: "draftBadge"
                status: "Pending"
                dot: true
                text: root.d && root.d.hasServerId ? "مسودة" : "جديدة"
            }
            Text {
                objectName: "draftNo"
                visible: root.d !== null && root.d.no.length > 0
                textFormat: Text.PlainText
                text: root.d ? root.d.no : ""
                color: C.muted
                font: Font.plex(11.5, Font.Regular)
            }
        }
    }
    Item { Layout.fillWidth: true }
    RowLayout {
        Layout.alignment: Qt.AlignTop
        spacing: 8
        QButton {
            id: pbtn3
            objectName: "allDrafts"
            onClicked: root.m.openDrafts()
            spacing: 7
            Icon { kind: "list-checks"; size: 15; color: C.ink; stroke: 1.8 }
            Text { textFormat: Text.PlainText; text: "كل المسودات"; color: pbtn3.fg; font: pbtn3.font }
            Text { objectName: "draftsCount"; textFormat: Text.PlainText; text: String(root.m.draftsCount); color: pbtn3.fg; font: Font.plex(13, Font.Bold) }
        }
        IconButton {
            id: pbtn4
            objectName: "printPurchase"
            title: "طباعة"
            icon: "printer"
            iconSize: 15
            onClicked: root.m.printIt()
        }
    }
}
