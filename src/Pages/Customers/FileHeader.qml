import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The file's header card: avatar, name and badges, the contact facts, the actions the user may
// take, the account figures at the trailing edge, and the post's refusal-reason banner under it.
Card {
    id: root

    required property var m
    readonly property var h: m.header

    leadingPadding: 20; trailingPadding: 20; topPadding: 18; bottomPadding: 18

    ColumnLayout {
        width: parent.width
        spacing: 16

        RowLayout {
            objectName: "headerTop"
            Layout.fillWidth: true
            spacing: 0

            GradientRect {
                objectName: "fileAvatar"
                Layout.alignment: Qt.AlignTop
                implicitWidth: 62; implicitHeight: 62
                radius: 18
                gradient: C.avatarGradient
                Text {
                    textFormat: Text.PlainText
                    objectName: "fileInitials"
                    anchors.centerIn: parent
                    text: root.h.initials
                    color: "white"
                    font: Font.plex(22, Font.Bold)
                }
            }

            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                Layout.leftMargin: 18; Layout.rightMargin: 18
                spacing: 0

                // The badges follow the name, and go onto the next line when the header is narrow.
                FlowRow {
                    id: nameRow
                    Layout.fillWidth: true
                    // Its width comes from the header, never from the name: a name as wide as the
                    // row would otherwise widen the row it is measured against.
                    Layout.preferredWidth: 0
                    spacing: 10
                    lineSpacing: 6
                    centred: true
                    // As wide as the name, and no wider than the row.
                    Item {
                        implicitWidth: Math.min(fileName.implicitWidth, nameRow.width)
                        implicitHeight: fileName.implicitHeight
                        Text {
                            id: fileName
                            textFormat: Text.PlainText
                            objectName: "fileName"
                            anchors.fill: parent
                            clip: true
                            text: root.h.name
                            color: C.ink
                            font: Font.plex(20, Font.Bold)
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    // Each badge goes onto the next line by itself when the row has no room
                    // for it, and gives way only to the row's own width: a status is never
                    // squeezed for the badges after it.
                    StatusBadge {
                        objectName: "fileStatus"
                        maximumWidth: nameRow.width
                        status: root.h.status
                        text: root.h.statusLabel.length > 0 ? root.h.statusLabel : undefined
                        dot: true
                    }
                    AwaitBadge {
                        id: awaitBadge
                        objectName: "fileAwaitBadge"
                        visible: root.m.awaiting > 0
                        text: "بانتظار نتيجة البريد"
                        size: 11.5
                    }
                    StatusBadge {
                        id: groupBadge
                        objectName: "fileGroup"
                        maximumWidth: nameRow.width
                        visible: root.h.group.length > 0
                        status: "blue"
                        text: root.h.group
                    }
                }

                FlowRow {
                    id: metaRow
                    objectName: "fileMeta"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    spacing: 16
                    lineSpacing: 4
                    // The file's fixed facts (account, employer, area, phone...), one each.
                    Repeater {
                        model: root.h.meta
                        Row {
                            required property var modelData
                            required property int index
                            objectName: "fileMeta" + index
                            spacing: 6
                            Icon {
                                anchors.verticalCenter: parent.verticalCenter
                                kind: parent.modelData.icon; size: 14; color: C.muted; stroke: 1.8
                            }
                            // A fact from the server gives way to the row's width.
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(implicitWidth, Math.max(0, metaRow.width - 20))
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                text: parent.modelData.text
                                color: parent.modelData.bold ? C.ink : C.ink2
                                font: Font.plex(13, parent.modelData.bold ? Font.Bold : Font.Regular)
                            }
                        }
                    }
                }

                // Wraps onto a second line in a narrow window rather than push the figures out.
                FlowRow {
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    spacing: 8
                    lineSpacing: 8
                    IconButton {
                        objectName: "newSaleButton"
                        visible: root.m.canSell
                        kind: "primary"; icon: "plus"; iconSize: 16; title: "بيع جديد"
                        onClicked: root.m.newSale()
                    }
                    IconButton {
                        objectName: "payButton"
                        visible: root.m.canPay
                        icon: "hand-coins"; iconSize: 16; title: "تسجيل دفعة"
                        onClicked: root.m.startPayment()
                    }
                    IconButton {
                        objectName: "statementButton"
                        visible: root.m.canPrint
                        icon: "printer"; iconSize: 16; title: "كشف حساب"
                        onClicked: root.m.printDoc("statement", root.m.customerId)
                    }
                    IconButton {
                        objectName: "afterSaleButton"
                        visible: root.m.canAfterSale
                        icon: "refresh-cw"; iconSize: 16; title: "عملية ما بعد البيع"
                        onClicked: root.m.openAfterSale()
                    }
                    // The follow-up of a late customer, refusal reason or not: the late page
                    // focused on this customer, with or without a case opened at once.
                    IconButton {
                        objectName: "followCallButton"
                        visible: root.m.canFollowUp
                        icon: "phone"; iconSize: 16; title: "اتصال"
                        onClicked: root.m.followUp(false)
                    }
                    IconButton {
                        objectName: "followCaseButton"
                        visible: root.m.canFollowUp
                        icon: "folder-plus"; iconSize: 16; title: "فتح ملف متابعة"
                        onClicked: root.m.followUp(true)
                    }
                }
            }

            Item { Layout.fillWidth: true; Layout.minimumWidth: 0 }

            // The figures, each a column; their lines run the panel's full height.
            Item {
                objectName: "figures"
                Layout.alignment: Qt.AlignTop
                implicitWidth: figureRow.implicitWidth
                implicitHeight: figureRow.implicitHeight
                // The kit's row reads its children afresh at each pass, so a new list of
                // figures never leaves it laying out the old ones.
                Cols {
                    id: figureRow
                    anchors.fill: parent
                    alignment: Qt.AlignTop
                    // The file's few headline figures, a fixed set the model builds.
                    Repeater {
                        model: root.m.figureList
                        Item {
                            id: figure
                            required property var modelData
                            required property int index
                            implicitWidth: divider.width + card.implicitWidth
                            implicitHeight: card.implicitHeight
                            Rectangle {
                                id: divider
                                anchors.left: parent.left
                                visible: figure.index > 0
                                width: visible ? 1 : 0
                                height: figureRow.height
                                color: C.line
                            }
                            FileFigure {
                                id: card
                                objectName: "figure" + figure.index
                                anchors.left: divider.right
                                height: figureRow.height
                                f: figure.modelData
                            }
                        }
                    }
                }
                Box {
                    anchors.fill: parent
                    radius: 12
                    stroke: C.line
                    strokeWidth: 1
                }
            }
        }

        // The post's refusal reason; it takes no room without one.
        DeductionReasonBanner {
            objectName: "reasonBanner"
            Layout.fillWidth: true
            m: root.m.deductionsModel
            canFollowUp: root.m.canFollowUp
            onCall: root.m.followUp(false)
            onOpenCase: root.m.followUp(true)
        }
    }
}
