import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// Why an instalment presented to the post is not late yet, and when its result is known.
Box {
    id: root

    required property var m

    objectName: "awaitingCallout"
    implicitHeight: row.implicitHeight + 22
    radius: 12
    fill: Qt.rgba(C.dueBg.r, C.dueBg.g, C.dueBg.b, 0.7)
    stroke: Qt.rgba(C.due.r, C.due.g, C.due.b, 0.3)
    strokeWidth: 1

    RowLayout {
        id: row
        anchors { left: parent.left; right: parent.right; top: parent.top
                  leftMargin: 14; rightMargin: 14; topMargin: 11 }
        spacing: 12
        IconBox {
            Layout.alignment: Qt.AlignTop
            kind: "hourglass"; size: 34; icon: 17; radius: 9
            fg: C.due; bg: "white"
            stroke: Qt.rgba(C.due.r, C.due.g, C.due.b, 0.3); strokeWidth: 1
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text {
                textFormat: Text.PlainText
                objectName: "awaitingTitle"
                Layout.fillWidth: true
                text: root.m.awaitingTitle
                color: C.navy800
                font: Font.plex(13.5, Font.Bold)
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                textFormat: Text.PlainText
                objectName: "awaitingText"
                Layout.fillWidth: true
                text: root.m.awaitingText
                color: C.ink2
                font: Font.plex(12.5, Font.Regular)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
}
