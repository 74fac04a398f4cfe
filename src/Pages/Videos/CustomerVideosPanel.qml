import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The customer file's videos tab: the clip cards and the store's usage beside the selected
// clip's detail. It loads when first shown, and pauses the player when it leaves the screen
// (another tab, the file left); the clip stays loaded.
Item {
    id: root

    required property var m
    readonly property var p: root.m.player

    implicitHeight: column.implicitHeight + 16 + 18

    Component.onCompleted: root.m.shown()
    Component.onDestruction: root.m.hidden()

    // Moves the keyboard (and the selection) to the card `step` away from the one at `index`.
    function moveFrom(index, step) {
        const next = index + step
        if (next < 0 || next >= cards.count)
            return
        root.m.selectId(root.m.cards[next].id)
        cards.itemAt(next).forceActiveFocus()
    }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 16; leftMargin: 18; rightMargin: 18 }
        spacing: 12

        Toast { objectName: "videosToast"; text: root.m.toast }
        ErrorBanner { objectName: "videosError"; inline: true; text: root.m.error }

        ColumnLayout {
            objectName: "videosEmpty"
            visible: root.m.empty
            Layout.fillWidth: true
            Layout.margins: 40
            spacing: 10
            Icon { Layout.alignment: Qt.AlignHCenter; kind: "video"; size: 34; color: C.muted; stroke: 1.8 }
            H3 { Layout.alignment: Qt.AlignHCenter; text: "لا توجد مقاطع لهذا العميل" }
            Muted {
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font: Font.plex(12.5, Font.Regular)
                text: "يُلتقط المقطع تلقائياً عند طباعة ورقة العميل في محل ضُبط فيه جهاز التسجيل."
            }
        }

        RowLayout {
            objectName: "videosColumns"
            visible: !root.m.empty
            Layout.fillWidth: true
            spacing: 0

            ColumnLayout {
                objectName: "clipList"
                Layout.preferredWidth: 380
                Layout.maximumWidth: 380
                Layout.alignment: Qt.AlignTop
                spacing: 10

                // The caption stands at the trailing edge by its anchor, at its own width: it
                // changes its text when the clips arrive, and a row layout that had placed it
                // before its first pass kept the old, narrower width for it, the new text
                // spilling out of the column.
                Item {
                    Layout.fillWidth: true
                    implicitHeight: Math.max(listTitle.implicitHeight, listNote.implicitHeight)
                    H3 {
                        id: listTitle
                        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                        text: "مقاطع هذا العميل"
                    }
                    Small {
                        id: listNote
                        objectName: "listNote"
                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                        width: Math.min(implicitWidth, Math.max(0, parent.width - listTitle.implicitWidth - 8))
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: root.m.listNote
                    }
                }

                // One card per clip of this customer: a clip is made per printed paper, so the
                // list stays short.
                Column {
                    Layout.fillWidth: true
                    spacing: 10
                    Repeater {
                        id: cards
                        model: root.m.cards
                        ClipCard {
                            required property var modelData
                            required property int index
                            width: parent.width
                            card: modelData
                            onPicked: root.m.selectId(modelData.id)
                            onRetried: root.m.retryId(modelData.id)
                            onStep: (step) => root.moveFrom(index, step)
                        }
                    }
                }

                Box {
                    Layout.fillWidth: true
                    implicitHeight: noteRow.implicitHeight + 24
                    radius: 12
                    fill: C.blue50
                    stroke: C.blue100
                    strokeWidth: 1
                    RowLayout {
                        id: noteRow
                        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 14; rightMargin: 14; topMargin: 12 }
                        spacing: 8
                        Icon { Layout.alignment: Qt.AlignTop; Layout.topMargin: 2; kind: "info"; size: 15; color: C.primary; stroke: 1.8 }
                        Text {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            font: Font.plex(12.5, Font.Regular)
                            color: C.ink2
                            text: "يُلتقط المقطع تلقائياً عند طباعة ورقة العميل: دقيقة قبل الطباعة وأربع دقائق بعدها، من الكاميرا الأساسية للمحل."
                        }
                    }
                }

                ClipStorageCard {
                    objectName: "storageCard"
                    Layout.fillWidth: true
                    visible: root.m.storageCard.sentence !== undefined
                    card: root.m.storageCard
                }
            }

            Rectangle {
                Layout.fillHeight: true
                Layout.leftMargin: 18
                Layout.rightMargin: 18
                implicitWidth: 1
                color: C.line
            }

            Loader {
                objectName: "clipDetail"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                active: root.m.detail.id !== undefined
                Layout.preferredHeight: item ? item.implicitHeight : 0
                sourceComponent: ClipDetail { m: root.m; p: root.p; clip: root.m.detail }
            }
            Item { Layout.fillWidth: true; visible: root.m.detail.id === undefined }
        }
    }

    FileChooser { picker: PagePicker { } }
}
