import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The clip store's usage: what is used of what is allowed, how many sales it holds, and the bar.
Box {
    id: root

    required property var card

    implicitHeight: column.implicitHeight + 24
    radius: 12
    fill: C.gold100
    stroke: "#EBD28F"
    strokeWidth: 1

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 14; rightMargin: 14; topMargin: 12 }
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Icon { Layout.alignment: Qt.AlignTop; Layout.topMargin: 2; kind: "hard-drive"; size: 15; color: "#7A5E1E"; stroke: 1.8 }
            Text {
                objectName: "storageSentence"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                font: Font.plex(12.5, Font.Regular)
                color: "#7A5E1E"
                text: root.card.sentence !== undefined ? root.card.sentence : ""
            }
        }
        Bar {
            objectName: "storageBar"
            Layout.fillWidth: true
            implicitHeight: 6
            value: root.card.fill !== undefined ? root.card.fill : 0
            fg: "#C99A2E"
            bg: "#F3E3B5"
        }
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Font.plex(12.5, Font.Bold)
            color: "#7A5E1E"
            text: "البيع بالتقسيط يمتد لسنتين: الحل الدائم (تخزين محلي) أولوية."
        }
    }
}
