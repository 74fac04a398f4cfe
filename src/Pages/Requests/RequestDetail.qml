import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The selected request: its type and stage, its facts, the employee, an advance's deduction
// plan, the location and device record, the reason of a rejection, the approval route, the
// attachment, and the one action area the user is offered. Everything comes from the desk
// model's `detail`; every action is a call of the model.
Card {
    id: root

    required property var m
    readonly property var d: m.detail
    readonly property bool has: d.id !== undefined

    clip: true

    Flickable {
        id: scroller
        objectName: "reqDetailScroll"
        anchors.fill: parent
        contentHeight: body.implicitHeight + 36
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }

        Column {
            id: body
            x: 18; y: 18
            width: scroller.width - 36
            spacing: 14
            visible: root.has

            // --- header ---
            RowLayout {
                width: parent.width
                spacing: 12
                IconBox {
                    Layout.alignment: Qt.AlignTop
                    kind: root.has ? root.d.icon : ""
                    fg: root.has ? root.d.fg : C.muted
                    bg: root.has ? root.d.bg : C.surface2
                    size: 44; icon: 20; radius: 12
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 2
                    // One line each: a type label or a sender's name from the server of any
                    // length ends in an ellipsis rather than push the panel's actions down.
                    H2 {
                        objectName: "reqDetailTitle"
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        text: root.has ? root.d.title : ""
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Small {
                        objectName: "reqDetailSubtitle"
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        text: root.has ? root.d.subtitle : ""
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                // A stage is a word or two; a label from the server of any length elides at a
                // third of the header.
                Item {
                    id: stageChip
                    readonly property real stageMost: body.width / 3
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: stageRow.implicitWidth + 18
                    implicitHeight: stageRow.implicitHeight + 6
                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: root.has ? Qt.rgba(root.d.stageColor.r, root.d.stageColor.g, root.d.stageColor.b, 0.12) : "transparent"
                    }
                    Row {
                        id: stageRow
                        anchors.centerIn: parent
                        spacing: 5
                        Dot { anchors.verticalCenter: parent.verticalCenter; size: 6; color: root.has ? root.d.stageColor : C.muted }
                        Text {
                            objectName: "reqDetailStage"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, stageChip.stageMost - 11)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            textFormat: Text.PlainText
                            text: root.has ? root.d.stage : ""
                            color: root.has ? root.d.stageColor : C.muted
                            font: Font.plex(11.5, Font.DemiBold)
                        }
                    }
                }
            }

            // --- facts ---
            Item {
                objectName: "reqFacts"
                width: parent.width
                implicitHeight: factGrid.implicitHeight + 28
                Box { anchors.fill: parent; radius: 12; fill: C.surface2; stroke: C.line; strokeWidth: 1 }
                Grid {
                    id: factGrid
                    x: 14; y: 14
                    width: parent.width - 28
                    columns: 2
                    rowSpacing: 12
                    columnSpacing: 8
                    // A request's handful of facts.
                    Repeater {
                        model: root.has ? root.d.facts : []
                        delegate: Column {
                            required property var modelData
                            width: (factGrid.width - factGrid.columnSpacing) / 2
                            spacing: 3
                            Small { width: parent.width; text: modelData.label; wrapMode: Text.Wrap }
                            Text {
                                objectName: "reqFactValue"
                                width: parent.width
                                textFormat: Text.PlainText
                                text: modelData.value
                                color: C.ink
                                font: Font.plex(modelData.large ? 24 : 14, Font.Bold)
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                    }
                }
            }

            // --- employee ---
            RowLayout {
                width: parent.width
                spacing: 10
                Avatar {
                    text: root.has ? root.d.initials : ""
                    size: 38; font: 13
                    fg: C.gold600; bg: C.gold100
                    radius: 0
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 1
                    Text { objectName: "reqDetailName"; Layout.fillWidth: true; textFormat: Text.PlainText; text: root.has ? root.d.name : ""; color: C.ink; font: Font.plex(14, Font.Bold); elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft }
                    Small { Layout.fillWidth: true; text: root.has ? root.d.who : ""; elide: Text.ElideRight }
                }
            }

            // --- deduction plan ---
            Column {
                objectName: "reqPlan"
                visible: root.has && root.d.plan.length > 0
                width: parent.width
                spacing: 8
                Text { textFormat: Text.PlainText; text: "خطة الخصم من الراتب"; color: C.ink; font: Font.plex(13, Font.Bold) }
                Row {
                    id: planRow
                    width: parent.width
                    spacing: 6
                    readonly property int n: root.has ? root.d.plan.length : 0
                    readonly property real beyondWidth: beyond.visible ? beyond.implicitWidth + spacing : 0
                    // At most six months.
                    Repeater {
                        model: root.has ? root.d.plan : []
                        delegate: Column {
                            required property var modelData
                            width: (planRow.width - planRow.beyondWidth - planRow.spacing * (planRow.n - 1)) / Math.max(1, planRow.n)
                            spacing: 4
                            Item {
                                width: parent.width
                                implicitHeight: amount.implicitHeight + 14
                                Box { anchors.fill: parent; radius: 8; fill: C.blue100 }
                                Text {
                                    id: amount
                                    objectName: "reqPlanAmount"
                                    anchors.centerIn: parent
                                    width: parent.width - 4
                                    textFormat: Text.PlainText
                                    text: modelData.amount
                                    color: C.primary
                                    font: Font.plex(12.5, Font.Bold)
                                    // Six months share 384 points: an amount shrinks rather than spill.
                                    fontSizeMode: Text.HorizontalFit
                                    minimumPixelSize: 8
                                    minimumPointSize: 6
                                    horizontalAlignment: Text.AlignHCenter
                                }
                            }
                            Small { anchors.horizontalCenter: parent.horizontalCenter; text: modelData.month }
                        }
                    }
                    Small {
                        id: beyond
                        objectName: "reqPlanBeyond"
                        visible: text.length > 0
                        text: root.has ? root.d.beyond : ""
                    }
                }
            }

            // --- notes ---
            RequestNote {
                objectName: "reqEvidence"
                visible: root.has && root.d.evidence.length > 0
                width: parent.width
                icon: "fingerprint"; title: "سجل الموقع والجهاز"
                text: root.has ? root.d.evidence : ""
                color: C.ink2
            }
            RequestNote {
                objectName: "reqRejectReason"
                visible: root.has && root.d.rejectReason.length > 0
                width: parent.width
                icon: "x"; title: "سبب الرفض"
                text: root.has ? root.d.rejectReason : ""
                color: C.late
            }

            // --- approval route ---
            Column {
                objectName: "reqRoute"
                width: parent.width
                spacing: 10
                Text { textFormat: Text.PlainText; text: "مسار الاعتماد"; color: C.ink; font: Font.plex(13, Font.Bold) }
                // A request's few steps.
                Repeater {
                    model: root.has ? root.d.steps : []
                    delegate: RowLayout {
                        id: step
                        required property var modelData
                        width: parent.width
                        spacing: 10
                        Item {
                            implicitWidth: 22; implicitHeight: 22
                            Rectangle {
                                anchors.fill: parent
                                radius: 11
                                color: modelData.state === "done" ? C.ok : modelData.state === "rejected" ? C.late : "transparent"
                                border.width: modelData.state === "current" ? 2.5 : (modelData.state === "done" || modelData.state === "rejected") ? 0 : 1.5
                                border.color: modelData.state === "current" ? C.gold : C.line
                            }
                            Icon {
                                anchors.centerIn: parent
                                visible: modelData.state === "done" || modelData.state === "rejected"
                                kind: modelData.state === "done" ? "check" : "x"
                                size: 12; stroke: 2.6; color: "white"
                            }
                        }
                        // A step's name from the server gives way at half the row, so its
                        // time stays in the row.
                        Text {
                            Layout.maximumWidth: step.width / 2
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            textFormat: Text.PlainText
                            text: modelData.label
                            color: modelData.state === "waiting" ? C.muted : C.ink
                            font: Font.plex(13, modelData.state === "current" ? Font.Bold : Font.Regular)
                        }
                        Text {
                            visible: modelData.by.length > 0
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: modelData.by
                            color: C.ink2
                            font: Font.plex(12.5, Font.Regular)
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                        Item { Layout.fillWidth: modelData.by.length === 0 }
                        Small { objectName: "reqStepAt"; text: modelData.at }
                    }
                }
            }

            // --- attachment ---
            Item {
                objectName: "reqAttachment"
                visible: root.has && root.d.attachment
                width: parent.width
                implicitHeight: attachRow.implicitHeight + 24
                Box { anchors.fill: parent; radius: 12; stroke: C.line; strokeWidth: 1; dash: [4, 3] }
                RowLayout {
                    id: attachRow
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 12 }
                    spacing: 10
                    IconBox { kind: "file-text"; fg: C.late; bg: C.lateBg; size: 36; icon: 17; radius: 9 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        Text { textFormat: Text.PlainText; text: "مرفق من العامل"; color: C.ink; font: Font.plex(13, Font.Bold) }
                        Small { Layout.fillWidth: true; text: "صورة أو PDF أرفقه مع الطلب"; elide: Text.ElideRight }
                    }
                    IconButton {
                        objectName: "reqOpenAttachment"
                        small: true; icon: "external-link"; iconSize: 14
                        title: "فتح المرفق"
                        enabled: !root.m.isBusy
                        onClicked: root.m.openSelectedAttachment()
                    }
                }
            }

            // --- actions ---
            Item {
                objectName: "reqRejectBox"
                visible: root.has && root.d.actions === "reject"
                width: parent.width
                implicitHeight: rejectColumn.implicitHeight + 24
                Box { anchors.fill: parent; radius: 12; fill: Qt.rgba(C.lateBg.r, C.lateBg.g, C.lateBg.b, 0.5) }
                ColumnLayout {
                    id: rejectColumn
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
                    spacing: 8
                    Small { text: "سبب الرفض (يصل إلى الموظف)" }
                    Field {
                        id: reasonField
                        objectName: "reqReason"
                        Layout.fillWidth: true
                        placeholder: "مثلاً: الرصيد لا يكفي"
                        text: root.m.rejectReason
                        onEdited: (t) => root.m.rejectReason = t
                        onSubmit: root.m.decideSelected(false)
                    }
                    Row {
                        spacing: 8
                        IconButton {
                            objectName: "reqConfirmReject"
                            kind: "danger"; icon: "x"; iconSize: 16
                            title: "تأكيد الرفض"
                            enabled: !root.m.isBusy
                            onClicked: root.m.decideSelected(false)
                        }
                        QButton {
                            id: cancelReject
                            objectName: "reqCancelReject"
                            onClicked: root.m.rejecting = false
                            Text { textFormat: Text.PlainText; text: "إلغاء"; color: cancelReject.fg; font: cancelReject.font }
                        }
                    }
                }
                // The box opens at the panel's foot: bring it into sight with the keyboard in it.
                onVisibleChanged: if (visible) {
                    reasonField.forceActiveFocus()
                    Qt.callLater(() => scroller.contentY = Math.max(0, scroller.contentHeight - scroller.height))
                }
            }
            RowLayout {
                objectName: "reqDecision"
                visible: root.has && root.d.actions === "decide"
                enabled: !root.m.isBusy
                width: parent.width
                spacing: 10
                QButton {
                    id: rejectButton
                    objectName: "reqReject"
                    stretch: true
                    topPadding: 11; bottomPadding: 11; leadingPadding: 12; trailingPadding: 12
                    onClicked: root.m.rejecting = true
                    Icon { anchors.verticalCenter: parent.verticalCenter; kind: "x"; size: 15; stroke: 1.8; color: C.late }
                    Text { anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: "رفض بسبب"; color: C.late; font: rejectButton.font }
                }
                QButton {
                    id: approveButton
                    objectName: "reqApprove"
                    kind: "primary"
                    stretch: true
                    topPadding: 11; bottomPadding: 11; leadingPadding: 12; trailingPadding: 12
                    onClicked: root.m.decideSelected(true)
                    Icon { anchors.verticalCenter: parent.verticalCenter; kind: "check"; size: 15; stroke: 1.8; color: "white" }
                    Text { anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: "اعتماد"; color: "white"; font: approveButton.font }
                }
            }
            IconButton {
                objectName: "reqConfirmReturn"
                visible: root.has && root.d.actions === "confirm"
                width: parent.width
                kind: "primary"; icon: "check"; iconSize: 16
                title: "تأكيد استلام العهدة"
                enabled: !root.m.isBusy
                onClicked: root.m.confirmSelected()
            }
            Row {
                objectName: "reqWaiting"
                visible: root.has && root.d.actions === "waiting"
                spacing: 8
                Icon { anchors.verticalCenter: parent.verticalCenter; kind: "clock"; size: 14; stroke: 1.8; color: C.muted }
                Small {
                    objectName: "reqWaitingText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, body.width - 22)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: root.has ? root.d.waiting : ""
                }
            }
        }
    }
}
