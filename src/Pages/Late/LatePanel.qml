import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The follow-up case panel of the customer chosen in the list: who it is and how far behind,
// then the case (stage, the note form) and its notes, or the offer to open one. The buttons
// that post wait while the page works, so a double click never posts twice.
Card {
    id: root

    required property var m
    readonly property var p: m.panel
    readonly property var f: m.caseView
    readonly property bool idle: !m.isBusy

    objectName: "latePanel"
    radius: 14
    // What shows everything above the notes and the notes' least height without scrolling.
    readonly property real leastHeight: column.implicitHeight
    clip: true
    // Escape anywhere in the panel closes it; the form keeps what was typed.
    Keys.onEscapePressed: root.m.closePanel()

    // Only the notes scroll while the panel has room; in a short window the panel scrolls as a
    // whole rather than cut its form.
    Flickable {
        id: outer
        objectName: "panelScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight)
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        QC.ScrollBar.vertical: QC.ScrollBar { policy: outer.interactive ? QC.ScrollBar.AsNeeded : QC.ScrollBar.AlwaysOff }

    ColumnLayout {
        id: column
        width: outer.width
        height: outer.contentHeight
        spacing: 0

        // --- header ---
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 14; Layout.bottomMargin: 10
            Layout.leftMargin: 12; Layout.rightMargin: 16   // leading (right) 16, trailing 12
            spacing: 8
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                spacing: 0
                H3 {
                    objectName: "panelName"
                    Layout.fillWidth: true
                    text: root.p.fullName || ""
                    elide: Text.ElideRight
                }
                Small { objectName: "panelSub"; Layout.fillWidth: true; text: root.p.sub || ""; elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft }
            }
            Row {
                Layout.alignment: Qt.AlignTop
                spacing: 6
                QButton {
                    id: customerButton
                    objectName: "panelCustomer"
                    anchors.verticalCenter: parent.verticalCenter
                    small: true
                    onClicked: root.m.openCustomer()
                    Text { text: "ملف العميل"; color: customerButton.fg; font: customerButton.font; textFormat: Text.PlainText }
                }
                SquareButton {
                    objectName: "panelClose"
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "x"
                    onClicked: root.m.closePanel()
                }
            }
        }

        // --- figures ---
        Cols {
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.bottomMargin: 12
            spec: "*,*,*"
            alignment: Qt.AlignTop
            LateFigure { label: "المتأخر"; value: root.p.overdue || ""; color: C.late }
            LateFigure { label: "الرصيد كاملاً"; value: root.p.balance || ""; color: C.ink }
            LateFigure { objectName: "panelMonths"; label: "دون دفع"; value: root.p.months || ""; color: C.ink }
        }

        // --- no case yet ---
        ColumnLayout {
            objectName: "panelNoCase"
            visible: !root.m.hasFile
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.bottomMargin: 12
            spacing: 8
            Muted { size: 12.5; text: "لا يوجد ملف متابعة لهذا العميل." }
            IconButton {
                objectName: "panelOpenCase"
                kind: "primary"
                icon: "plus"
                iconSize: 15
                title: "فتح ملف متابعة"
                enabled: root.idle
                onClicked: root.m.openCase()
            }
        }

        // --- the case form ---
        ColumnLayout {
            objectName: "panelForm"
            visible: root.m.hasFile
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.bottomMargin: 10
            spacing: 10

            Item {
                Layout.fillWidth: true
                implicitHeight: stageBox.implicitHeight + 16
                Box { anchors.fill: parent; radius: 10; fill: C.surface2 }
                ColumnLayout {
                    id: stageBox
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 10; topMargin: 8 }
                    spacing: 6
                    Small { Layout.fillWidth: true; text: root.f.stageLine || ""; wrapMode: Text.Wrap }
                    FlowRow {
                        objectName: "panelStages"
                        Layout.fillWidth: true
                        spacing: 6
                        lineSpacing: 6
                        // The stages a case can move to: a handful, set by the server.
                        Repeater {
                            model: root.f.stages || []
                            // As wide as its stage's name, down to the row's width, where a
                            // longer name ends in an ellipsis.
                            delegate: QButton {
                                id: stageButton
                                required property string modelData
                                objectName: "panelStage_" + modelData
                                small: true
                                enabled: root.idle
                                implicitWidth: Math.ceil(stageText.implicitWidth) + leadingPadding + trailingPadding
                                onClicked: root.m.moveStage(modelData)
                                Text {
                                    id: stageText
                                    width: Math.min(implicitWidth, Math.max(0, stageButton.width - stageButton.leadingPadding - stageButton.trailingPadding))
                                    elide: Text.ElideRight
                                    text: stageButton.modelData; color: stageButton.fg; font: stageButton.font; textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                    Row {
                        objectName: "panelStageNow"
                        Layout.fillWidth: true
                        Text { id: nowLabel; textFormat: Text.PlainText; color: C.primary; font: Font.plex(11.5, Font.Regular); text: "الآن: " }
                        Text {
                            width: Math.min(implicitWidth, Math.max(0, stageBox.width - nowLabel.width))
                            elide: Text.ElideRight
                            textFormat: Text.PlainText; color: C.primary; font: Font.plex(11.5, Font.Bold); text: root.f.stage || ""
                        }
                    }
                }
            }

            Segmented {
                objectName: "panelKind"
                selection: root.m.noteKind
                items: [["call", "اتصال"], ["visit", "زيارة"], ["promise", "وعد بالدفع"], ["note", "ملاحظة"]]
                onEdited: (key) => root.m.noteKind = key
            }
            TextArea {
                objectName: "panelText"
                Layout.fillWidth: true
                implicitHeight: 54
                placeholder: "ماذا حدث؟"
                text: root.m.noteText
                onEdited: (t) => root.m.noteText = t
            }
            RowLayout {
                objectName: "panelPromise"
                visible: root.m.noteKind === "promise"
                Layout.fillWidth: true
                spacing: 6
                Field {
                    objectName: "panelPromiseDate"
                    Layout.fillWidth: true
                    minHeight: 38; size: 13; ltr: true; fill: C.surface
                    placeholder: "تاريخ الوعد yyyy-MM-dd"
                    text: root.m.promiseDate
                    onEdited: (t) => root.m.promiseDate = t
                    onSubmit: if (root.idle) root.m.addNote()
                }
                Field {
                    objectName: "panelPromiseAmount"
                    Layout.fillWidth: true
                    minHeight: 38; size: 13; ltr: true; fill: C.surface
                    placeholder: "المبلغ الموعود"
                    text: root.m.promiseAmount
                    onEdited: (t) => root.m.promiseAmount = t
                    onSubmit: if (root.idle) root.m.addNote()
                }
            }
            Row {
                spacing: 8
                QButton {
                    id: saveButton
                    objectName: "panelSave"
                    kind: "primary"
                    enabled: root.idle
                    onClicked: root.m.addNote()
                    Text { text: "تسجيل"; color: saveButton.fg; font: saveButton.font; textFormat: Text.PlainText }
                }
                QButton {
                    id: closeButton
                    objectName: "panelCloseCase"
                    kind: "danger"
                    enabled: root.idle
                    onClicked: root.m.closeCase()
                    Text { text: "إغلاق الملف بهذا السبب"; color: closeButton.fg; font: closeButton.font; textFormat: Text.PlainText }
                }
            }
        }

        // --- the notes: the only part that scrolls ---
        ListView {
            id: notes
            objectName: "panelNotes"
            visible: root.m.hasFile
            Layout.fillWidth: true
            Layout.fillHeight: true
            // It asks for no more than its least, so that the panel's room beyond the rest goes
            // to it, and the panel scrolls as a whole only when even that does not fit.
            Layout.minimumHeight: 120
            Layout.preferredHeight: 120
            clip: true
            spacing: 10
            boundsBehavior: Flickable.StopAtBounds
            highlightFollowsCurrentItem: false
            model: root.m.hasFile ? (root.f.notes || []) : []
            QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }
            footer: Item { height: 12 }
            delegate: Item {
                id: note
                required property var modelData
                width: ListView.view.width
                implicitHeight: lines.implicitHeight
                Dot {
                    id: dot
                    anchors { left: parent.left; leftMargin: 16; top: parent.top; topMargin: 5 }
                    size: 9
                    color: C.gold
                }
                Column {
                    id: lines
                    anchors { left: dot.right; leftMargin: 10; right: parent.right; rightMargin: 16 }
                    // The kind, the time and who wrote it on one line: a long name ends in an
                    // ellipsis within the note.
                    Row {
                        id: head
                        spacing: 0
                        Text { id: noteKind; width: Math.min(implicitWidth, lines.width / 2); elide: Text.ElideRight; text: note.modelData.kind; color: C.ink; font: Font.plex(13, Font.Bold); textFormat: Text.PlainText }
                        Text { id: dot1; text: "  ·  "; color: C.ink; font: Font.plex(13, Font.Regular); textFormat: Text.PlainText }
                        Text { id: noteAt; text: note.modelData.at; color: C.muted; font: Font.plex(13, Font.Regular); textFormat: Text.PlainText }
                        Text { id: dot2; text: "  ·  "; color: C.ink; font: Font.plex(13, Font.Regular); textFormat: Text.PlainText }
                        Text {
                            width: Math.min(implicitWidth, Math.max(0, lines.width - noteKind.width - dot1.width - noteAt.width - dot2.width))
                            elide: Text.ElideRight
                            text: note.modelData.by; color: C.muted; font: Font.plex(13, Font.Regular); textFormat: Text.PlainText
                        }
                    }
                    Text {
                        width: parent.width
                        text: note.modelData.text
                        color: C.ink2
                        font: Font.plex(13, Font.Regular)
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                    }
                    Small { visible: text.length > 0; width: parent.width; text: note.modelData.promise; wrapMode: Text.Wrap }
                }
            }
        }
        Item { visible: !root.m.hasFile; Layout.fillHeight: true }
    }
}
}
