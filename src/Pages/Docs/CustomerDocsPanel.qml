import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The documents tab of a customer file: one slot per required document with its files, the
// smart reading and, for a user who may approve, the management's decision. Everything is read
// from the documents model; the panel keeps no state of its own.
Item {
    id: root

    required property var m

    implicitHeight: col.implicitHeight + 14 + 18

    ColumnLayout {
        id: col
        anchors { left: parent.left; right: parent.right; top: parent.top
                  topMargin: 14; leftMargin: 18; rightMargin: 18 }
        spacing: 14

        Toast { objectName: "docsToast"; text: root.m.toast; answers: root.m.answered }
        ErrorBanner { objectName: "docsError"; Layout.fillWidth: true; inline: true; text: root.m.error; answers: root.m.answered }

        Box {
            objectName: "docsUploading"
            Layout.fillWidth: true
            visible: root.m.uploadingLabel.length > 0
            implicitHeight: upRow.implicitHeight + 18
            radius: 10
            fill: C.blue50
            RowLayout {
                id: upRow
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                          leftMargin: 12; rightMargin: 12 }
                spacing: 10
                Spinner { size: 14; color: C.primary; visible: parent.parent.visible }
                Text {
                    textFormat: Text.PlainText
                    objectName: "docsUploadingText"
                    text: root.m.uploadingLabel
                    color: C.primary
                    font: Font.plex(13, Font.Regular)
                }
                Item { Layout.fillWidth: true }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            // The title and its hint give way to the count and its bar, which keep their width.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                H3 { text: "وثائق الملف"; Layout.fillWidth: true; elide: Text.ElideRight }
                Small {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: "صور واضحة (JPG أو PNG) أو PDF. يمكن إضافة أكثر من ملف لكل وثيقة."
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "docsDone"
                Layout.minimumWidth: implicitWidth
                text: "مكتملة " + root.m.doneText
                color: C.ink
                font: Font.plex(13, Font.SemiBold)
            }
            Bar {
                objectName: "docsDoneBar"
                Layout.fillWidth: false
                Layout.preferredWidth: 110
                implicitWidth: 110
                implicitHeight: 7
                value: root.m.donePercent
                fg: C.ok
                bg: C.line2
            }
        }

        RowLayout {
            objectName: "docsDragHint"
            visible: root.m.canEdit
            Layout.topMargin: -4
            Layout.bottomMargin: -4
            spacing: 6
            Icon { kind: "upload"; size: 13; color: C.muted; stroke: 1.8 }
            Small { text: "يمكنك سحب الملفات من جهازك وإفلاتها مباشرة على الوثيقة المناسبة" }
        }

        Column {
            id: grid
            objectName: "docsSlots"
            Layout.fillWidth: true
            spacing: 10
            readonly property var slots: root.m.slotList
            // Bounded: one line of two cards per pair of the documents the company requires,
            // a handful.
            Repeater {
                model: Math.ceil(grid.slots.length / 2)
                Item {
                    id: line
                    required property int index
                    readonly property var first: grid.slots[index * 2]
                    readonly property var second: index * 2 + 1 < grid.slots.length ? grid.slots[index * 2 + 1] : null
                    width: grid.width
                    // Both cells take the height of the taller one.
                    height: Math.max(a.implicitHeight, b.visible ? b.implicitHeight : 0)
                    SlotCard {
                        id: a
                        objectName: "docsSlot" + line.index * 2
                        m: root.m
                        req: line.first || ({})
                        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
                        width: (parent.width - 10) / 2
                    }
                    SlotCard {
                        id: b
                        objectName: "docsSlot" + (line.index * 2 + 1)
                        visible: line.second !== null
                        m: root.m
                        req: line.second || ({})
                        anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
                        width: (parent.width - 10) / 2
                    }
                }
            }
        }

        ReadingCard { Layout.fillWidth: true; m: root.m }

        DecisionBox {
            objectName: "docsDecision"
            Layout.fillWidth: true
            visible: root.m.showDecision
            m: root.m
        }

        Small {
            objectName: "docsApproved"
            visible: root.m.review === "Approved" && root.m.reviewMeta.length > 0
            text: "اعتُمد الملف · " + root.m.reviewMeta
        }
    }

    FileChooser { picker: DocumentPicker { } }
}
