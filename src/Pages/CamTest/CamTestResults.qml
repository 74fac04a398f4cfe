import Teravo.UI
import QtQuick
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The results card's content: its header with the time of the last load and the count, the
// test clips (or what to do when there are none) and, while test clips are stored, the footer
// with the two-step delete of them all.
Item {
    id: root

    required property CamTestScreen s

    Row {
        id: header
        objectName: "resultsHeader"
        anchors { left: parent.left; leftMargin: 14; right: parent.right; rightMargin: 14; top: parent.top }
        height: 44
        spacing: 8
        Icon { anchors.verticalCenter: parent.verticalCenter; kind: "list-filter"; size: 17; color: C.muted; stroke: 1.8 }
        H3 { anchors.verticalCenter: parent.verticalCenter; text: "نتائج التجربة" }
        Small { objectName: "loadedAt"; anchors.verticalCenter: parent.verticalCenter; text: root.s.loadedText }
    }
    // The count, at the trailing end of the header.
    Box {
        objectName: "resultsBadge"
        visible: root.s.resultKeys.length > 0
        anchors { right: parent.right; rightMargin: 14; verticalCenter: header.verticalCenter }
        implicitWidth: badgeText.implicitWidth + 18
        implicitHeight: badgeText.implicitHeight + 4
        radius: height / 2
        fill: C.blue100
        Text {
            id: badgeText
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: root.s.resultsBadge
            color: C.primary
            font: Font.plex(11.5, Font.SemiBold)
        }
    }

    Divider1 { id: topLine; anchors { left: parent.left; right: parent.right; top: header.bottom } color: C.line }

    Flickable {
        id: list
        objectName: "resultsList"
        visible: root.s.resultKeys.length > 0
        anchors { left: parent.left; right: parent.right; top: topLine.bottom; bottom: footer.top }
        contentWidth: width
        contentHeight: rows.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AlwaysOn; visible: list.contentHeight > list.height }

        Column {
            id: rows
            x: 12
            y: 12
            width: list.width - 24
            spacing: 8
            Repeater {
                // The server's test clips, which it keeps few (the page deletes them all at once).
                model: root.s.resultKeys
                delegate: CamTestRow {
                    required property string modelData
                    required property int index
                    objectName: "resultRow" + index
                    width: rows.width
                    s: root.s
                    key: modelData
                }
            }
        }
    }

    Column {
        objectName: "resultsEmpty"
        visible: root.s.resultKeys.length === 0
        anchors { left: parent.left; right: parent.right; verticalCenter: list.verticalCenter; margins: 20 }
        spacing: 6
        Icon { anchors.horizontalCenter: parent.horizontalCenter; kind: "flask-conical"; size: 28; color: C.muted; stroke: 1.8 }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "لا توجد مقاطع تجربة بعد"
            color: C.ink
            font: Font.plex(13, Font.SemiBold)
            wrapMode: Text.Wrap
        }
        Small {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "اختر المكان والكاميرات والأوقات ثم «ابدأ التجربة»"
            wrapMode: Text.Wrap
        }
    }

    Item {
        id: footer
        objectName: "resultsFooter"
        visible: root.s.showFooter
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: visible ? footRow.implicitHeight + 21 : 0

        Divider1 { anchors { left: parent.left; right: parent.right; top: parent.top } color: C.line }
        FlowRow {
            id: footRow
            anchors { left: parent.left; leftMargin: 14; right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter; verticalCenterOffset: 0.5 }
            spacing: 8
            lineSpacing: 6
            centred: true
            Icon { kind: "trash-2"; size: 15; color: C.late; stroke: 1.8 }
            Text {
                objectName: "savedTests"
                textFormat: Text.PlainText
                text: root.s.savedTests
                color: C.ink
                font: Font.plex(12, Font.Regular)
            }
            TestBadge { objectName: "footBadge"; small: true }
            QButton {
                id: cancel
                objectName: "cancelDelete"
                visible: root.s.confirmDelete
                small: true
                onClicked: root.s.cancelDelete()
                Text { text: "إلغاء"; color: cancel.fg; font: cancel.font }
            }
            QButton {
                objectName: "deleteAll"
                kind: "danger"
                small: true
                enabled: !root.s.deletingAll
                onClicked: root.s.deleteAll()
                Text {
                    objectName: "deleteAllText"
                    textFormat: Text.PlainText
                    text: root.s.confirmDelete ? "تأكيد الحذف النهائي" : "حذف كل مقاطع التجربة"
                    color: C.late
                    font: Font.plex(12, root.s.confirmDelete ? Font.Bold : Font.SemiBold)
                }
            }
        }
    }
}
