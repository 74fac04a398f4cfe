import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The server's smart reading of the documents: its state, findings, extracted particulars and
// what was read from each document, and the button that asks for a new reading.
Item {
    id: root

    required property var m
    readonly property var r: m.reading

    implicitHeight: header.implicitHeight + body.implicitHeight

    // Ground: the gradient band on top, white below, one border round the whole card.
    GradientRect {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: header.height + 14
        gradient: C.heroGradient
        radius: 14
    }
    Rectangle {
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; bottomMargin: 14 }
        color: "white"
    }
    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: Math.min(28, body.height)
        radius: 14
        color: "white"
    }

    RowLayout {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: implicitHeight
        spacing: 0
        Item { implicitWidth: 16; implicitHeight: head.implicitHeight + 24 }
        Rectangle {
            implicitWidth: 34; implicitHeight: 34; radius: 17
            color: Color.hex("#26E2B13C")
            Icon { anchors.centerIn: parent; kind: "sparkles"; size: 17; color: C.gold; stroke: 1.8 }
        }
        ColumnLayout {
            id: head
            Layout.leftMargin: 10; Layout.rightMargin: 10
            Layout.fillWidth: true
            spacing: 0
            Text {
                textFormat: Text.PlainText
                text: "القراءة الذكية للوثائق"
                color: "white"
                font: Font.plex(14, Font.Bold)
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: "يستخرج المعلومات ويقارن الوثائق ببعضها. مؤشرات فقط: القرار لك."
                color: "#B9C6DD"
                font: Font.plex(11.5, Font.Regular)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
        QButton {
            id: readButton
            objectName: "readingButton"
            visible: root.m.canAnalyze
            kind: "gold"
            small: true
            topPadding: 6; bottomPadding: 6; leadingPadding: 12; trailingPadding: 12
            onClicked: root.m.analyze()
            Icon { kind: "scan-line"; size: 14; color: C.navy900; stroke: 1.8 }
            Text {
                textFormat: Text.PlainText
                objectName: "readingButtonText"
                text: root.r.buttonText
                color: C.navy900
                font: Font.plex(12, Font.Bold)
            }
        }
        Item { implicitWidth: 16 }
    }

    ColumnLayout {
        id: body
        anchors { left: parent.left; right: parent.right; top: header.bottom; leftMargin: 16; rightMargin: 16 }
        spacing: 12

        Item { implicitHeight: 2 }
        RowLayout {
            objectName: "readingRunning"
            visible: root.m.analyzing
            spacing: 10
            Spinner { size: 14; color: C.primary; visible: root.m.analyzing }
            Text {
                textFormat: Text.PlainText
                text: "جارٍ قراءة الوثائق ومقارنتها… قد يستغرق ذلك دقيقة أو دقيقتين."
                color: C.primary
                font: Font.plex(13, Font.Regular)
            }
        }
        Muted {
            objectName: "readingOff"
            Layout.fillWidth: true
            visible: root.r.offNote === true
            size: 12.5
            wrapMode: Text.Wrap
            text: "القراءة الذكية غير مفعّلة على الخادم بعد. تُفعّل بإضافة مفتاح الخدمة، ويبقى رفع الوثائق ومراجعتها يعمل كالمعتاد."
        }
        Muted {
            objectName: "readingNone"
            Layout.fillWidth: true
            visible: root.r.noneNote === true
            size: 12.5
            wrapMode: Text.Wrap
            text: "لم تُقرأ وثائق هذا الملف بعد. ارفع الوثائق ثم اضغط «قراءة الوثائق»."
        }
        ErrorBanner {
            objectName: "readingFailed"
            inline: true
            icon: ""
            text: root.r.failed === true ? (root.r.error || "") : ""
            // A stored failure comes with the file; one of a reading the user asked for answers it.
            answers: root.m.answered
        }

        // The reading's rows.
        Box {
            objectName: "readingOutdated"
            Layout.fillWidth: true
            visible: root.r.done === true && root.r.outdated === true
            implicitHeight: outText.implicitHeight + 14
            radius: 8
            fill: C.partBg
            Text {
                id: outText
                textFormat: Text.PlainText
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 10; rightMargin: 10 }
                text: "تغيّرت الوثائق بعد آخر قراءة. أعد القراءة لتشمل الملفات الجديدة."
                color: C.part
                font: Font.plex(13, Font.Regular)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
        // The summary wraps in the width the counts leave. On anchors, not in a row layout: Qt
        // 6.4's row layout can keep the width it measured for a text that changes before its
        // first pass (the reading arrives after the card is made), and the text then runs past
        // the card.
        Item {
            Layout.fillWidth: true
            visible: root.r.done === true
            implicitHeight: Math.max(summary.implicitHeight, counts.implicitHeight)
            Text {
                id: summary
                textFormat: Text.PlainText
                objectName: "readingSummary"
                anchors { left: parent.left; right: counts.left; top: parent.top; rightMargin: 12 }
                text: root.r.summary || ""
                color: C.ink2
                font: Font.plex(13, Font.Regular)
                lineHeightMode: Text.FixedHeight
                lineHeight: 18 + 5
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Row {
                id: counts
                anchors { right: parent.right; top: parent.top }
                spacing: 6
                CountPill { objectName: "countHigh"; text: root.r.high || ""; fg: C.late; bg: C.lateBg }
                CountPill { objectName: "countMedium"; text: root.r.medium || ""; fg: C.part; bg: C.partBg }
                CountPill { objectName: "countOk"; text: root.r.ok || ""; fg: C.ok; bg: C.okBg }
            }
        }
        H3 { visible: root.r.done === true; text: "المؤشرات" }
        Column {
            objectName: "readingFindings"
            Layout.fillWidth: true
            visible: root.r.done === true
            spacing: 6
            // Bounded: the findings of one reading of one customer's documents.
            Repeater {
                model: root.r.indicators || []
                Box {
                    id: finding
                    required property var modelData
                    width: parent.width
                    implicitHeight: fRow.implicitHeight + 18
                    radius: 10
                    fill: modelData.bg
                    RowLayout {
                        id: fRow
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 12; rightMargin: 12 }
                        spacing: 10
                        Icon {
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: 2
                            kind: finding.modelData.icon; size: 16; color: finding.modelData.fg; stroke: 1.8
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: finding.modelData.title
                                color: finding.modelData.fg
                                font: Font.plex(13, Font.Bold)
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                            }
                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: finding.modelData.detail
                                color: C.ink2
                                font: Font.plex(13, Font.Regular)
                                lineHeightMode: Text.FixedHeight
                                lineHeight: 18 + 4
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "findingLabel"
                            Layout.alignment: Qt.AlignTop
                            // The server's label gives way before the finding's text does.
                            Layout.maximumWidth: Math.ceil(fRow.width / 3)
                            elide: Text.ElideRight
                            text: finding.modelData.label
                            color: finding.modelData.fg
                            font: Font.plex(11, Font.Bold)
                        }
                    }
                }
            }
        }
        H3 { visible: root.r.done === true; text: "المعلومات المستخرجة" }
        Grid {
            id: profile
            objectName: "readingProfile"
            Layout.fillWidth: true
            visible: root.r.done === true
            columns: 2
            columnSpacing: 14
            // Bounded: the particulars read from one customer's documents.
            Repeater {
                model: root.r.profile || []
                // A label column of 140 beside the value; plain anchors, so a hidden card
                // of no width lays nothing out.
                Item {
                    id: cell
                    required property var modelData
                    width: Math.max(0, (profile.width - 14) / 2)
                    implicitHeight: Math.max(cellLabel.implicitHeight, cellValue.implicitHeight) + 12
                    height: implicitHeight
                    Small {
                        id: cellLabel
                        anchors { left: parent.left; top: parent.top; topMargin: 6 }
                        width: 140
                        text: cell.modelData.label
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    Text {
                        id: cellValue
                        textFormat: Text.PlainText
                        anchors { left: parent.left; leftMargin: 140; right: parent.right; top: parent.top; topMargin: 6 }
                        text: cell.modelData.value
                        color: C.ink
                        font: Font.plex(13, Font.SemiBold)
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 1; color: C.line2 }
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            visible: root.r.done === true
            spacing: 10
            Box {
                id: fold
                objectName: "readingsFold"
                Layout.fillWidth: true
                implicitHeight: foldRow.implicitHeight + 18
                radius: 8
                fill: C.surface2
                stroke: C.line
                strokeWidth: 1
                RowLayout {
                    id: foldRow
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 12; rightMargin: 12 }
                    spacing: 8
                    Text {
                        textFormat: Text.PlainText
                        text: "ما قرئ من كل وثيقة"
                        color: C.ink
                        font: Font.plex(13, Font.SemiBold)
                    }
                    Item { Layout.fillWidth: true }
                    Icon {
                        kind: "chevron-down"; size: 14; color: C.muted; stroke: 1.8
                        rotation: root.m.showReadings ? 180 : 0
                        Behavior on rotation { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.m.showReadings = !root.m.showReadings
                }
            }
            Column {
                objectName: "readingBlocks"
                Layout.fillWidth: true
                visible: root.m.showReadings
                spacing: 0
                // Bounded: one block per document read; none is built while the fold is shut.
                Repeater {
                    model: root.m.showReadings ? (root.r.readings || []) : []
                    Item {
                        id: block
                        required property var modelData
                        width: parent.width
                        implicitHeight: blockCol.implicitHeight + 8
                        height: implicitHeight
                        Column {
                            id: blockCol
                            width: parent.width
                            spacing: 4
                            Row {
                                width: parent.width
                                spacing: 8
                                // The title gives way to its flag, the flag to half the line.
                                Text {
                                    textFormat: Text.PlainText
                                    objectName: "readingTitle"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.max(0, Math.min(implicitWidth, parent.width - (flagBox.visible ? flagBox.width + parent.spacing : 0)))
                                    elide: Text.ElideRight
                                    text: block.modelData.title
                                    color: C.ink
                                    font: Font.plex(13, Font.Bold)
                                }
                                Box {
                                    id: flagBox
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: block.modelData.flag.length > 0
                                    width: Math.min(implicitWidth, parent.width / 2)
                                    implicitWidth: flagText.implicitWidth + 14
                                    implicitHeight: flagText.implicitHeight + 2
                                    radius: 8
                                    fill: C.lateBg
                                    Text {
                                        id: flagText
                                        textFormat: Text.PlainText
                                        objectName: "readingFlag"
                                        anchors.centerIn: parent
                                        width: Math.min(implicitWidth, parent.width - 14)
                                        elide: Text.ElideRight
                                        text: block.modelData.flag
                                        color: C.late
                                        font: Font.plex(11, Font.Regular)
                                    }
                                }
                            }
                            Small { width: parent.width; text: block.modelData.fileName; horizontalAlignment: Text.AlignLeft }
                            // Bounded: the fields read from one document.
                            Repeater {
                                model: block.modelData.fields
                                Item {
                                    id: field
                                    required property var modelData
                                    width: parent.width
                                    implicitHeight: Math.max(fieldLabel.implicitHeight, fieldValue.implicitHeight) + 4
                                    height: implicitHeight
                                    Small {
                                        id: fieldLabel
                                        anchors { left: parent.left; top: parent.top; topMargin: 2 }
                                        width: 160
                                        text: field.modelData.label
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                    Text {
                                        id: fieldValue
                                        textFormat: Text.PlainText
                                        anchors { left: parent.left; leftMargin: 160; right: parent.right; top: parent.top; topMargin: 2 }
                                        text: field.modelData.value
                                        color: C.ink
                                        font: Font.plex(13, Font.Regular)
                                        wrapMode: Text.Wrap
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                }
                            }
                            Muted {
                                width: parent.width
                                visible: block.modelData.notes.length > 0
                                size: 12.5
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                                text: block.modelData.notes
                            }
                        }
                    }
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "readingMeta"
            Layout.fillWidth: true
            visible: root.r.done === true
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            text: root.m.analysisMeta
            color: C.muted
            font: Font.plex(11.5, Font.Regular)
        }
        Item { implicitHeight: 2 }
    }

    Box {
        anchors.fill: parent
        radius: 14
        stroke: C.blue200
        strokeWidth: 1
    }
}
