import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The cheque's image: the picture with its name, a file that is no picture as a row, or the
// prompt to drop or choose one.
Item {
    id: root
    property var m
    property bool hovering: false

    implicitHeight: col.implicitHeight
    clip: true

    Box {
        anchors.fill: parent
        radius: 12
        fill: root.hovering ? C.blue50 : C.surface
    }

    Column {
        id: col
        width: parent.width

        Rectangle {
            objectName: "chqPicture"
            visible: root.m.hasPicture
            width: parent.width
            height: 170
            color: C.surface2
            ChequePicture {
                anchors.fill: parent
                image: root.m.picture
            }
        }
        Item {
            objectName: "chqFileRow"
            visible: root.m.hasImageData
            width: parent.width
            implicitHeight: fileRow.implicitHeight + (root.m.hasPicture ? 18 : 24)
            height: implicitHeight
            RowLayout {
                id: fileRow
                anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                spacing: 8
                Icon {
                    kind: root.m.hasPicture ? "image" : "file-text"
                    size: root.m.hasPicture ? 15 : 16
                    color: root.m.hasPicture ? C.muted : C.primary
                    stroke: 1.8
                }
                Text {
                    objectName: "chqImageName"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: root.m.imageName
                    color: C.ink2
                    font: Font.plex(12.5, Font.Regular)
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
                QButton {
                    id: change
                    objectName: "chqChange"
                    kind: "link"
                    topPadding: 0; bottomPadding: 0; leadingPadding: 0; trailingPadding: 0
                    onClicked: root.m.pickImage()
                    Text { textFormat: Text.PlainText; text: "تغيير"; color: change.fg; font: Font.plex(12.5, Font.Bold) }
                }
            }
        }
        Item {
            objectName: "chqPrompt"
            visible: !root.m.hasImageData
            width: parent.width
            implicitHeight: Math.max(110, prompt.implicitHeight + 24)
            height: implicitHeight
            Column {
                id: prompt
                anchors.centerIn: parent
                spacing: 6
                Icon { anchors.horizontalCenter: parent.horizontalCenter; kind: "upload"; size: 22; color: C.primary; stroke: 1.8 }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    textFormat: Text.PlainText
                    text: "اسحب صورة الشيك وأفلتها هنا"
                    color: root.hovering ? C.primary : C.ink
                    font: Font.plex(13, Font.DemiBold)
                }
                QButton {
                    id: choose
                    objectName: "chqChoose"
                    anchors.horizontalCenter: parent.horizontalCenter
                    kind: "link"
                    topPadding: 0; bottomPadding: 0; leadingPadding: 0; trailingPadding: 0
                    onClicked: root.m.pickImage()
                    Text { textFormat: Text.PlainText; text: "أو اخترها من الجهاز"; color: choose.fg; font: Font.plex(12, Font.Regular) }
                }
            }
        }
    }

    Box {
        anchors.fill: parent
        radius: 12
        stroke: root.m.hasImageData ? C.line : C.blue200
        strokeWidth: 1.3
        dash: root.m.hasImageData ? [] : [5, 4]
    }
}
