import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The selected clip: its title and actions, the player box (with the transport row for a ready
// clip), who printed it and where, its size, who watched it, and the note on test clips.
ColumnLayout {
    id: root

    required property var m
    required property var p
    required property var clip

    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 3
            Item {
                Layout.fillWidth: true
                implicitHeight: titleRow.height
            Row {
                id: titleRow
                width: parent.width
                spacing: 8
                Text {
                    id: titleText
                    objectName: "detailTitle"
                    // Its one-line width, measured apart: a wrapping text's own implicit width
                    // follows its width.
                    width: Math.min(Math.ceil(titleLine.advanceWidth) + 1, titleRow.width - (badge.visible ? badge.width + titleRow.spacing : 0))
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    text: root.clip.title
                    color: C.ink
                    font: Font.plex(17, Font.Bold)
                }
                TextMetrics { id: titleLine; font: titleText.font; text: titleText.text }
                TestBadge { id: badge; anchors.verticalCenter: titleText.verticalCenter; visible: root.clip.isTest }
            }
            }
            Muted {
                objectName: "detailMeta"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                font: Font.plex(12.5, Font.Regular)
                text: root.clip.meta
            }
        }
        Row {
            Layout.alignment: Qt.AlignTop
            spacing: 8
            IconButton {
                objectName: "openInvoice"
                visible: root.clip.invoiceId.length > 0
                title: "فتح الفاتورة"; icon: "file-text"; iconSize: 16
                onClicked: root.m.openInvoiceOf(root.clip.invoiceId)
            }
            IconButton {
                objectName: "keepButton"
                visible: root.clip.keepShown
                enabled: root.clip.keepEnabled
                title: root.clip.keepTitle; icon: root.clip.keepIcon; iconSize: 16
                onClicked: root.m.toggleKeep()
            }
            IconButton {
                objectName: "downloadButton"
                enabled: root.clip.downloadEnabled
                title: "تحميل"; icon: "download"; iconSize: 16
                onClicked: root.m.download()
            }
            QButton {
                id: deleting
                objectName: "deleteButton"
                visible: root.clip.isTest
                enabled: root.clip.deleteEnabled
                kind: "danger"
                spacing: 7
                onClicked: root.m.deleteTest()
                Icon { anchors.verticalCenter: parent.verticalCenter; kind: "trash-2"; size: 16; color: C.late; stroke: 1.8 }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "حذف المقطع التجريبي"
                    color: C.late
                    font: deleting.font
                }
            }
        }
    }

    ClipPlayerBox {
        Layout.fillWidth: true
        Layout.preferredHeight: width * 9 / 16
        m: root.m
        p: root.p
        clip: root.clip
    }

    ClipControls {
        objectName: "clipControls"
        visible: root.clip.ready
        Layout.fillWidth: true
        m: root.m
        p: root.p
        clip: root.clip
    }

    // The four tiles share the row.
    Row {
        id: tiles
        Layout.fillWidth: true
        spacing: 10
        Repeater {
            model: root.clip.tiles
            Box {
                required property var modelData
                width: (tiles.width - tiles.spacing * 3) / 4
                implicitHeight: tile.implicitHeight + 20
                radius: 10
                fill: C.surface
                stroke: C.line
                strokeWidth: 1
                ColumnLayout {
                    id: tile
                    anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 14; rightMargin: 14; topMargin: 10 }
                    spacing: 4
                    Small { Layout.fillWidth: true; elide: Text.ElideRight; text: modelData.label }
                    Text {
                        objectName: "tileValue"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        text: modelData.value
                        color: C.ink
                        font: Font.plex(13.5, Font.Bold)
                    }
                }
            }
        }
    }

    Box {
        Layout.fillWidth: true
        implicitHeight: seenRow.implicitHeight + 20
        radius: 10
        fill: C.surface2
        stroke: C.line
        strokeWidth: 1
        RowLayout {
            id: seenRow
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 14; rightMargin: 14 }
            spacing: 6
            Icon { kind: "eye"; size: 14; color: C.muted; stroke: 1.8 }
            Text {
                textFormat: Text.PlainText
                text: "سجل المشاهدة:"
                color: C.ink2
                font: Font.plex(12.5, Font.SemiBold)
            }
            Text {
                objectName: "seenLog"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                // Its dates are never cut: a long log takes another line.
                wrapMode: Text.Wrap
                text: root.clip.seen
                color: C.ink
                font: Font.plex(12.5, Font.Regular)
            }
            Item { implicitWidth: 8 }
            Small { text: "كل مشاهدة أو تحميل يُسجَّل" }
        }
    }

    Box {
        objectName: "testNote"
        visible: root.clip.isTest
        Layout.fillWidth: true
        implicitHeight: testRow.implicitHeight + 18
        radius: 10
        fill: C.gold100
        stroke: "#EBCB78"
        strokeWidth: 1
        RowLayout {
            id: testRow
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 14; rightMargin: 14 }
            spacing: 8
            Icon { kind: "flask-conical"; size: 15; color: C.gold600; stroke: 1.8 }
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                text: "مقاطع التجربة ليست مقاطع بيع، وعند امتلاء التخزين تُحذف قبلها. احذفها من هنا، أو كلها دفعة واحدة من وضع التجربة."
                color: "#6B4F10"
                font: Font.plex(12.5, Font.Regular)
            }
        }
    }
}
