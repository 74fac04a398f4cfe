import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// How reliably the customer pays: the server's score as a ring (or its label alone while the
// customer is not scored), four figures, the postal-deduction summary and the server's notes.
Card {
    id: root

    required property var m
    readonly property var s: m.scoreCard
    readonly property color tone: CustomerScreen.scoreColor(m.scoreGrade)

    leadingPadding: 18; trailingPadding: 18; topPadding: 16; bottomPadding: 16

    ColumnLayout {
        width: parent.width
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Text { id: cardTitle; text: "بطاقة العميل"; color: C.ink; font: Font.plex(14.5, Font.Bold) }
            Item { Layout.fillWidth: true }
            // Whole beside the title; only what the title leaves gives way.
            Small {
                objectName: "customerSince"
                // From the card's width, not the row's, which its own width would widen.
                Layout.preferredWidth: Math.ceil(implicitWidth)
                Layout.maximumWidth: Math.max(0, root.width - root.leadingPadding - root.trailingPadding - cardTitle.width - 12)
                visible: text.length > 0
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.s.since
            }
        }

        RowLayout {
            objectName: "scoreRing"
            Layout.fillWidth: true
            visible: root.s.ring
            spacing: 14
            Item {
                implicitWidth: 86; implicitHeight: 86
                ScoreRing { anchors.fill: parent; value: root.s.value; color: root.tone }
                Column {
                    anchors.centerIn: parent
                    Text {
                        textFormat: Text.PlainText
                        objectName: "scoreNumber"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: root.s.number
                        color: root.tone
                        font: Font.plex(24, Font.Bold)
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "من 100"
                        color: C.muted
                        font: Font.plex(10, Font.Regular)
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Small { text: "الالتزام بالدفع" }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    // The server's label gives way to the grade beside it.
                    Text {
                        textFormat: Text.PlainText
                        objectName: "scoreLabel"
                        Layout.fillWidth: true
                        Layout.maximumWidth: Math.ceil(implicitWidth)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: root.s.label
                        color: root.tone
                        font: Font.plex(19, Font.Bold)
                    }
                    Box {
                        objectName: "gradeBadge"
                        visible: root.s.showGrade
                        // A grade is a letter or two; a longer one gives way inside the pill.
                        implicitWidth: Math.min(grade.implicitWidth, 48) + 14
                        implicitHeight: grade.implicitHeight + 2
                        radius: 6
                        fill: root.tone
                        Text {
                            id: grade
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, 48)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            text: root.s.grade
                            color: "white"
                            font: Font.plex(12, Font.Bold)
                        }
                    }
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "scoreOnlyLabel"
            Layout.fillWidth: true
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
            visible: !root.s.ring
            text: root.s.label
            color: C.muted
            font: Font.plex(16, Font.Bold)
        }

        Box {
            Layout.fillWidth: true
            implicitHeight: rows.implicitHeight + 20
            radius: 10
            fill: C.surface2
            Column {
                id: rows
                anchors { left: parent.left; right: parent.right; top: parent.top
                          leftMargin: 12; rightMargin: 12; topMargin: 10 }
                spacing: 8
                // The score's own figures, a fixed set the model builds.
                Repeater {
                    model: root.s.rows
                    RowLayout {
                        required property var modelData
                        required property int index
                        objectName: "scoreRow" + index
                        width: rows.width
                        Small { text: parent.modelData.title }
                        Item { Layout.fillWidth: true }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "scoreValue"
                            text: parent.modelData.value
                            color: C[parent.modelData.tone]
                            font: Font.plex(13, Font.Bold)
                        }
                    }
                }
            }
        }

        // The postal-deduction figures of the year; nothing without data.
        CustomerDeductionStats { objectName: "deductionStats"; Layout.fillWidth: true; m: root.m.deductionsModel }

        PageList {
            id: notes
            Layout.fillWidth: true
            visible: count > 0
            spacing: 12
            rowHeight: 20
            model: root.s.notes
            delegate: RowLayout {
                required property var modelData
                width: ListView.view.width
                spacing: 8
                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 7
                    implicitWidth: 5; implicitHeight: 5; radius: 2.5
                    color: C.muted
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: parent.modelData
                    color: C.ink2
                    font: Font.plex(12, Font.Regular)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }
}
