import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.UI

// The update dialog: what it is about, the release notes and a footer that follows the model's
// stage. `close` removes the dialog; the closing buttons stop a running download first.
Rectangle {
    id: root

    required property var model
    signal close()

    readonly property string stage: root.model ? root.model.stage : ""
    readonly property bool done: root.stage === "done"

    implicitWidth: 580
    implicitHeight: column.implicitHeight
    color: "white"

    // "لاحقاً" and the header's close button.
    function later() {
        if (root.model)
            root.model.stop()
        root.close()
    }

    // The keyboard starts at the stage's main button, and goes there again when the stage changes
    // the buttons under it.
    function focusMain() {
        const buttons = [downloadButton, stopButton, installButton, retryButton, okButton]
        for (const b of buttons) {
            if (b.visible) {
                b.forceActiveFocus()
                return
            }
        }
    }
    onStageChanged: Qt.callLater(root.focusMain)

    Connections {
        target: root.model
        function onCloseRequested() { root.close() }
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0

        // --- header ---
        GradientRect {
            Layout.fillWidth: true
            Layout.preferredHeight: header.implicitHeight + 46
            gradient: C.heroGradient
            RowLayout {
                id: header
                anchors { fill: parent; topMargin: 24; bottomMargin: 22; leftMargin: 28; rightMargin: 28 }
                spacing: 16
                Item {
                    objectName: "updateEmblem"
                    Layout.preferredWidth: 60
                    Layout.preferredHeight: 60
                    BrandMark { anchors.fill: parent; size: 60; ring: 2; crown: root.done ? 0 : 34 }
                    Icon {
                        objectName: "updateDoneIcon"
                        anchors.centerIn: parent
                        visible: root.done
                        kind: "circle-check"; size: 30; color: C.gold; stroke: 1.8
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Text {
                        objectName: "updateTitle"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        text: root.model ? root.model.title : ""
                        color: "white"
                        font: Font.plex(21, Font.Bold)
                    }
                    Text {
                        objectName: "updateSubtitle"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        text: root.model ? root.model.subtitle : ""
                        color: Color.hex("#B9C6DD")
                        font: Font.plex(12.5, Font.Regular)
                    }
                }
                QButton {
                    id: closeButton
                    objectName: "updateClose"
                    Layout.alignment: Qt.AlignTop
                    kind: "link"
                    square: true
                    onClicked: root.later()
                    Icon { kind: "x"; size: 16; color: C.sideMuted; stroke: 1.8 }
                    Tip { shown: closeButton.hovered; text: "إغلاق" }
                }
            }
        }

        // --- the gold rule ---
        GradientRect {
            Layout.fillWidth: true
            Layout.preferredHeight: 3
            gradient: C.goldGradient
        }

        // --- what is new ---
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 28
            Layout.rightMargin: 28
            Layout.topMargin: 22
            Layout.bottomMargin: 20
            spacing: 12
            Row {
                spacing: 8
                Icon { anchors.verticalCenter: parent.verticalCenter; kind: "sparkles"; size: 17; color: C.gold600; stroke: 1.8 }
                Text { text: "ما الجديد"; color: C.ink; font: Font.plex(14.5, Font.Bold) }
            }
            Flickable {
                id: notes
                objectName: "updateNotes"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(300, notesColumn.implicitHeight)
                contentWidth: width
                contentHeight: notesColumn.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                QC.ScrollBar.vertical: QC.ScrollBar { id: notesBar; policy: QC.ScrollBar.AlwaysOn; visible: size < 1 }
                Column {
                    id: notesColumn
                    // The lines keep clear of the scroll bar, on whichever side it stands.
                    readonly property real gutter: notesBar.visible ? notesBar.width + 6 : 0
                    x: notesBar.visible && notesBar.x < notes.width / 2 ? gutter : 0
                    width: notes.width - gutter
                    spacing: 14
                    // One block per release note the manifest lists (a handful).
                    Repeater {
                        model: root.model ? root.model.releases : []
                        delegate: Column {
                            id: block
                            required property var modelData
                            width: notesColumn.width
                            spacing: 8
                            Row {
                                spacing: 8
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: chipText.implicitWidth + 16
                                    height: chipText.implicitHeight + 4
                                    radius: 6
                                    color: C.blue100
                                    Text {
                                        id: chipText
                                        objectName: "updateChip"
                                        anchors.centerIn: parent
                                        textFormat: Text.PlainText
                                        text: block.modelData.chip
                                        color: C.primary
                                        font: Font.plex(12, Font.Bold)
                                    }
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    textFormat: Text.PlainText
                                    text: block.modelData.date
                                    color: C.muted
                                    font: Font.plex(11.5, Font.Regular)
                                }
                            }
                            // The note's lines (a release's few).
                            Repeater {
                                model: block.modelData.notes
                                delegate: Item {
                                    id: line
                                    required property string modelData
                                    width: block.width
                                    height: Math.max(20, lineText.implicitHeight) + 8
                                    Rectangle {
                                        id: disc
                                        anchors { left: parent.left; top: parent.top; topMargin: 4 }
                                        width: 20; height: 20; radius: 10
                                        color: C.gold100
                                        Icon { anchors.centerIn: parent; kind: "check"; size: 12; color: C.gold600; stroke: 1.8 }
                                    }
                                    Text {
                                        id: lineText
                                        objectName: "updateNoteLine"
                                        anchors { left: disc.right; leftMargin: 10; right: parent.right; top: parent.top; topMargin: 4 }
                                        textFormat: Text.PlainText
                                        horizontalAlignment: Text.AlignLeft
                                        wrapMode: Text.Wrap
                                        text: line.modelData
                                        color: C.ink2
                                        font: Font.plex(13, Font.Regular)
                                        lineHeightMode: Text.FixedHeight
                                        lineHeight: metrics.height + 4
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        FontMetrics { id: metrics; font: Font.plex(13, Font.Regular) }

        // --- footer ---
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: footer.implicitHeight + 32
            color: C.surface2
            Rectangle { width: parent.width; height: 1; color: C.line }
            ColumnLayout {
                id: footer
                anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 16; leftMargin: 28; rightMargin: 28 }
                spacing: 12

                ColumnLayout {
                    objectName: "updateProgress"
                    Layout.fillWidth: true
                    visible: root.stage === "downloading"
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        Text { text: "جارٍ تنزيل التحديث…"; color: C.ink; font: Font.plex(13, Font.DemiBold) }
                        Item { Layout.fillWidth: true }
                        Text {
                            objectName: "updateProgressText"
                            textFormat: Text.PlainText
                            text: root.model ? root.model.progressShown : ""
                            color: C.muted
                            font: Font.plex(12.5, Font.Regular)
                        }
                    }
                    Bar {
                        objectName: "updateBar"
                        value: root.model ? root.model.progress : 0
                        implicitHeight: 8
                        fg: C.primary
                        bg: C.blue100
                    }
                }

                Rectangle {
                    objectName: "updateError"
                    Layout.fillWidth: true
                    visible: root.model !== null && root.model.error !== ""
                    implicitHeight: errorRow.implicitHeight + 16
                    radius: 8
                    color: C.lateBg
                    RowLayout {
                        id: errorRow
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 12; rightMargin: 12 }
                        spacing: 8
                        Icon { kind: "triangle-alert"; size: 16; color: C.late; stroke: 1.8 }
                        Text {
                            objectName: "updateErrorText"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            text: root.model ? root.model.error : ""
                            color: C.late
                            font: Font.plex(13, Font.Regular)
                        }
                    }
                }

                Rectangle {
                    objectName: "updateReady"
                    Layout.fillWidth: true
                    visible: root.stage === "downloaded"
                    implicitHeight: readyRow.implicitHeight + 16
                    radius: 8
                    color: C.okBg
                    RowLayout {
                        id: readyRow
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 12; rightMargin: 12 }
                        spacing: 8
                        Icon { kind: "circle-check"; size: 16; color: C.ok; stroke: 1.8 }
                        Text {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            objectName: "updateReadyText"
                            textFormat: Text.PlainText
                            text: root.model ? root.model.readyText : ""
                            color: C.ok
                            font: Font.plex(13, Font.Regular)
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Row {
                        objectName: "updateFacts"
                        visible: !root.done
                        spacing: 10
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 5
                            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "download"; size: 14; color: C.muted; stroke: 1.8 }
                            Text {
                                objectName: "updateSize"
                                anchors.verticalCenter: parent.verticalCenter
                                textFormat: Text.PlainText
                                text: root.model ? root.model.sizeText : ""
                                color: C.muted
                                font: Font.plex(11.5, Font.Regular)
                            }
                        }
                        Text { anchors.verticalCenter: parent.verticalCenter; text: "·"; color: C.muted; font: Font.plex(11.5, Font.Regular) }
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 5
                            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "calendar"; size: 14; color: C.muted; stroke: 1.8 }
                            Text {
                                objectName: "updateDate"
                                anchors.verticalCenter: parent.verticalCenter
                                textFormat: Text.PlainText
                                text: root.model ? root.model.dateText : ""
                                color: C.muted
                                font: Font.plex(11.5, Font.Regular)
                            }
                        }
                    }
                    Item { Layout.fillWidth: true }
                    IconButton {
                        id: downloadButton
                        objectName: "updateDownload"
                        visible: root.stage === "ready"
                        kind: "primary"; title: "تنزيل التحديث"; icon: "download"; iconSize: 16
                        onClicked: root.model.download()
                    }
                    QButton {
                        id: stopButton
                        objectName: "updateStop"
                        visible: root.stage === "downloading"
                        onClicked: root.model.stop()
                        Text { text: "إيقاف التنزيل"; color: stopButton.fg; font: stopButton.font }
                    }
                    IconButton {
                        id: installButton
                        objectName: "updateInstall"
                        visible: root.stage === "downloaded"
                        enabled: root.model !== null && !root.model.installing
                        kind: "gold"; title: root.model ? root.model.installTitle : ""; icon: "zap"; iconSize: 16
                        onClicked: root.model.installAndClose()
                    }
                    IconButton {
                        id: retryButton
                        objectName: "updateRetry"
                        visible: root.stage === "failed"
                        kind: "primary"; title: "إعادة المحاولة"; icon: "refresh-cw"; iconSize: 16
                        onClicked: root.model.download()
                    }
                    QButton {
                        id: okButton
                        objectName: "updateOk"
                        visible: root.done
                        kind: "primary"
                        topPadding: 9; bottomPadding: 9; leadingPadding: 22; trailingPadding: 22
                        onClicked: root.close()
                        Text { text: "حسناً"; color: okButton.fg; font: okButton.font }
                    }
                    QButton {
                        id: laterButton
                        objectName: "updateLater"
                        visible: !root.done
                        onClicked: root.later()
                        Text { text: "لاحقاً"; color: laterButton.fg; font: laterButton.font }
                    }
                }
            }
        }
    }
}
