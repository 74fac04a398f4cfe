import Teravo.UI
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Teravo.UI

// The postal-account statement of a "Ccp" sale: its files, each to open or remove, and a
// zone that takes dropped files (the kit's allowed kinds) or opens the picker.
DropArea {
    id: drop

    required property var m

    implicitHeight: card.implicitHeight
    onFiles: (urls) => drop.m.files.addStatementFiles(urls)

    Card {
        id: card
        width: drop.width
        radius: 14
        topPadding: 16
        bottomPadding: 16
        leadingPadding: 20
        trailingPadding: 20

        ColumnLayout {
            width: parent.width
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Box {
                    implicitWidth: 36
                    implicitHeight: 36
                    radius: 10
                    fill: C.blue50
                    Icon { anchors.centerIn: parent; kind: "landmark"; size: 18; color: C.primary; stroke: 1.8 }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    H3 {
                        objectName: "statementTitle"
                        text: drop.m.files.statementRequired ? "كشف الحساب البريدي لآخر 3 أشهر *"
                                                       : "كشف الحساب البريدي لآخر 3 أشهر (اختياري لهذا المحل)"
                    }
                    Small {
                        Layout.fillWidth: true
                        text: "يُطلب في تقسيط CCP فقط · ملف PDF واحد أو صور الأشهر الثلاثة"
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                StatusBadge {
                    objectName: "statementBadge"
                    status: drop.m.files.statementBadge
                    text: drop.m.files.statementState
                }
            }

            Stack {
                id: statementFiles
                Layout.fillWidth: true
                visible: statementFilesRep.count > 0
                spacing: 10
                // The files of one salary statement: a few pages at most.
                Repeater {
                    id: statementFilesRep
                    model: drop.m.files.statement
                    Item {
                        id: fileRow
                        required property var modelData
                        required property int index
                        objectName: "statementFile_" + index
                        implicitHeight: fileLine.implicitHeight + 16
                        Box { anchors.fill: parent; fill: C.surface2; radius: 10; stroke: C.line; strokeWidth: 1 }
                        RowLayout {
                            id: fileLine
                            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                                      leftMargin: 12; rightMargin: 12 }
                            spacing: 0
                            Icon { kind: fileRow.modelData.icon; size: 16; color: C.primary; stroke: 1.8 }
                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.leftMargin: 10
                                Layout.rightMargin: 10
                                spacing: 1
                                Text {
                                    textFormat: Text.PlainText
                                    objectName: "statementName"
                                    Layout.fillWidth: true
                                    text: fileRow.modelData.name
                                    color: C.ink
                                    font: Font.plex(13, Font.DemiBold)
                                    maximumLineCount: 1
                                    elide: Text.ElideMiddle
                                    horizontalAlignment: Text.AlignLeft
                                }
                                Small {
                                    objectName: "statementMeta"
                                    text: fileRow.modelData.meta
                                }
                            }
                            TextButton {
                                objectName: "statementOpen"
                                Layout.rightMargin: 6
                                kind: "normal"
                                small: true
                                // Opening runs as the page's busy work (a download for an uploaded file).
                                enabled: !drop.m.isBusy
                                text: "عرض"
                                onClicked: drop.m.files.openStatement(fileRow.modelData.id)
                            }
                            QButton {
                                id: removeFile
                                objectName: "statementRemove"
                                kind: "link"
                                // Removing an uploaded file is a request: one at a time.
                                enabled: !drop.m.isBusy
                                topPadding: 4; bottomPadding: 4; leadingPadding: 4; trailingPadding: 4
                                onClicked: drop.m.files.removeStatement(fileRow.modelData.id)
                                Icon { kind: "x"; size: 16; color: C.muted; stroke: 1.8 }
                                Tip {
                                    shown: removeFile.hovered
                                    text: "حذف من الطلب"
                                }
                            }
                        }
                    }
                }
            }

            DropZone {
                Layout.fillWidth: true
                hovering: drop.hovering
                m: drop.m
            }
        }
    }
}
