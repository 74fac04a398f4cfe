import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The review state of a file not yet approved: what it is, what management said, and the way
// to the documents tab.
Box {
    id: root

    required property var m
    readonly property color fg: CustomerScreen.reviewFg(m.review)

    implicitHeight: row.implicitHeight + 24
    radius: 12
    fill: CustomerScreen.reviewBg(m.review)
    stroke: fg
    strokeWidth: 1

    RowLayout {
        id: row
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                  leftMargin: 16; rightMargin: 16 }
        spacing: 0

        Icon {
            Layout.alignment: Qt.AlignTop
            kind: "shield-check"; size: 20; stroke: 1.8; color: root.fg
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12; Layout.rightMargin: 12
            spacing: 2
            Text {
                textFormat: Text.PlainText
                objectName: "reviewTitle"
                Layout.fillWidth: true
                text: root.m.reviewBannerTitle
                color: root.fg
                font: Font.plex(13, Font.Bold)
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                textFormat: Text.PlainText
                objectName: "reviewNote"
                Layout.fillWidth: true
                visible: text.length > 0
                text: root.m.reviewBannerNote
                color: C.ink2
                font: Font.plex(13, Font.Regular)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
        QButton {
            id: docsButton
            objectName: "reviewDocsButton"
            onClicked: root.m.tab = "docs"
            Text { text: "الوثائق والمراجعة"; color: docsButton.fg; font: docsButton.font }
        }
    }
}
