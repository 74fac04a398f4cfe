import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// One result file of the month: its name, account and lines, what it deducted, and its state.
Item {
    id: root

    property var file: ({})

    objectName: "fileCard"
    implicitHeight: 78

    Box {
        anchors { fill: parent; rightMargin: 10 }
        radius: 12
        fill: C.surface
        stroke: C.line
        strokeWidth: 1

        RowLayout {
            anchors { fill: parent; leftMargin: 13; rightMargin: 13; topMargin: 10; bottomMargin: 10 }
            spacing: 11
            Item {
                implicitWidth: 38
                implicitHeight: 44
                Box { anchors.fill: parent; radius: 8; fill: C.blue50; stroke: C.blue100; strokeWidth: 1 }
                Column {
                    anchors.centerIn: parent
                    spacing: 1
                    Icon { anchors.horizontalCenter: parent.horizontalCenter; kind: "file-text"; size: 16; color: C.primary; stroke: 1.8 }
                    Text { anchors.horizontalCenter: parent.horizontalCenter; text: "TXT"; color: C.primary; font: Font.plex(8, Font.Bold) }
                }
            }
            // Four lines in the card's 58 points inside: no gap between them, or the last one
            // runs past its bottom edge.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Text {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: root.file.fileName || ""
                    color: C.ink
                    font: Font.plex(12, Font.Bold)
                    elide: Text.ElideMiddle
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    objectName: "fileAccount"
                    text: root.file.account || ""
                    color: C.muted
                    font: Font.plex(11, Font.Regular)
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                Row {
                    spacing: 0
                    Text { textFormat: Text.PlainText; text: "اقتُطع "; color: C.muted; font: Font.plex(11, Font.Regular) }
                    Text { textFormat: Text.PlainText; text: root.file.collected || ""; color: C.ok; font: Font.plex(11, Font.Bold) }
                }
                Row {
                    spacing: 4
                    Icon { anchors.verticalCenter: parent.verticalCenter; kind: "circle-check"; size: 13; color: C.ok; stroke: 1.8 }
                    Text { textFormat: Text.PlainText; text: root.file.state || ""; color: C.ok; font: Font.plex(11, Font.Bold) }
                }
            }
        }
    }
}
