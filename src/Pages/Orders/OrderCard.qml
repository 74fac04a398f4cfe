import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.UI

// One order: the document tile, the customer, status and goods with the order's chips, the
// amount and plan, the actions the user may take, and for a pending order with a proposed
// discount the box where the manager accepts or refuses it. Texts come from OrdersModel.cardOf.
Card {
    id: root

    required property var m
    required property var o
    required property int index
    readonly property string choice: m.choices[o.id] || ""

    radius: 14

    // Stacked by bindings rather than a Column: a Column learns its height only when it is next
    // laid out, and a list placing a new card reads the height at once, so it would take every
    // card for empty and make dozens of them to fill its first screen.
    Item {
        width: parent.width
        implicitHeight: head.implicitHeight + discount.implicitHeight

        Item {
            id: head
            width: parent.width
            implicitHeight: line.implicitHeight + 28
            height: implicitHeight

            RowLayout {
                id: line
                anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 18; rightMargin: 18; topMargin: 14 }
                spacing: 0

                Box {
                    objectName: "orderTile"
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 42; implicitHeight: 42
                    radius: 12
                    fill: C.blue100
                    Icon { anchors.centerIn: parent; kind: "file-text"; size: 18; color: C.primary; stroke: 1.8 }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    Layout.leftMargin: 14; Layout.rightMargin: 14
                    spacing: 0

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        // The name takes the width the row gives the button, no more: it
                        // gives way (elides) before the badge and the number, and never runs
                        // out of its button over the document tile. Its need is rounded up:
                        // the layout places items on whole pixels, and a width a fraction
                        // short of the text's would cut its last letters.
                        QButton {
                            id: customerLink
                            readonly property real need: Math.ceil(customerName.implicitWidth)
                            objectName: "orderCustomer"
                            kind: "link"
                            topPadding: 0; bottomPadding: 0; leadingPadding: 0; trailingPadding: 0
                            Layout.fillWidth: true
                            Layout.minimumWidth: Math.min(need, 40)
                            Layout.preferredWidth: need
                            Layout.maximumWidth: need
                            onClicked: root.m.openCustomer(root.index)
                            Text {
                                id: customerName
                                objectName: "orderCustomerName"
                                textFormat: Text.PlainText
                                width: customerLink.width
                                text: root.o.customer
                                color: C.ink
                                font: Font.plex(14, Font.Bold)
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                        // Its text is the server's for a status the page does not know.
                        StatusBadge {
                            id: badge
                            objectName: "orderBadge"
                            maximumWidth: 200
                            Layout.maximumWidth: maximumWidth
                            status: root.o.badge
                            text: root.o.badgeText === undefined || root.o.badgeText === null ? undefined : root.o.badgeText
                            dot: true
                        }
                        // The number takes what the name leaves, its text at the leading side
                        // beside the badge: no spacer after it holds room back from the name.
                        Small {
                            id: number
                            objectName: "orderNo"
                            Layout.fillWidth: true
                            Layout.minimumWidth: Math.min(implicitWidth, 140)
                            Layout.preferredWidth: Math.min(implicitWidth, 140)
                            text: root.o.no
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            horizontalAlignment: Text.AlignLeft
                        }
                    }

                    Text {
                        textFormat: Text.PlainText
                        objectName: "orderItems"
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        text: root.o.items
                        color: C.ink2
                        font: Font.plex(13, Font.Regular)
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    Small {
                        objectName: "orderMeta"
                        Layout.fillWidth: true
                        Layout.topMargin: 2
                        text: root.o.meta
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }

                    // A chip longer than the line elides within it.
                    FlowRow {
                        id: chips
                        objectName: "orderChips"
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        spacing: 8
                        lineSpacing: 6

                        Item {
                            id: statement
                            objectName: "orderStatement"
                            readonly property bool canOpen: root.o.statementFiles > 0
                            visible: root.o.showStatement
                            enabled: canOpen
                            implicitWidth: statementBadge.implicitWidth
                            implicitHeight: statementBadge.implicitHeight
                            StatusBadge {
                                id: statementBadge
                                maximumWidth: chips.width
                                status: root.o.statementStatus
                                text: root.o.statementText
                                dot: true
                            }
                            KeyTap {
                                objectName: "statementOpen"
                                anchors.fill: parent
                                enabled: statement.canOpen
                                hoverEnabled: statement.canOpen
                                onActivated: root.m.openStatementAt(root.index)
                            }
                            HoverHandler { id: statementHover; enabled: statement.canOpen }
                            Tip {
                                shown: statement.canOpen && statementHover.hovered
                                text: "فتح كشف الحساب"
                                wait: 500
                            }
                        }
                        OrderChip {
                            objectName: "chipPlan"
                            maximumWidth: chips.width
                            visible: root.o.planLabel.length > 0
                            icon: root.o.planIcon; text: root.o.planLabel
                            fg: C.primary; bg: C.blue100
                        }
                        OrderChip {
                            objectName: "chipReferral"
                            maximumWidth: chips.width
                            visible: root.o.referral.length > 0
                            icon: root.o.referralIcon; text: root.o.referral
                            fg: C.ink2; bg: C.idleBg
                        }
                        OrderChip {
                            objectName: "chipDecided"
                            maximumWidth: chips.width
                            visible: root.o.decided.length > 0
                            icon: "badge-percent"; text: root.o.decided
                            fg: root.o.decidedAccepted ? C.ok : C.muted
                            bg: root.o.decidedAccepted ? C.okBg : C.idleBg
                        }
                        OrderChip {
                            objectName: "chipRecent"
                            maximumWidth: chips.width
                            visible: root.o.recentSale.length > 0
                            icon: "history"; text: root.o.recentSale
                            fg: C.part; bg: C.partBg
                            help: root.o.recentSaleHelp
                        }
                    }
                }

                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.leftMargin: 18; Layout.rightMargin: 18
                    spacing: 0
                    Text {
                        textFormat: Text.PlainText
                        objectName: "orderAmount"
                        Layout.alignment: Qt.AlignRight
                        text: root.o.amount
                        color: C.ink
                        font: Font.plex(18, Font.Bold)
                    }
                    Small {
                        objectName: "orderPlan"
                        Layout.alignment: Qt.AlignRight
                        text: root.o.plan
                    }
                }

                IconButton {
                    objectName: "orderComplete"
                    Layout.alignment: Qt.AlignTop
                    visible: root.o.draft
                    kind: "primary"
                    title: "إكمال الطلب"
                    icon: "chevron-left"
                    iconSize: 15
                    iconAfter: true
                    onClicked: root.m.completeDraft(root.index)
                }

                Row {
                    Layout.alignment: Qt.AlignTop
                    visible: root.o.pending && root.m.canApprove
                    spacing: 8
                    IconButton {
                        objectName: "orderReject"
                        enabled: !root.m.isBusy
                        kind: "danger"
                        title: "رفض"
                        icon: "x"
                        iconSize: 15
                        onClicked: root.m.decideAt(root.index, false)
                    }
                    IconButton {
                        objectName: "orderApprove"
                        enabled: !root.m.isBusy
                        kind: "primary"
                        title: "اعتماد وإصدار الفاتورة"
                        icon: "check"
                        iconSize: 15
                        onClicked: root.m.decideAt(root.index, true)
                    }
                }
            }
        }

        Item {
            id: discount
            objectName: "discountBox"
            visible: root.o.discountBox
            y: head.height
            width: parent.width
            implicitHeight: visible ? box.implicitHeight + 16 : 0

            Box {
                id: box
                anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 74; rightMargin: 18 }
                implicitHeight: boxRow.implicitHeight + 20
                radius: 12
                fill: Qt.rgba(C.okBg.r, C.okBg.g, C.okBg.b, 0.55)
                stroke: Qt.rgba(C.ok.r, C.ok.g, C.ok.b, 0.55)
                strokeWidth: 1.3
                dash: [5, 4]

                RowLayout {
                    id: boxRow
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 14; rightMargin: 14 }
                    spacing: 0

                    IconBox {
                        kind: "badge-percent"; fg: C.ok; bg: "white"
                        size: 38; icon: 19; radius: 10
                        Box {
                            anchors.fill: parent
                            radius: 10
                            stroke: Qt.rgba(C.ok.r, C.ok.g, C.ok.b, 0.35)
                            strokeWidth: 1
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 150
                        Layout.leftMargin: 12; Layout.rightMargin: 12
                        spacing: 2
                        Text {
                            textFormat: Text.PlainText
                            objectName: "discountProposed"
                            Layout.fillWidth: true
                            text: root.o.proposed
                            color: C.ok
                            font: Font.plex(14, Font.Bold)
                            horizontalAlignment: Text.AlignLeft
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "discountBasis"
                            Layout.fillWidth: true
                            text: root.o.basis
                            color: C.ink2
                            font: Font.plex(12, Font.Regular)
                            wrapMode: Text.WordWrap
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    DecisionSegment {
                        objectName: "discountSwitch"
                        visible: root.m.canApprove
                        Layout.rightMargin: 14
                        selection: root.choice
                        onEdited: (v) => root.m.chooseAt(root.index, v)
                    }
                    Row {
                        objectName: "discountWithout"
                        Text { textFormat: Text.PlainText; anchors.baseline: parent.children[1].baseline; text: "إن رُفض التخفيض: "; color: C.muted; font: Font.plex(12, Font.Regular) }
                        Text { textFormat: Text.PlainText; objectName: "discountFinanced"; text: root.o.financed; color: C.ink; font: Font.plex(12.5, Font.Bold) }
                        Text { textFormat: Text.PlainText; anchors.baseline: parent.children[1].baseline; text: " · قسط "; color: C.muted; font: Font.plex(12, Font.Regular) }
                        Text { textFormat: Text.PlainText; objectName: "discountMonthly"; text: root.o.monthly; color: C.ink; font: Font.plex(12.5, Font.Bold) }
                    }
                }
            }
        }
    }
}
