import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// Where the post's files are dropped or, with a click, chosen; while files go up it says so and
// opens no panel.
DropArea {
    id: drop

    required property var m

    objectName: "recDropZone"
    allowed: drop.m.fileTypes
    onFiles: (urls) => drop.m.upload(urls)

    Item {
        anchors.fill: parent

        Box {
            anchors.fill: parent
            radius: 12
            strokeWidth: 1.5
            dash: [5, 4]
            fill: drop.hovering ? C.blue100 : C.blue50
            stroke: drop.hovering ? C.primary : C.blue200
        }
        Column {
            anchors.centerIn: parent
            spacing: 3
            Spinner {
                visible: drop.m.uploading
                anchors.horizontalCenter: parent.horizontalCenter
                size: 16
            }
            Icon {
                visible: !drop.m.uploading
                anchors.horizontalCenter: parent.horizontalCenter
                kind: "cloud-upload"; size: 18; color: C.primary; stroke: 1.8
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: drop.m.uploading ? "جارٍ الرفع…" : "اسحب ملفاً هنا"
                color: C.primary
                font: Font.plex(12, Font.DemiBold)
            }
            Text {
                visible: !drop.m.uploading
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: "أو اضغط للاختيار"
                color: C.muted
                font: Font.plex(11, Font.Regular)
            }
        }
        KeyTap {
            objectName: "recDropClick"
            anchors.fill: parent
            cursorShape: drop.m.uploading ? Qt.ArrowCursor : Qt.PointingHandCursor
            onActivated: drop.m.chooseFiles()
        }
    }
}
